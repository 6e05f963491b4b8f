#include "cli/protobuf_cli.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/event_table.h"
#include "window/control_names.h"
#include "window/window_description.h"
#include "cli/decode_text.h"
#include "cli/message_source.h"
#include "cli/piece_printing.h"
#include "cli/schema_cli.h"
#include "cli/tree_printer.h"
#include "cli/tree_printing_window.h"
#include "codegen/codegen_commands.h"
#include "protobuf/decode_choices.h"
#include "protobuf/item_bytes.h"
#include "protobuf/protobuf_commands.h"
#include "protobuf/tree_presentation.h"

namespace wirekit::cli {
namespace {

void WriteToStdout(std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }

// The end of a line of the output around the trees of several messages (JSON
// is the same bytes with or without --raw).
std::string_view LineEnd(const Invocation& inv, bool json) { return inv.raw && !json ? "\r\n" : "\n"; }

// The declarations of the headers the presentation adds, by item: what
// decode --detail prints as "name" and "type" once the tree is finished.
class DeclaredHeaders : public TreeListener {
 public:
  void DeclaredHeaderComing(const SchemaField& field) override { coming_ = &field; }
  void ItemShown(const ShownItem& item) override {
    if (item.value != kItemHeader || coming_ == nullptr) return;
    if (by_item_.size() <= static_cast<std::size_t>(item.item)) by_item_.resize(item.item + 1, nullptr);
    by_item_[item.item] = std::exchange(coming_, nullptr);
  }
  const SchemaField* Of(int item) const {
    return static_cast<std::size_t>(item) < by_item_.size() ? by_item_[item] : nullptr;
  }

 private:
  const SchemaField* coming_ = nullptr;
  std::vector<const SchemaField*> by_item_;
};

// decode --detail: the tree as the in-memory window holds it, each item with
// the bytes the presentation recorded for it, value lines with their
// readings. Runs after the command, over the finished tree.
void PrintDetailedTree(MemoryWindow& window, TreePrinter& printer, const DeclaredHeaders& declared) {
  const TreeBytes& record = window.tree_bytes();
  std::vector<Reading> readings;
  Text path;
  for (int i = 0; i < window.TreeItemCount(); ++i) {
    const int value = window.TreeItemValue(i);
    const bool value_line = IsValueItem(value);
    readings = value_line ? ItemReadings(record, i, value) : std::vector<Reading>();
    path = value_line ? ItemPath(window, i) : Text();
    const ItemDetail detail{record.ItemRange(i), readings, record.NotMessageOf(i)};
    const SchemaField* field = declared.Of(i);
    printer.Add(PrintedItem{.index = i,
                            .parent = window.TreeParent(i),
                            .depth = window.TreeDepth(i),
                            .text = window.TreeItemTextView(i),
                            .value = value,
                            .bold = window.TreeItemBold(i),
                            .check = window.TreeItemCheck(i),
                            .path = path,
                            .detail = &detail,
                            .name = field != nullptr ? std::string_view(field->name) : std::string_view(),
                            .type = field != nullptr ? std::string_view(field->type_name) : std::string_view()});
  }
}

// Decodes one message into a printer of its own: the command of 按钮_解析
// on bytes; for JSON the window hears the tags of the headers added (the
// field paths of value lines). Returns whether anything was printed.
// Prints why a decode gave no tree, as `decode` reports it; answers whether
// there was such a reason. An empty gRPC frame is an empty tree, no failure.
bool ReportNoTree(const DeserialiseResult& result, bool empty_is_failure) {
  if (result.no_bytes && empty_is_failure) {
    std::fputs("decode: no bytes to decode\n", stderr);
    return true;
  }
  if (!result.not_message) return false;
  const std::string line = "decode: not a message: " + NotMessageReasonText(*result.not_message) + " at byte " +
                           std::to_string(result.not_message->offset) + "\n";
  std::fputs(line.c_str(), stderr);
  return true;
}

bool DecodeMessage(Invocation& inv, std::span<const std::uint8_t> message, bool json, DeserialiseResult& result) {
  bool printed = false;
  TreePrinter printer(json ? TreePrinter::Format::kJson : TreePrinter::Format::kLines, inv.raw,
                      [&printed](std::string_view piece) {
                        printed = printed || !piece.empty();
                        WriteToStdout(piece);
                      });
  if (inv.Has("--detail")) {
    // Ranges and readings need the finished tree: it is kept, then printed.
    inv.window.TreeClear();
    DeclaredHeaders declared;
    result = DeserialiseBytes(inv.window, message, &declared);
    PrintDetailedTree(inv.window, printer, declared);
  } else if (WorthPieces(message)) {
    result = PrintInPieces(message, DecodeOptionsOf(inv.window), printer, kPrintingThreads);
  } else {
    TreePrintingWindow window(inv.window, printer);
    result = DeserialiseBytes(window, message, json ? &window : nullptr);
  }
  printer.Finish();
  return printed;
}

// gRPC frames: each message's tree after a line "# message K of M: L bytes";
// for JSON one array of the messages' arrays.
// Answers whether every frame was a message (or empty).
bool DecodeMessages(Invocation& inv, const std::vector<std::span<const std::uint8_t>>& messages, bool json) {
  bool all = true;
  DeserialiseResult result;
  const std::string_view end = LineEnd(inv, json);
  const std::size_t count = messages.size();
  if (json) {
    WriteToStdout("[");
    WriteToStdout(end);
  }
  for (std::size_t k = 0; k < count; ++k) {
    if (json) {
      if (k > 0) {
        WriteToStdout(",");
        WriteToStdout(end);
      }
      if (!DecodeMessage(inv, messages[k], json, result)) {
        WriteToStdout("[]");
        WriteToStdout(end);
      }
      std::fflush(stdout);
      all = !ReportNoTree(result, false) && all;
      continue;
    }
    const std::string line = "# message " + std::to_string(k + 1) + " of " + std::to_string(count) + ": " +
                             std::to_string(messages[k].size()) + " bytes";
    WriteToStdout(line);
    WriteToStdout(end);
    DecodeMessage(inv, messages[k], json, result);
    std::fflush(stdout);
    all = !ReportNoTree(result, false) && all;
  }
  if (json) {
    WriteToStdout("]");
    WriteToStdout(end);
  }
  return all;
}

}  // namespace

int RunDecode(Invocation& inv) {
  if (inv.Has("--text")) return RunDecodeText(inv);
  const bool json = inv.Has("--json");
  if (inv.Has("--full")) inv.window.SetChoice(kFullDecodingBox, 1);
  std::shared_ptr<const void> schema;
  if (const std::optional<int> stop = ChooseSchemaFromOptions(inv, "decode", schema)) return *stop;
  bool failed = false;
  DeserialiseResult result;
  if (WantsMessageInput(inv)) {
    const std::optional<InputOptions> options = MessageInputOptions(inv);
    if (!options) return kExitUsage;
    MessageSource source;
    if (!source.Read(inv, "decode", *options)) return kExitUsage;
    if (options->grpc) {
      failed = !DecodeMessages(inv, source.input().messages(), json);
    } else {
      DecodeMessage(inv, source.input().messages().front(), json, result);
    }
  } else {
    auto input = inv.MainInput();
    if (!input) return kExitUsage;
    inv.window.SetText(kInputBox, *input);
    // The items are printed as the command adds them, not kept: see
    // TreePrintingWindow.
    TreePrinter printer(json ? TreePrinter::Format::kJson : TreePrinter::Format::kLines, inv.raw, WriteToStdout);
    if (inv.Has("--detail")) {
      DeclaredHeaders declared;
      result = DeserialiseWith(inv.window, &declared);
      PrintDetailedTree(inv.window, printer, declared);
    } else {
      TreePrintingWindow window(inv.window, printer);
      result = DeserialiseWith(window, json ? &window : nullptr);
    }
    printer.Finish();
  }
  std::fflush(stdout);
  inv.PrintMessageBoxes();
  failed = ReportNoTree(result, true) || failed;
  return failed ? kExitFailed : kExitOk;
}

int RunCodegen(Invocation& inv) {
  if (inv.Has("--full")) inv.window.SetChoice(kFullDecodingBox, 1);
  std::shared_ptr<const void> schema;
  if (const std::optional<int> stop = ChooseSchemaFromOptions(inv, "codegen", schema)) return *stop;
  if (WantsMessageInput(inv)) {
    const std::optional<InputOptions> options = MessageInputOptions(inv);
    if (!options) return kExitUsage;
    MessageSource source;
    if (!source.Read(inv, "codegen", *options)) return kExitUsage;
    // One message's code; for gRPC frames the code of each, one after another.
    Text code;
    for (std::span<const std::uint8_t> message : source.input().messages()) {
      GenerateCodeFromBytes(inv.window, message);
      code += inv.window.clipboard().value_or(Text());
    }
    inv.window.SetClipboard(code);
  } else {
    auto input = inv.MainInput();
    if (!input) return kExitUsage;
    inv.window.SetText(kInputBox, *input);
    Dispatch(inv.window, kMenuGenerateCode, Event::kSelected);
  }
  inv.PrintMessageBoxes();
  inv.PrintText(inv.window.clipboard().value_or(Text()));
  return kExitOk;
}

}  // namespace wirekit::cli
