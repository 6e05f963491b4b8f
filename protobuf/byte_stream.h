// ByteStream: a read cursor over a byte string, its own copy of it or memory
// the caller keeps alive.
//
// The protobuf decoder puts its whole input into one stream and reads every
// tag, length, varint and payload through it: Parse copies the input in
// (LoadBytes), ParseInPlace attaches the caller's bytes without a copy
// (AttachMemory). A stream holds a buffer, its
// length and a position (the offset, from 0, of the next byte to read or
// write). Every read tests the bounds before it touches the buffer and then
// advances the position; the stream also offers big-endian integer readers,
// length-prefixed readers and writers, for wire formats other than protobuf.
//
// Reading a varint, e.g. the stream 96 01 at position 0:
//
//   PeekVarint   -> 150, start = address of 96, count 2, position stays 0
//   SkipVarint   -> start = address of 96, count 2, position 2
//   SkipVarint   -> count 1, position 3 (one past the end), Remaining() == -1
//
// A varint scan looks at no more than kMaxVarintBytes bytes and never at more
// than Remaining() when that is positive; it always counts at least one byte,
// so a scan at the end of the buffer counts a phantom byte and leaves the
// position one past the end, where every later read fails. The decoder relies
// on this to notice a varint that is missing altogether.
//
// Failures: nothing is reported as an error. A read that does not fit between
// the position and the end (the shortage test) moves the position to the end
// and answers 0, empty Bytes or nullptr without reading. A position outside
// 0..length (SetPosition accepts any value) makes every read fail the same
// way. A write that does not fit between the position and the end writes
// nothing, leaves the position and answers false.
//
// Addresses: the addresses handed out (SkipVarint, PeekVarint, CurrentAddress,
// ...) point into the stream's buffer and stay valid until the next load,
// FreeBuffer or the stream's destruction, so the stream must outlive every
// use of them. Where the position lies outside 0..length there is no such
// address and nullptr is answered.
//
// Ownership: the stream owns its buffer, except after AttachMemory, which
// points it at memory the caller keeps alive. A copy (and Clone) copies an
// owned buffer and shares attached memory.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "convert/varint.h"

namespace wirekit {

class ByteStream {
 public:
  // No buffer, length 0, position 0.
  ByteStream() = default;
  ByteStream(const ByteStream& other);
  ByteStream& operator=(const ByteStream& other);
  ByteStream(ByteStream&& other) noexcept;
  ByteStream& operator=(ByteStream&& other) noexcept;
  ~ByteStream() = default;

  // Releases the buffer (FreeBuffer).
  void Destroy() { FreeBuffer(); }

  ByteStream Clone() const { return *this; }

  // Releases an owned buffer (or forgets attached memory): no buffer, length 0,
  // position 0.
  void FreeBuffer();

  // length - position; when that is negative the position is moved to the
  // length and 0 is answered.
  std::int32_t RemainingClamped();

  // When `apply` is non-zero the position becomes `value` (not range-checked:
  // reads from outside 0..length fail). Answers the position.
  std::int32_t SetPosition(std::int32_t value, int apply = 1) {
    if (apply != 0) position_ = value;
    return position_;
  }

  // length - position, unclamped: negative after a scan that ran past the end.
  // (Clamped to the 32-bit range, which only a position set far outside the
  // buffer can leave.)
  std::int32_t Remaining() const {
    const std::int64_t remaining = std::int64_t{length_} - position_;
    if (remaining > INT32_MAX) return INT32_MAX;
    if (remaining < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(remaining);
  }

  // The same operation as SetPosition; called with `apply` 0 it only reads
  // the position.
  std::int32_t GetPosition(std::int32_t value = 0, int apply = 0) {
    return SetPosition(value, apply);
  }

  // Skips the next varint: `start` := its first byte's address, `count` := the
  // number of bytes scanned (see the header comment), and the position
  // advances by `count`.
  void SkipVarint(const std::uint8_t*& start, std::int32_t& count) {
    if (data_ != nullptr && position_ >= 0 && length_ - position_ >= kMaxVarintBytes) {
      // The common case, well inside the buffer: no bounds test per byte.
      const std::uint8_t* p = data_ + position_;
      std::int32_t n = 1;
      while ((p[n - 1] & kVarintContinuationBit) != 0 && n < kMaxVarintBytes) ++n;
      start = p;
      count = n;
      position_ += n;
      return;
    }
    SkipVarintNearEnd(start, count);
  }

  // As SkipVarint without moving; answers VarintValue of the scanned bytes
  // (0 for the phantom byte at the end).
  std::int64_t PeekVarint(const std::uint8_t*& start, std::int32_t& count) const;

  // The address of the byte at the position.
  const std::uint8_t* CurrentAddress() const;

  // The start of the buffer, nullptr when there is none.
  const std::uint8_t* DataAddress() const { return data_; }

  // Copy of the next n bytes without moving. n <= 0 gives empty Bytes; on a
  // shortage the position moves to the end and the answer is empty.
  Bytes PeekBytes(std::int32_t n);

  // The raw bytes of the next varint, counted as SkipVarint counts them,
  // advancing past them. At the end (nothing left to read) the answer is
  // empty and the position is the length.
  Bytes ReadVarintBytes();

  // The start of the buffer; `position` := the position.
  const std::uint8_t* BufferAndPosition(std::int32_t& position) const;

  // Copy of the bytes before the position (of the whole buffer when the
  // position lies past the end, none when it is negative).
  Bytes BytesBeforePosition() const;

  // Points the stream at `length` bytes at `address`, not copied; the caller
  // keeps them alive while the stream uses them. A negative length or a null
  // address leaves the stream empty.
  void AttachMemory(std::uint8_t* address, std::int32_t length);

  // A buffer of n zero bytes; n <= 0 leaves the stream empty.
  void Allocate(std::int32_t n);

  // The loads replace the content with a copy and set the position to 0. An
  // input longer than a 32-bit length, or one the allocator cannot hold,
  // leaves the stream empty. The source may lie inside the stream's own buffer.
  void LoadBytes(std::span<const std::uint8_t> bytes);
  // REQUIRES: `address` points at n readable bytes (or n <= 0).
  void LoadMemory(const std::uint8_t* address, std::int32_t n);

  // Removes every ASCII space and GBK full-width space (A1 A1 where it stands
  // as one character), pairs the remaining characters as hexadecimal digits
  // (high nibble first, a non-digit counts as 0, an odd trailing character is
  // ignored) and loads the result.
  void LoadHexSpaced(std::string_view text);
  // As LoadHexSpaced without removing anything.
  void LoadHex(std::string_view text);

  // The next byte, advancing 1; 0 on a shortage.
  std::uint8_t ReadByte();

  // The byte at position + offset without moving; 0 when that lies outside
  // the buffer (offset < 0 included).
  std::uint8_t PeekByte(std::int32_t offset) const;

  // Big-endian integers, advancing by their width; 0 on a shortage.
  std::uint16_t ReadUInt16BE();
  std::int32_t ReadInt32BE();
  std::int64_t ReadInt64BE();

  // Copy of the next n bytes, advancing n. n <= 0 gives empty Bytes and
  // leaves the position; on a shortage the answer is empty.
  Bytes ReadBytes(std::int32_t n);

  // n := the big-endian length prefix (32-bit, or 16-bit taken as signed)
  // minus `adjustment`, then ReadBytes(n) / ReadText(n).
  Bytes ReadBytesInt32Prefixed(std::int32_t adjustment);
  Bytes ReadBytesInt16Prefixed(std::int32_t adjustment);
  Text ReadText(std::int32_t n);
  Text ReadTextInt32Prefixed(std::int32_t adjustment);
  Text ReadTextInt16Prefixed(std::int32_t adjustment);

  // Answers the address at the position and advances n. n <= 0 answers
  // nullptr and leaves the position; a shortage answers nullptr.
  const std::uint8_t* Skip(std::int32_t n);

  // Writers: big-endian integers and raw bytes at the position, advancing by
  // what was written. Each answers true when written and false, having
  // written nothing, when the write does not fit.
  bool WriteInt64BE(std::int64_t value);
  bool WriteInt32BE(std::int32_t value);
  bool WriteInt16BE(std::int16_t value);
  bool WriteByte(std::uint8_t value);
  bool WriteBytes(std::span<const std::uint8_t> bytes);
  // REQUIRES: `address` points at n readable bytes (or n <= 0).
  bool WriteMemory(const std::uint8_t* address, std::int32_t n);
  bool WriteText(std::string_view text);

  // A big-endian length prefix of (count + adjustment), then the bytes. The
  // whole record is written or nothing is: false when it does not fit or the
  // prefix value does not fit the prefix width (16-bit: -32768..32767).
  bool WriteBytesInt16Prefixed(std::span<const std::uint8_t> bytes, std::int32_t adjustment);
  bool WriteBytesInt32Prefixed(std::span<const std::uint8_t> bytes, std::int32_t adjustment);
  bool WriteTextInt16Prefixed(std::string_view text, std::int32_t adjustment);
  bool WriteTextInt32Prefixed(std::string_view text, std::int32_t adjustment);

  // A 32-bit prefix that counts itself (count + 4), then the bytes.
  bool WriteBytesWithLength(std::span<const std::uint8_t> bytes);

  // The hexadecimal text decoded as BytesHelper::HexDecode does, written as
  // by WriteBytesWithLength (text of only spaces writes the prefix 4 alone).
  bool WriteHexWithLength(std::string_view text);

 private:
  // SkipVarint where the buffer may end within the varint's ten bytes.
  void SkipVarintNearEnd(const std::uint8_t*& start, std::int32_t& count);
  // True when `width` bytes lie between the position and the end.
  bool Fits(std::int64_t width) const;
  // The shortage rule of the reads: the position moves to the end.
  void MarkExhausted() { position_ = length_; }
  // Big-endian integer of `width` bytes at the position, advancing; 0 on a
  // shortage.
  std::uint64_t ReadBigEndian(int width);
  bool WriteBigEndian(std::uint64_t value, int width);
  bool WritePrefixed(std::span<const std::uint8_t> bytes, std::int64_t prefix, int prefix_width);
  // The byte count of the varint at the position (see the header comment).
  std::int32_t VarintByteCount() const;
  // Takes `bytes` as the new owned buffer, position 0.
  void Adopt(std::vector<std::uint8_t>&& bytes);

  std::vector<std::uint8_t> owned_;  // the buffer when the stream owns it
  std::uint8_t* data_ = nullptr;     // owned_.data(), attached memory, or none
  std::int32_t length_ = 0;
  std::int32_t position_ = 0;
};

}  // namespace wirekit
