// Text and Bytes: the two value types every subsystem passes around.
//
// Text is 8-bit text in the system's code page, GBK: a double-byte character is
// two bytes, lengths and positions count bytes. Bytes is a plain byte string.
// Both are values: every function takes its own copy or a view and returns a
// fresh value; an empty Text or Bytes is a valid value everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wirekit {

using Text = std::string;
using Bytes = std::vector<std::uint8_t>;

// GBK: a byte of 0x80 or above begins a two-byte character.
inline constexpr std::uint8_t kFirstGbkLeadByte = 0x80;
// The full-width space of GBK, the character A1 A1.
inline constexpr std::uint8_t kGbkFullWidthSpaceByte = 0xA1;

inline Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

inline Text ToText(const Bytes& bytes) {
  return Text(bytes.begin(), bytes.end());
}

inline std::string_view AsView(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The text without its CR LF pairs, removed in one left-to-right pass; a lone
// CR or LF stays.
inline Text WithoutCrLfPairs(std::string_view text) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace wirekit
