// A large message printed a piece at a time, on one thread or several, must
// print byte for byte what the command prints over the whole message, in
// every format; and nothing at all when the input is not a message, even if
// only its last byte says so.
#include "cli/piece_printing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/memory_window.h"
#include "cli/tree_printing_window.h"
#include "convert/bytes_helper.h"
#include "convert/varint.h"
#include "protobuf/protobuf_commands.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/message_generator.h"
#include "tests/support/started_window.h"

namespace wirekit::cli {
namespace {

using Format = TreePrinter::Format;

// Top-level fields, each a generated message of every wire type (a message
// under both decodings; a byte array or a tree below it), then a varint.
Bytes ManyTopLevelFields(std::uint64_t seed, int runs) {
  wirekit::testing::MessageGenerator generator(seed);
  Bytes message;
  for (int k = 0; k < runs; ++k) {
    const Bytes part = generator.Message(0);
    message.push_back(0x0A);
    AppendVarint(message, part.size());
    message.insert(message.end(), part.begin(), part.end());
    message.push_back(0x10);
    AppendVarint(message, static_cast<std::uint64_t>(k));
  }
  return message;
}

std::string PrintedWhole(const Bytes& message, Format format, bool raw, bool full) {
  MemoryWindow inner;
  inner.SetChoice(kFullDecodingBox, full ? 1 : 0);
  std::string out;
  TreePrinter printer(format, raw, [&out](std::string_view piece) { out += piece; });
  TreePrintingWindow window(inner, printer);
  DeserialiseBytes(window, message, format == Format::kJson ? &window : nullptr);
  printer.Finish();
  return out;
}

using PiecePrintingTest = wirekit::testing::StartedWindowTest;

TEST_F(PiecePrintingTest, PrintsWhatTheWholeMessagePrints) {
  const Bytes message = ManyTopLevelFields(20261213, 400);
  ASSERT_GT(message.size(), 10000u);
  for (const Format format : {Format::kLines, Format::kJson}) {
    for (const bool raw : {false, true}) {
      for (const bool full : {false, true}) {
        const std::string expected = PrintedWhole(message, format, raw, full);
        ASSERT_FALSE(expected.empty());
        for (const unsigned threads : {1u, 2u, 3u}) {
          // Pieces that hold their output, and pieces that soon print
          // straight through.
          for (const std::size_t held : {kHeldBytes, std::size_t{500}}) {
            std::string out;
            TreePrinter printer(format, raw, [&out](std::string_view piece) { out += piece; });
            const DeserialiseResult result = PrintInPieces(message, {.full = full}, printer, threads, 97, held);
            printer.Finish();
            EXPECT_FALSE(result.not_message);
            EXPECT_EQ(out, expected) << "json " << (format == Format::kJson) << " raw " << raw << " full " << full
                                     << " threads " << threads << " held " << held;
          }
        }
      }
    }
  }
}

TEST_F(PiecePrintingTest, OneLargeFieldAmongSmallOnes) {
  // A field of a few hundred kilobytes is one piece: its output (megabytes)
  // does not stay held, it goes out in the printer's pieces.
  const Bytes small = ManyTopLevelFields(3, 20);
  const Bytes large_payload = ManyTopLevelFields(4, 8000);
  Bytes message = small;
  message.push_back(0x12);
  AppendVarint(message, large_payload.size());
  message.insert(message.end(), large_payload.begin(), large_payload.end());
  message.insert(message.end(), small.begin(), small.end());
  const std::string expected = PrintedWhole(message, Format::kLines, false, true);
  for (const unsigned threads : {1u, 2u}) {
    std::string out;
    std::size_t largest_piece = 0;
    TreePrinter printer(Format::kLines, false, [&](std::string_view piece) {
      out += piece;
      largest_piece = std::max(largest_piece, piece.size());
    });
    PrintInPieces(message, {.full = true}, printer, threads, 97, 4096);
    printer.Finish();
    EXPECT_EQ(out, expected) << threads;
    ASSERT_GT(expected.size(), std::size_t{4} << 20);
    EXPECT_LT(largest_piece, std::size_t{1} << 20) << threads;
  }
}

TEST_F(PiecePrintingTest, NotAMessagePrintsNothing) {
  Bytes message = ManyTopLevelFields(7, 200);
  message.push_back(0x0F);  // wire type 7 after every field
  for (const Format format : {Format::kLines, Format::kJson}) {
    std::string out;
    TreePrinter printer(format, false, [&out](std::string_view piece) { out += piece; });
    const DeserialiseResult result = PrintInPieces(message, {}, printer, 2, 97);
    printer.Finish();
    ASSERT_TRUE(result.not_message);
    EXPECT_EQ(result.not_message->offset, static_cast<std::int32_t>(message.size() - 1));
    EXPECT_EQ(out, "");
  }
}

TEST(PiecePrintingCli, DecodeOfALargeMessageFilePrintsWhatItsHexPrints) {
  // Large enough to be printed in pieces from a file, not from the hex text.
  Bytes message;
  while (message.size() < 5 * kPieceBytes) {
    const Bytes part = ManyTopLevelFields(message.size(), 50);
    message.insert(message.end(), part.begin(), part.end());
  }
  const auto binary = wirekit::testing::TempFile("message.bin", std::string(message.begin(), message.end()));
  const auto hex = wirekit::testing::TempFile("message.hex", BytesHelper().HexEncode(message));
  for (const std::string options : {"", "--full", "--json"}) {
    const auto pieces = wirekit::testing::RunCli("decode " + options + " --binary '" + binary.string() + "'");
    const auto whole = wirekit::testing::RunCli("decode " + options + " --input '" + hex.string() + "'");
    EXPECT_EQ(pieces.status, 0) << options;
    EXPECT_GT(pieces.out.size(), message.size()) << options;
    EXPECT_TRUE(pieces.out == whole.out) << options;
  }
}

}  // namespace
}  // namespace wirekit::cli
