// Hexadecimal text: the digit tables and the pair encoders, in one place.
//
// Every hexadecimal form the program writes comes from here: upper-case
// digits, two per byte, high nibble first, either unspaced (00 AB FF gives
// "00ABFF") or with one space between bytes and none at either end
// ("00 AB FF"). Callers: BytesHelper's HexEncode and HexEncodeSpaced, the
// conversion buttons (EncodeHexPairs), the decoder's node names, the tree
// presentation, the builder-code generator and the \u escapes of the text
// guesser. The decoders of hexadecimal text keep their own rules (strict
// pairing in BytesHelper, fixed pieces in the conversion buttons, the
// stream's loader), but all of them read digit values from kHexDigitValue.
//
// The presentation writes millions of short pieces (tags of one to five
// bytes), so the writers for short input are inline and allocate nothing;
// long input goes through a vectorised encoder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/text.h"

namespace wirekit {

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// kHexDigitValue[c] is the value of character code c as a hexadecimal digit
// (0-9, A-F and a-f), 0 for a character that is not one; IsHexDigit tells
// the two zeros apart.
inline constexpr std::array<std::uint8_t, 256> kHexDigitValue = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  return table;
}();

constexpr bool IsHexDigit(std::uint8_t c) {
  return kHexDigitValue[c] != 0 || c == '0';
}

// kHexPairs[b] is the two digits of byte value b.
inline constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  std::array<std::array<char, 2>, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = {kUpperHexDigits[b >> 4], kUpperHexDigits[b & 0x0F]};
  return table;
}();

// Writers into room the caller has made: 2 * n characters for WriteHex,
// 3 * n - 1 for WriteSpacedHex (none for empty input). Each answers the end
// of what it wrote.
inline char* WriteHex(char* out, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    std::memcpy(out, kHexPairs[b].data(), 2);
    out += 2;
  }
  return out;
}

inline char* WriteSpacedHex(char* out, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) *out++ = ' ';
    std::memcpy(out, kHexPairs[bytes[i]].data(), 2);
    out += 2;
  }
  return out;
}

namespace hex_text_internal {

// Input longer than this goes through the out-of-line encoders.
inline constexpr std::size_t kShortBytes = 16;

void AppendLongHex(Text& out, std::span<const std::uint8_t> bytes);
void AppendLongSpacedHex(Text& out, std::span<const std::uint8_t> bytes);

}  // namespace hex_text_internal

// Appends the unspaced form: 00 AB FF appends "00ABFF".
inline void AppendHex(Text& out, std::span<const std::uint8_t> bytes) {
  using namespace hex_text_internal;
  if (bytes.size() > kShortBytes) return AppendLongHex(out, bytes);
  char piece[2 * kShortBytes];
  out.append(piece, static_cast<std::size_t>(WriteHex(piece, bytes) - piece));
}

// Appends the spaced form: 00 AB FF appends "00 AB FF".
inline void AppendSpacedHex(Text& out, std::span<const std::uint8_t> bytes) {
  using namespace hex_text_internal;
  if (bytes.size() > kShortBytes) return AppendLongSpacedHex(out, bytes);
  char piece[3 * kShortBytes];
  out.append(piece, static_cast<std::size_t>(WriteSpacedHex(piece, bytes) - piece));
}

}  // namespace wirekit
