#include "cli/protobuf_cli.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/event_table.h"
#include "window/control_names.h"
#include "window/window_description.h"
#include "cli/message_source.h"
#include "cli/tree_printer.h"
#include "cli/tree_printing_window.h"
#include "codegen/codegen_commands.h"
#include "protobuf/protobuf_commands.h"

namespace wirekit::cli {
namespace {

void WriteToStdout(std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }

// The end of a line of the output around the trees of several messages.
std::string_view LineEnd(const Invocation& inv) { return inv.raw ? "\r\n" : "\n"; }

// Decodes one message into a printer of its own: the command of 按钮_解析
// on bytes; for JSON the window hears the tags of the headers added (the
// field paths of value lines). Returns whether anything was printed.
bool DecodeMessage(Invocation& inv, std::span<const std::uint8_t> message, bool json) {
  bool printed = false;
  TreePrinter printer(json ? TreePrinter::Format::kJson : TreePrinter::Format::kLines, inv.raw,
                      [&printed](std::string_view piece) {
                        printed = printed || !piece.empty();
                        WriteToStdout(piece);
                      });
  TreePrintingWindow window(inv.window, printer);
  DeserialiseBytes(window, message, json ? &window : nullptr);
  printer.Finish();
  return printed;
}

// gRPC frames: each message's tree after a line "# message K of M: L bytes";
// for JSON one array of the messages' arrays.
void DecodeMessages(Invocation& inv, const std::vector<std::span<const std::uint8_t>>& messages, bool json) {
  const std::string_view end = LineEnd(inv);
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
      if (!DecodeMessage(inv, messages[k], json)) {
        WriteToStdout("[]");
        WriteToStdout(end);
      }
      continue;
    }
    const std::string line = "# message " + std::to_string(k + 1) + " of " + std::to_string(count) + ": " +
                             std::to_string(messages[k].size()) + " bytes";
    WriteToStdout(line);
    WriteToStdout(end);
    DecodeMessage(inv, messages[k], json);
  }
  if (json) {
    WriteToStdout("]");
    WriteToStdout(end);
  }
}

}  // namespace

int RunDecode(Invocation& inv) {
  const bool json = inv.Has("--json");
  if (WantsMessageInput(inv)) {
    const std::optional<InputOptions> options = MessageInputOptions(inv);
    if (!options) return kExitUsage;
    MessageSource source;
    if (!source.Read(inv, "decode", *options)) return kExitUsage;
    if (options->grpc) {
      DecodeMessages(inv, source.input().messages(), json);
    } else {
      DecodeMessage(inv, source.input().messages().front(), json);
    }
  } else {
    auto input = inv.MainInput();
    if (!input) return kExitUsage;
    inv.window.SetText(kInputBox, *input);
    // The items are printed as the command adds them, not kept: see
    // TreePrintingWindow.
    TreePrinter printer(json ? TreePrinter::Format::kJson : TreePrinter::Format::kLines, inv.raw, WriteToStdout);
    TreePrintingWindow window(inv.window, printer);
    DeserialiseWith(window, json ? &window : nullptr);
    printer.Finish();
  }
  std::fflush(stdout);
  inv.PrintMessageBoxes();
  return kExitOk;
}

int RunCodegen(Invocation& inv) {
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
