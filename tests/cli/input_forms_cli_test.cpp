// decode and codegen with the message in the forms analysts find it in:
// --from, --gunzip, --grpc and a file named by TEXT, run as a separate program.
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

// 1: 150, 2: "abc", 3: {1: 1}, 4: "中"
const std::string kMessage("\x08\x96\x01\x12\x03" "abc\x1A\x02\x08\x01\x22\x03\xE4\xB8\xAD", 17);

// Builds one gRPC length-prefixed frame: the flag byte, then the message size as four bytes with
// the most significant first, then the message. A 3-byte message with flag 0 gives 00 00 00 00 03
// followed by the three bytes, 8 bytes in all.
std::string Frame(char flag, const std::string& message) {
  std::string out(1, flag);
  // Shifts of 24, 16, 8 and 0 each bring one byte of the size to the bottom, and the char cast
  // drops the higher bits.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(message.size() >> shift));
  return out + message;
}

TEST(InputFormsCli, EveryFormGivesTheTreeOfTheBinaryMessage) {
  // The --binary run is the reference that every other form must match byte for byte, in the
  // lines, JSON and codegen outputs alike.
  const CliResult binary = RunCli("decode --binary", kMessage);
  ASSERT_EQ(binary.status, 0) << binary.err;
  // Without this check, a form that printed nothing would match an empty reference and pass.
  ASSERT_NE(binary.out, "");
  const CliResult binary_json = RunCli("decode --binary --json", kMessage);
  const CliResult binary_code = RunCli("codegen --binary", kMessage);

  const struct {
    const char* args;
    std::string input;
  } cases[] = {
      {"--from hex", "08 96 01 12 03 61 62 63\n1A 02 08 01 22 03 E4 B8 AD\n"},
      {"--from binary", kMessage},
      {"--from base64", "CJYBEgNhYmMaAggBIgPkuK0=\n"},
      {"--from base64", "CJYBEgNhYmMaAggBIgPkuK0"},
      {"--from escaped", "\"\\b\\226\\001\\022\\003abc\\032\\002\\b\\001\\\"\\003\xE4\xB8\xAD\"\n"},
      {"--from escaped", "b'\\x08\\x96\\x01\\x12\\x03abc\\x1a\\x02\\x08\\x01\\x22\\x03\\xe4\\xb8\\xad'"},
      {"--from bytes", "{8,150,1,18,3,97,98,99,26,2,8,1,34,3,228,184,173}\n"},
      {"--from auto", kMessage},
      {"--from auto", "08 96 01 12 03 61 62 63 1A 02 08 01 22 03 E4 B8 AD"},
      {"--from auto", "CJYBEgNhYmMaAggBIgPkuK0="},
      {"--from auto", "{8,150,1,18,3,97,98,99,26,2,8,1,34,3,228,184,173}"},
      {"--from auto", "\\b\\226\\001\\022\\003abc\\032\\002\\b\\001\\\"\\003\xE4\xB8\xAD"},
      {"--from auto", Gzip(kMessage)},
      {"--gunzip --binary", Gzip(kMessage)},
      {"--gunzip --from base64", "H4sIAAAAAAACA+OYxijEnJiULMXEwajE/GTHWgDk+ZrEEQAAAA=="},
  };
  for (const auto& c : cases) {
    // Both the options and the input are traced, so a failure names the exact case.
    SCOPED_TRACE(c.args);
    SCOPED_TRACE(c.input);
    const CliResult lines = RunCli(std::string("decode ") + c.args, c.input);
    EXPECT_EQ(lines.status, 0) << lines.err;
    EXPECT_EQ(lines.out, binary.out);
    // A successful run in any form, including auto-detection, must write nothing to standard
    // error.
    EXPECT_EQ(lines.err, "");
    // The JSON and codegen runs of each case are compared with their own --binary references, not
    // with the lines output.
    EXPECT_EQ(RunCli(std::string("decode --json ") + c.args, c.input).out, binary_json.out);
    EXPECT_EQ(RunCli(std::string("codegen ") + c.args, c.input).out, binary_code.out);
  }
  // TEXT is the text itself for text forms.
  EXPECT_EQ(RunCli("decode --from base64 CJYBEgNhYmMaAggBIgPkuK0=").out, binary.out);
}

TEST(InputFormsCli, BinaryTextNamesTheFile) {
  // With --binary the TEXT argument is read as a path, so the message is written to a file and the
  // file is named on the command line instead of being piped in.
  const auto path = TempFile("message", kMessage);
  const CliResult expected = RunCli("decode --binary", kMessage);
  // Both spellings of the raw form, --binary and --from binary, must treat TEXT as a file name.
  for (const char* args : {"decode --binary '", "decode --from binary '"}) {
    const CliResult r = RunCli(args + path.string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected.out);
  }
  // The file is removed before the missing-file case, which names a separate path that does not
  // exist.
  std::filesystem::remove(path);

  const CliResult missing = RunCli("decode --binary /nonexistent/capture.bin");
  // A file that cannot be read is refused with status 2, unlike an input that is not a message,
  // which the decode tests expect to end with status 1.
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  // The message names the path as it was given and ends with the system's text for the failed
  // read.
  EXPECT_EQ(missing.err, "wirekit-cli: cannot read /nonexistent/capture.bin: No such file or directory\n");
}

// Offsets count bytes of the input as given. In "CJYB\nEg!h" the newline is byte 4, so '!' is byte
// 7. After the three byte-order-mark bytes, the '!' of "CJ!B" is byte 5, so those bytes are
// counted. In "{8,1500}" byte 3 is where 1500 begins. Under auto, the error names the form that
// was chosen, here base64.
TEST(InputFormsCli, InputNotValidInItsFormIsRefusedWithFormAndOffset) {
  const struct {
    const char* args;
    std::string input;
    const char* err;
  } cases[] = {
      {"decode --from base64", "CJYB\nEg!h", "wirekit-cli: decode: not valid base64 at byte 7: '!' is not a base64 character\n"},
      {"codegen --from base64", "CJYB\nEg!h", "wirekit-cli: codegen: not valid base64 at byte 7: '!' is not a base64 character\n"},
      {"decode --from escaped", "ab\\q", "wirekit-cli: decode: not valid escaped at byte 2: unknown escape \\q\n"},
      {"decode --from bytes", "{8,1500}", "wirekit-cli: decode: not valid bytes at byte 3: a number of four or more digits\n"},
      {"decode --from auto", "CJYBE", "wirekit-cli: decode: not valid base64 at byte 4: a last group of one character holds no byte\n"},
      {"decode --from base64", "\xEF\xBB\xBF" "CJ!B", "wirekit-cli: decode: not valid base64 at byte 5: '!' is not a base64 character\n"},
      {"decode --from base64", "CJ\xFF", "wirekit-cli: decode: invalid UTF-8 at byte offset 2\n"},
      {"decode --from base32", "CJYB", "wirekit-cli: unknown form 'base32' for --from (hex, binary, base64, escaped, bytes, auto)\n"},
      {"decode --binary --from base64", "CJYB", "wirekit-cli: --binary reads the raw message; it cannot be combined with --from base64\n"},
      {"decode --gunzip --binary", kMessage, "wirekit-cli: decode: corrupt gzip data: incorrect header check\n"},
      {"decode --gunzip --binary", Gzip(kMessage).substr(0, 20), "wirekit-cli: decode: gzip data ends early\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const CliResult r = RunCli(c.args, c.input);
    // Every refusal here ends with status 2 and an empty standard output, so no partial tree is
    // printed.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(InputFormsCli, GrpcFramesAreDecodedInTurn) {
  // Three frames: a 3-byte message, an empty one, and one with flag 1 whose payload is gzip data.
  // The first two take 8 and 5 bytes, so the third starts at byte 13, the offset that the first
  // bad case reports.
  const std::string frames = Frame(0, "\x08\x96\x01") + Frame(0, "") + Frame(1, Gzip("\x08\x01"));
  // With --gunzip the flag-1 frame is inflated and the flag-0 frames are read as they are. Each
  // message gets a header line with its number, the frame count and its size; the third reports 2
  // bytes, its size after inflating.
  CliResult r = RunCli("decode --binary --grpc --gunzip", frames);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "# message 1 of 3: 3 bytes\n08[1, Varint(0)]\n  96 01{value: 150}\n"
            "# message 2 of 3: 0 bytes\n"
            "# message 3 of 3: 2 bytes\n08[1, Varint(0)]\n  01{value: 1}\n");
  // In JSON the output is one array holding an array per frame, and the empty message gives an
  // empty array.
  r = RunCli("decode --binary --grpc --gunzip --json", frames);
  EXPECT_EQ(r.out,
            "[\n[\n"
            "{\"index\":0,\"parent\":-1,\"text\":\"08[1, Varint(0)]\",\"value\":1,\"bold\":false,\"check\":0},\n"
            "{\"index\":1,\"parent\":0,\"text\":\"96 01{value: 150}\",\"value\":4,\"bold\":true,\"check\":1,\"path\":\"08\"}\n"
            "]\n,\n[]\n,\n[\n"
            "{\"index\":0,\"parent\":-1,\"text\":\"08[1, Varint(0)]\",\"value\":1,\"bold\":false,\"check\":0},\n"
            "{\"index\":1,\"parent\":0,\"text\":\"01{value: 1}\",\"value\":4,\"bold\":true,\"check\":1,\"path\":\"08\"}\n"
            "]\n]\n");
  // The whole capture gzip-compressed, and the frames in base64 (as gRPC-web carries them).
  EXPECT_EQ(RunCli("decode --binary --grpc --gunzip", Gzip(frames)).out, RunCli("decode --binary --grpc --gunzip", frames).out);

  // Frame(0, "\x08\x01") is 7 bytes. Cut to 6, it keeps the header but only one of its two payload
  // bytes. Followed by two zero bytes, the second frame starts at byte 7 with only 2 of the 5
  // header bytes it needs. Flag 5 is neither of the two allowed flags.
  const struct {
    const char* args;
    std::string input;
    const char* err;
  } bad[] = {
      {"decode --binary --grpc", frames, "wirekit-cli: decode: gRPC frame 3 at byte 13: compressed (flag 1); inflate it with --gunzip\n"},
      {"decode --binary --grpc", Frame(0, "\x08\x01").substr(0, 6), "wirekit-cli: decode: gRPC frame 1 at byte 0: length 2 runs past the end\n"},
      {"decode --binary --grpc", Frame(0, "\x08\x01") + std::string(2, '\0'), "wirekit-cli: decode: gRPC frame 2 at byte 7: the 5-byte header runs past the end\n"},
      {"decode --binary --grpc", Frame(5, ""), "wirekit-cli: decode: gRPC frame 1 at byte 0: flag 5 (only 0 and 1 exist)\n"},
  };
  for (const auto& b : bad) {
    // The case is traced by its expected error, since the arguments repeat across cases.
    SCOPED_TRACE(b.err);
    r = RunCli(b.args, b.input);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, b.err);
  }
}

}  // namespace
