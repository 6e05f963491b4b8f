// decode --text run as a separate program: the message as protoscope text,
// from every input the tree reads, with exit status 0 even for bytes that are
// not a message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/cli_runner.h"
#include "tests/support/gzip_data.h"

namespace {

using wirekit::testing::CliResult;
using wirekit::testing::Gzip;
using wirekit::testing::RunCli;
using wirekit::testing::TempFile;

// 1: 150, 2: "中", then wire type 7.
const std::string kMessage("\x08\x96\x01\x12\x03\xE4\xB8\xAD\x0F", 9);
// The expected text has the fields in protoscope form and the string in braces. It then has a
// comment naming the byte where reading stopped, and the rest of the bytes as a hex literal.
const std::string kText = "1: 150\n2: {\"中\"}\n# not a message from byte 8: wire type 7\n`0f`\n";

// Hex arguments with or without --raw or --full, a binary file, base64 and a gzipped binary file
// must all decode to the same text with status 0.
TEST(DecodeTextCli, EveryInputGivesTheSameTextAndStatusZero) {
  const auto binary = TempFile("text_binary", kMessage);
  const auto gzipped = TempFile("text_gz", Gzip(kMessage));
  const std::string runs[] = {
      "decode --text '08 96 01 12 03 E4 B8 AD 0F'",
      "decode --text --raw '08 96 01 12 03 E4 B8 AD 0F'",
      "decode --text --full '08 96 01 12 03 E4 B8 AD 0F'",
      "decode --text --binary '" + binary.string() + "'",
      "decode --text --from base64 CJYBEgPkuK0P",
      "decode --text --binary --gunzip '" + gzipped.string() + "'",
  };
  for (const std::string& run : runs) {
    const CliResult result = RunCli(run);
    EXPECT_EQ(result.status, 0) << run;
    EXPECT_EQ(result.out, kText) << run;
    EXPECT_EQ(result.err, "") << run;
  }
  std::filesystem::remove(binary);
  std::filesystem::remove(gzipped);
}

TEST(DecodeTextCli, NoBytesAndMisuse) {
  // An empty argument holds no bytes, so decoding gives status 1 and one line on standard error.
  // --json together with --text is a usage error, status 2.
  const CliResult empty = RunCli("decode --text ''");
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.err, "decode: no bytes to decode\n");
  EXPECT_EQ(RunCli("decode --text --json 08 01").status, 2);
}

TEST(DecodeTextCli, GrpcFramesEachAfterTheirLine) {
  // Two gRPC frames, each a flag byte and a four-byte length before its message; the second
  // message has length 0.
  const std::string frames = std::string("\0\0\0\0\x02\x08\x01\0\0\0\0\0", 12);
  const auto file = TempFile("text_grpc", frames);
  const CliResult result = RunCli("decode --text --grpc --binary '" + file.string() + "'");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "# message 1 of 2: 2 bytes\n1: 1\n# message 2 of 2: 0 bytes\n");
  std::filesystem::remove(file);
}

}  // namespace
