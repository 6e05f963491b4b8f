#include "cli/script_cli.h"

#include "app/event_table.h"
#include "cli/command_table.h"

namespace wirekit::cli {

int RunExtractHex(Invocation& inv) { return RunBoxCommand(inv, "按钮3", Event::kClicked, "编辑框_输入", "编辑框_输出"); }

int RunJsonList(Invocation& inv) { return RunBoxCommand(inv, "按钮4", Event::kClicked, "编辑框_输入", "编辑框_输出"); }

}  // namespace wirekit::cli
