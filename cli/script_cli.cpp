#include "cli/script_cli.h"

#include "app/event_table.h"
#include "cli/command_table.h"
#include "window/control_names.h"

namespace wirekit::cli {

int RunExtractHex(Invocation& inv) { return RunBoxCommand(inv, kExtractHexButton, Event::kClicked, kInputBox, kOutputBox); }

int RunJsonList(Invocation& inv) { return RunBoxCommand(inv, kJsonListButton, Event::kClicked, kInputBox, kOutputBox); }

}  // namespace wirekit::cli
