// Appenders that write hexadecimal and decimal forms straight into a Text.
//
// The presentation, the names and the generated code write millions of short
// pieces; these append in place, so building a line allocates nothing once
// the buffer has grown. The forms are those of BytesHelper's HexEncode and
// HexEncodeSpaced: upper-case digits, two per byte.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/text.h"

namespace wirekit {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

namespace text_append_internal {

// "000102...FEFF": the two digits of every byte value.
struct HexPairs {
  char digits[512];
  constexpr HexPairs() : digits() {
    for (int b = 0; b < 256; ++b) {
      digits[2 * b] = kUpperHexDigits[b >> 4];
      digits[2 * b + 1] = kUpperHexDigits[b & 0x0F];
    }
  }
};
inline constexpr HexPairs kHexPairs;

// Bytes per piece written through a stack buffer, so that the text is
// appended without being zero-filled first.
inline constexpr std::size_t kPieceBytes = 64;

}  // namespace text_append_internal

// 00 AB FF -> "00ABFF".
inline void AppendHex(Text& out, std::span<const std::uint8_t> bytes) {
  using namespace text_append_internal;
  char piece[2 * kPieceBytes];
  for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
    const std::size_t n = bytes.size() - at < kPieceBytes ? bytes.size() - at : kPieceBytes;
    for (std::size_t i = 0; i < n; ++i) {
      const char* pair = kHexPairs.digits + 2 * bytes[at + i];
      piece[2 * i] = pair[0];
      piece[2 * i + 1] = pair[1];
    }
    out.append(piece, 2 * n);
  }
}

// 00 AB FF -> "00 AB FF".
inline void AppendSpacedHex(Text& out, std::span<const std::uint8_t> bytes) {
  using namespace text_append_internal;
  char piece[3 * kPieceBytes];
  for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
    const std::size_t n = bytes.size() - at < kPieceBytes ? bytes.size() - at : kPieceBytes;
    char* p = piece;
    for (std::size_t i = 0; i < n; ++i) {
      if (at + i != 0) *p++ = ' ';
      const char* pair = kHexPairs.digits + 2 * bytes[at + i];
      *p++ = pair[0];
      *p++ = pair[1];
    }
    out.append(piece, static_cast<std::size_t>(p - piece));
  }
}

// Decimal, "-" for negative values, no grouping.
inline void AppendDecimal(Text& out, std::int64_t value) {
  if (value >= 0 && value < 10) {  // field numbers and short lengths, mostly
    out.push_back(static_cast<char>('0' + value));
    return;
  }
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace wirekit
