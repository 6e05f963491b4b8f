// Disassembling then assembling gives the bytes back: over every file of the
// fuzz corpora, every prefix of a message that holds each kind of field, and
// a message large enough to be written a stretch at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "convert/varint.h"
#include "protoscope/assembler.h"
#include "protoscope/disassembler.h"

namespace wirekit {
namespace {

// Empty when the text assembles to `bytes`, else what went wrong.
std::string RoundTripFault(const Bytes& bytes, const DisassembleOptions& options = {}) {
  const Text text = DisassembleMessage(bytes, options);
  const Assembly back = Assemble(text);
  if (back.error) return "error " + back.error->what + " in\n" + text;
  if (back.bytes != bytes) return "other bytes from\n" + text;
  return {};
}

TEST(ProtoscopeRoundTrip, EveryFuzzCorpusFile) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(WIREKIT_FUZZ_CORPORA)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) continue;
    ++files;
    const std::string fault = RoundTripFault(bytes);
    EXPECT_EQ(fault, "") << entry.path();
    if (!fault.empty()) return;
  }
  EXPECT_GT(files, 0) << "no corpus found at " << WIREKIT_FUZZ_CORPORA;
}

// One of each: over-long tag, varint and length, a ten-byte varint beyond 64
// bits, floats and NaNs, text, text that is a message, a GBK string, a group
// with an over-long end tag inside a message, a group at the top level.
const Bytes kEveryKind = {
    0x88, 0x80, 0x00, 0x96, 0x81, 0x00,                          // long-form tag and varint
    0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F,  // beyond 64 bits
    0x1D, 0x00, 0x00, 0xC0, 0x7F,                                // NaN
    0x21, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x59, 0x40,        // 100.0
    0x2A, 0x82, 0x00, 0x48, 0x69,                                // text that is a message
    0x32, 0x04, 0xD6, 0xD0, 0xCE, 0xC4,                          // GBK
    0x3A, 0x06, 0x0B, 0x08, 0x01, 0x8C, 0x80, 0x00,              // message holding a group
    0x43, 0x0D, 0x01, 0x00, 0x00, 0x00, 0x44,                    // group at the top level
};

TEST(ProtoscopeRoundTrip, EveryPrefixOfAMessageOfEveryKind) {
  for (std::size_t n = 1; n <= kEveryKind.size(); ++n) {
    const Bytes prefix(kEveryKind.begin(), kEveryKind.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(RoundTripFault(prefix), "") << n << " bytes";
  }
}

TEST(ProtoscopeRoundTrip, ALargeMessageIsWrittenAsAtOnce) {
  // About 1 MB of top-level fields, then a group that never closes: written
  // in stretches on two threads, the text is the one a single decoding gives.
  Bytes message;
  for (std::uint32_t i = 0; message.size() < (1u << 20); ++i) {
    message.insert(message.end(), kEveryKind.begin(), kEveryKind.end());
    message.push_back(0x08);
    message.push_back(static_cast<std::uint8_t>(i & 0x7F));
  }
  message.insert(message.end(), {0x4B, 0x08, 0x01});
  const Text whole = DisassembleFields(message, 0, static_cast<std::int32_t>(message.size()));
  EXPECT_EQ(DisassembleMessage(message, {.threads = 2}), whole);
  EXPECT_TRUE(whole.ends_with(": group not closed\n`4b0801`\n"));
  EXPECT_EQ(RoundTripFault(message, {.threads = 2}), "");

  // The same inside one field: one stretch, its text handed on as it grows.
  Bytes wrapped = {0x0A};
  AppendVarint(wrapped, message.size() - 3);
  wrapped.insert(wrapped.end(), message.begin(), message.end() - 3);
  std::size_t pieces = 0;
  Text handed;
  DisassembleMessageTo(wrapped, [&](std::string_view piece) {
    handed += piece;
    ++pieces;
  });
  EXPECT_GT(pieces, 2u);
  EXPECT_EQ(handed, DisassembleFields(wrapped, 0, static_cast<std::int32_t>(wrapped.size())));
  EXPECT_TRUE(handed.starts_with("1: {\n  long-form:2 1: long-form:1 150\n"));
}

}  // namespace
}  // namespace wirekit
