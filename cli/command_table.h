// The commands of wirekit-cli. Each one puts its input into the control(s) the
// window command reads, runs that command through the event table on the
// in-memory window, and prints what the command wrote.
#pragma once

#include <span>
#include <string_view>

#include "app/event_table.h"
#include "cli/invocation.h"

namespace wirekit::cli {

struct CliCommand {
  std::string_view name;
  std::string_view usage;    // options after the command name, for --help
  std::string_view summary;  // one line
  int (*run)(Invocation&);  // null in wirekit-cli for the commands of wirekit-cli-schema
  std::string_view details = {};  // more help after the summary
  bool takes_files = false;       // FILE... operands instead of one TEXT
};

std::span<const CliCommand> CliCommands();
const CliCommand* FindCliCommand(std::string_view name);

// The common shape: the main input goes into `input_control`, (control, event)
// runs, and the text of `output_control` is printed.
int RunBoxCommand(Invocation& inv, std::string_view control, Event event, std::string_view input_control,
                  std::string_view output_control);

}  // namespace wirekit::cli
