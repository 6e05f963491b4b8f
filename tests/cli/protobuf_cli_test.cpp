// decode and codegen of wirekit-cli, run as a separate program.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/cli_runner.h"

namespace {

using Result = wirekit::testing::CliResult;
using wirekit::testing::RunCli;

// Lines indent two spaces per level, and value lines end in {value: ...}. Control characters are
// escaped, so 41 0A 09 shows as A\n\t. In the JSON case 22 5C, the quote and backslash appear bare
// in the item text and are escaped only by JSON. A value's path joins the tags of the headers
// above it with dots, as in 0A.08.
TEST(ProtobufCli, DecodePrintsTheTreeAsTheWindowShowsIt) {
  const struct {
    const char* args;
    std::string input;
    const char* out;
  } cases[] = {
      {"decode", "08 96 01\n", "08[1, Varint(0)]\n  96 01{value: 150}\n"},
      {"decode", "0A 03 08 96 01",
       "0A [1, Length_delimited(2)]\n  03 {length: 3}\n    08[1, Varint(0)]\n      96 01{value: 150}\n"},
      {"decode", "12 06 E4 BD A0 E5 A5 BD", "12 [2, Length_delimited(2)]\n  06 {length: 6}\n    E4BDA0E5A5BD {value: 你好}\n"},
      {"decode", "12 03 41 0A 09", "12 [2, Length_delimited(2)]\n  03 {length: 3}\n    410A09 {value: A\\n\\t}\n"},
      {"decode --binary", std::string("\x08\x96\x01", 3), "08[1, Varint(0)]\n  96 01{value: 150}\n"},
      {"decode --json", "0A 03 08 96 01",
       "[\n"
       "{\"index\":0,\"parent\":-1,\"text\":\"0A [1, Length_delimited(2)]\",\"value\":1,\"bold\":false,\"check\":0},\n"
       "{\"index\":1,\"parent\":0,\"text\":\"03 {length: 3}\",\"value\":2,\"bold\":false,\"check\":0},\n"
       "{\"index\":2,\"parent\":1,\"text\":\"08[1, Varint(0)]\",\"value\":1,\"bold\":false,\"check\":0},\n"
       "{\"index\":3,\"parent\":2,\"text\":\"96 01{value: 150}\",\"value\":4,\"bold\":true,\"check\":1,"
       "\"path\":\"0A.08\"}\n"
       "]\n"},
      {"decode --json", "12 02 22 5C",
       "[\n"
       "{\"index\":0,\"parent\":-1,\"text\":\"12 [2, Length_delimited(2)]\",\"value\":1,\"bold\":false,\"check\":0},\n"
       "{\"index\":1,\"parent\":0,\"text\":\"02 {length: 2}\",\"value\":2,\"bold\":false,\"check\":0},\n"
       "{\"index\":2,\"parent\":1,\"text\":\"225C {value: \\\"\\\\}\",\"value\":3,\"bold\":true,\"check\":1,"
       "\"path\":\"12\"}\n"
       "]\n"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(c.args, c.input);
    // The error text is attached so a failing case shows why the program refused it.
    EXPECT_EQ(r.status, 0) << c.args << " " << c.input << r.err;
    EXPECT_EQ(r.out, c.out) << c.args << " " << c.input;
  }
}

// JSON is UTF-8 text whatever --raw says: --raw changes the bytes of the
// lines format only. Texts hold Chinese (GBK inside the program).
TEST(ProtobufCli, JsonIsUtf8AlsoWithRaw) {
  // Tag 12, length 06, then six text bytes: 8 bytes in all.
  const std::string hello = "12 06 E4 BD A0 E5 A5 BD";  // 你好 in UTF-8
  const std::string utf8_text = "{value: \xE4\xBD\xA0\xE5\xA5\xBD}";
  // Each argument set is run with and without --raw, and the two JSON outputs must be identical.
  for (const char* args : {"decode --json", "decode --json --detail", "decode --json --from hex",
                           "decode --json --from hex --grpc"}) {
    // For --grpc the hex gains a frame header: flag 00 and length 00 00 00 08, which covers the 8
    // bytes of hello.
    const std::string input = std::string(args).ends_with("--grpc") ? "00 00 00 00 08 " + hello : hello;
    const Result plain = RunCli(args, input);
    const Result raw = RunCli(std::string(args) + " --raw", input);
    EXPECT_EQ(raw.status, 0) << args << raw.err;
    // Under --raw the text must still appear as its UTF-8 bytes.
    EXPECT_NE(raw.out.find(utf8_text), std::string::npos) << args << raw.out;
    EXPECT_EQ(raw.out, plain.out) << args;
  }
  // The lines format keeps the GBK bytes and CR LF.
  EXPECT_EQ(RunCli("decode --raw", hello).out,
            "12 [2, Length_delimited(2)]\r\n  06 {length: 6}\r\n    E4BDA0E5A5BD {value: \xC4\xE3\xBA\xC3}\r\n");
}

// Inputs that are not a message end with status 1 and a reason naming the byte of the field that
// fails. 0D is field 1 with wire type 5, refused unless --full is given. 0F is wire type 7,
// refused even with --full; it sits at byte 2, after 08 01. 05 is field number 0, which is out of
// range. 0B opens a group of field 1 that is never closed. Empty input has its own message.
TEST(ProtobufCli, DecodeSaysWhyTheInputIsNotAMessageAndFails) {
  const struct {
    const char* args;
    std::string input;
    const char* err;
  } cases[] = {
      {"decode", "0D 00 00 80 3F", "decode: not a message: wire type 5 at byte 0\n"},
      {"decode --detail", "0D 00 00 80 3F", "decode: not a message: wire type 5 at byte 0\n"},
      {"decode --full", "08 01 0F", "decode: not a message: wire type 7 at byte 2\n"},
      {"decode", "0A", "decode: not a message: length beyond the end at byte 0\n"},
      {"decode --full", "0A", "decode: not a message: length beyond the end at byte 0\n"},
      {"decode --binary", std::string("\x08", 1), "decode: not a message: varint beyond the end at byte 0\n"},
      {"decode --full --json", "08 01 0B 08 01", "decode: not a message: group not closed at byte 2\n"},
      {"decode --full", "05 00 02 00 01", "decode: not a message: field number out of range at byte 0\n"},
      {"decode", "", "decode: no bytes to decode\n"},
      {"decode --full --binary", "", "decode: no bytes to decode\n"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(c.args, c.input);
    EXPECT_EQ(r.status, 1) << c.args << " " << c.input;
    // Standard output stays empty on failure, even when fields before the bad byte decoded, as 08
    // 01 does before 0F.
    EXPECT_EQ(r.out, "") << c.args << " " << c.input;
    EXPECT_EQ(r.err, c.err) << c.args << " " << c.input;
  }
}

TEST(ProtobufCli, FullDecodesEveryWireType) {
  // Under --full, fixed 32-bit values are read little-endian as unsigned integers: 00 00 B0 40 is
  // 0x40B00000, which is 1085276160. 1B opens a group of field 3 and 1C closes it, and the closing
  // tag gets no line of its own.
  const Result tree = RunCli("decode --full", "0D 00 00 B0 40 1B 08 01 1C");
  EXPECT_EQ(tree.status, 0) << tree.err;
  EXPECT_EQ(tree.out,
            "0D[1, fix-32-bits(5)]\n  00 00 B0 40{value: 1085276160}\n"
            "1B [3, Start_group(3)]\n  08[1, Varint(0)]\n    01{value: 1}\n");
  const Result json = RunCli("decode --full --json", "09 00 00 00 00 00 00 F0 3F");
  // Fixed 64 bits are read the same way: 00 00 00 00 00 00 F0 3F is 0x3FF0000000000000, which is
  // 4607182418800017408, and its item value is 6.
  EXPECT_NE(json.out.find("\"text\":\"00 00 00 00 00 00 F0 3F{value: 4607182418800017408}\",\"value\":6,"
                          "\"bold\":true,\"check\":1,\"path\":\"09\"}"),
            std::string::npos)
      << json.out;
  const Result code = RunCli("codegen --full", "0D 00 00 B0 40 1B 08 01 1C");
  EXPECT_EQ(code.status, 0);
  // In codegen, a field inside the group takes the group's tag as its path prefix, giving 1B.08.
  EXPECT_NE(code.out.find("pb.setInt (“0D”, 1085276160)\npb.setVarint (“1B.08”, 1)\n"), std::string::npos) << code.out;
  EXPECT_EQ(RunCli("decode", "0D 00 00 B0 40").status, 1);  // off by default
}

// After the fixed header lines, each field becomes one call. Nested fields use dotted paths such
// as 12.08, and the second use of top-level tag 08 becomes 08-2. Text goes to setStr, bytes such
// as FF 00 go to setBin, and an empty field gives setBin with { }.
TEST(ProtobufCli, CodegenPrintsTheClipboardText) {
  const std::string expected =
      ".版本 2\n\n.局部变量 pb, _Protobuf\n\n"
      "pb.setVarint (“08”, 150)\npb.setVarint (“12.08”, 1)\npb.setVarint (“12.10”, 2)\n"
      "pb.setStr (“1A”, \"abc\")\npb.setBin (“22”, {255,0})\npb.setBin (“2A”, { })\n"
      "pb.setVarint (“08-2”, 2)\n";
  const std::string hex = "08 96 01 12 04 08 01 10 02 1A 03 61 62 63 22 02 FF 00 2A 00 08 02";
  Result r = RunCli("codegen", hex);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
  // The same message as 22 raw bytes must give the same text.
  r = RunCli("codegen --binary", std::string("\x08\x96\x01\x12\x04\x08\x01\x10\x02\x1A\x03" "abc"
                                             "\x22\x02\xFF\x00\x2A\x00\x08\x02", 22));
  EXPECT_EQ(r.out, expected);
  // Empty input, which decode refuses, gives only the header lines here.
  r = RunCli("codegen", "");
  EXPECT_EQ(r.out, ".版本 2\n\n.局部变量 pb, _Protobuf\n\n");
}

// --detail: ranges in the decoded bytes, readings of value lines, in both
// output forms; the same tree as without it.
TEST(ProtobufCli, DecodeDetailAddsRangesAndReadings) {
  // Readings appear under value lines. 96 01 reads as uint64 150 and sint64 75, the zigzag value
  // of 150; 01 gives sint64 -1 and bool true. Byte arrays are also tried as a message, and the
  // failure offset counts from the start of the whole input, so C4 is byte 7. JSON ranges are
  // start and end offsets with the end excluded: header 08 spans [0,2], its tag and value
  // together.
  const struct {
    const char* args;
    std::string input;
    const char* out;
  } cases[] = {
      {"decode --detail", "0A 03 08 96 01 12 02 C4 E3",
       "0A [1, Length_delimited(2)]\n  03 {length: 3}\n    08[1, Varint(0)]\n      96 01{value: 150}\n"
       "        uint64: 150\n        sint64: 75\n"
       "12 [2, Length_delimited(2)]\n  02 {length: 2}\n    C4E3\n      gbk: 你\n      not a message: wire type 4 at byte 7\n"},
      {"decode --detail", "12 03 41 0A 09",
       "12 [2, Length_delimited(2)]\n  03 {length: 3}\n    410A09 {value: A\\n\\t}\n"
       "      utf8: A\\n\\t\n      packed-varint: 65,10,9\n      not a message: wire type 1 at byte 2\n"},
      {"decode --detail --json", "08 01 12 00",
       "[\n"
       "{\"index\":0,\"parent\":-1,\"text\":\"08[1, Varint(0)]\",\"value\":1,\"bold\":false,\"check\":0,"
       "\"range\":[0,2]},\n"
       "{\"index\":1,\"parent\":0,\"text\":\"01{value: 1}\",\"value\":4,\"bold\":true,\"check\":1,"
       "\"path\":\"08\",\"range\":[1,2],\"readings\":[{\"as\":\"uint64\",\"value\":\"1\"},"
       "{\"as\":\"sint64\",\"value\":\"-1\"},{\"as\":\"bool\",\"value\":\"true\"}]},\n"
       "{\"index\":2,\"parent\":-1,\"text\":\"12 [2, Length_delimited(2)]\",\"value\":1,\"bold\":false,"
       "\"check\":0,\"range\":[2,4]},\n"
       "{\"index\":3,\"parent\":2,\"text\":\"00 {length: 0}\",\"value\":2,\"bold\":false,\"check\":0,"
       "\"range\":[3,4]}\n"
       "]\n"},
      {"decode --detail --json --binary", std::string("\x12\x02\x22\x5C", 4),
       "[\n"
       "{\"index\":0,\"parent\":-1,\"text\":\"12 [2, Length_delimited(2)]\",\"value\":1,\"bold\":false,"
       "\"check\":0,\"range\":[0,4]},\n"
       "{\"index\":1,\"parent\":0,\"text\":\"02 {length: 2}\",\"value\":2,\"bold\":false,\"check\":0,"
       "\"range\":[1,2]},\n"
       "{\"index\":2,\"parent\":1,\"text\":\"225C {value: \\\"\\\\}\",\"value\":3,\"bold\":true,\"check\":1,"
       "\"path\":\"12\",\"range\":[2,4],\"readings\":[{\"as\":\"utf8\",\"value\":\"\\\"\\\\\"},"
       "{\"as\":\"packed-varint\",\"value\":\"34,92\"}],\"not_message\":\"length beyond the end at byte 2\"}\n"
       "]\n"},
      {"decode --detail", "12 02 0A 05",
       "12 [2, Length_delimited(2)]\n  02 {length: 2}\n    0A05 {value: \\n\\x05}\n"
       "      utf8: \\n\\x05\n      packed-varint: 10,5\n      not a message: length beyond the end at byte 2\n"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(c.args, c.input);
    // Adding --detail never turns a successful decode into a failure; each of these cases must
    // still end with status 0.
    EXPECT_EQ(r.status, 0) << c.args << " " << c.input << r.err;
    EXPECT_EQ(r.out, c.out) << c.args << " " << c.input;
  }
}

}  // namespace
