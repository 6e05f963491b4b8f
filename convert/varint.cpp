/*
 * Reads and writes base-128 varints. VarintValue assembles a given byte run, DecodeVarint finds
 * the varint's end itself, and AppendVarint emits one.
 */
#include "convert/varint.h"

namespace wirekit {
namespace {

constexpr int kValueBits = 64;
constexpr int kTopBit = 63;  // DecodeVarint: a group at this shift or beyond keeps only its lowest bit

}  // namespace

std::int64_t VarintValue(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t shift = i * kVarintBitsPerByte;
    // Byte 9 sits at shift 63, so only its lowest bit survives the shift; byte 10 would shift by
    // 70, which is undefined for 64 bits.
    if (shift >= kValueBits) break;  // this group and every later one lie beyond bit 63
    value |= static_cast<std::uint64_t>(bytes[i] & kVarintPayloadMask) << shift;
  }
  return static_cast<std::int64_t>(value);
}

std::int64_t VarintValue(const Bytes& bytes) { return VarintValue(bytes.data(), bytes.size()); }

std::int64_t DecodeVarint(std::span<const std::uint8_t> bytes, std::int32_t& position) {
  // Returns before touching position, so an empty span leaves it as it was.
  if (bytes.empty()) return 0;
  std::uint64_t value = 0;
  int shift = 0;
  std::size_t consumed = 0;
  while (consumed < bytes.size()) {
    const std::uint8_t b = bytes[consumed++];
    const std::uint64_t group = b & kVarintPayloadMask;
    // Groups at shifts 0 to 56 fit whole; at 63 only one bit fits.
    if (shift < kTopBit) {
      value |= group << shift;
    } else {
      value |= (group & 1) << kTopBit;
    }
    // The shift stops at 63, so every later group keeps ORing its lowest bit into bit 63.
    shift = shift < kTopBit ? shift + kVarintBitsPerByte : kTopBit;
    if ((b & kVarintContinuationBit) == 0) break;
  }
  position = static_cast<std::int32_t>(consumed);
  return static_cast<std::int64_t>(value);
}

void AppendVarint(Bytes& out, std::uint64_t value) {
  do {
    const auto group = static_cast<std::uint8_t>(value & kVarintPayloadMask);
    value >>= kVarintBitsPerByte;
    // The continuation bit is set only while bits remain, so 0 still writes one byte.
    out.push_back(value != 0 ? (group | kVarintContinuationBit) : group);
  } while (value != 0);
}

}  // namespace wirekit
