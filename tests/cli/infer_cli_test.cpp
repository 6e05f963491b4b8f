// wirekit-cli infer: samples from files, standard input and gRPC frames, in
// any form; names; errors and samples that are not messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/cli/cli_runner.h"

namespace {

using wirekit::testing::CliResult;
using wirekit::testing::RunCli;
using wirekit::testing::TempFile;

// 1: {1: 150, 2: "中"}, 2: 0.5f
const std::string kFirst("\x0A\x08\x08\x96\x01\x12\x03\xE4\xB8\xAD\x15\x00\x00\x00\x3F", 15);
// 1: {1: 7}, 1: {1: 9}
const std::string kSecond("\x0A\x02\x08\x07\x0A\x02\x08\x09", 8);

// Builds a gRPC frame: a zero flag byte, then the message length as four big-endian bytes taken
// from the highest shift down, then the message. For example, an 8-byte message is preceded by 00
// 00 00 00 08.
std::string Frame(const std::string& message) {
  std::string out(1, '\0');
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(message.size() >> shift));
  return out + message;
}

// The schema inferred from the two files is the reference for the other inputs. Field 1 occurs
// twice in the second sample, so it becomes repeated, and its nested message gathers fields 1 and
// 2 from both samples.
TEST(InferCli, FilesStandardInputAndFramesDescribeTheSameSamples) {
  const auto first = TempFile("first", kFirst);
  const auto second = TempFile("second", kSecond);
  const CliResult files = RunCli("infer --type Reply --package acme.v1 '" + first.string() + "' '" + second.string() + "'");
  ASSERT_EQ(files.status, 0) << files.err;
  EXPECT_EQ(files.err, "");
  EXPECT_EQ(files.out,
            "// Inferred from 2 sample messages.\n"
            "syntax = \"proto2\";\n\n"
            "package acme.v1;\n\n"
            "message Reply {\n"
            "  message Field1 {\n"
            "    optional int32 field_1 = 1;\n"
            "    optional string field_2 = 2;\n"
            "  }\n"
            "  repeated .acme.v1.Reply.Field1 field_1 = 1;\n"
            "  optional float field_2 = 2;\n"
            "}\n\n");

  const auto frames = TempFile("frames", Frame(kFirst) + Frame(kSecond));
  // The first sample comes through standard input, named by -, and the second sample from its
  // file.
  const std::string stdin_first = " - '" + second.string() + "' < '" + first.string() + "'";
  const auto base64 = TempFile("base64", "CggIlgESA+S4rRUAAAA/\n");
  const auto base64_second = TempFile("base64_second", "CgIIBwoCCAk=");
  // Frames, standard input and base64 files must each give exactly the text the two files gave.
  for (const std::string& args : {"--grpc '" + frames.string() + "'", stdin_first,
                                  "--from base64 '" + base64.string() + "' '" + base64_second.string() + "'"}) {
    const CliResult other = RunCli("infer --type Reply --package acme.v1 " + args);
    EXPECT_EQ(other.status, 0) << args << other.err;
    EXPECT_EQ(other.out, files.out) << args;
  }
  for (const auto& path : {first, second, frames, base64, base64_second}) std::filesystem::remove(path);
}

// Usage errors exit 2, while samples that are not messages exit 1. A bad sample among good ones is
// named and left out, and the remaining samples are still described.
TEST(InferCli, UsageErrorsAndSamplesThatAreNotMessages) {
  const auto good = TempFile("good", kSecond);
  const auto bad = TempFile("bad", std::string("\x0F\x01", 2));  // wire type 7
  const auto binary = TempFile("binary", kFirst);  // 96 at byte 3 is not UTF-8
  const struct {
    std::string args;
    int status;
    std::string error;  // the start of standard error
  } cases[] = {
      {"infer", 2, "wirekit-cli: infer needs at least one FILE"},
      {"infer --type 1x '" + good.string() + "'", 2, "wirekit-cli: infer: --type '1x' is not a message name"},
      {"infer --package a..b '" + good.string() + "'", 2, "wirekit-cli: infer: --package 'a..b' is not a package name"},
      {"infer --from base65 '" + good.string() + "'", 2, "wirekit-cli: unknown form 'base65'"},
      {"infer /nonexistent/sample.bin", 2, "wirekit-cli: cannot read /nonexistent/sample.bin"},
      // Of several files, the one that is not text is named.
      {"infer --from base64 '" + binary.string() + "'", 2,
       "wirekit-cli: infer: " + binary.string() + ": invalid UTF-8 at byte offset 3\n"},
      {"infer '" + bad.string() + "' '" + good.string() + "'", 1,
       "wirekit-cli: infer: " + bad.string() + ": not a message: wire type 7 at byte 0; left out\n"},
      {"infer '" + bad.string() + "'", 1, "wirekit-cli: infer: " + bad.string() + ": not a message"},
  };
  for (const auto& c : cases) {
    const CliResult run = RunCli(c.args);
    EXPECT_EQ(run.status, c.status) << c.args;
    // Only the start of standard error is compared, since some messages continue with more text.
    EXPECT_EQ(run.err.substr(0, c.error.size()), c.error) << c.args;
  }
  // What was a message is still described; with no sample left, nothing is.
  EXPECT_NE(RunCli("infer '" + bad.string() + "' '" + good.string() + "'").out.find("// Inferred from 1 sample message."),
            std::string::npos);
  // With its only sample left out, infer prints nothing on standard output.
  EXPECT_EQ(RunCli("infer '" + bad.string() + "'").out, "");
  const CliResult help = RunCli("infer --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: wirekit-cli infer [--type NAME] [--package PKG] [--from FORM] [--grpc] FILE... [--raw]"),
            std::string::npos)
      << help.out;
  std::filesystem::remove(good);
  std::filesystem::remove(bad);
  std::filesystem::remove(binary);
}

// wirekit-cli hands the commands that need .proto support (the tests above
// run them through it) to wirekit-cli-schema; without that program they fail
// with one line, and the other commands do not need it.
TEST(InferCli, WithoutTheSchemaProgramSchemaCommandsFailAndOthersRun) {
  const auto good = TempFile("good", kSecond);
  ::setenv("WIREKIT_CLI_SCHEMA", "/nonexistent/wirekit-cli-schema", 1);
  // Both infer and decode with --type need the schema program. Each fails with status 2, prints
  // nothing on standard output, and writes one line naming the program's path and the system
  // error.
  for (const std::string& args : {"infer '" + good.string() + "'", std::string("decode --type Reply 0801")}) {
    const CliResult run = RunCli(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.out, "") << args;
    EXPECT_NE(run.err.find(" needs .proto support, and its program /nonexistent/wirekit-cli-schema cannot be run: No "
                           "such file or directory\n"),
              std::string::npos)
        << args;
  }
  // decode without --type runs in wirekit-cli alone, so it still prints its tree while the schema
  // program is missing.
  EXPECT_EQ(RunCli("decode 0801").out, "08[1, Varint(0)]\n  01{value: 1}\n");
  ::unsetenv("WIREKIT_CLI_SCHEMA");
  std::filesystem::remove(good);
}

}  // namespace
