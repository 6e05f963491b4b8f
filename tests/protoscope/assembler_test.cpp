// The assembler: protoscope text to wire bytes, one table per construct, the
// errors with where they point, and text shaped to hurt (deep nesting, long
// lengths).
#include "protoscope/assembler.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "convert/varint.h"
#include "platform/encoding.h"
#include "tests/support/spaced_hex.h"

namespace wirekit {
namespace {

using testing::Spaced;

// One construct per row: protoscope text, and the bytes Assemble must give as spaced uppercase
// hex, compared with Spaced of the result.
struct Case {
  const char* text;
  const char* bytes;  // spaced hex
};

// A row that fails to assemble ends the loop, with its error message printed. Rows that assemble
// to the wrong bytes are all reported.
template <std::size_t N>
void ExpectAssembles(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    const Assembly result = Assemble(c.text);
    ASSERT_FALSE(result.error) << c.text << ": " << result.error->what;
    EXPECT_EQ(Spaced(result.bytes), c.bytes) << c.text;
  }
}

// Adjacent strings concatenate, and # starts a comment only outside strings. Octal escapes take up
// to three digits: \1234 is \123 = 0x53 followed by '4' = 0x34. \x takes exactly two hex digits.
TEST(Assembler, StringsHexLiteralsAndComments) {
  const Case cases[] = {
      {"", ""},
      {"  # nothing but a comment\n\t\r\n", ""},
      {"\"hi\"", "68 69"},
      {"\"ab\"\"cd\" \"\"", "61 62 63 64"},
      {R"("a\\b\"c\n")", "61 5C 62 22 63 0A"},
      {R"("\x0a\xFF\0\12\377\1234")", "0A FF 00 0A FF 53 34"},
      {"\"a\nb\tc#d\"", "61 0A 62 09 63 23 64"},
      {"\"你\"", "E4 BD A0"},
      {"`0a0B` `` `ff`", "0A 0B FF"},
      {"1 # 2\n3", "01 03"},
  };
  ExpectAssembles(cases);
}

// Plain integers become varints. A z suffix zigzag-encodes them (-1z is 1, -2z is 3). i32 and i64
// write fixed little-endian widths. long-form:N adds N continuation bytes, so long-form:3 3 is 83
// 80 80 00.
TEST(Assembler, Integers) {
  const Case cases[] = {
      {"0 150 0x7f 0x80", "00 96 01 7F 80 01"},
      {"-1", "FF FF FF FF FF FF FF FF FF 01"},
      {"-0x1", "FF FF FF FF FF FF FF FF FF 01"},
      {"18446744073709551615", "FF FF FF FF FF FF FF FF FF 01"},
      {"-9223372036854775808", "80 80 80 80 80 80 80 80 80 01"},
      {"007", "07"},
      {"0z 1z -1z -2z", "00 02 01 03"},
      {"9223372036854775807z", "FE FF FF FF FF FF FF FF FF 01"},
      {"-9223372036854775808z", "FF FF FF FF FF FF FF FF FF 01"},
      {"1i32 -1i32", "01 00 00 00 FF FF FF FF"},
      {"4294967295i32 -2147483648i32", "FF FF FF FF 00 00 00 80"},
      {"0x0102i64", "02 01 00 00 00 00 00 00"},
      {"-9223372036854775808i64", "00 00 00 00 00 00 00 80"},
      {"true false", "01 00"},
      {"long-form:3 3", "83 80 80 00"},
      {"long-form:0 7", "07"},
      {"long-form:1 -2z", "83 00"},
      {"long-form:8 1", "81 80 80 80 80 80 80 80 00"},
  };
  ExpectAssembles(cases);
}

// Decimal and hex floats become little-endian doubles, or 32-bit floats with i32. Tiny values go
// to signed zero.
TEST(Assembler, FloatsAreCorrectlyRoundedOnce) {
  const Case cases[] = {
      {"1.0", "00 00 00 00 00 00 F0 3F"},
      {"1.0e2 1.0E2i64", "00 00 00 00 00 00 59 40 00 00 00 00 00 00 59 40"},
      {"-0.0", "00 00 00 00 00 00 00 80"},
      {"1.5i32 -0.0i32", "00 00 C0 3F 00 00 00 80"},
      {"0.1", "9A 99 99 99 99 99 B9 3F"},
      {"0.1i32", "CD CC CC 3D"},
      // Just above the midpoint between 1 and the next float: through a
      // double it would round to the midpoint and then to even (1.0).
      {"1.000000059604644776257986737988403547205962240695953369140625i32", "01 00 80 3F"},
      {"0x1.8p1 -0x1.8p1i32", "00 00 00 00 00 00 08 40 00 00 40 C0"},
      {"0xf.fi64", "00 00 00 00 00 E0 2F 40"},
      {"0x1.0p-1", "00 00 00 00 00 00 E0 3F"},
      {"1.0e-400 -1.0e-46i32", "00 00 00 00 00 00 00 00 00 00 00 80"},
      {"4.9e-324", "01 00 00 00 00 00 00 00"},
      {"3.4028234e38i32", "FF FF 7F 7F"},
      {"inf32 -inf32", "00 00 80 7F 00 00 80 FF"},
      {"inf64 -inf64", "00 00 00 00 00 00 F0 7F 00 00 00 00 00 00 F0 FF"},
  };
  ExpectAssembles(cases);
}

// A tag byte is the field number times 8 plus the wire type: 0x10:0 gives 128, written as 80 01. A
// bare tag takes LEN before {, I32 before an i32, and I64 before an i64 or a double. Otherwise it
// is VARINT, even before a string or hex literal. 1z: gives field 2, so the tag is 0x10.
TEST(Assembler, TagsWithNamedAndInferredWireTypes) {
  const Case cases[] = {
      {"1:VARINT 2:I64 3:LEN 4:SGROUP 5:EGROUP 6:I32", "08 11 1A 23 2C 35"},
      {"0x10:0 8:6 1:7", "80 01 46 0F"},
      {"1: 55z", "08 6E"},
      {"1: 150 1:\n150", "08 96 01 08 96 01"},
      {"2: 1.0", "11 00 00 00 00 00 00 F0 3F"},
      {"6: -1i32 7: 5i64", "35 FF FF FF FF 39 05 00 00 00 00 00 00 00"},
      {"1: inf32 1: -inf64", "0D 00 00 80 7F 09 00 00 00 00 00 00 F0 FF"},
      {"3: {\"x\"} 3:{\"x\"}", "1A 01 78 1A 01 78"},
      {"1: long-form:1 {}", "0A 80 00"},
      {"1: long-form:1 2", "08 82 00"},
      {"1: \"x\" 1: `00` 1: true 1: 2:", "08 78 08 00 08 01 08 10"},
      {"1:", "08"},
      {"1z: 1", "10 01"},
      {"long-form:1 1: 5", "88 00 05"},
      {"-1: 5", "F8 FF FF FF FF FF FF FF FF 01 05"},
      {"5: true", "28 01"},
  };
  ExpectAssembles(cases);
}

// { } writes its content's length before the content. !{ } writes a start-group tag before and an
// end-group tag after, from the tag just written: 8 * 8 + 3 = 0x43 and 0x44. :LEN with a
// hand-written length writes exactly what is given.
TEST(Assembler, LengthsAndGroups) {
  const Case cases[] = {
      {"{}", "00"},
      {"{ 1 2 3 }", "03 01 02 03"},
      {"1: { 2: { \"ab\" } }", "0A 04 12 02 61 62"},
      {"1: long-form:2 { 2: { } }", "0A 82 80 00 12 00"},
      {"{ long-form:1 { } }", "02 80 00"},
      {"8: !{42}", "43 2A 44"},
      {"27: !{long-form:3}", "DB 01 DC 81 80 80 00"},
      {"1: !{ 2: !{ } }", "0B 13 14 0C"},
      {"1: { 2: !{ 3 } }", "0A 03 13 03 14"},
      {"long-form:1 1: !{}", "8B 00 0C"},
      {"1:LEN 4 \"abcd\" 5:I64 \"stuff\"", "0A 04 61 62 63 64 29 73 74 75 66 66"},
  };
  ExpectAssembles(cases);
}

// Lengths of 127/128 and 16383/16384 bytes take one more varint byte each,
// and every enclosing length counts the inner ones' real sizes.
TEST(Assembler, LengthsAcrossVarintSizes) {
  // Each pair of sizes straddles a change in varint width. The outer length is built with
  // AppendVarint over the whole inner field, so it counts the inner tag, the inner length and the
  // content.
  for (const std::size_t size : {127u, 128u, 16383u, 16384u}) {
    const std::string text = "1: { 2: { \"" + std::string(size, 'a') + "\" } }";
    const Assembly result = Assemble(text);
    ASSERT_FALSE(result.error) << size;
    Bytes inner = {0x12};
    AppendVarint(inner, size);
    inner.insert(inner.end(), size, 'a');
    Bytes expected = {0x0A};
    AppendVarint(expected, inner.size());
    expected.insert(expected.end(), inner.begin(), inner.end());
    EXPECT_EQ(result.bytes, expected) << size;
  }
}

// protoc reads what the assembler wrote as the fields the text describes:
// every construct once, long forms and groups included.
TEST(Assembler, ProtocReadsTheFieldsTheTextDescribes) {
  // One text with a top-level varint, a string, nested messages, groups, long forms, a hex
  // literal, true and a hand-written length.
  const Assembly result = Assemble(R"(
    1: 150  2: {"hello"}
    3: { 1: 1.5i32  4: 2.0 }
    4: !{ 5: -1  6: -2z }
    long-form:2 7: long-form:1 3
    8: 0x7fi64
    9: long-form:1 { 1: 1 }
    10: !{ 1: 2  long-form:2 }
    11: {`ff00`}  12: true  13:LEN 2 "ab"  # a length written by hand
  )");
  ASSERT_FALSE(result.error) << result.error->what;
  // mkstemp makes a unique file from the template. The descriptor is closed and the file reopened
  // as a binary stream to write the bytes.
  char path[] = "/tmp/wirekit-assembled-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(result.bytes.data()),
                                              static_cast<std::streamsize>(result.bytes.size()));
  // pclose must return 0, so protoc has to be found and must read the whole input without error.
  const std::string command = std::string("protoc --decode_raw < ") + path;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string printed;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) printed.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0);
  std::remove(path);
  // protoc prints fixed-width fields as hex and the group's -1 as its unsigned 64-bit value.
  // Zigzag -2z comes back as the plain varint 3.
  EXPECT_EQ(printed,
            "1: 150\n2: \"hello\"\n3 {\n  1: 0x3fc00000\n  4: 0x4000000000000000\n}\n"
            "4 {\n  5: 18446744073709551615\n  6: 3\n}\n7: 3\n8: 0x000000000000007f\n9 {\n  1: 1\n}\n"
            "10 {\n  1: 2\n}\n11: \"\\377\\000\"\n12: 1\n13: \"ab\"\n");
}

// Text that must fail, the 1-based line and column where the faulting token starts, and a piece of
// the English message.
struct ErrorCase {
  std::string text;
  int line;
  int column;
  const char* what;  // a part of the message
};

TEST(Assembler, ErrorsSayWhereTheTokenAtFaultStarts) {
  // Columns count characters, not bytes: the three-byte 你 moves foo only to column 5. A lone \r
  // does not start a new line, while \r\n does.
  const ErrorCase cases[] = {
      {"foo", 1, 1, "unknown word 'foo'"},
      {"1 2\n  bar", 2, 3, "unknown word 'bar'"},
      {"\"你\" foo", 1, 5, "unknown word"},
      {"# 你好\n\t`0`", 2, 2, "odd number"},
      {"1\rfoo", 1, 3, "unknown word"},
      {"1\r\nfoo", 2, 1, "unknown word"},
      {"\"abc", 1, 1, "unclosed string"},
      {"1 \"a\\qb\"", 1, 5, "unknown escape \\q"},
      {"\"\\400\"", 1, 2, "above \\377"},
      {"\"\\x4\"", 1, 2, "two hexadecimal digits"},
      {"\"\\8\"", 1, 2, "unknown escape \\8"},
      {"\"\\", 1, 2, "unclosed string"},
      {"`abc`", 1, 1, "odd number"},
      {"`0g`", 1, 3, "'g', not a hexadecimal digit"},
      {"`0 0`", 1, 3, "not a hexadecimal digit"},
      {"`00", 1, 1, "unclosed hex literal"},
      {"{ 1: {2}", 1, 1, "unclosed {"},
      {"1 }", 1, 3, "} without a matching {"},
      {"1: !{", 1, 4, "unclosed !{"},
      {"!{}", 1, 1, "!{ without a tag"},
      {"1:LEN !{}", 1, 7, "!{ without a tag"},
      {"1: ! {", 1, 4, "'!' must be followed by '{'"},
      {"18446744073709551616", 1, 1, "out of range"},
      {"-9223372036854775809", 1, 1, "out of range"},
      {"9223372036854775808z", 1, 1, "out of range"},
      {"4294967296i32", 1, 1, "out of range"},
      {"-2147483649i32", 1, 1, "out of range"},
      {"3.5e38i32", 1, 1, "too large for a 32-bit float"},
      {"1.0e309", 1, 1, "too large for a double"},
      {"0x1.0p1024", 1, 1, "too large"},
      {"1.5z", 1, 1, "unknown word"},
      {"1.", 1, 1, "unknown word"},
      {"-", 1, 1, "unknown word"},
      {"1.0e", 1, 1, "unknown word"},
      {"1e5", 1, 1, "unknown word"},
      {"0X10", 1, 1, "unknown word"},
      {"inf", 1, 1, "unknown word"},
      {"1:9", 1, 3, "unknown wire type '9'"},
      {"1:FOO 2", 1, 3, "unknown wire type 'FOO'"},
      {"1.5: 3", 1, 1, "'1.5' is not a field number"},
      {"1i32: 3", 1, 1, "not a field number"},
      {"99999999999999999999: 3", 1, 1, "out of range"},
      {": 3", 1, 1, "':' without a field number"},
      {"long-form:2 \"x\"", 1, 1, "must come before an integer, a tag or {"},
      {"long-form:2 1i32", 1, 1, "must come before"},
      {"long-form:2 true", 1, 1, "must come before"},
      {"1 long-form:2", 1, 3, "must come before"},
      {"{ long-form:1 }", 1, 3, "must come before"},
      {"long-form:1 long-form:1 1", 1, 1, "must come before"},
      {"1: long-form:1 !{}", 1, 4, "must come before"},
      {"long-form:1 -1", 1, 1, "longer than 10 bytes"},
      {"long-form:10 1", 1, 1, "longer than 10 bytes"},
      {"long-form:9 { `" + std::string(256, '0') + "` }", 1, 1, "longer than 10 bytes"},
      {"long-form:x 1", 1, 1, "needs a number"},
      {"long-form: 1", 1, 1, "needs a number"},
  };
  // Every row must fail with no bytes and with the wording AssemblyReasonInEnglish gives for that
  // error. The set records each fault reached.
  std::set<AssemblyFault> reached;
  for (const ErrorCase& c : cases) {
    const Assembly result = Assemble(c.text);
    ASSERT_TRUE(result.error) << c.text;
    EXPECT_EQ(result.error->line, c.line) << c.text;
    EXPECT_EQ(result.error->column, c.column) << c.text;
    EXPECT_NE(result.error->what.find(c.what), std::string::npos) << c.text << ": " << result.error->what;
    EXPECT_EQ(result.error->what, AssemblyReasonInEnglish(*result.error)) << c.text;
    EXPECT_TRUE(result.bytes.empty()) << c.text;
    reached.insert(result.error->fault);
  }
  // The table reaches every reason the assembler gives.
  for (int f = 0; f < kAssemblyFaultCount; ++f) EXPECT_TRUE(reached.contains(AssemblyFault(f))) << "fault " << f;
}

// The window words every reason in Chinese; the subject is shown as it
// stands, a byte that is no UTF-8 character as \xHH.
TEST(Assembler, EveryReasonHasAChineseSentence) {
  // Each fault, given subject x and detail 1, must give a Chinese sentence with at least one byte
  // of 0x80 or above, and a non-empty English sentence.
  for (int f = 0; f < kAssemblyFaultCount; ++f) {
    AssemblyError error;
    error.fault = AssemblyFault(f);
    error.subject = "x";
    error.detail = "1";
    const Text chinese = AssemblyReasonInChinese(error);
    EXPECT_TRUE(std::ranges::any_of(chinese, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        << "fault " << f << ": " << chinese;
    EXPECT_FALSE(AssemblyReasonInEnglish(error).empty()) << "fault " << f;
  }
  // Expected sentences are UTF-8 here and are converted to GB18030 before comparing. A bad byte in
  // a hex literal shows as \xFF, and a valid character shows as itself.
  const struct {
    std::string text;
    std::string chinese;  // UTF-8
  } cases[] = {
      {"\"foo", "字符串没有闭合"},
      {"foo", "不认识的词“foo”"},
      {"\"\\q\"", "不认识的转义 \\q"},
      {"`0\xFF`", "十六进制串中的“\\xFF”不是十六进制数字"},
      {"`0中`", "十六进制串中的“中”不是十六进制数字"},
      {"4294967296i32", "“4294967296i32”超出范围（-2^31 到 2^32-1）"},
      {"1.0e309", "“1.0e309”太大，双精度浮点数放不下"},
      {"long-form:1 -1", "long-form:1 使变长整数超过 10 个字节"},
  };
  for (const auto& c : cases) {
    const Assembly result = Assemble(c.text);
    ASSERT_TRUE(result.error) << c.text;
    EXPECT_EQ(AssemblyReasonInChinese(*result.error), Utf8ToGb18030(c.chinese).value()) << c.text;
  }
}

// A million nested braces: no stack to overflow, and each length counts the
// real size of the lengths inside it.
TEST(Assembler, DeepNestingIsNoProblem) {
  // The innermost {} has length 0, so the next level's content is that one byte. Lengths grow by
  // one per level until a length reaches 128 and takes two bytes.
  constexpr std::size_t kDepth = 1'000'000;
  std::string text(kDepth, '{');
  text.append(kDepth, '}');
  const Assembly nested = Assemble(text);
  ASSERT_FALSE(nested.error);
  // Level k holds level k-1 after its length: sizes grow from the inside out,
  // and the bytes are the lengths from the outside in.
  std::vector<std::size_t> inner_sizes = {0};
  Bytes length;
  // inner_sizes[k] is the content size of the level k + 1 steps out from the innermost: the size
  // inside it plus the varint for that size.
  for (std::size_t level = 1; level < kDepth; ++level) {
    length.clear();
    AppendVarint(length, inner_sizes.back());
    inner_sizes.push_back(inner_sizes.back() + length.size());
  }
  Bytes expected;
  // The outermost length comes first in the output, so the sizes are appended from the largest
  // down.
  for (std::size_t level = kDepth; level-- > 0;) AppendVarint(expected, inner_sizes[level]);
  EXPECT_EQ(nested.bytes, expected);

  // Each "1: !{" is five characters, so the '!' of the last opener sits at column 5 * kDepth - 1,
  // where the unclosed-group error points.
  std::string groups;
  for (std::size_t level = 0; level < kDepth; ++level) groups += "1: !{";
  const Assembly unclosed = Assemble(groups);
  ASSERT_TRUE(unclosed.error);
  EXPECT_EQ(unclosed.error->column, static_cast<int>(5 * kDepth - 1));
  groups.append(kDepth, '}');
  const Assembly closed = Assemble(groups);
  ASSERT_FALSE(closed.error);
  // Closed, each level writes a start tag 0B and an end tag 0C of one byte each, so 2 * kDepth
  // bytes in all.
  EXPECT_EQ(closed.bytes.size(), 2 * kDepth);
}

}  // namespace
}  // namespace wirekit
