// Conversion between character encodings, on the C library's iconv.
//
// The system's own texts are GBK; at the edges (widgets, terminal, generated
// code) they are converted with GB18030, the superset of GBK, so that every GBK
// character keeps its bytes and a character GBK lacks is not lost.
//
// Every function returns the whole converted text, or std::nullopt when the
// input holds a sequence that is invalid in the source encoding or a character
// the target encoding cannot represent. A failed conversion never returns a
// part of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wirekit {

// Converts `input` from encoding `from` to encoding `to` (iconv names).
std::optional<std::string> ConvertEncoding(std::string_view input, const char* from, const char* to);

std::optional<std::string> Gb18030ToUtf8(std::string_view gbk);
std::optional<std::string> Utf8ToGb18030(std::string_view utf8);
std::optional<std::string> Gb18030ToUtf16(std::string_view gbk);    // UTF-16LE, no byte-order mark
std::optional<std::string> Utf16ToGb18030(std::string_view utf16);  // UTF-16LE, no byte-order mark
std::optional<std::string> Utf8ToUtf16BE(std::string_view utf8);
std::optional<std::string> Utf16BEToGb2312(std::string_view utf16be);

// The one rule of well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF. Reads the sequence that starts at s[0] of the `n`
// bytes (REQUIRES: n > 0) and answers its length, 1 to 4, with its code point
// in `code`; answers 0 (and leaves `code` alone) when the bytes there are not a
// well-formed sequence, including one that the end cuts short. Inline because
// the text guesser calls it for every sequence of every decoded payload.
inline std::size_t ReadUtf8Sequence(const std::uint8_t* s, std::size_t n, std::uint32_t& code) {
  const std::uint8_t lead = s[0];
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (length > n || s[1] < low || s[1] > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;
  }
  if (length == 2) {
    code = ((lead & 0x1Fu) << 6) | (s[1] & 0x3Fu);
  } else if (length == 3) {
    code = ((lead & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
  } else {
    code = ((lead & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
  }
  return length;
}

// True when `bytes` is well-formed UTF-8 throughout (ReadUtf8Sequence's rule).
bool IsValidUtf8(std::string_view bytes);

}  // namespace wirekit
