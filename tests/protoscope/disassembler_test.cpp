/*
 * Tests for the disassembler, which turns protobuf wire bytes into text and is checked against the
 * assembler that turns that text back into bytes. Each row of the table is decoded to its expected
 * text, and that text is then assembled again to the original bytes, so every form the writer uses
 * must also be one the assembler reads. The other tests cover writing a byte range at the top
 * level, the token for a single value, and a hook that replaces a field's token and names the
 * field.
 */
#include "protoscope/disassembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protoscope/assembler.h"

namespace wirekit {
namespace {

// "08 96 01" -> its bytes.
Bytes FromHex(std::string_view spaced) {
  Bytes out;
  // Spaces are dropped first, so pairs of hex digits are read without regard to how the input was
  // spaced.
  std::string digits;
  for (const char c : spaced) {
    if (c != ' ') digits.push_back(c);
  }
  // Digits are taken two at a time, and a trailing odd digit is ignored because i + 1 must stay
  // below the size; "08 96 01" becomes "089601" and then 0x08, 0x96, 0x01.
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// One table row: what labels a failure, hex is the input bytes, and text is the exact expected
// output.
struct TextCase {
  const char* what;
  const char* hex;
  const char* text;
};

// One row per writing rule; the first is the plain message every rule builds on.
const TextCase kTextCases[] = {
    {"varint, string, float, message", "08 96 01 12 05 68 65 6C 6C 6F 1D 00 00 C0 3F 22 02 08 01",
     "1: 150\n2: {\"hello\"}\n3: 1.5i32\n4: {\n  1: 1\n}\n"},
    // Varints.
    {"ten bytes of ones", "08 FF FF FF FF FF FF FF FF FF 01", "1: -1\n"},
    {"over-long varint", "08 96 81 00", "1: long-form:1 150\n"},
    {"zero in ten bytes", "08 80 80 80 80 80 80 80 80 80 00", "1: long-form:9 0\n"},
    {"tenth byte beyond 64 bits", "08 FF FF FF FF FF FF FF FF FF 7F", "1:VARINT `ffffffffffffffffff7f`\n"},
    {"over-long tag", "88 80 00 01", "long-form:2 1: 1\n"},
    {"largest field number", "F8 FF FF FF 0F 00", "536870911: 0\n"},
    // Fixed-width fields: floats in the window, integers outside it.
    {"double written plain", "11 00 00 00 00 00 00 59 40", "2: 100.0\n"},
    {"double with a fraction", "11 77 BE 9F 1A 2F DD 5E 40", "2: 123.456\n"},
    {"negative double", "11 00 00 00 00 00 00 04 C0", "2: -2.5\n"},
    {"negative zero", "11 00 00 00 00 00 00 00 80", "2: -0.0\n"},
    {"zero float", "1D 00 00 00 00", "3: 0.0i32\n"},
    {"1e15 still plain", "11 00 00 34 26 F5 6B 0C 43", "2: 1000000000000000.0\n"},
    {"1e16 with an exponent", "11 00 80 E0 37 79 C3 41 43", "2: 1.0e16\n"},
    {"1e20", "11 40 8C B5 78 1D AF 15 44", "2: 1.0e20\n"},
    {"1e-4 still plain", "11 2D 43 1C EB E2 36 1A 3F", "2: 0.0001\n"},
    {"1.5e-5 with an exponent", "11 69 1D 55 4D 10 75 EF 3E", "2: 1.5e-5\n"},
    {"1e-30 is the smallest float", "11 A0 C2 EB FE 4B 48 B4 39", "2: 1.0e-30\n"},
    {"1e30 is the largest float", "11 EA 8C A0 39 59 3E 29 46", "2: 1.0e30\n"},
    {"below 1e-30 an integer", "11 90 95 3A 32 11 41 B2 39", "2: 4157456948129338768i64\n"},
    {"beyond 1e30 an integer", "11 CE 67 FD 58 95 C4 2B 46", "2: 5056351152375687118i64\n"},
    {"float 0.1", "1D CD CC CC 3D", "3: 0.1i32\n"},
    {"large float an integer", "1D E6 B1 61 7F", "3: 2137108966i32\n"},
    {"small integer in 32 bits", "1D 01 00 00 00", "3: 1i32\n"},
    {"negative integer in 32 bits", "1D FF FF FF 80", "3: -2130706433i32\n"},
    {"a time in 64 bits", "19 C0 03 3C 69 00 00 00 00", "3: 1765540800i64\n"},
    {"infinities", "1D 00 00 80 7F 11 00 00 00 00 00 00 F0 FF", "3: inf32\n2: -inf64\n"},
    {"NaNs keep their bits", "1D 01 00 C0 7F 11 01 00 00 00 00 00 F8 FF",
     "3: 0x7fc00001i32\n2: 0xfff8000000000001i64\n"},
    // Length-delimited fields.
    {"empty payload", "12 00", "2: {\"\"}\n"},
    {"string escapes", "12 0B 61 22 62 5C 63 0A 64 09 65 0D 7E",
     "2: {\"a\\\"b\\\\c\\nd\\x09e\\x0d~\"}\n"},
    {"UTF-8 text", "12 06 E4 B8 AD E6 96 87", "2: {\"中文\"}\n"},
    {"bytes", "12 02 FF 00", "2: {`ff00`}\n"},
    {"GBK text", "12 05 D6 D0 CE C4 0A", "2: {`d6d0cec40a`}  # GBK: 中文\\n\n"},
    {"over-long length", "12 81 00 61", "2: long-form:1 {\"a\"}\n"},
    {"length beyond 64 bits", "12 81 80 80 80 80 80 80 80 80 02 78", "2:LEN `81808080808080808002` \"x\"\n"},
    {"printable text that is a message", "12 02 48 69", "2: {\n  9: 105\n}\n"},
    {"a word of fixed-width fields stays text", "12 05 6D 61 62 63 64", "2: {\"mabcd\"}\n"},
    {"a varint of text that runs to the end", "0A 03 48 C3 A9", "1: {\n  9:VARINT `c3a9`\n}\n"},
    {"nested twice", "0A 04 12 02 08 01", "1: {\n  2: {\n    1: 1\n  }\n}\n"},
    {"over-long length of a message", "0A 82 00 08 01", "1: long-form:1 {\n  1: 1\n}\n"},
    // Groups.
    {"group", "1B 08 01 1C", "3: !{\n  1: 1\n}\n"},
    {"empty group", "1B 1C", "3: !{\n}\n"},
    {"over-long end tag", "1B 9C 80 00", "3: !{\n  long-form:2\n}\n"},
    {"group in a group in a message", "0A 04 13 1B 1C 14", "1: {\n  2: !{\n    3: !{\n    }\n  }\n}\n"},
    // Not a message from some top-level field on.
    {"wire type 7", "08 01 0F 02", "1: 1\n# not a message from byte 2: wire type 7\n`0f02`\n"},
    {"nothing readable", "0A 05 01", "# not a message from byte 0: length beyond the end\n`0a0501`\n"},
    {"group not closed", "08 01 1B 08 01", "1: 1\n# not a message from byte 2: group not closed\n`1b0801`\n"},
    {"failing deep in a group", "1B 23 08 01 24 10 FF", "# not a message from byte 0: varint beyond the end\n`1b23080124" "10ff`\n"},
    {"end tag of another field", "08 01 1B 24", "1: 1\n# not a message from byte 2: end of group without its start\n`1b24`\n"},
    {"field 0", "00 01", "# not a message from byte 0: field number out of range\n`0001`\n"},
};

TEST(Disassembler, WritesEachRuleAndAssemblesBack) {
  for (const TextCase& c : kTextCases) {
    const Bytes bytes = FromHex(c.hex);
    EXPECT_EQ(DisassembleMessage(bytes), c.text) << c.what;
    // The expected text, not the produced one, is assembled, so a mismatch in either direction
    // fails separately.
    const Assembly back = Assemble(c.text);
    // The streamed message is evaluated only when the expectation fails, so error is dereferenced
    // only when it is set.
    EXPECT_FALSE(back.error) << c.what << ": " << back.error->what;
    EXPECT_EQ(back.bytes, bytes) << c.what;
  }
}

TEST(Disassembler, EmptyInputIsEmptyText) { EXPECT_EQ(DisassembleMessage({}), ""); }

// Offsets in this message are 0:0A 1:08 2:10 3:96 4:01 5:1A 6:01 7:78 8:20 9:01, and each range's
// end is exclusive.
TEST(Disassembler, FieldsOfARangeAreWrittenAtTheTopLevel) {
  // 1: { 2: 150  3: {"x"} }: the range of the inner varint, then of both.
  const Bytes message = FromHex("0A 08 10 96 01 1A 01 78 20 01");
  // Bytes 2 to 5 are 10 96 01, tag 0x10 being field 2 as a varint, so the inner varint is written
  // unindented.
  EXPECT_EQ(DisassembleFields(message, 2, 5), "2: 150\n");
  EXPECT_EQ(DisassembleFields(message, 2, 8), "2: 150\n3: {\"x\"}\n");
  EXPECT_EQ(DisassembleFields(message, 0, 10), "1: {\n  2: 150\n  3: {\"x\"}\n  4: 1\n}\n");
  // Byte 0x96 read as a tag has wire type 0x96 & 7 = 6, which is invalid, so the range is written
  // as a comment giving its start offset and then the raw bytes.
  EXPECT_EQ(DisassembleFields(message, 3, 5), "# not a message from byte 3: wire type 6\n`9601`\n");
  // The end, 11, lies past the ten-byte message, and the expected result is empty text.
  EXPECT_EQ(DisassembleFields(message, 5, 11), "");
  // An empty range also gives empty text.
  EXPECT_EQ(DisassembleFields(message, 4, 4), "");
}

// ValueToken writes one payload as the token its kind allows: raw hex in backticks when a varint
// runs beyond 64 bits, when a byte array is not text, or when the byte count does not fit the
// kind.
TEST(Disassembler, ValueTokens) {
  struct Row {
    ValueKind kind;
    const char* hex;
    const char* token;
  };
  const Row rows[] = {
      {ValueKind::kVarint, "96 01", "150"},
      {ValueKind::kVarint, "96 81 00", "long-form:1 150"},
      {ValueKind::kVarint, "FF FF FF FF FF FF FF FF FF 7F", "`ffffffffffffffffff7f`"},
      {ValueKind::kByteArray, "74 65 78 74", "\"text\""},
      {ValueKind::kByteArray, "0A 0B", "`0a0b`"},
      {ValueKind::kByteArray, "", "\"\""},
      {ValueKind::kFixed32, "00 00 C0 3F", "1.5i32"},
      {ValueKind::kFixed64, "C0 03 3C 69 00 00 00 00", "1765540800i64"},
      {ValueKind::kFixed64, "00 00 C0 3F", "`0000c03f`"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ValueToken(row.kind, FromHex(row.hex)), row.token) << row.hex;
  }
}

// A schema-like hook: field 1 as zigzag with its name, the rest as by default.
class ZigzagFirstField : public DisassemblyHook {
 public:
  // numbers holds the path of field numbers, so size 2 with numbers[1] == 1 picks field 1 one
  // level inside a top-level field; an empty Choice leaves the default token.
  Choice Choose(const DisassembledField& field, Text& value) const override {
    if (field.numbers.size() != 2 || field.numbers[1] != 1) return {};
    const auto raw = static_cast<std::uint64_t>(field.payload[0]);
    // Zigzag decoding: for payload byte 3, 3 >> 1 = 1 and -(3 & 1) = -1, and 1 ^ -1 = -2, giving
    // "-2z".
    value = std::to_string(static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1)) + "z";
    // The name returned with the choice appears after the token as "# id", as the test below
    // expects.
    return {true, "id"};
  }
};

TEST(Disassembler, AHookChoosesTheTokenAndNamesTheField) {
  const ZigzagFirstField hook;
  // Field 1 wraps 08 03 and 10 03; only the inner field 1 matches the hook, so field 2 keeps its
  // default token 3.
  EXPECT_EQ(DisassembleMessage(FromHex("0A 04 08 03 10 03"), {.hook = &hook}),
            "1: {\n  1: -2z  # id\n  2: 3\n}\n");
}

}  // namespace
}  // namespace wirekit
