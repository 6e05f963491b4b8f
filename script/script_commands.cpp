#include "script/script_commands.h"

#include "script/hex_extraction.h"
#include "platform/script_engine.h"
#include "script/json_listing.h"

namespace wirekit {
namespace {

constexpr std::string_view kInputBox = "编辑框_输入";
constexpr std::string_view kOutputBox = "编辑框_输出";

}  // namespace

void ExtractHexCommand(Window& window) { window.SetText(kOutputBox, ExtractHexPairs(window.GetText(kInputBox))); }

void ListJsonCommand(Window& window) {
  // The scripts run in the worker process; the window stays painted meanwhile.
  ScriptEngine::WhileWaiting painting([&window] { window.ProcessPendingMessages(); });
  window.SetText(kOutputBox, ListJsonValues(window.GetText(kInputBox)));
}

}  // namespace wirekit
