#include "cli/protobuf_cli.h"

#include <cstdint>
#include <iostream>
#include <span>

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

// Collects GBK output and writes it in large pieces, each converted to UTF-8
// at once (or written as it is with --raw), so a tree of millions of items
// costs a few conversions, not one per line.
class ChunkedOutput {
 public:
  explicit ChunkedOutput(bool raw) : raw_(raw) {}
  ~ChunkedOutput() { Flush(); }

  Text& buffer() { return chunk_; }
  void EndLine() {
    chunk_ += raw_ ? "\r\n" : "\n";
    if (chunk_.size() >= kChunkBytes) Flush();
  }
  void Flush() {
    if (chunk_.empty()) return;
    if (raw_) {
      std::cout.write(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    } else {
      const std::string utf8 = TerminalTextFromGbk(chunk_);
      std::cout.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
    }
    chunk_.clear();
  }

 private:
  bool raw_;
  Text chunk_;
};

// Walks GBK text character by character: a lead byte takes the next byte
// with it, so a trail byte is never mistaken for an ASCII character.
template <typename EscapeAscii>
void AppendGbkEscaped(Text& out, std::string_view text, EscapeAscii escape) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      ++i;
    } else {
      escape(out, c);
    }
  }
}

void AppendHexEscape(Text& out, std::string_view prefix, unsigned char c, int digits) {
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kUpperHexDigits[(c >> shift) & 0xF]);
}

void AppendLineText(Text& out, std::string_view text) {
  AppendGbkEscaped(out, text, [](Text& o, unsigned char c) {
    if (c == '\n') return void(o += "\\n");
    if (c == '\r') return void(o += "\\r");
    if (c == '\t') return void(o += "\\t");
    if (c < 0x20 || c == 0x7F) return AppendHexEscape(o, "\\x", c, 2);
    o.push_back(static_cast<char>(c));
  });
}

void AppendJsonString(Text& out, std::string_view text) {
  out.push_back('"');
  AppendGbkEscaped(out, text, [](Text& o, unsigned char c) {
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
  out.push_back('"');
}

void PrintTree(Invocation& inv) {
  MemoryWindow& window = inv.window;
  ChunkedOutput output(inv.raw);
  for (int i = 0; i < window.TreeItemCount(); ++i) {
    Text& line = output.buffer();
    line.append(2 * static_cast<std::size_t>(window.TreeDepth(i)), ' ');
    AppendLineText(line, window.TreeItemTextView(i));
    output.EndLine();
  }
}

void PrintJson(Invocation& inv) {
  MemoryWindow& window = inv.window;
  const int count = window.TreeItemCount();
  if (count == 0) return;
  ChunkedOutput output(inv.raw);
  output.buffer() += "[";
  output.EndLine();
  for (int i = 0; i < count; ++i) {
    Text& out = output.buffer();
    out += "{\"index\":";
    AppendDecimal(out, i);
    out += ",\"parent\":";
    AppendDecimal(out, window.TreeParent(i));
    out += ",\"text\":";
    AppendJsonString(out, window.TreeItemTextView(i));
    out += ",\"value\":";
    AppendDecimal(out, window.TreeItemValue(i));
    out += window.TreeItemBold(i) ? ",\"bold\":true" : ",\"bold\":false";
    out += ",\"check\":";
    AppendDecimal(out, window.TreeItemCheck(i));
    if (IsValueItem(window.TreeItemValue(i))) {
      out += ",\"path\":";
      AppendJsonString(out, ItemPath(window, i));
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
