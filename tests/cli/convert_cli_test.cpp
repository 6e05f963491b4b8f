// The conversion commands of wirekit-cli, run as a separate program.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/cli_runner.h"

namespace {

using Result = wirekit::testing::CliResult;
using wirekit::testing::RunCli;

// Each case writes its input to a file and runs the command on it. It expects status 0, exactly
// the shown standard output and nothing on standard error. GBK results come out as UTF-8 with LF
// line ends, and an empty result prints no line at all. split-key breaks the key into a
// 64-character line and the rest, so a 64-character key ends with an empty second line.
TEST(ConvertCli, PrintsWhatTheButtonWrote) {
  const struct {
    const char* args;
    std::string input;
    std::string out;
  } kCases[] = {
      {"bytes-to-text", "{214,208,206,196}", "中文\n"},
      {"bytes-to-text", "{65,0,66}", "AB\n"},
      {"bytes-to-number", "{172,2}", "300\n"},
      {"bytes-to-number", "{255,255,255,255,255,255,255,255,255,1}", "-1\n"},
      {"bytes-to-hex", "{0,15,16,255}", "000F10FF\n"},
      {"bytes-to-hex", "{}", ""},  // an empty result prints nothing
      {"hex-to-bytes", "41 4", "{65,4}\n"},
      {"hex-to-text", "D6D0CEC4", "中文\n"},
      {"hex-to-text", "410D0A42", "A\nB\n"},
      {"strip-spaces", "a b　c", "ab　c\n"},
      {"text-to-bytes", "中\n", "{214,208}\n"},  // the file's final line break is not text
      {"text-to-bytes", "a\nb", "{97,13,10,98}\n"},
      {"split-key", std::string(100, 'k'), std::string(64, 'k') + "\n" + std::string(36, 'k') + "\n"},
      {"split-key", std::string(64, 'k'), std::string(64, 'k') + "\n\n"},
      {"stats", "abc",
       "文本长度：3\n字节长度：\nmd5：900150983cd24fb0d6963f7d28e17f72\n2次md5：e51b3151c991e05ef29db5cd7f31c7dc\n"},
      {"stats", "{1, 2, 3}\n",
       "文本长度：9\n字节长度：3\nmd5：89f36ca994427830ee4d7f42bc8d88db\n2次md5：19224778a8018dd6a3e30345d5b79291\n"},
  };
  for (const auto& c : kCases) {
    const Result r = RunCli(c.args, c.input);
    EXPECT_EQ(r.status, 0) << c.args << " " << c.input;
    EXPECT_EQ(r.out, c.out) << c.args << " " << c.input;
    EXPECT_EQ(r.err, "") << c.args << " " << c.input;
  }
}

TEST(ConvertCli, MessageBoxesGoToStandardError) {
  // A number too long still exits 0: the message box text and its caption go to standard error,
  // and the stats lines are still printed.
  const Result stats = RunCli("stats", "{1,2000}");
  EXPECT_EQ(stats.status, 0);
  EXPECT_EQ(stats.err, "信息：: error\n");
  EXPECT_NE(stats.out.find("字节长度：0\n"), std::string::npos) << stats.out;

  const Result hex = RunCli("bytes-to-hex", "{1,1000}");
  EXPECT_EQ(hex.status, 0);
  EXPECT_EQ(hex.out, "");
  EXPECT_EQ(hex.err, "信息：: error\n");
}

TEST(ConvertCli, RawModeKeepsGbkBytesAndLineBreaks) {
  // --raw prints the GBK bytes and the CRLF as they are, with no final line break added.
  EXPECT_EQ(RunCli("hex-to-text --raw", "D6D00D0A41").out, "\xD6\xD0\r\nA");
  EXPECT_EQ(RunCli("text-to-bytes --raw", "\xD6\xD0\n").out, "{214,208,10}");
  EXPECT_EQ(RunCli("strip-spaces --raw", "\x81 a b").out, "\x81 ab");  // ends; the 0x20 inside a character stays
}

TEST(ConvertCli, EveryByteValueSurvivesHexAndBack) {
  // The list holds each byte value from 0 to 255. Converting it to hex and back must give the same
  // list, so no value is lost in either direction.
  std::string list = "{";
  for (int v = 0; v < 256; ++v) list += std::to_string(v) + (v < 255 ? "," : "}");
  const Result hex = RunCli("bytes-to-hex", list);
  ASSERT_EQ(hex.out.size(), 513u);  // 512 digits and the final LF
  EXPECT_EQ(RunCli("hex-to-bytes", hex.out).out, list + "\n");
}

}  // namespace
