#include "script/script_commands.h"

#include "script/hex_extraction.h"
#include "platform/script_engine.h"
#include "script/json_listing.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

}  // namespace

void ExtractHexCommand(Window& window) { window.SetText(kOutputBox, ExtractHexPairs(window.GetText(kInputBox))); }

void ListJsonCommand(Window& window) {
  // The scripts run in the worker process; the window stays painted meanwhile.
  ScriptEngine::WhileWaiting painting([&window] { window.ProcessPendingMessages(); });
  window.SetText(kOutputBox, ListJsonValues(window.GetText(kInputBox)));
}

}  // namespace wirekit
