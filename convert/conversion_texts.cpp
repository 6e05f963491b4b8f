#include "convert/conversion_texts.h"

#include <array>

#include "convert/hex_digits.h"

namespace wirekit {
namespace {

constexpr int kNibblesPerValue = 16;
constexpr int kBitsPerNibble = 4;
constexpr std::uint8_t kNotADigit = 0xFF;

// kNibble[c] is the value of c as a hexadecimal digit, kNotADigit otherwise.
constexpr std::array<std::uint8_t, 256> kNibble = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(kNotADigit);
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<std::uint8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) table[c] = static_cast<std::uint8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  return table;
}();

const std::uint8_t* BytesOf(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}

// ParseHexNumber of a piece of two bytes, low 8 bits: the digits of the piece
// fill the nibbles from the right.
std::uint8_t PairValue(std::uint8_t first, std::uint8_t second) {
  const std::uint8_t high = kNibble[first];
  const std::uint8_t low = kNibble[second];
  if (low == kNotADigit) return high == kNotADigit ? 0 : high;
  if (high == kNotADigit) return low;
  return static_cast<std::uint8_t>(high << kBitsPerNibble | low);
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
    const std::uint8_t last = kNibble[p[i]];
    bytes.push_back(last == kNotADigit ? 0 : last);
    after_each_byte();
  }
  return bytes;
}

template <typename AfterEachByte>
Text EncodePairs(std::span<const std::uint8_t> bytes, AfterEachByte after_each_byte) {
  Text text(2 * bytes.size(), '\0');
  char* out = text.data();
  for (std::uint8_t b : bytes) {
    *out++ = kUpperHexDigits[b >> kBitsPerNibble];
    *out++ = kUpperHexDigits[b & 0x0F];
    after_each_byte();
  }
  return text;
}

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
    const std::uint8_t nibble = kNibble[static_cast<std::uint8_t>(text[i])];
    if (nibble == kNotADigit) continue;
    value |= static_cast<std::uint64_t>(nibble) << (kBitsPerNibble * filled);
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
  return EncodePairs(bytes, [] {});
}

Text EncodeHexPairs(std::span<const std::uint8_t> bytes, Window& window) {
  return EncodePairs(bytes, [&window] { window.ProcessPendingMessages(); });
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
