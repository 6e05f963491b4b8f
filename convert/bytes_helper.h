// BytesHelper: the toolbox for byte strings that the protobuf side shares.
//
// It holds the strict hexadecimal codec (HexDecode, HexEncode, HexEncodeSpaced)
// that turns the text typed into the input box into Bytes and names nodes by
// their tag bytes, plus byte-order helpers that read and write big-endian
// integers. The conversion buttons of the first page have their own, more
// lenient codecs and do not use this class.
//
// The class has no state: every operation gives the same result for the same
// input, takes its inputs by value or view, never changes them, and returns a
// fresh value. No operation fails; empty input gives an empty result or 0.
//
// One instance is shared by the whole process. Start-up creates it and
// registers it with SetSharedBytesHelper; tear-down calls Destroy, unregisters
// it (SetSharedBytesHelper(nullptr)) and releases it. Code that runs without
// the application shell (tests, tools) gets a built-in instance from
// SharedBytesHelper, which behaves identically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace wirekit {

class BytesHelper {
 public:
  // Releases nothing: the object holds no resources. Kept so that tear-down
  // can call it before releasing the shared instance.
  void Destroy() {}

  // A new, independent instance.
  std::unique_ptr<BytesHelper> Clone() const;

  // The bytes of `source` between the first occurrence of `start_marker` and
  // the next occurrence of `end_marker` after it. An empty start marker means
  // from the beginning, an empty end marker means to the end; a marker that is
  // not found gives empty Bytes.
  // When `mode` is 1 and both markers are non-empty, `runs` is instead cleared
  // and receives, in order, every run that lies between an occurrence of the
  // start marker and the next end marker after it (searching resumes after
  // that end marker); the result is the first run, or empty Bytes when there
  // is none. In every other mode `runs` is left untouched.
  Bytes ExtractBetween(std::span<const std::uint8_t> source,
                       std::span<const std::uint8_t> start_marker,
                       std::span<const std::uint8_t> end_marker, int mode,
                       std::vector<Bytes>& runs) const;

  // The bytes in reverse order.
  Bytes ReverseBytes(std::span<const std::uint8_t> bytes) const;

  // The last four bytes read most significant byte first; a shorter input is
  // read as if zero bytes preceded it (so empty gives 0, 01 gives 1).
  std::int32_t ReadBigEndianInt32(std::span<const std::uint8_t> bytes) const;

  // The value's bytes, most significant first (4, 8, 2 and 1 bytes).
  Bytes Int32ToBigEndian(std::int32_t value) const;
  Bytes Int64ToBigEndian(std::int64_t value) const;

  // The last two bytes read most significant byte first as a signed 16-bit
  // value, widened; a shorter input is zero-padded in front.
  std::int32_t ReadBigEndianInt16(std::span<const std::uint8_t> bytes) const;

  Bytes Int16ToBigEndian(std::int16_t value) const;

  // The first byte's value 0-255; 0 for empty input.
  std::int32_t ReadFirstByte(std::span<const std::uint8_t> bytes) const;

  Bytes ByteToBigEndian(std::uint8_t value) const;

  // The decimal values joined by ",": 01 02 FF gives "1,2,255". Empty gives "".
  Text BytesToDecimalList(std::span<const std::uint8_t> bytes) const;

  // The first four bytes in decimal joined by "." ("192.168.0.1"); a missing
  // byte counts as 0.
  Text BytesToDottedQuad(std::span<const std::uint8_t> bytes) const;

  // Resizes `array` to the input's size, copies the bytes into it and returns
  // their count.
  std::size_t ToByteArray(std::span<const std::uint8_t> bytes, Bytes& array) const;

  // The last eight bytes read most significant byte first as a signed 64-bit
  // value; a shorter input is zero-padded in front.
  std::int64_t ReadBigEndianInt64(std::span<const std::uint8_t> bytes) const;

  // Upper-case digits, two per byte, high nibble first, with one space between
  // bytes and none at either end: 00 AB FF gives "00 AB FF". Empty gives "".
  Text HexEncodeSpaced(std::span<const std::uint8_t> bytes) const;

  // Upper-case digits, two per byte, high nibble first, no separators:
  // 00 AB FF gives "00ABFF". Empty gives "".
  Text HexEncode(std::span<const std::uint8_t> bytes) const;

  // Splits `text` at every single space (so two spaces in a row enclose an
  // empty piece) and appends one byte per piece: the low eight bits of the
  // piece's leading hexadecimal digits read as a number; a piece that does not
  // begin with a hexadecimal digit gives 0. Empty text gives empty Bytes.
  Bytes SpacedHexDecode(std::string_view text) const;

  // Strict pairing of hexadecimal text into bytes, without validation:
  //  1. spaces are removed: the ASCII space and the GBK full-width space A1 A1,
  //     the latter only where it stands as one character (the text is walked
  //     character by character; a byte of 0x80 or above takes the next byte
  //     with it, and such a lead byte that ends the text is dropped);
  //  2. every "\r\n" of what remains is removed, left to right in one pass; a
  //     lone "\r" or "\n", a tab or any other character stays;
  //  3. the remaining characters are paired, high nibble first; a character
  //     that is not a hexadecimal digit counts as 0 and an odd trailing
  //     character is ignored.
  // Examples: "0a Bc\r\n1" gives 0A BC; "41\n42" gives 41 04; "0x41" gives
  // 00 41; "F" gives empty Bytes.
  // One pass over the text; the result is allocated once.
  Bytes HexDecode(std::string_view text) const;

  // `count` bytes drawn uniformly from 0-255 by a pseudo-random generator that
  // is seeded once per process; not for cryptographic use. A count of 0 or less
  // gives empty Bytes.
  Bytes RandomBytes(int count) const;
};

// The process-wide instance: the registered one, or a built-in instance when
// none is registered.
BytesHelper& SharedBytesHelper();

// Registers the instance that SharedBytesHelper answers from now on; nullptr
// unregisters it. The caller keeps ownership and must unregister it before
// releasing it.
void SetSharedBytesHelper(BytesHelper* helper);

}  // namespace wirekit
