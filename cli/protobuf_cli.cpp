#include "cli/protobuf_cli.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "app/event_table.h"
#include "app/window_description.h"
#include "cli/tree_printer.h"
#include "cli/tree_printing_window.h"
#include "codegen/codegen_commands.h"
#include "protobuf/protobuf_commands.h"

namespace wirekit::cli {
namespace {

constexpr std::string_view kTreeButton = "按钮_解析";

std::span<const std::uint8_t> AsBytes(const std::string& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

void WriteToStdout(std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }

}  // namespace

int RunDecode(Invocation& inv) {
  // The items are printed as the command adds them, not kept: see
  // TreePrintingWindow.
  const bool binary = inv.Has("--binary");
  std::optional<std::string> message;
  if (binary) {
    message = inv.MainInputBytes();
    if (!message) return kExitUsage;
  } else {
    auto input = inv.MainInput();
    if (!input) return kExitUsage;
    inv.window.SetText(kProtobufInputBox, *input);
  }
  TreePrinter printer(inv.Has("--json") ? TreePrinter::Format::kJson : TreePrinter::Format::kLines, inv.raw,
                      WriteToStdout);
  TreePrintingWindow window(inv.window, printer);
  if (binary) {
    DeserialiseBytes(window, AsBytes(*message));
  } else {
    Dispatch(window, kTreeButton, Event::kClicked);
  }
  printer.Finish();
  std::fflush(stdout);
  inv.PrintMessageBoxes();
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
