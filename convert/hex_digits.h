// The digit tables shared by the hexadecimal codecs of the protobuf side.
//
// Decoding never rejects a character: the digits 0-9, A-F and a-f have their
// values 0-15 and every other byte value counts as the digit 0. Encoding writes
// upper-case digits only.
#pragma once

#include <array>
#include <cstdint>

namespace wirekit {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// kHexDigitValue[c] is the value of character code c as a hexadecimal digit,
// 0 for a character that is not one.
inline constexpr std::array<std::uint8_t, 256> kHexDigitValue = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  return table;
}();

// GBK: a byte of 0x80 or above begins a two-byte character.
inline constexpr std::uint8_t kFirstGbkLeadByte = 0x80;
// The full-width space of GBK, the character A1 A1.
inline constexpr std::uint8_t kGbkFullWidthSpaceByte = 0xA1;

}  // namespace wirekit
