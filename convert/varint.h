// Varints and wire types: the one home of the base-128 varint, of the
// wire-format tag and of the little-endian fixed-width value. The protobuf decoder, the tree presentation, the builder-
// code generator and the 字节转数值 command (按钮7) read and write varints
// through this header only.
//
// A varint stores a number seven bits per byte, least significant group first;
// the top bit of a byte (the continuation bit) says that another byte follows.
// Worked example, the two bytes 96 01:
//
//   96 = 1 0010110   continuation bit set, payload 0010110
//   01 = 0 0000001   last byte,            payload 0000001
//   value = 0000001 0010110 (groups in reverse order) = 150
//
// A 64-bit number needs at most ten bytes (9 x 7 = 63 bits, plus one bit of
// the tenth byte).
//
// Two decoders, because two callers read varints under different rules. They
// agree on every varint of at most ten bytes and differ only past the tenth:
//
//   VarintValue   is given exactly the bytes of one varint (ByteStream found
//                 its end, never more than kMaxVarintBytes) and ignores
//                 continuation bits; groups past bit 63 are dropped, so an
//                 eleventh byte adds nothing: 80 x 10, 01 is 0. The decoder,
//                 the presentation and the generator use it on the bytes the
//                 decoder kept for a field.
//   DecodeVarint  finds the end itself, in a byte list a user typed: it reads
//                 up to the first byte below 0x80 however long the run, and
//                 every group at shift 63 or beyond still ORs its lowest bit
//                 into bit 63, so eleven bytes 80..80 01 give INT64_MIN. That
//                 is the result 字节转数值 has always shown for such input; the
//                 decoder must not see it, since its varints are ten bytes at
//                 most and a longer run is not a varint there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/text.h"

namespace wirekit {

inline constexpr int kMaxVarintBytes = 10;
inline constexpr std::uint8_t kVarintContinuationBit = 0x80;
inline constexpr std::uint8_t kVarintPayloadMask = 0x7F;
inline constexpr int kVarintBitsPerByte = 7;

// The exact low 64 bits of the number the given bytes hold, read as a two's-
// complement signed value; every byte counts and continuation bits are not
// examined (a lone FF is 127). FF x 8, 7F is 9223372036854775807; FF x 9, 01
// is -1 (a negative int64 as protobuf writes it); 80 x 9, 01 is INT64_MIN.
// Empty input gives 0.
// REQUIRES: `bytes` points at `count` readable bytes (or count is 0).
std::int64_t VarintValue(const std::uint8_t* bytes, std::size_t count);
std::int64_t VarintValue(const Bytes& bytes);

// The varint at the start of `bytes`, always from the first byte whatever
// `position` holds on entry. Bytes after the first one below 0x80 are ignored;
// a varint cut off after a continuation bit yields what was read so far.
// Empty input gives 0 and leaves `position` unchanged; otherwise `position`
// receives the number of bytes consumed.
std::int64_t DecodeVarint(std::span<const std::uint8_t> bytes, std::int32_t& position);

// Appends the varint of `value` (as unsigned 64 bits: a negative value takes
// ten bytes): 127 -> 7F, 300 -> AC 02.
void AppendVarint(Bytes& out, std::uint64_t value);

// The wire type: the low three bits of a field's tag. The field number is the
// rest of the tag, tag >> kFieldNumberShift.
enum class WireType : std::uint8_t {
  kVarint = 0,
  kFixed64 = 1,
  kLengthDelimited = 2,
  kStartGroup = 3,
  kEndGroup = 4,
  kFixed32 = 5,
  // 6 and 7 are not wire types; WireTypeOf answers them as they stand.
};

inline constexpr std::uint8_t kWireTypeMask = 7;
inline constexpr int kFieldNumberShift = 3;
// A tag is a varint of a 32-bit number: five bytes at most.
inline constexpr int kMaxTagBytes = 5;

// The wire type of a tag given as its varint value.
constexpr WireType WireTypeOf(std::uint64_t tag) { return static_cast<WireType>(tag & kWireTypeMask); }
// The wire type of a tag given as its raw bytes: the low three bits of a
// varint are those of its first byte.
// REQUIRES: `tag` is not empty.
constexpr WireType WireTypeOf(std::span<const std::uint8_t> tag) { return WireTypeOf(std::uint64_t{tag[0]}); }

// Fixed-width fields (wire types 5 and 1) hold 4 or 8 bytes, least
// significant first: 00 00 B0 40 is 0x40B00000 (the float 5.5).
inline constexpr std::size_t kFixed32Bytes = 4;
inline constexpr std::size_t kFixed64Bytes = 8;

// The bytes as an unsigned number, least significant first.
// REQUIRES: at most 8 bytes.
constexpr std::uint64_t LittleEndianValue(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

}  // namespace wirekit
