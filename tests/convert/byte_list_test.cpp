#include "convert/byte_list.h"

#include <gtest/gtest.h>

#include <string>

#include "app/memory_window.h"
#include "platform/encoding.h"

namespace wirekit {
namespace {

Text Gbk(std::string_view utf8) { return Utf8ToGb18030(utf8).value(); }

TEST(ParseByteList, AcceptsAnySeparatorAndOptionalBraces) {
  const struct {
    std::string text;
    Bytes bytes;
  } kCases[] = {
      {"{1,2,3}", {1, 2, 3}},
      {"1,2,3", {1, 2, 3}},
      {"{}", {}},
      {"", {}},
      {"no digits at all", {}},
      {"{1, 2, 3}", {1, 2, 3}},
      {"{1 2 3}", {123}},             // spaces vanish before the digits are read
      {"{1" + Gbk("　") + "2}", {12}},  // so does the full-width space
      {"{1\t2\r\n3}", {1, 2, 3}},      // tabs and line breaks separate
      {"{-1,256,999}", {1, 0, 231}},  // no sign; values wrap modulo 256
      {"{007,0,00}", {7, 0, 0}},
      {"{1;2|3x4}", {1, 2, 3, 4}},
      {"{,,1,,,2,,}", {1, 2}},
      {"12" + Gbk("中") + "34", {12, 34}},
      {"\x81" "12", {12}},  // a digit as trail byte of a double-byte character is still a digit
      {"12\xD6", {12}},     // a lead byte cut off at the end
  };
  for (const auto& c : kCases) {
    const ParsedByteList parsed = ParseByteList(c.text);
    EXPECT_FALSE(parsed.number_too_long) << c.text;
    EXPECT_EQ(parsed.bytes, c.bytes) << c.text;
  }
}

TEST(ParseByteList, AFourthDigitFailsTheWholeParse) {
  for (const char* text : {"{1,1000}", "0001", "{1 000}", "{5,12345,6}"}) {
    const ParsedByteList parsed = ParseByteList(text);
    EXPECT_TRUE(parsed.number_too_long) << text;
    EXPECT_TRUE(parsed.bytes.empty()) << text;
  }
}

TEST(ParseByteList, CommandShowsTheErrorBoxOncePerParse) {
  MemoryWindow window;
  EXPECT_EQ(ParseByteListOrReport(window, "{1,2}"), (Bytes{1, 2}));
  EXPECT_TRUE(window.message_boxes().empty());

  EXPECT_TRUE(ParseByteListOrReport(window, "{1,1000,2000}").empty());
  ASSERT_EQ(window.message_boxes().size(), 1u);
  EXPECT_EQ(window.message_boxes()[0], (MessageBoxRecord{"error", Gbk("信息：")}));
}

TEST(FormatByteList, WritesTheCanonicalForm) {
  EXPECT_EQ(FormatByteList(Bytes{}), "{}");
  EXPECT_EQ(FormatByteList(Bytes{0, 127, 255}), "{0,127,255}");
  EXPECT_EQ(FormatByteList(Bytes{9, 10, 99, 100}), "{9,10,99,100}");
}

TEST(FormatByteList, LetsTheWindowProcessMessagesAfterEveryByte) {
  MemoryWindow window;
  EXPECT_EQ(FormatByteList(Bytes{1, 2, 3}, window), "{1,2,3}");
  EXPECT_EQ(window.pending_message_passes(), 3);
}

TEST(ByteList, EveryByteValueSurvivesTheRoundTrip) {
  Bytes all(256);
  for (int v = 0; v < 256; ++v) all[v] = static_cast<std::uint8_t>(v);
  EXPECT_EQ(ParseByteList(FormatByteList(all)).bytes, all);
  for (std::uint8_t b : all) {
    const Bytes one{b};
    EXPECT_EQ(ParseByteList(FormatByteList(one)).bytes, one) << int{b};
  }
}

}  // namespace
}  // namespace wirekit
