/*
 * Tests ByteStream, a read/write cursor over a byte buffer, checked through the spaced-hex
 * helpers. The stream is either loaded with its own copy of the bytes or attached to caller
 * memory. Reads and writes share one position that each call advances. Varints are read low group
 * first and integers are read and written most significant byte first. A request that does not fit
 * returns an empty or zero result. A short read moves the position to the end. A short write
 * writes nothing and leaves the position where it was.
 */
#include "protobuf/byte_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/support/spaced_hex.h"

namespace wirekit {
namespace {

using testing::FromSpaced;
using testing::Spaced;

// Builds a stream over the given spaced hex, with the position at 0.
ByteStream Loaded(const std::string& spaced) {
  ByteStream stream;
  stream.LoadBytes(FromSpaced(spaced));
  return stream;
}

// Returns the whole buffer at any position, because Remaining is the length minus the position.
// For example, "AA BB CC" at position 1 gives 2 + 1 = 3 bytes.
Bytes Contents(const ByteStream& stream) {
  std::int32_t position = 0;
  const std::uint8_t* data = stream.BufferAndPosition(position);
  return Bytes(data, data + stream.Remaining() + position);
}

TEST(ByteStreamVarints, PeekSkipAndRunningOffTheEnd) {
  ByteStream stream = Loaded("96 01");
  const std::uint8_t* start = nullptr;
  std::int32_t count = 0;
  // 0x96 contributes its low seven bits, 0x16 = 22, and 0x01 adds 1 << 7 = 128, giving 150. A peek
  // leaves the position at 0.
  EXPECT_EQ(stream.PeekVarint(start, count), 150);
  EXPECT_EQ(start, stream.DataAddress());
  EXPECT_EQ(count, 2);
  EXPECT_EQ(stream.GetPosition(), 0);

  stream.SkipVarint(start, count);
  EXPECT_EQ(start, stream.DataAddress());
  EXPECT_EQ(stream.GetPosition(), 2);

  // At the end the scan still counts one (phantom) byte.
  EXPECT_EQ(stream.PeekVarint(start, count), 0);
  EXPECT_EQ(count, 1);
  // Skipping the phantom byte puts the position one past the end, so Remaining drops to -1 and
  // CurrentAddress becomes null.
  stream.SkipVarint(start, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(stream.GetPosition(), 3);
  EXPECT_EQ(stream.Remaining(), -1);
  EXPECT_EQ(stream.CurrentAddress(), nullptr);
  // A read from beyond the end returns nothing and pulls the position back to the end, 2.
  EXPECT_TRUE(stream.ReadBytes(1).empty());
  EXPECT_EQ(stream.GetPosition(), 2);
}

TEST(ByteStreamVarints, ScansStopAtTenBytesAndAtTheEnd) {
  // ReadVarintBytes takes at most ten bytes, so the eleventh byte, 01, comes out as a varint of
  // its own.
  ByteStream stream = Loaded("80 80 80 80 80 80 80 80 80 80 01");
  EXPECT_EQ(Spaced(stream.ReadVarintBytes()), "80 80 80 80 80 80 80 80 80 80");
  EXPECT_EQ(stream.GetPosition(), 10);
  EXPECT_EQ(Spaced(stream.ReadVarintBytes()), "01");
  // At the end the result is empty and the position stays at 11.
  EXPECT_TRUE(stream.ReadVarintBytes().empty());
  EXPECT_EQ(stream.GetPosition(), 11);

  // A varint cut short by the end keeps the bytes that are there.
  ByteStream cut = Loaded("08 96");
  EXPECT_EQ(Spaced(cut.ReadVarintBytes()), "08");
  const std::uint8_t* start = nullptr;
  std::int32_t count = 0;
  // 0x96 has its continuation bit set, but the buffer ends, so only its low seven bits, 0x16,
  // count, with a count of 1.
  EXPECT_EQ(cut.PeekVarint(start, count), 0x16);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(start, cut.DataAddress() + 1);
  EXPECT_EQ(Spaced(cut.ReadVarintBytes()), "96");
}

TEST(ByteStreamReads, BigEndianIntegersBytesAndPrefixedText) {
  ByteStream stream = Loaded("01 02 FF FF FF FE 00 00 00 00 00 00 01 00 07 00 05 68 69 00 00 00 04 6F 6B");
  EXPECT_EQ(stream.PeekByte(1), 0x02);
  EXPECT_EQ(stream.ReadUInt16BE(), 0x0102);
  // FF FF FF FE, read most significant byte first, is -2 in two's complement. The next eight
  // bytes, 00 ... 01 00, give 256.
  EXPECT_EQ(stream.ReadInt32BE(), -2);
  EXPECT_EQ(stream.ReadInt64BE(), 256);
  EXPECT_EQ(stream.ReadByte(), 7);
  EXPECT_EQ(stream.ReadTextInt16Prefixed(3), "hi");   // prefix 5 minus 3
  EXPECT_EQ(stream.ReadTextInt32Prefixed(2), "ok");   // prefix 4 minus 2
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(stream.PeekByte(0), 0);
  // At the end a peek at any offset, here 0 and -1, answers 0.
  EXPECT_EQ(stream.PeekByte(-1), 0);

  ByteStream other = Loaded("00 01 02 03");
  EXPECT_EQ(Spaced(other.PeekBytes(2)), "00 01");
  // Skip returns the address where the skipped bytes began. Skip(0) returns null and, like
  // ReadBytes(0), leaves the position at 1.
  EXPECT_EQ(other.Skip(1), other.DataAddress());
  EXPECT_EQ(Spaced(other.BytesBeforePosition()), "00");
  EXPECT_EQ(other.Skip(0), nullptr);
  EXPECT_TRUE(other.ReadBytes(0).empty());
  EXPECT_EQ(other.GetPosition(), 1);
  EXPECT_EQ(Spaced(other.ReadBytes(3)), "01 02 03");
}

// Three bytes, the position at 1: every read that needs more than the two
// left answers nothing and moves the position to the end.
TEST(ByteStreamReads, AShortageAnswersNothingAndMovesToTheEnd) {
  struct Case { const char* name; bool fits; std::function<bool(ByteStream&)> answered; };
  const Case cases[] = {
      {"ReadBytes(2)", true, [](ByteStream& s) { return !s.ReadBytes(2).empty(); }},
      {"ReadBytes(5)", false, [](ByteStream& s) { return !s.ReadBytes(5).empty(); }},
      {"ReadBytes(INT32_MAX)", false, [](ByteStream& s) { return !s.ReadBytes(INT32_MAX).empty(); }},
      {"PeekBytes(3)", false, [](ByteStream& s) { return !s.PeekBytes(3).empty(); }},
      {"ReadInt32BE", false, [](ByteStream& s) { return s.ReadInt32BE() != 0; }},
      {"ReadInt64BE", false, [](ByteStream& s) { return s.ReadInt64BE() != 0; }},
      {"Skip(3)", false, [](ByteStream& s) { return s.Skip(3) != nullptr; }},
      {"ReadBytesInt16Prefixed", false, [](ByteStream& s) { return !s.ReadBytesInt16Prefixed(0).empty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream stream = Loaded("AA BB CC");
    stream.SetPosition(1, 1);
    // ReadBytes(2) fits exactly, and it too ends at position 3.
    EXPECT_EQ(c.answered(stream), c.fits);
    EXPECT_EQ(stream.GetPosition(), 3);
  }
}

TEST(ByteStreamReads, APositionOutsideTheBufferNeverReadsOutsideIt) {
  ByteStream stream = Loaded("AA BB CC");
  EXPECT_EQ(stream.SetPosition(7, 0), 0);
  // From -2, before the buffer, every access answers nothing, and ReadByte moves the position to
  // the end, 3.
  EXPECT_EQ(stream.SetPosition(-2, 1), -2);
  EXPECT_EQ(stream.CurrentAddress(), nullptr);
  EXPECT_EQ(stream.PeekByte(1), 0);
  EXPECT_TRUE(stream.BytesBeforePosition().empty());
  EXPECT_EQ(stream.ReadByte(), 0);
  EXPECT_EQ(stream.GetPosition(), 3);

  // From 5, past the end, BytesBeforePosition gives the whole buffer and RemainingClamped gives 0.
  // Afterwards the position reads 3.
  stream.SetPosition(5, 1);
  EXPECT_EQ(Spaced(stream.BytesBeforePosition()), "AA BB CC");
  EXPECT_EQ(stream.RemainingClamped(), 0);
  EXPECT_EQ(stream.GetPosition(), 3);
}

TEST(ByteStreamLoads, EveryLoadReplacesTheContentAndRewinds) {
  ByteStream stream = Loaded("01 02 03 04");
  stream.SetPosition(2, 1);
  // The source may be the stream's own buffer.
  stream.LoadMemory(stream.CurrentAddress(), 2);
  EXPECT_EQ(Spaced(Contents(stream)), "03 04");
  EXPECT_EQ(stream.GetPosition(), 0);

  // Bytes that are not hex digits are skipped, and the lone trailing 2 has no partner, so it is
  // dropped.
  stream.LoadHexSpaced("0a bc\xA1\xA1" "1F 2");
  EXPECT_EQ(Spaced(Contents(stream)), "0A BC 1F");
  // The pairs are "0a" and " b", which gives 0B, and the lone c is dropped.
  stream.LoadHex("0a bc");   // the space is a digit 0 here
  EXPECT_EQ(Spaced(Contents(stream)), "0A 0B");
  stream.Allocate(3);
  EXPECT_EQ(Spaced(Contents(stream)), "00 00 00");
  // Allocate(0) leaves no buffer at all.
  stream.Allocate(0);
  EXPECT_EQ(stream.DataAddress(), nullptr);
  EXPECT_EQ(stream.Remaining(), 0);

  stream.LoadBytes(FromSpaced("05"));
  // After FreeBuffer, reads answer 0.
  stream.FreeBuffer();
  EXPECT_EQ(stream.DataAddress(), nullptr);
  EXPECT_EQ(stream.Remaining(), 0);
  EXPECT_EQ(stream.ReadByte(), 0);
}

TEST(ByteStreamWrites, WriteInPlaceMostSignificantByteFirst) {
  ByteStream stream;
  // 34 bytes = 2 + 4 + 8 + 1 for the integers and the byte, 4 for "hi" with its two-byte prefix, 5
  // for "x", 6 for "0a bc" and 4 for the hex with no digits.
  stream.Allocate(34);
  EXPECT_TRUE(stream.WriteInt16BE(-2));
  EXPECT_TRUE(stream.WriteInt32BE(0x01020304));
  EXPECT_TRUE(stream.WriteInt64BE(-1));
  EXPECT_TRUE(stream.WriteByte(0xAB));
  EXPECT_TRUE(stream.WriteTextInt16Prefixed("hi", 0));
  // The four-byte length counts itself, so one byte of "x" gives 00 00 00 05.
  EXPECT_TRUE(stream.WriteBytesWithLength(ToBytes("x")));
  EXPECT_TRUE(stream.WriteHexWithLength("0a bc"));
  // The text holds no hex digits, so only the prefix, 00 00 00 04, is written.
  EXPECT_TRUE(stream.WriteHexWithLength(" \xA1\xA1 "));
  EXPECT_EQ(stream.GetPosition(), 34);
  EXPECT_EQ(Spaced(Contents(stream)),
            "FF FE 01 02 03 04 FF FF FF FF FF FF FF FF AB 00 02 68 69 "
            "00 00 00 05 78 00 00 00 06 0A BC 00 00 00 04");

  stream.SetPosition(0, 1);
  EXPECT_EQ(stream.ReadUInt16BE(), 0xFFFE);
  EXPECT_EQ(stream.ReadInt32BE(), 0x01020304);
}

// A write that does not fit writes nothing at all and leaves the position.
TEST(ByteStreamWrites, AWriteThatDoesNotFitIsRefusedWhole) {
  struct Case { const char* name; std::function<bool(ByteStream&)> write; const char* after; };
  const Case cases[] = {
      {"WriteInt16BE fits", [](ByteStream& s) { return s.WriteInt16BE(0x1122); }, "AA 11 22"},
      {"WriteInt32BE", [](ByteStream& s) { return s.WriteInt32BE(0x11223344); }, "AA BB CC"},
      {"WriteInt64BE", [](ByteStream& s) { return s.WriteInt64BE(1); }, "AA BB CC"},
      {"WriteBytes", [](ByteStream& s) { return s.WriteBytes(FromSpaced("11 22 33")); }, "AA BB CC"},
      {"WriteText", [](ByteStream& s) { return s.WriteText("abc"); }, "AA BB CC"},
      {"WriteBytesInt16Prefixed", [](ByteStream& s) { return s.WriteBytesInt16Prefixed(FromSpaced("11"), 0); },
       "AA BB CC"},
      {"WriteBytesWithLength", [](ByteStream& s) { return s.WriteBytesWithLength({}); }, "AA BB CC"},
      {"WriteHexWithLength", [](ByteStream& s) { return s.WriteHexWithLength(""); }, "AA BB CC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteStream stream = Loaded("AA BB CC");
    // Position 1 leaves two bytes. Only the two-byte write fits. Each other write needs at least
    // three bytes, and the empty length-prefixed writes still need four for their prefix.
    stream.SetPosition(1, 1);
    const bool written = c.write(stream);
    EXPECT_EQ(Spaced(Contents(stream)), c.after);
    EXPECT_EQ(stream.GetPosition(), written ? 3 : 1);
    // A write counts as done exactly when the buffer changed.
    EXPECT_EQ(written, std::string(c.after) != "AA BB CC");
  }

  ByteStream stream;
  stream.Allocate(8);
  EXPECT_FALSE(stream.WriteBytesInt16Prefixed(FromSpaced("11"), 40000));  // prefix too wide for 16 bits
  // Position -1 is outside the buffer, so even a single byte is refused.
  stream.SetPosition(-1, 1);
  EXPECT_FALSE(stream.WriteByte(1));
  EXPECT_EQ(Spaced(Contents(stream)), "00 00 00 00 00 00 00 00");
}

TEST(ByteStreamOwnership, CopiesOwnTheirBufferAttachedMemoryStaysTheCallers) {
  ByteStream original = Loaded("01 02");
  // Clone copies an owned buffer to a new address, so writes to the copy do not reach the
  // original.
  ByteStream copy = original.Clone();
  EXPECT_NE(copy.DataAddress(), original.DataAddress());
  EXPECT_TRUE(copy.WriteByte(0xFF));
  EXPECT_EQ(Spaced(Contents(original)), "01 02");
  EXPECT_EQ(Spaced(Contents(copy)), "FF 02");

  // Moving keeps both the content and the position, 1, that the write advanced to.
  ByteStream moved = std::move(copy);
  EXPECT_EQ(Spaced(Contents(moved)), "FF 02");
  EXPECT_EQ(moved.GetPosition(), 1);

  std::uint8_t memory[3] = {1, 2, 3};
  ByteStream attached;
  // An attached stream reads and writes the caller's array in place.
  attached.AttachMemory(memory, 3);
  EXPECT_EQ(attached.DataAddress(), memory);
  EXPECT_TRUE(attached.WriteByte(9));
  EXPECT_EQ(memory[0], 9);
  // A clone of an attached stream points at the same caller memory.
  EXPECT_EQ(attached.Clone().DataAddress(), memory);
  // Destroy detaches the stream and leaves the array as it was, so memory[1] is still 2.
  attached.Destroy();
  EXPECT_EQ(attached.DataAddress(), nullptr);
  EXPECT_EQ(memory[1], 2);
}

}  // namespace
}  // namespace wirekit
