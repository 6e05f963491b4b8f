#include "convert/byte_list.h"

#include <array>
#include <cstring>

#include "convert/hex_digits.h"

namespace wirekit {
namespace {

constexpr int kMaxDigits = 3;
constexpr std::size_t kMaxFormattedBytesPerByte = 4;  // "255,"

constexpr std::string_view kErrorText = "error";
constexpr std::string_view kErrorCaption = "\xD0\xC5\xCF\xA2\xA3\xBA";  // 信息： in GBK

bool IsDigit(std::uint8_t c) { return static_cast<unsigned>(c - '0') <= 9u; }

// The digit buffer of the parser: at most three digits, emitted as one byte
// when a separator follows them.
class DigitRun {
 public:
  explicit DigitRun(Bytes& out) : out_(out) {}

  // False when `c` would be a fourth digit.
  bool Feed(std::uint8_t c) {
    if (IsDigit(c)) {
      if (digits_ == kMaxDigits) return false;
      value_ = value_ * 10 + (c - '0');
      ++digits_;
    } else {
      Flush();
    }
    return true;
  }

  void Flush() {
    if (digits_ == 0) return;
    out_.push_back(static_cast<std::uint8_t>(value_));  // 256-999 wrap modulo 256
    value_ = 0;
    digits_ = 0;
  }

 private:
  Bytes& out_;
  unsigned value_ = 0;
  int digits_ = 0;
};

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
  // Braces need no handling: "{" and "}" are separators like any other
  // non-digit, and the end of the text ends the last number.
  ParsedByteList result;
  result.bytes.reserve(text.size() / 2 + 1);
  DigitRun run(result.bytes);
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t c = p[i];
    if (c < kFirstGbkLeadByte) {
      if (c != ' ' && !run.Feed(c)) return {Bytes(), true};
      ++i;
      continue;
    }
    // A double-byte character: its lead byte separates, and its trail byte
    // is read like any byte (a digit there is a digit). A lead byte without
    // a trail byte at the very end is dropped.
    if (i + 1 == n) break;
    const std::uint8_t trail = p[i + 1];
    if (!(c == kGbkFullWidthSpaceByte && trail == kGbkFullWidthSpaceByte)) {
      run.Feed(c);
      if (!run.Feed(trail)) return {Bytes(), true};
    }
    i += 2;
  }
  run.Flush();
  return result;
}

Bytes ParseByteListOrReport(Window& window, std::string_view text) {
  ParsedByteList parsed = ParseByteList(text);
  if (parsed.number_too_long) window.MessageBox(kErrorText, kErrorCaption);
  return std::move(parsed.bytes);
}

Text FormatByteList(std::span<const std::uint8_t> bytes) {
  return Format(bytes, [] {});
}

Text FormatByteList(std::span<const std::uint8_t> bytes, Window& window) {
  return Format(bytes, [&window] { window.ProcessPendingMessages(); });
}

}  // namespace wirekit
