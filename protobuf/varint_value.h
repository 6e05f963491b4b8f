// VarintValue: the value of the bytes of one base-128 varint.
//
// A varint stores a number seven bits per byte, least significant group first;
// the top bit of a byte (the continuation bit) says that another byte follows.
// Worked example, the two bytes 96 01:
//
//   96 = 1 0010110   continuation bit set, payload 0010110
//   01 = 0 0000001   last byte,            payload 0000001
//   value = 0000001 0010110 (groups in reverse order) = 150
//
// A 64-bit number needs at most ten bytes (9 x 7 = 63 bits, plus one bit of the
// tenth byte), so no reader in the system looks at more than kMaxVarintBytes.
//
// VarintValue does not look for the end of the varint: every byte it is given
// counts, and continuation bits are ignored (a lone FF is 127). The caller
// passes exactly the bytes of one varint, as ByteStream's readers hand them out.
// The value is computed exactly: the low 64 bits of the number, read as a
// two's-complement signed value; bits beyond the 64th are dropped. So
// FF FF FF FF FF FF FF FF 7F is 9223372036854775807, the ten bytes
// FF x 9, 01 are -1 (a negative int64 as protobuf writes it) and
// 80 x 9, 01 is -9223372036854775808. Empty input gives 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/text.h"

namespace wirekit {

inline constexpr int kMaxVarintBytes = 10;
inline constexpr std::uint8_t kVarintContinuationBit = 0x80;
inline constexpr std::uint8_t kVarintPayloadMask = 0x7F;
inline constexpr int kVarintBitsPerByte = 7;

// REQUIRES: `bytes` points at `count` readable bytes (or count is 0).
std::int64_t VarintValue(const std::uint8_t* bytes, std::size_t count);

std::int64_t VarintValue(const Bytes& bytes);

}  // namespace wirekit
