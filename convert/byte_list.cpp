#include "convert/byte_list.h"

#include "window/control_names.h"

#include <array>
#include <cstring>

namespace wirekit {
namespace {

constexpr int kMaxDigits = 3;
constexpr std::size_t kMaxFormattedBytesPerByte = 4;  // "255,"

// Scans the text, handing each byte value to `emit`. Returns false when a
// fourth digit follows three: the parse fails, nothing after it is read, and
// `number_start` holds the offset of the refused number's first digit.
//
// Braces need no handling: "{" and "}" separate like any other non-digit, and
// the end of the text ends the last number. Spaces are removed before digits
// are read, so they neither separate nor end a number.
template <typename Emit>
bool ScanByteList(std::string_view text, Emit emit, std::size_t& number_start) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  unsigned value = 0;
  int digits = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t c = p[i];
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (digit <= 9u) {
      if (digits == 0) number_start = i;
      if (digits == kMaxDigits) return false;
      value = value * 10 + digit;
      ++digits;
      continue;
    }
    if (c == ' ') continue;
    if (c >= kFirstGbkLeadByte) {
      // A double-byte character. A lead byte without a trail byte at the very
      // end is dropped; the full-width space A1 A1 is removed like a space.
      if (i + 1 == n) break;
      const std::uint8_t trail = p[i + 1];
      if (c == kGbkFullWidthSpaceByte && trail == kGbkFullWidthSpaceByte) {
        ++i;
        continue;
      }
      // The lead byte separates; the trail byte is read as a byte of its own,
      // so a digit there starts a number (and a 0x20 there is no space).
      ++i;
      if (digits != 0) emit(static_cast<std::uint8_t>(value));
      const unsigned trail_digit = static_cast<unsigned>(trail - '0');
      number_start = i;
      value = trail_digit <= 9u ? trail_digit : 0;
      digits = trail_digit <= 9u ? 1 : 0;
      continue;
    }
    if (digits != 0) {
      emit(static_cast<std::uint8_t>(value));  // 256-999 wrap modulo 256
      value = 0;
      digits = 0;
    }
  }
  if (digits != 0) emit(static_cast<std::uint8_t>(value));
  return true;
}

// Decimal text of every byte value, so formatting does no division.
struct DecimalEntry {
  char digits[3];
  std::uint8_t size;
};
constexpr std::array<DecimalEntry, 256> kDecimal = [] {
  std::array<DecimalEntry, 256> table{};
  for (int v = 0; v < 256; ++v) {
    auto& e = table[v];
    if (v >= 100) {
      e = {{static_cast<char>('0' + v / 100), static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)}, 3};
    } else if (v >= 10) {
      e = {{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10), 0}, 2};
    } else {
      e = {{static_cast<char>('0' + v), 0, 0}, 1};
    }
  }
  return table;
}();

template <typename AfterEachByte>
Text Format(std::span<const std::uint8_t> bytes, AfterEachByte after_each_byte) {
  Text text(kMaxFormattedBytesPerByte * bytes.size() + 2, '\0');
  char* out = text.data();
  *out++ = '{';
  for (std::uint8_t b : bytes) {
    const DecimalEntry& e = kDecimal[b];
    std::memcpy(out, e.digits, sizeof e.digits);  // writes up to 3, keeps e.size
    out += e.size;
    *out++ = ',';
    after_each_byte();
  }
  if (bytes.empty()) {
    *out++ = '}';
  } else {
    out[-1] = '}';  // the last "," becomes the closing brace
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

}  // namespace

ParsedByteList ParseByteList(std::string_view text) {
  ParsedByteList result;
  // Every byte but the last needs a digit and a separator.
  result.bytes.reserve(text.size() / 2 + 1);
  Bytes& bytes = result.bytes;
  std::size_t number_start = 0;
  if (!ScanByteList(text, [&bytes](std::uint8_t b) { bytes.push_back(b); }, number_start)) {
    return {Bytes(), true, number_start};
  }
  return result;
}

ByteListCount CountByteList(std::string_view text) {
  std::size_t count = 0;
  std::size_t number_start = 0;
  if (!ScanByteList(text, [&count](std::uint8_t) { ++count; }, number_start)) return {0, true};
  return {count, false};
}

void ShowByteListError(Window& window) { window.MessageBox(kByteListErrorText, kByteListErrorCaption); }

Bytes ParseByteListOrReport(Window& window, std::string_view text) {
  ParsedByteList parsed = ParseByteList(text);
  if (parsed.number_too_long) ShowByteListError(window);
  return std::move(parsed.bytes);
}

Text FormatByteList(std::span<const std::uint8_t> bytes) {
  return Format(bytes, [] {});
}

Text FormatByteList(std::span<const std::uint8_t> bytes, Window& window) {
  return Format(bytes, [&window] { window.ProcessPendingMessages(); });
}

}  // namespace wirekit
