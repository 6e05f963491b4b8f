/*
 * Folds each byte's low seven bits into a 64-bit value, least significant group first, then reads
 * those bits as a two's-complement signed number.
 */
#include "protobuf/varint_value.h"

namespace wirekit {

std::int64_t VarintValue(const std::uint8_t* bytes, std::size_t count) {
  constexpr int kValueBits = 64;
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t shift = i * kVarintBitsPerByte;
    if (shift >= kValueBits) break;  // this group and every later one lie beyond bit 63
    // At i = 9 the shift is 63, so only the tenth byte's lowest payload bit lands in the value.
    value |= static_cast<std::uint64_t>(bytes[i] & kVarintPayloadMask) << shift;
  }
  return static_cast<std::int64_t>(value);
}

std::int64_t VarintValue(const Bytes& bytes) {
  return VarintValue(bytes.data(), bytes.size());
}

}  // namespace wirekit
