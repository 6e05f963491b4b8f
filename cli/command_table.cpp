#include "cli/command_table.h"

#include <vector>

namespace wirekit::cli {

int RunBoxCommand(Invocation& inv, std::string_view control, Event event, std::string_view input_control,
                  std::string_view output_control) {
  auto input = inv.MainInput();
  if (!input) return kExitUsage;
  inv.window.SetText(input_control, *input);
  Dispatch(inv.window, control, event);
  inv.PrintMessageBoxes();
  inv.PrintText(inv.window.GetText(output_control));
  return kExitOk;
}

namespace {

// One row per command, in the order --help lists them.
const std::vector<CliCommand> kCommands = {
};

}  // namespace

std::span<const CliCommand> CliCommands() { return kCommands; }

const CliCommand* FindCliCommand(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace wirekit::cli
