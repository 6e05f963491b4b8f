/*
 * Tests ParseByteList, CountByteList, ParseByteListOrReport and FormatByteList for brace-enclosed
 * decimal byte lists held in GBK text. A reference parser written step by step adds braces, drops
 * ASCII and full-width spaces while stepping over double-byte pairs, then reads each run of up to
 * three digits modulo 256; ParseByteList must agree with it on fixed and random texts. Round trips
 * check that every byte value formats and parses back.
 */
#include "convert/byte_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/memory_window.h"
#include "tests/support/gbk_from_utf8.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

using testing::Gbk;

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
      {"9\x81" "1\x81" "2", {9, 1, 2}},
      {"1\x81 2", {1, 2}},
      {"12\xD6", {12}},     // a lead byte cut off at the end
  };
  for (const auto& c : kCases) {
    const ParsedByteList parsed = ParseByteList(c.text);
    EXPECT_FALSE(parsed.number_too_long) << c.text;
    EXPECT_EQ(parsed.bytes, c.bytes) << c.text;
    // CountByteList must agree with the parse on the number of bytes in every case.
    EXPECT_EQ(CountByteList(c.text).count, c.bytes.size()) << c.text;
  }
}

TEST(ParseByteList, AFourthDigitFailsTheWholeParse) {
  // Any run of four digits fails the whole parse, even a run of zeros or one that joins once a
  // space is dropped, and the bytes already read are discarded.
  for (const char* text : {"{1,1000}", "0001", "{1 000}", "{5,12345,6}"}) {
    const ParsedByteList parsed = ParseByteList(text);
    EXPECT_TRUE(parsed.number_too_long) << text;
    EXPECT_TRUE(parsed.bytes.empty()) << text;
    EXPECT_TRUE(CountByteList(text).number_too_long) << text;
  }
}

// The parse step by step: braces added, spaces removed character by
// character, then the digits read byte by byte.
ParsedByteList ParseStepByStep(std::string text) {
  // A brace is added only where it is missing; the closing one ends the last run of digits so that
  // it gets flushed.
  if (!text.starts_with('{')) text.insert(0, "{");
  if (!text.ends_with('}')) text += '}';
  std::string kept;
  for (std::size_t i = 0; i < text.size();) {
    // A byte below 0x80 stands alone, and only the ASCII space is dropped.
    if (static_cast<std::uint8_t>(text[i]) < 0x80) {
      if (text[i] != ' ') kept += text[i];
      ++i;
    } else if (i + 1 < text.size()) {
      // A high byte takes the next byte as its pair, and both are kept unless the pair is the
      // full-width space. So a digit that is the trail byte of a pair is still read as a digit,
      // and in 1, 0x81, space the space is swallowed yet still separates.
      if (text.compare(i, 2, "\xA1\xA1") != 0) kept += text.substr(i, 2);
      i += 2;
    } else {
      ++i;
    }
  }
  ParsedByteList result;
  std::string digits;
  for (char c : kept) {
    if (c >= '0' && c <= '9') {
      // The fourth digit of a run returns at once with no bytes and the flag set.
      if (digits.size() == 3) return {Bytes(), true};
      digits += c;
    } else if (!digits.empty()) {
      // A run ends at any non-digit and is taken modulo 256, so 999 gives 999 - 768 = 231.
      result.bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits) % 256));
      digits.clear();
    }
  }
  return result;
}

TEST(ParseByteList, AgreesWithTheStepByStepParseOnRandomTexts) {
  // High bytes sit beside digits and separators so that random texts form double-byte pairs,
  // full-width spaces and cut-off lead bytes.
  constexpr char kAlphabet[] = {'0', '1', '5', '9', ',', ' ', '{', '}', '-', '\x81', '\xA1', '\xD6'};
  std::mt19937 random(20240601);  // fixed seed: a failure prints its text
  for (int round = 0; round < 20000; ++round) {
    // Texts are 0 to 13 characters long, so the empty text is among them.
    std::string text(random() % 14, ' ');
    for (char& c : text) c = kAlphabet[random() % sizeof kAlphabet];
    const ParsedByteList expected = ParseStepByStep(text);
    const ParsedByteList parsed = ParseByteList(text);
    ASSERT_EQ(parsed.number_too_long, expected.number_too_long) << ::testing::PrintToString(text);
    ASSERT_EQ(parsed.bytes, expected.bytes) << ::testing::PrintToString(text);
  }
}

TEST(ParseByteList, CommandShowsTheErrorBoxOncePerParse) {
  MemoryWindow window;
  EXPECT_EQ(ParseByteListOrReport(window, "{1,2}"), (Bytes{1, 2}));
  EXPECT_TRUE(window.message_boxes().empty());

  // Two numbers are too long, yet the box appears once, with the fixed text and caption, and the
  // result is empty.
  EXPECT_TRUE(ParseByteListOrReport(window, "{1,1000,2000}").empty());
  ASSERT_EQ(window.message_boxes().size(), 1u);
  EXPECT_EQ(window.message_boxes()[0], (MessageBoxRecord{Text(kByteListErrorText), Text(kByteListErrorCaption)}));
}

TEST(FormatByteList, WritesTheCanonicalForm) {
  // No spaces and no padding: each byte is written in plain decimal between commas.
  EXPECT_EQ(FormatByteList(Bytes{}), "{}");
  EXPECT_EQ(FormatByteList(Bytes{0, 127, 255}), "{0,127,255}");
  EXPECT_EQ(FormatByteList(Bytes{9, 10, 99, 100}), "{9,10,99,100}");
}

TEST(FormatByteList, LetsTheWindowProcessMessagesAfterEveryByte) {
  MemoryWindow window;
  EXPECT_EQ(FormatByteList(Bytes{1, 2, 3}, window), "{1,2,3}");
  // One message pass for each byte, so three bytes give 3.
  EXPECT_EQ(window.pending_message_passes(), 3);
}

TEST(ByteList, EveryByteValueSurvivesTheRoundTrip) {
  Bytes all(256);
  for (int v = 0; v < 256; ++v) all[v] = static_cast<std::uint8_t>(v);
  // First all 256 values in one list, then each value alone, so a one-element list with no commas
  // parses too.
  EXPECT_EQ(ParseByteList(FormatByteList(all)).bytes, all);
  for (std::uint8_t b : all) {
    const Bytes one{b};
    EXPECT_EQ(ParseByteList(FormatByteList(one)).bytes, one) << int{b};
  }
}

}  // namespace
}  // namespace wirekit
