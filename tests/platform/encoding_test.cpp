#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace wirekit {
namespace {

TEST(Encoding, Gb18030AndUtf8RoundTrip) {
  const std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文
  auto utf8 = Gb18030ToUtf8(gbk);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(*utf8, "中文");
  EXPECT_EQ(Utf8ToGb18030(*utf8), gbk);
  // A character outside GBK keeps its four GB18030 bytes and comes back whole.
  auto emoji = Utf8ToGb18030("😀");
  ASSERT_TRUE(emoji);
  EXPECT_EQ(emoji->size(), 4u);
  EXPECT_EQ(Gb18030ToUtf8(*emoji), "😀");
}

TEST(Encoding, Utf16Conversions) {
  EXPECT_EQ(Utf8ToUtf16BE("A中"), std::string("\x00\x41\x4E\x2D", 4));
  EXPECT_EQ(Utf16BEToGb2312(std::string("\x00\x41\x4E\x2D", 4)), "A\xD6\xD0");
  auto utf16 = Gb18030ToUtf16("a\xD6\xD0");
  ASSERT_TRUE(utf16);
  EXPECT_EQ(*utf16, std::string("a\x00\x2D\x4E", 4));
  EXPECT_EQ(Utf16ToGb18030(*utf16), "a\xD6\xD0");
  EXPECT_EQ(Utf8ToUtf16BE(""), "");
}

TEST(Encoding, FailureReturnsNothingNotAPart) {
  EXPECT_FALSE(Utf8ToGb18030("ab\xFF" "cd"));          // invalid UTF-8 in the middle
  EXPECT_FALSE(Utf8ToGb18030("ab\xE4\xB8"));           // truncated sequence at the end
  EXPECT_FALSE(Utf16BEToGb2312(std::string("\xD8\x3D\xDE\x00", 4)));  // 😀 is not in GB2312
  EXPECT_FALSE(Gb18030ToUtf8("\x81"));                 // lone lead byte
  EXPECT_FALSE(Gb18030ToUtf8("abc\x80"));              // the first byte past ASCII, in either
  EXPECT_FALSE(Utf8ToGb18030("abc\x80"));
  EXPECT_EQ(Utf8ToGb18030(std::string("a\0\x7F", 3)), std::string("a\0\x7F", 3));  // ASCII as it is
}

TEST(Encoding, LongInputGrowsTheBuffer) {
  std::string utf8;
  for (int i = 0; i < 10000; ++i) utf8 += "中";
  auto gbk = Utf8ToGb18030(utf8);
  ASSERT_TRUE(gbk);
  EXPECT_EQ(gbk->size(), 20000u);
  EXPECT_EQ(Gb18030ToUtf8(*gbk), utf8);
}

TEST(Encoding, Utf8Validity) {
  struct Case { const char* bytes; bool valid; } cases[] = {
      {"", true}, {"abc", true}, {"中文", true}, {"\xF0\x9F\x98\x80", true},
      {"\xC0\x80", false},          // overlong NUL
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE4\xB8", false},          // truncated
      {"\x80", false},              // lone continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
}  // namespace wirekit
