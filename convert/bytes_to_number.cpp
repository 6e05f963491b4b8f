#include "convert/bytes_to_number.h"

#include <string>

#include "convert/byte_list.h"
#include "convert/page_controls.h"

namespace wirekit {
namespace {

constexpr std::uint8_t kContinuationBit = 0x80;
constexpr std::uint8_t kGroupMask = 0x7F;
constexpr int kBitsPerGroup = 7;
constexpr int kTopBit = 63;  // a group at this shift or beyond keeps only its lowest bit

}  // namespace

std::int64_t DecodeVarint(std::span<const std::uint8_t> bytes, std::int32_t& position) {
  if (bytes.empty()) return 0;
  std::uint64_t value = 0;
  int shift = 0;
  std::size_t consumed = 0;
  while (consumed < bytes.size()) {
    const std::uint8_t b = bytes[consumed++];
    const std::uint64_t group = b & kGroupMask;
    if (shift < kTopBit) {
      value |= group << shift;
    } else {
      value |= (group & 1) << kTopBit;
    }
    shift = shift < kTopBit ? shift + kBitsPerGroup : kTopBit;
    if ((b & kContinuationBit) == 0) break;
  }
  position = static_cast<std::int32_t>(consumed);
  return static_cast<std::int64_t>(value);
}

void ByteToint(Window& window) {
  const Bytes bytes = ParseByteListOrReport(window, window.GetText(kInputBox));
  std::int32_t position = 1;
  window.SetText(kOutputBox, std::to_string(DecodeVarint(bytes, position)));
}

}  // namespace wirekit
