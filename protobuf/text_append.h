// Appenders that write hexadecimal and decimal forms straight into a Text.
//
// The presentation, the names and the generated code write millions of short
// pieces; these append in place, so building a line allocates nothing once
// the buffer has grown. The forms are those of BytesHelper's HexEncode and
// HexEncodeSpaced: upper-case digits, two per byte.
#pragma once

#include <charconv>
#include <cstdint>
#include <span>

#include "platform/text.h"

namespace wirekit {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// 00 AB FF -> "00ABFF".
inline void AppendHex(Text& out, std::span<const std::uint8_t> bytes) {
  const std::size_t at = out.size();
  out.resize(at + bytes.size() * 2);
  char* p = out.data() + at;
  for (std::uint8_t b : bytes) {
    *p++ = kUpperHexDigits[b >> 4];
    *p++ = kUpperHexDigits[b & 0x0F];
  }
}

// 00 AB FF -> "00 AB FF".
inline void AppendSpacedHex(Text& out, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  const std::size_t at = out.size();
  out.resize(at + bytes.size() * 3 - 1);
  char* p = out.data() + at;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) *p++ = ' ';
    *p++ = kUpperHexDigits[bytes[i] >> 4];
    *p++ = kUpperHexDigits[bytes[i] & 0x0F];
  }
}

// Decimal, "-" for negative values, no grouping.
inline void AppendDecimal(Text& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace wirekit
