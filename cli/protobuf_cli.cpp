#include "cli/protobuf_cli.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <span>
#include <vector>

#include "app/event_table.h"
#include "app/window_description.h"
#include "cli/cli_io.h"
#include "codegen/codegen_commands.h"
#include "protobuf/protobuf_commands.h"
#include "protobuf/text_append.h"
#include "protobuf/tree_presentation.h"

namespace wirekit::cli {
namespace {

constexpr std::string_view kTreeButton = "按钮_解析";
constexpr std::size_t kChunkBytes = 1 << 20;

std::span<const std::uint8_t> AsBytes(const std::string& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

// Collects output and writes it in large pieces. Texts are appended already
// converted (UTF-8 by default, GBK as it is with --raw), so a tree of millions
// of items costs no conversion call per line.
class ChunkedOutput {
 public:
  explicit ChunkedOutput(bool raw) : raw_(raw) {}
  ~ChunkedOutput() { Flush(); }

  bool raw() const { return raw_; }
  Text& buffer() { return chunk_; }
  void EndLine() {
    chunk_ += raw_ ? "\r\n" : "\n";
    if (chunk_.size() >= kChunkBytes) Flush();
  }
  void Flush() {
    std::cout.write(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    chunk_.clear();
  }

 private:
  bool raw_;
  Text chunk_;
};

// UTF-8 of GBK double-byte characters, remembered per byte pair: most
// output is ASCII and the rest a few thousand distinct characters.
class Gbk2Utf8Cache {
 public:
  // Appends the UTF-8 of the two-byte character; false when it is none.
  bool Append(Text& out, unsigned char lead, unsigned char trail) {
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
    if (entry.length == kInvalid) return false;
    out.append(entry.bytes, entry.length);
    return true;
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

// Appends GBK `text` to the output, character by character: a lead byte
// takes its trail byte(s) with it, so a trail byte is never mistaken for an
// ASCII character; ASCII goes through `escape`. Converted to UTF-8 unless raw.
template <typename EscapeAscii>
void AppendGbk(ChunkedOutput& output, Gbk2Utf8Cache& cache, std::string_view text, EscapeAscii escape) {
  Text& out = output.buffer();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      escape(out, c);
      continue;
    }
    std::size_t length = 1;
    if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
      const auto d = static_cast<unsigned char>(text[i + 1]);
      length = (d >= 0x30 && d <= 0x39 && i + 3 < text.size()) ? 4 : 2;
    }
    const std::string_view piece = text.substr(i, length);
    i += length - 1;
    if (output.raw()) {
      out.append(piece);
    } else if (length != 2 || !cache.Append(out, c, static_cast<unsigned char>(piece[1]))) {
      out += TerminalTextFromGbk(piece);
    }
  }
}

void AppendHexEscape(Text& out, std::string_view prefix, unsigned char c, int digits) {
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kUpperHexDigits[(c >> shift) & 0xF]);
}

void AppendLineText(ChunkedOutput& output, Gbk2Utf8Cache& cache, std::string_view text) {
  AppendGbk(output, cache, text, [](Text& o, unsigned char c) {
    if (c >= 0x20 && c != 0x7F) return o.push_back(static_cast<char>(c));
    if (c == '\n') return void(o += "\\n");
    if (c == '\r') return void(o += "\\r");
    if (c == '\t') return void(o += "\\t");
    AppendHexEscape(o, "\\x", c, 2);
  });
}

void AppendJsonString(ChunkedOutput& output, Gbk2Utf8Cache& cache, std::string_view text) {
  output.buffer().push_back('"');
  AppendGbk(output, cache, text, [](Text& o, unsigned char c) {
    switch (c) {
      case '"': return void(o += "\\\"");
      case '\\': return void(o += "\\\\");
      case '\n': return void(o += "\\n");
      case '\r': return void(o += "\\r");
      case '\t': return void(o += "\\t");
      case '\b': return void(o += "\\b");
      case '\f': return void(o += "\\f");
      default:
        if (c < 0x20) return AppendHexEscape(o, "\\u", c, 4);
        o.push_back(static_cast<char>(c));
    }
  });
  output.buffer().push_back('"');
}

void PrintTree(Invocation& inv) {
  MemoryWindow& window = inv.window;
  ChunkedOutput output(inv.raw);
  Gbk2Utf8Cache cache;
  for (int i = 0; i < window.TreeItemCount(); ++i) {
    output.buffer().append(2 * static_cast<std::size_t>(window.TreeDepth(i)), ' ');
    AppendLineText(output, cache, window.TreeItemTextView(i));
    output.EndLine();
  }
}

void PrintJson(Invocation& inv) {
  MemoryWindow& window = inv.window;
  const int count = window.TreeItemCount();
  if (count == 0) return;
  ChunkedOutput output(inv.raw);
  Gbk2Utf8Cache cache;
  output.buffer() += "[";
  output.EndLine();
  for (int i = 0; i < count; ++i) {
    Text& out = output.buffer();
    out += "{\"index\":";
    AppendDecimal(out, i);
    out += ",\"parent\":";
    AppendDecimal(out, window.TreeParent(i));
    out += ",\"text\":";
    AppendJsonString(output, cache, window.TreeItemTextView(i));
    out += ",\"value\":";
    AppendDecimal(out, window.TreeItemValue(i));
    out += window.TreeItemBold(i) ? ",\"bold\":true" : ",\"bold\":false";
    out += ",\"check\":";
    AppendDecimal(out, window.TreeItemCheck(i));
    if (IsValueItem(window.TreeItemValue(i))) {
      out += ",\"path\":";
      AppendJsonString(output, cache, ItemPath(window, i));
    }
    out += i + 1 < count ? "}," : "}";
    output.EndLine();
  }
  output.buffer() += "]";
  output.EndLine();
}

}  // namespace

int RunDecode(Invocation& inv) {
  if (inv.Has("--binary")) {
    auto message = inv.MainInputBytes();
    if (!message) return kExitUsage;
    DeserialiseBytes(inv.window, AsBytes(*message));
  } else {
    auto input = inv.MainInput();
    if (!input) return kExitUsage;
    inv.window.SetText(kProtobufInputBox, *input);
    Dispatch(inv.window, kTreeButton, Event::kClicked);
  }
  inv.PrintMessageBoxes();
  if (inv.Has("--json")) {
    PrintJson(inv);
  } else {
    PrintTree(inv);
  }
  std::cout.flush();
  return kExitOk;
}

int RunCodegen(Invocation& inv) {
  if (inv.Has("--binary")) {
    auto message = inv.MainInputBytes();
    if (!message) return kExitUsage;
    GenerateCodeFromBytes(inv.window, AsBytes(*message));
  } else {
    auto input = inv.MainInput();
    if (!input) return kExitUsage;
    inv.window.SetText(kProtobufInputBox, *input);
    Dispatch(inv.window, kMenuGenerateCode, Event::kSelected);
  }
  inv.PrintMessageBoxes();
  inv.PrintText(inv.window.clipboard().value_or(Text()));
  return kExitOk;
}

}  // namespace wirekit::cli
