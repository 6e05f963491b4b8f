#include "cli/tree_printer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "cli/cli_io.h"
#include "protobuf/tree_presentation.h"

namespace wirekit::cli {
namespace {

constexpr std::size_t kChunkBytes = 1 << 20;
// Output bytes per text byte at most: a control character in JSON, \u00HH.
constexpr std::size_t kMaxBytesPerByte = 6;
// Everything of a JSON object but its text and path.
constexpr std::size_t kObjectFrameBytes = 160;
constexpr char kHexDigits[] = "0123456789ABCDEF";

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

char* Put(char* p, std::string_view s) {
  std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

char* PutDecimal(char* p, std::int64_t value) { return std::to_chars(p, p + 24, value).ptr; }

char* PutHexEscape(char* p, std::string_view prefix, unsigned char c, int digits) {
  p = Put(p, prefix);
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *p++ = kHexDigits[(c >> shift) & 0xF];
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
// is ASCII and the rest a few thousand distinct characters.
class TreePrinter::Utf8Cache {
 public:
  // Writes the UTF-8 of the two-byte character; nullptr when it is none.
  char* Put(char* p, unsigned char lead, unsigned char trail) {
    Entry& entry = entries_[(lead << 8) | trail];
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
    std::memcpy(p, entry.bytes, entry.length);
    return p + entry.length;
  }

 private:
  static constexpr std::uint8_t kUnknown = 0;
  static constexpr std::uint8_t kInvalid = 0xFF;
  struct Entry {
    char bytes[4];
    std::uint8_t length = kUnknown;
  };
  std::vector<Entry> entries_ = std::vector<Entry>(0x10000);
};

TreePrinter::TreePrinter(Format format, bool raw, Sink sink)
    : format_(format),
      raw_(raw),
      sink_(std::move(sink)),
      buffer_(std::make_unique_for_overwrite<char[]>(2 * kChunkBytes)),
      capacity_(2 * kChunkBytes),
      cache_(std::make_unique<Utf8Cache>()) {}

TreePrinter::~TreePrinter() { Finish(); }

char* TreePrinter::Room(std::size_t bytes) {
  if (size_ >= kChunkBytes || capacity_ - size_ < bytes) Flush();
  if (capacity_ < bytes) {
    capacity_ = bytes;
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  }
  return buffer_.get() + size_;
}

void TreePrinter::Flush() {
  if (size_ > 0) sink_(std::string_view(buffer_.get(), size_));
  size_ = 0;
}

char* TreePrinter::LineEnd(char* p) const { return raw_ ? Put(p, "\r\n") : Put(p, "\n"); }

// A lead byte takes its trail byte(s) with it, so that a trail byte is never
// taken for an ASCII character.
char* TreePrinter::NonAscii(char* p, std::string_view piece) {
  if (raw_) return Put(p, piece);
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
  while (i < n) {
    const std::size_t run_start = i;
    while (i < n && plain[s[i]]) ++i;
    if (i > run_start) {
      std::memcpy(p, s + run_start, i - run_start);
      p += i - run_start;
    }
    if (i == n) break;
    const unsigned char c = s[i];
    if (c < 0x80) {
      p = json ? EscapeJsonByte(p, c) : EscapeLineByte(p, c);
      ++i;
      continue;
    }
    std::size_t length = 1;
    if (c >= 0x81 && c <= 0xFE && i + 1 < n) {
      const unsigned char d = s[i + 1];
      length = (d >= 0x30 && d <= 0x39 && i + 3 < n) ? 4 : 2;
    }
    p = NonAscii(p, text.substr(i, length));
    i += length;
  }
  return p;
}

void TreePrinter::Add(const PrintedItem& item) {
  const bool json = format_ == Format::kJson;
  const std::size_t indent = json ? 0 : 2 * static_cast<std::size_t>(item.depth);
  char* p = Room(indent + kMaxBytesPerByte * (item.text.size() + item.path.size()) + kObjectFrameBytes);
  if (!json) {
    std::memset(p, ' ', indent);
    p = Escaped(p + indent, item.text, false);
    Commit(LineEnd(p));
    ++items_;
    return;
  }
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
  if (IsValueItem(item.value)) {
    p = Put(p, ",\"path\":\"");
    p = Escaped(p, item.path, true);
    p = Put(p, "\"");
  }
  Commit(Put(p, "}"));
  ++items_;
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
