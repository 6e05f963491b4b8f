#include "cli/script_cli.h"

#include "app/event_table.h"
#include "cli/command_table.h"
#include "platform/script_engine.h"
#include "window/control_names.h"

namespace wirekit::cli {

int RunExtractHex(Invocation& inv) { return RunBoxCommand(inv, kExtractHexButton, Event::kClicked, kInputBox, kOutputBox); }

int RunJsonList(Invocation& inv) {
  auto input = inv.MainInput();
  if (!input) return kExitUsage;
  inv.window.SetText(kInputBox, *input);
  Dispatch(inv.window, kJsonListButton, Event::kClicked);
  // Without its worker no script ran: the empty listing says nothing about
  // the input, so it is an error, not a result. The worker's own line on
  // standard error has said why.
  if (!ScriptEngine::WorkerStartFailure().empty()) {
    PrintError("json-list: no script could run, nothing was listed");
    return kExitUsage;
  }
  inv.PrintMessageBoxes();
  inv.PrintText(inv.window.GetText(kOutputBox));
  return kExitOk;
}

}  // namespace wirekit::cli
