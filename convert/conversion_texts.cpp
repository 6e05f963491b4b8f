#include "convert/conversion_texts.h"

#include <algorithm>

#include "convert/hex_text.h"

namespace wirekit {
namespace {

constexpr int kNibblesPerValue = 16;
constexpr int kBitsPerNibble = 4;
const std::uint8_t* BytesOf(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// ParseHexNumber of a piece of two bytes, low 8 bits: the digits of the piece
// fill the nibbles from the right.
std::uint8_t PairValue(std::uint8_t first, std::uint8_t second) {
  if (!IsHexDigit(second)) return kHexDigitValue[first];
  if (!IsHexDigit(first)) return kHexDigitValue[second];
  return static_cast<std::uint8_t>(kHexDigitValue[first] << kBitsPerNibble | kHexDigitValue[second]);
}

template <typename AfterEachByte>
Bytes DecodePairs(std::string_view text, AfterEachByte after_each_byte) {
  const std::uint8_t* p = BytesOf(text);
  const std::size_t n = text.size();
  Bytes bytes;
  bytes.reserve((n + 1) / 2);
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) {
    bytes.push_back(PairValue(p[i], p[i + 1]));
    after_each_byte();
  }
  if (i < n) {
    bytes.push_back(kHexDigitValue[p[i]]);
    after_each_byte();
  }
  return bytes;
}

// The window's pending messages are processed once per byte, as the byte
// conversions promise; the digits are written a chunk at a time.
constexpr std::size_t kEncodeChunkBytes = 4096;

// One pass of space removal; returns false when it removed nothing.
bool RemoveSpacesOnce(std::string_view text, Text& out) {
  out.clear();
  out.reserve(text.size());
  const std::uint8_t* p = BytesOf(text);
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    if (p[i] >= kFirstGbkLeadByte) {
      const std::size_t size = i + 1 < n ? 2 : 1;
      out.append(text.substr(i, size));
      i += size;
      continue;
    }
    if (p[i] != ' ') out.push_back(text[i]);
    ++i;
  }
  return out.size() != text.size();
}

}  // namespace

std::uint64_t ParseHexNumber(std::string_view text) {
  std::uint64_t value = 0;
  int filled = 0;
  for (std::size_t i = text.size(); i-- > 0 && filled < kNibblesPerValue;) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (!IsHexDigit(c)) continue;
    value |= static_cast<std::uint64_t>(kHexDigitValue[c]) << (kBitsPerNibble * filled);
    ++filled;
  }
  return value;
}

Bytes DecodeHexPairs(std::string_view text) {
  return DecodePairs(text, [] {});
}

Bytes DecodeHexPairs(std::string_view text, Window& window) {
  return DecodePairs(text, [&window] { window.ProcessPendingMessages(); });
}

Text EncodeHexPairs(std::span<const std::uint8_t> bytes) {
  Text text;
  AppendHex(text, bytes);
  return text;
}

Text EncodeHexPairs(std::span<const std::uint8_t> bytes, Window& window) {
  Text text;
  text.reserve(2 * bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += kEncodeChunkBytes) {
    const auto chunk = bytes.subspan(at, std::min(kEncodeChunkBytes, bytes.size() - at));
    AppendHex(text, chunk);
    for (std::size_t i = 0; i < chunk.size(); ++i) window.ProcessPendingMessages();
  }
  return text;
}

Text BytesToPlainText(std::span<const std::uint8_t> bytes) {
  Text text;
  text.reserve(bytes.size());
  for (std::uint8_t b : bytes) {
    if (b != 0) text.push_back(static_cast<char>(b));
  }
  return text;
}

Text RemoveAsciiSpaces(std::string_view text) {
  // Repeated while a space is left, but only as long as a pass removes
  // something: a space that is the second byte of a double-byte character is
  // never removed, and waiting for it to vanish would never end.
  Text current(text);
  Text next;
  while (current.find(' ') != Text::npos && RemoveSpacesOnce(current, next)) current.swap(next);
  return current;
}

}  // namespace wirekit
