/*
 * Checks the generate-code menu command and the helpers behind it. Most tests write hex into the
 * input box of a started window, click the command, and compare the clipboard text with the header
 * plus one line per leaf field, each built with Line. The path of a line joins the tags of the
 * nested fields with dots, and a repeated field gets a suffix such as -2. The cases cover byte
 * arrays that become text or stay lists, exact 64-bit varints, input with no message, EmitNodeCode
 * on a decoded subtree, and nesting far past the decoder's depth limit.
 */
#include "codegen/builder_code.h"

#include <gtest/gtest.h>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "codegen/codegen_commands.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/nested_message.h"
#include "tests/support/started_window.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

using testing::Hex;

// ".版本 2", "", ".局部变量 pb, _Protobuf", "" in GBK, CR LF each.
const Text kHeader = ".\xB0\xE6\xB1\xBE 2\r\n\r\n.\xBE\xD6\xB2\xBF\xB1\xE4\xC1\xBF pb, _Protobuf\r\n\r\n";

// One generated line: call, full-width quoted path, value.
Text Line(std::string_view call, std::string_view path, std::string_view value) {
  // The call name, a space, the path between the quotes, a comma and the value, ended by CR LF so
  // the line ends match those of kHeader.
  return Text(call) + " (\xA1\xB0" + Text(path) + "\xA1\xB1, " + Text(value) + ")\r\n";
}

class GenerateCodeCommand : public testing::StartedWindowTest {
 protected:
  // Returns the clipboard after the click, or a placeholder that can never match generated code,
  // so a command that copies nothing fails the comparison instead of dereferencing an empty
  // optional.
  Text Generate(std::string_view hex) {
    window_.SetText(kInputBox, hex);
    EXPECT_TRUE(Click(kMenuGenerateCode));
    return window_.clipboard().value_or("(nothing on the clipboard)");
  }
};

TEST_F(GenerateCodeCommand, WorkedExampleReCreatesEveryLeaf) {
  // The leaves come out in input order: a varint, two varints nested under 12, a text, a two-byte
  // array, an empty array written as { }, and a second 08 at the root, which gets the suffix -2
  // because 08 already appeared there.
  EXPECT_EQ(Generate("08 96 01 12 04 08 01 10 02 1A 03 61 62 63 22 02 FF 00 2A 00 08 02"),
            kHeader + Line("pb.setVarint", "08", "150") + Line("pb.setVarint", "12.08", "1") +
                Line("pb.setVarint", "12.10", "2") + Line("pb.setStr", "1A", "\"abc\"") +
                Line("pb.setBin", "22", "{255,0}") + Line("pb.setBin", "2A", "{ }") +
                Line("pb.setVarint", "08-2", "2"));
}

TEST_F(GenerateCodeCommand, InputWithoutAMessageGivesTheHeaderAlone) {
  // Empty input, text that is not hex, and hex that holds no message each still copy the header to
  // the clipboard, with no lines after it.
  for (const char* input : {"", "zz", "0D 00 00 80 3F"}) EXPECT_EQ(Generate(input), kHeader) << input;
}

// Only an array that reads as UTF-8 and passes through unchanged becomes pb.setStr, with its text
// converted to GBK. A leading or inner zero byte, a double quote or a CR LF keep it pb.setBin,
// while a tab stays inside the quoted text.
TEST_F(GenerateCodeCommand, ByteArraysAreTextOnlyWhenTheTextStandsUnchanged) {
  struct Case { const char* hex; Text line; } cases[] = {
      {"1A 03 61 62 63", Line("pb.setStr", "1A", "\"abc\"")},
      {"1A 06 E4 BD A0 E5 A5 BD", Line("pb.setStr", "1A", "\"\xC4\xE3\xBA\xC3\"")},  // 你好
      {"1A 04 C4 E3 BA C3", Line("pb.setBin", "1A", "{196,227,186,195}")},          // not UTF-8
      {"1A 03 00 41 0C", Line("pb.setBin", "1A", "{0,65,12}")},  // valid UTF-8, zero first
      {"1A 03 41 00 42", Line("pb.setBin", "1A", "{65,0,66}")},     // a zero byte inside
      {"1A 01 22", Line("pb.setBin", "1A", "{34}")},                 // a double quote
      {"1A 03 41 0D 0A", Line("pb.setBin", "1A", "{65,13,10}")},     // a line break
      {"1A 02 41 09", Line("pb.setStr", "1A", "\"A\t\"")},
      // A nested message whose content is not a message is one byte array.
      {"12 05 68 65 6C 6C 6F", Line("pb.setStr", "12", "\"hello\"")},
  };
  for (const auto& c : cases) EXPECT_EQ(Generate(c.hex), kHeader + c.line) << c.hex;
}

TEST_F(GenerateCodeCommand, VarintsKeepTheirExactValue) {
  struct Case { const char* hex; const char* value; } cases[] = {
      {"08 FF FF FF FF FF FF FF FF 7F", "9223372036854775807"},
      {"08 FF FF FF FF FF FF FF FF FF 01", "-1"},
      {"08 80 80 80 80 80 80 80 80 80 01", "-9223372036854775808"},
      {"08 81 80 80 80 80 80 80 10", "9007199254740993"},
  };
  // Values are compared as text, so any rounding through a double would show; 9007199254740993 is
  // 2^53 + 1, and the two negative cases show a full 64-bit value read back as signed.
  for (const auto& c : cases) EXPECT_EQ(Generate(c.hex), kHeader + Line("pb.setVarint", "08", c.value)) << c.hex;
}

TEST_F(GenerateCodeCommand, RepeatedMessagesCarryTheirSuffixInsideThePath) {
  // The -2 suffix sits on the repeated 0A segment, so the child of the second message is 0A-2.08
  // and not 0A.08-2.
  EXPECT_EQ(Generate("0A 02 08 01 0A 02 08 02"),
            kHeader + Line("pb.setVarint", "0A.08", "1") + Line("pb.setVarint", "0A-2.08", "2"));
}

TEST(BuilderCode, EmitNodeCodeWritesASubtreeWithItsFullPath) {
  ProtobufDecoder decoder;
  // Parse returns kRootNode when the input decodes to a message; node ids are then used by
  // EmitNodeCode.
  ASSERT_EQ(decoder.Parse(Hex("0A 06 12 04 08 01 10 02")), kRootNode);
  Text code;
  // Node 2 is the 12 message inside 0A. EmitNodeCode appends only that subtree's leaves, yet
  // writes each path from the root.
  EXPECT_EQ(EmitNodeCode(decoder, 2, code), 1);  // root.0A.12
  EXPECT_EQ(code, Line("pb.setVarint", "0A.12.08", "1") + Line("pb.setVarint", "0A.12.10", "2"));
  // TextFromUtf8 stops at a zero byte and gives empty text for bytes that are not UTF-8.
  EXPECT_EQ(TextFromUtf8(Hex("41 00 42")), "A");
  EXPECT_EQ(TextFromUtf8(Hex("FF")), "");
}

TEST_F(GenerateCodeCommand, HundredThousandLevelsGiveOneLineAtTheDepthLimit) {
  const Bytes input = testing::NestedMessage(100000, {0x08, 0x01});
  // Calls GenerateCodeFromBytes directly with the bytes, skipping the hex box.
  GenerateCodeFromBytes(window_, input);
  const Text& code = *window_.clipboard();
  ASSERT_TRUE(code.starts_with(kHeader));
  Text path = "0A";
  // The path holds kMaxMessageDepth + 1 segments of 0A; the nesting below that is written as one
  // byte array.
  for (int i = 1; i <= ProtobufDecoder::kMaxMessageDepth; ++i) path += ".0A";
  EXPECT_TRUE(code.substr(kHeader.size()).starts_with("pb.setBin (\xA1\xB0" + path + "\xA1\xB1, {")) ;
  // Five line breaks: the four of the header and the single generated line.
  EXPECT_EQ(std::count(code.begin(), code.end(), '\n'), 5);
}

}  // namespace
}  // namespace wirekit
