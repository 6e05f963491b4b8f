/*
 * Maps each conversion-page command to one window button, which RunBoxCommand presses with the
 * input box as source and the output box as result. RunStats works differently: it fires the input
 * box's text-changed event and prints the four statistics labels, each ending in CR LF.
 */
#include "cli/convert_cli.h"

#include <string_view>

#include "app/event_table.h"
#include "cli/command_table.h"
#include "window/control_names.h"

namespace wirekit::cli {
namespace {

int RunButton(Invocation& inv, std::string_view button) {
  return RunBoxCommand(inv, button, Event::kClicked, kInputBox, kOutputBox);
}

}  // namespace

int RunBytesToText(Invocation& inv) { return RunButton(inv, kBytesToTextButton); }
int RunBytesToNumber(Invocation& inv) { return RunButton(inv, kBytesToNumberButton); }
int RunBytesToHex(Invocation& inv) { return RunButton(inv, kBytesToHexButton); }
int RunHexToBytes(Invocation& inv) { return RunButton(inv, kHexToBytesButton); }
int RunHexToText(Invocation& inv) { return RunButton(inv, kHexToTextButton); }
int RunStripSpaces(Invocation& inv) { return RunButton(inv, kRemoveSpacesButton); }
int RunTextToBytes(Invocation& inv) { return RunButton(inv, kTextToBytesButton); }
int RunSplitKey(Invocation& inv) { return RunButton(inv, kSplitKeyButton); }

// The labels are joined with CR LF because PrintText turns each CR LF into LF in the default mode
// and writes it as it stands with --raw.
int RunStats(Invocation& inv) {
  auto input = inv.MainInput();
  if (!input) return kExitUsage;
  inv.window.SetText(kInputBox, *input);
  input.reset();  // a large input need not be held twice
  Dispatch(inv.window, kInputBox, Event::kTextChanged);
  inv.PrintMessageBoxes();
  Text lines;
  for (std::string_view label : {kTextLengthLabel, kByteLengthLabel, kMd5Label, kSecondMd5Label}) {
    lines += inv.window.GetText(label);
    lines += "\r\n";
  }
  inv.PrintText(lines);
  return kExitOk;
}

}  // namespace wirekit::cli
