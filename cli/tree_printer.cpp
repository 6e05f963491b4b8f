#include "cli/tree_printer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "cli/cli_io.h"
#include "convert/hex_text.h"
#include "protobuf/tree_presentation.h"

namespace wirekit::cli {
namespace {

// Output bytes per text byte at most: a control character in JSON, \u00HH.
constexpr std::size_t kMaxBytesPerByte = 6;
// Everything of a JSON object but its text and path.
constexpr std::size_t kObjectFrameBytes = 160;

// Bytes that a line or a JSON string takes as they are; the others are
// escaped (ASCII) or converted (GBK lead bytes and the rest of the upper half).
struct PlainBytes {
  std::array<bool, 256> line{};
  std::array<bool, 256> json{};
  constexpr PlainBytes() {
    for (int c = 0x20; c < 0x7F; ++c) line[c] = json[c] = true;
    json[0x7F] = true;
    json['"'] = json['\\'] = false;
  }
};
constexpr PlainBytes kPlain;

// Word-at-a-time tests over eight text bytes: true when one of them is not
// plain (see PlainBytes). Each byte is looked at as c & 0x7F plus an offset,
// so no carry crosses into the next byte; a byte with the top bit set is
// caught by `word` itself.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kTops = 0x8080808080808080ull;

constexpr std::uint64_t BelowSpaceOrHigh(std::uint64_t word) {
  const std::uint64_t at_least_space = (word & ~kTops) + (0x80 - 0x20) * kOnes;
  return (word | ~at_least_space) & kTops;
}
constexpr std::uint64_t HasByte(std::uint64_t word, unsigned char c) {
  const std::uint64_t x = word ^ (c * kOnes);
  return (x - kOnes) & ~x & kTops;
}
constexpr bool HasLineSpecial(std::uint64_t word) {
  const std::uint64_t is_delete = ((word & ~kTops) + kOnes) & kTops;
  return (BelowSpaceOrHigh(word) | is_delete) != 0;
}
constexpr bool HasJsonSpecial(std::uint64_t word) {
  return (BelowSpaceOrHigh(word) | HasByte(word, '"') | HasByte(word, '\\')) != 0;
}

char* Put(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

char* PutDecimal(char* p, std::int64_t value) { return std::to_chars(p, p + 24, value).ptr; }

char* PutHexEscape(char* p, std::string_view prefix, unsigned char c, int digits) {
  p = Put(p, prefix);
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *p++ = kUpperHexDigits[(c >> shift) & 0xF];
  return p;
}

char* EscapeLineByte(char* p, unsigned char c) {
  switch (c) {
    case '\n': return Put(p, "\\n");
    case '\r': return Put(p, "\\r");
    case '\t': return Put(p, "\\t");
    default: return PutHexEscape(p, "\\x", c, 2);
  }
}

char* EscapeJsonByte(char* p, unsigned char c) {
  switch (c) {
    case '"': return Put(p, "\\\"");
    case '\\': return Put(p, "\\\\");
    case '\n': return Put(p, "\\n");
    case '\r': return Put(p, "\\r");
    case '\t': return Put(p, "\\t");
    case '\b': return Put(p, "\\b");
    case '\f': return Put(p, "\\f");
    default: return PutHexEscape(p, "\\u", c, 4);
  }
}

}  // namespace

// UTF-8 of GBK double-byte characters, remembered per byte pair: most output
// is ASCII and the rest a few thousand distinct characters. A row of 256
// entries is made for a lead byte when the first character with it comes, so
// a printer that prints ASCII only (most small messages) costs nothing here.
class TreePrinter::Utf8Cache {
 public:
  // Writes the UTF-8 of the two-byte character; nullptr when it is none.
  char* Put(char* p, unsigned char lead, unsigned char trail) {
    std::unique_ptr<Entry[]>& row = rows_[lead];
    if (!row) row = std::make_unique<Entry[]>(256);
    Entry& entry = row[trail];
    if (entry.length == kUnknown) {
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = TerminalTextFromGbk(std::string_view(pair, 2));
      entry.length = kInvalid;
      if (utf8.size() <= sizeof entry.bytes && utf8 != "\xEF\xBF\xBD") {
        std::copy(utf8.begin(), utf8.end(), entry.bytes);
        entry.length = static_cast<std::uint8_t>(utf8.size());
      }
    }
    if (entry.length == kInvalid) return nullptr;
    std::memcpy(p, entry.bytes, sizeof entry.bytes);  // a fixed size: no call; the room covers it
    return p + entry.length;
  }

 private:
  static constexpr std::uint8_t kUnknown = 0;
  static constexpr std::uint8_t kInvalid = 0xFF;
  struct Entry {
    char bytes[4];
    std::uint8_t length = kUnknown;
  };
  std::array<std::unique_ptr<Entry[]>, 256> rows_;
};

TreePrinter::TreePrinter(Format format, bool raw, Sink sink)
    : format_(format),
      raw_(raw && format == Format::kLines),
      sink_(std::move(sink)),
      buffer_(std::make_unique_for_overwrite<char[]>(2 * kFlushBytes)),
      capacity_(2 * kFlushBytes),
      cache_(std::make_unique<Utf8Cache>()) {}

TreePrinter::~TreePrinter() { Finish(); }

void TreePrinter::MakeRoom(std::size_t bytes) {
  Flush();
  if (capacity_ < bytes) {
    capacity_ = bytes;
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  }
}

void TreePrinter::Flush() {
  if (size_ > 0) sink_(std::string_view(buffer_.get(), size_));
  size_ = 0;
}

char* TreePrinter::LineEnd(char* p) const { return raw_ ? Put(p, "\r\n") : Put(p, "\n"); }

// A lead byte takes its trail byte(s) with it, so that a trail byte is never
// taken for an ASCII character.
char* TreePrinter::NonAscii(char* p, std::string_view piece) {
  if (raw_) {
    for (char c : piece) *p++ = c;
    return p;
  }
  if (piece.size() == 2) {
    if (char* end = cache_->Put(p, static_cast<unsigned char>(piece[0]), static_cast<unsigned char>(piece[1]))) {
      return end;
    }
  }
  return Put(p, TerminalTextFromGbk(piece));
}

char* TreePrinter::Escaped(char* p, std::string_view text, bool json) {
  const auto& plain = json ? kPlain.json : kPlain.line;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  std::size_t verbatim_from = 0;  // the output since this byte is a copy of the text
  while (i < n) {
    // Item texts are mostly hex digits and ASCII: copy plain bytes sixteen or
    // eight at a time.
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16, p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      // Signed: bytes from 0x80 up compare below 0x20 too.
      __m128i special = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
      if (json) {
        special = _mm_or_si128(special, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
        special = _mm_or_si128(special, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
      } else {
        special = _mm_or_si128(special, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
      }
      if (_mm_movemask_epi8(special) != 0) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
#endif
    for (std::uint64_t word; i + 8 <= n; i += 8, p += 8) {
      std::memcpy(&word, s + i, 8);
      if (json ? HasJsonSpecial(word) : HasLineSpecial(word)) break;
      std::memcpy(p, &word, 8);
    }
    if (i + 8 > n && i < n && n >= verbatim_from + 8) {
      // The tail: the last eight bytes, overlapping bytes already copied as
      // they are.
      std::uint64_t word;
      std::memcpy(&word, s + n - 8, 8);
      if (!(json ? HasJsonSpecial(word) : HasLineSpecial(word))) {
        std::memcpy(p - (i - (n - 8)), &word, 8);
        p += n - i;
        break;
      }
    }
    for (const std::size_t stop = std::min(n, i + 8); i < stop;) {
      const unsigned char c = s[i];
      if (plain[c]) {
        *p++ = static_cast<char>(c);
        ++i;
      } else if (c < 0x80) {
        p = json ? EscapeJsonByte(p, c) : EscapeLineByte(p, c);
        verbatim_from = ++i;
      } else {
        std::size_t length = 1;
        if (c >= 0x81 && c <= 0xFE && i + 1 < n) {
          const unsigned char d = s[i + 1];
          length = (d >= 0x30 && d <= 0x39 && i + 3 < n) ? 4 : 2;
        }
        // A double-byte character, the most common case, straight from the cache.
        char* end = length == 2 && !raw_ ? cache_->Put(p, c, s[i + 1]) : nullptr;
        p = end != nullptr ? end : NonAscii(p, text.substr(i, length));
        i += length;
        verbatim_from = i;
      }
    }
  }
  return p;
}

void TreePrinter::AddLine(int depth, std::string_view text) {
  if (format_ == Format::kJson) {
    PrintedItem item;
    item.index = static_cast<int>(items_);
    item.depth = depth;
    item.text = text;
    return Add(item);
  }
  const std::size_t indent = 2 * static_cast<std::size_t>(depth);
  char* p = Room(indent + 8 + kMaxBytesPerByte * text.size() + kObjectFrameBytes);
  // Spaces eight at a time; the room asked for covers the overshoot.
  for (std::size_t k = 0; k < indent; k += 8) std::memcpy(p + k, "        ", 8);
  p = Escaped(p + indent, text, false);
  Commit(LineEnd(p));
  ++items_;
}

namespace {

constexpr std::string_view kNotMessage = "not a message: ";
constexpr std::string_view kAtByte = " at byte ";

// Output room the details of an item may take beyond kObjectFrameBytes.
std::size_t DetailBytes(const ItemDetail* detail) {
  if (detail == nullptr) return 0;
  constexpr std::size_t kPerReading = 32;  // {"as":"...","value":""},
  std::size_t bytes = 64;  // the range and the keys
  for (const Reading& reading : detail->readings) {
    bytes += kPerReading + reading.as.size() + kMaxBytesPerByte * reading.value.size();
  }
  if (detail->not_message != nullptr) bytes += 64 + detail->not_message->reason.size();
  return bytes;
}

}  // namespace

char* TreePrinter::JsonDetail(char* p, const PrintedItem& item) {
  const ItemDetail& detail = *item.detail;
  p = Put(p, ",\"range\":[");
  p = PutDecimal(p, detail.range.begin);
  p = Put(p, ",");
  p = PutDecimal(p, detail.range.end);
  p = Put(p, "]");
  if (IsValueItem(item.value)) {
    p = Put(p, ",\"readings\":[");
    for (std::size_t i = 0; i < detail.readings.size(); ++i) {
      p = Put(p, i == 0 ? "{\"as\":\"" : ",{\"as\":\"");
      p = Put(p, detail.readings[i].as);
      p = Put(p, "\",\"value\":\"");
      p = Escaped(p, detail.readings[i].value, true);
      p = Put(p, "\"}");
    }
    p = Put(p, "]");
  }
  if (detail.not_message != nullptr) {
    p = Put(p, ",\"not_message\":\"");
    p = Put(p, detail.not_message->reason);
    p = Put(p, kAtByte);
    p = PutDecimal(p, detail.not_message->offset);
    p = Put(p, "\"");
  }
  return p;
}

void TreePrinter::DetailLines(const PrintedItem& item) {
  Text line;
  for (const Reading& reading : item.detail->readings) {
    line.assign(reading.as);
    line += ": ";
    line += reading.value;
    AddLine(item.depth + 1, line);
  }
  if (const TreeBytes::NotMessage* why = item.detail->not_message) {
    line.assign(kNotMessage);
    line += why->reason;
    line += kAtByte;
    line += std::to_string(why->offset);
    AddLine(item.depth + 1, line);
  }
}

void TreePrinter::Add(const PrintedItem& item) {
  if (format_ == Format::kLines) {
    AddLine(item.depth, item.text);
    if (item.detail != nullptr) DetailLines(item);
    return;
  }
  char* p = Room(kMaxBytesPerByte * (item.text.size() + item.path.size() + item.name.size() + item.type.size()) +
                 kObjectFrameBytes + DetailBytes(item.detail));
  p = items_ == 0 ? Put(p, "[") : Put(p, ",");
  p = LineEnd(p);
  p = Put(p, "{\"index\":");
  p = PutDecimal(p, item.index);
  p = Put(p, ",\"parent\":");
  p = PutDecimal(p, item.parent);
  p = Put(p, ",\"text\":\"");
  p = Escaped(p, item.text, true);
  p = Put(p, "\",\"value\":");
  p = PutDecimal(p, item.value);
  p = Put(p, item.bold ? ",\"bold\":true" : ",\"bold\":false");
  p = Put(p, ",\"check\":");
  p = PutDecimal(p, item.check);
  if (!item.name.empty()) {
    p = Put(p, ",\"name\":\"");
    p = Escaped(p, item.name, true);
    p = Put(p, "\",\"type\":\"");
    p = Escaped(p, item.type, true);
    p = Put(p, "\"");
  }
  if (IsValueItem(item.value)) {
    p = Put(p, ",\"path\":\"");
    p = Escaped(p, item.path, true);
    p = Put(p, "\"");
  }
  if (item.detail != nullptr) p = JsonDetail(p, item);
  Commit(Put(p, "}"));
  ++items_;
}

void TreePrinter::AddPrintedLines(std::string_view lines, std::size_t items) {
  Flush();
  if (!lines.empty()) sink_(lines);
  items_ += items;
}

void TreePrinter::Finish() {
  if (finished_) return;
  finished_ = true;
  if (format_ == Format::kJson && items_ > 0) {
    char* p = Room(8);
    p = LineEnd(p);
    p = Put(p, "]");
    Commit(LineEnd(p));
  }
  Flush();
}

}  // namespace wirekit::cli
