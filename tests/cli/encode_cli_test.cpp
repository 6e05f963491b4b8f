// encode of wirekit-cli: protoscope text in, the bytes out in each form; the
// input rules and the error line.
#include <gtest/gtest.h>

#include <string>

#include "cli/encode_cli.h"
#include "protobuf/input_forms.h"
#include "tests/cli/cli_runner.h"

namespace wirekit {
namespace {

using testing::CliResult;
using testing::RunCli;

TEST(EncodeCli, PrintsTheBytesInEachForm) {
  // The input holds a varint, a string with a quote and an escaped newline, and a hex literal, so
  // each form shows how it writes printable, quote, control and high bytes.
  const std::string text = "1: 150 2: {\"a'\\n\"} 3: `ff00`\n";
  const struct {
    const char* args;
    std::string input;
    std::string out;
  } cases[] = {
      {"encode", text, "08 96 01 12 03 61 27 0A 18 FF 00\n"},
      {"encode --to hex", text, "08 96 01 12 03 61 27 0A 18 FF 00\n"},
      {"encode --to binary", text, std::string("\x08\x96\x01\x12\x03\x61\x27\x0A\x18\xFF\x00", 11)},
      {"encode --to base64", text, "CJYBEgNhJwoY/wA=\n"},
      {"encode --to escaped", text, "\\010\\226\\001\\022\\003a\\'\\n\\030\\377\\000\n"},
      {"encode --to bytes", text, "{8,150,1,18,3,97,39,10,24,255,0}\n"},
      {"encode --raw", text, "08 96 01 12 03 61 27 0A 18 FF 00\n"},
      {"encode", "# nothing\n", "\n"},
      {"encode --to binary", "", ""},
      {"encode --to base64", "", "\n"},
      {"encode --to escaped", "", "\n"},
      {"encode --to bytes", "", "{}\n"},
      // Byte-order marks: UTF-8 dropped, UTF-16 (either order) converted.
      {"encode", "\xEF\xBB\xBF\"\xE4\xBD\xA0\"", "E4 BD A0\n"},
      {"encode", std::string("\xFF\xFE\x22\x00\x60\x4F\x22\x00", 8), "E4 BD A0\n"},
      {"encode", std::string("\xFE\xFF\x00\x22\x4F\x60\x00\x22", 8), "E4 BD A0\n"},
  };
  // Every case must exit 0 with nothing on standard error. An empty input still ends with a line
  // break in the text forms, but gives no bytes at all in binary.
  for (const auto& c : cases) {
    const CliResult r = RunCli(c.args, c.input);
    EXPECT_EQ(r.status, 0) << c.args << " " << c.input << r.err;
    EXPECT_EQ(r.out, c.out) << c.args << " " << c.input;
    EXPECT_EQ(r.err, "") << c.args << " " << c.input;
  }
}

// Every text form encode writes reads back through the input forms of
// decode --from, for every byte value.
TEST(EncodeCli, EveryFormReadsBackAsTheSameBytes) {
  Bytes all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
  // The '7' comes right after byte 255, which the escaped form writes as an octal escape. A reader
  // that took one more digit into that escape would merge the two.
  all.push_back('7');  // a digit after an octal escape must stay a digit
  const std::pair<cli::OutputForm, InputForm> forms[] = {
      {cli::OutputForm::kHex, InputForm::kHex},
      {cli::OutputForm::kBase64, InputForm::kBase64},
      {cli::OutputForm::kEscaped, InputForm::kEscaped},
      {cli::OutputForm::kBytes, InputForm::kBytes},
  };
  for (const auto& [written, read] : forms) {
    const std::string text = cli::FormatBytes(all, written);
    const FormResult back = ReadInputForm(text, read);
    ASSERT_FALSE(back.error) << InputFormName(read) << ": " << back.error->what;
    EXPECT_EQ(back.bytes, all) << InputFormName(read) << ": " << text;
    // No form may contain a line break, so each result fits on one line.
    EXPECT_EQ(text.find('\n'), std::string::npos) << InputFormName(read);
  }
}

// Errors in the text are reported with line:column. Bad UTF-8, bad UTF-16 and an unknown --to form
// are reported by wirekit-cli itself. Every case exits 2 and leaves standard output empty.
TEST(EncodeCli, RefusesWithOneLineAndNothingOnStandardOutput) {
  const struct {
    const char* args;
    std::string input;
    const char* err;
  } cases[] = {
      {"encode", "1: 2\n  bar 3", "encode: 2:3: unknown word 'bar'\n"},
      {"encode", "\"\xE4\xBD\xA0\" 1: {", "encode: 1:8: unclosed {\n"},
      {"encode --to binary", "1: \"a\\q\"", "encode: 1:6: unknown escape \\q\n"},
      {"encode", "1 \xFF 2", "wirekit-cli: invalid UTF-8 at byte offset 2\n"},
      {"encode", "\xEF\xBB\xBF" "1 \xC3", "wirekit-cli: invalid UTF-8 at byte offset 5\n"},
      {"encode", std::string("\xFF\xFE\x00\xD8", 4), "wirekit-cli: invalid UTF-16\n"},
      {"encode --to octal", "1", "wirekit-cli: --to: unknown form 'octal' (hex, binary, base64, escaped, bytes)\n"},
  };
  // The UTF-8 offsets count every input byte, so a byte-order mark adds its three bytes to the
  // offset of the bad byte.
  for (const auto& c : cases) {
    const CliResult r = RunCli(c.args, c.input);
    EXPECT_EQ(r.status, 2) << c.args << " " << c.input;
    EXPECT_EQ(r.out, "") << c.args << " " << c.input;
    EXPECT_EQ(r.err, c.err) << c.args << " " << c.input;
  }
}

}  // namespace
}  // namespace wirekit
