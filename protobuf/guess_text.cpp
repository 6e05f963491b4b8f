#include "protobuf/guess_text.h"

#include <array>
#include <atomic>
#include <cstring>
#include <string_view>

#include "platform/encoding.h"
#include "convert/hex_text.h"

namespace wirekit {
namespace {

// What GB2312 makes of one UTF-16 unit, packed: 0 not yet known, kNoGb2312
// when it has no character, else (length << 16) | bytes (first byte high).
constexpr std::uint32_t kUnknown = 0;
constexpr std::uint32_t kNoGb2312 = 1;
std::array<std::atomic<std::uint32_t>, 0x10000> g_gb2312;

// What GB18030 makes of one code point of the basic plane, packed: 0 not yet
// known, else (length << 32) | bytes (first byte high).
std::array<std::atomic<std::uint64_t>, 0x10000> g_gb18030;

// Appends the GB18030 bytes of one UTF-8 sequence of `code`; false when iconv
// has none.
bool AppendGb18030(Text& out, std::uint32_t code, std::string_view sequence) {
  std::uint64_t known = code < 0x10000 ? g_gb18030[code].load(std::memory_order_relaxed) : 0;
  if (known == 0) {
    const auto converted = Utf8ToGb18030(sequence);
    if (!converted || converted->empty() || converted->size() > 4) return false;
    std::uint64_t bytes = 0;
    for (char c : *converted) bytes = (bytes << 8) | static_cast<std::uint8_t>(c);
    known = (std::uint64_t{converted->size()} << 32) | bytes;
    if (code < 0x10000) g_gb18030[code].store(known, std::memory_order_relaxed);
  }
  const auto length = static_cast<int>(known >> 32);
  for (int k = length - 1; k >= 0; --k) out.push_back(static_cast<char>((known >> (8 * k)) & 0xFF));
  return true;
}

std::uint32_t Gb2312Of(std::uint32_t unit) {
  std::uint32_t known = g_gb2312[unit].load(std::memory_order_relaxed);
  if (known != kUnknown) return known;
  const char utf16be[2] = {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xFF)};
  const auto converted = Utf16BEToGb2312(std::string_view(utf16be, 2));
  known = kNoGb2312;
  if (converted && !converted->empty() && converted->size() <= 2 && *converted != "??") {
    std::uint32_t bytes = 0;
    for (char c : *converted) bytes = (bytes << 8) | static_cast<std::uint8_t>(c);
    known = (static_cast<std::uint32_t>(converted->size()) << 16) | bytes;
  }
  g_gb2312[unit].store(known, std::memory_order_relaxed);
  return known;
}

// True when every byte is below 0x80 (so the bytes are valid UTF-8 and each
// one a unit of its own); checked a word at a time. Empty bytes are not.
bool IsAscii(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return false;
  constexpr std::uint64_t kTops = 0x8080808080808080ull;
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (std::uint64_t word; i + 8 <= bytes.size(); i += 8) {
    std::memcpy(&word, bytes.data() + i, 8);
    any |= word;
  }
  for (; i < bytes.size(); ++i) any |= bytes[i];
  return (any & kTops) == 0;
}

// Writers into room made beforehand; each answers the end of what it wrote.
char* PutEscape(char* p, std::uint32_t unit) {
  *p++ = '\\';
  *p++ = 'u';
  for (int shift = 12; shift >= 0; shift -= 4) *p++ = kUpperHexDigits[(unit >> shift) & 0xF];
  return p;
}

char* PutUnit(char* p, std::uint32_t unit) {
  if (unit < 0x80) {  // GB2312 keeps ASCII as it is
    *p = static_cast<char>(unit);
    return p + 1;
  }
  const std::uint32_t gb = Gb2312Of(unit);
  if (gb == kNoGb2312) return PutEscape(p, unit);
  if ((gb >> 16) == 2) *p++ = static_cast<char>((gb >> 8) & 0xFF);
  *p = static_cast<char>(gb & 0xFF);
  return p + 1;
}

// Output bytes per input byte at most: a two-byte sequence may become one
// six-character escape, a four-byte one two of them.
constexpr std::size_t kMaxOutPerByte = 3;

}  // namespace

bool AppendGuessedText(Text& out, std::span<const std::uint8_t> bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (IsAscii(bytes)) {
    // Every unit is its own GB2312 character; the text ends at a zero.
    const std::string_view text = view.substr(0, view.find('\0'));
    out.append(text);
    return !text.empty();
  }
  // One pass: each sequence is read (and checked) by ReadUtf8Sequence and
  // converted at once; an invalid one takes back what was written.
  const std::size_t at = out.size();
  const std::size_t n = bytes.size();
  const std::uint8_t* s = bytes.data();
  out.resize(at + kMaxOutPerByte * n);
  char* const begin = out.data() + at;
  char* p = begin;
  std::size_t i = 0;
  bool valid = true;
  while (i < n) {
    std::uint32_t code;
    const std::size_t length = ReadUtf8Sequence(s + i, n - i, code);
    if (length == 0) {
      valid = false;
      break;
    }
    i += length;
    if (code == 0) {
      // The text ends here, but the bytes after it must still be UTF-8.
      valid = IsValidUtf8(view.substr(i));
      break;
    }
    if (code >= 0x10000) {
      const std::uint32_t offset = code - 0x10000;
      p = PutEscape(p, 0xD800 + (offset >> 10));
      p = PutEscape(p, 0xDC00 + (offset & 0x3FF));
    } else {
      p = PutUnit(p, code);
    }
  }
  if (!valid) {
    out.resize(at);
    return false;
  }
  out.resize(at + static_cast<std::size_t>(p - begin));
  return p != begin;
}

Text GuessText(std::span<const std::uint8_t> bytes) {
  Text out;
  AppendGuessedText(out, bytes);
  return out;
}

bool AppendUtf8AsSystemText(Text& out, std::span<const std::uint8_t> bytes) {
  const std::size_t start = out.size();
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] < 0x80) {
      out.push_back(static_cast<char>(bytes[i++]));
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = ReadUtf8Sequence(bytes.data() + i, bytes.size() - i, code);
    if (length == 0 ||
        !AppendGb18030(out, code, std::string_view(reinterpret_cast<const char*>(bytes.data() + i), length))) {
      out.resize(start);
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace wirekit
