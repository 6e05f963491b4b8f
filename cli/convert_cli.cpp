#include "cli/convert_cli.h"

#include <string_view>

#include "app/event_table.h"
#include "cli/command_table.h"

namespace wirekit::cli {
namespace {

constexpr std::string_view kInput = "编辑框_输入";
constexpr std::string_view kOutput = "编辑框_输出";

int RunButton(Invocation& inv, std::string_view button) {
  return RunBoxCommand(inv, button, Event::kClicked, kInput, kOutput);
}

}  // namespace

int RunBytesToText(Invocation& inv) { return RunButton(inv, "按钮_字节转文本"); }
int RunBytesToNumber(Invocation& inv) { return RunButton(inv, "按钮7"); }
int RunBytesToHex(Invocation& inv) { return RunButton(inv, "按钮_字节转16进制"); }
int RunHexToBytes(Invocation& inv) { return RunButton(inv, "按钮_16进制转字节集"); }
int RunHexToText(Invocation& inv) { return RunButton(inv, "按钮1"); }
int RunStripSpaces(Invocation& inv) { return RunButton(inv, "按钮2"); }
int RunTextToBytes(Invocation& inv) { return RunButton(inv, "按钮5"); }
int RunSplitKey(Invocation& inv) { return RunButton(inv, "按钮6"); }

int RunStats(Invocation& inv) {
  auto input = inv.MainInput();
  if (!input) return kExitUsage;
  inv.window.SetText(kInput, *input);
  input.reset();  // a large input need not be held twice
  Dispatch(inv.window, kInput, Event::kTextChanged);
  inv.PrintMessageBoxes();
  Text lines;
  for (std::string_view label : {"标签1", "标签2", "标签_md5", "标签_2次md5"}) {
    lines += inv.window.GetText(label);
    lines += "\r\n";
  }
  inv.PrintText(lines);
  return kExitOk;
}

}  // namespace wirekit::cli
