/*
 * Wires each (control, event) pair to a command through one constant table of rows, searched front
 * to back. FindCommand returns the command of the first row whose event and control both match, or
 * nullptr. Dispatch runs that command at once on the given window and reports whether a row
 * existed. EventTable hands out the same rows read-only.
 */
#include "app/event_table.h"

#include <array>

#include "app/startup.h"
#include "app/statistics_panel.h"
#include "window/control_names.h"
#include "window/window_description.h"
#include "codegen/codegen_commands.h"
#include "convert/bytes_to_number.h"
#include "convert/conversion_commands.h"
#include "convert/key_splitting.h"
#include "protobuf/protobuf_commands.h"
#include "protoscope/edit_commands.h"
#include "rsa/rsa_commands.h"
#include "script/script_commands.h"

namespace wirekit {
namespace {

using E = Event;

// Lookup stops at the first matching row, so a second row for the same pair would never run. Rows
// wired to DoNothing still count as handled: a click on kRsa1Button makes Dispatch return true
// with no change to the window.
constexpr std::array kRows = {
    EventRow{kMainWindow, E::kCreated, ApplyInputFont},
    EventRow{kInputBox, E::kTextChanged, RefreshStatistics},
    EventRow{kInputBox, E::kKeyReleased, DoNothing},
    EventRow{kBytesToTextButton, E::kClicked, ByteToString},
    EventRow{kBytesToNumberButton, E::kClicked, ByteToint},
    EventRow{kBytesToHexButton, E::kClicked, ByteToHex},
    EventRow{kHexToBytesButton, E::kClicked, HexToByte},
    EventRow{kHexToTextButton, E::kClicked, HexToString},
    EventRow{kRemoveSpacesButton, E::kClicked, RemoveSpaces},
    EventRow{kJsonListButton, E::kClicked, ListJsonCommand},
    EventRow{kTextToBytesButton, E::kClicked, StringToByte},
    EventRow{kExtractHexButton, E::kClicked, ExtractHexCommand},
    EventRow{kSplitKeyButton, E::kClicked, SplitPublicKey},
    EventRow{kDeserialiseButton, E::kClicked, Deserialise},
    EventRow{kTreeView, E::kDoubleClicked, ShowPath},
    EventRow{kTreeView, E::kRightButtonPressed, PopupTreeMenu},
    EventRow{kMenuGenerateCode, E::kSelected, GenerateCode},
    EventRow{kMenuCopyValue, E::kSelected, CopyValue},
    EventRow{kMenuCopyText, E::kSelected, CopyText},
    EventRow{kMenuEditValue, E::kSelected, EditValue},
    EventRow{kMenuDeleteField, E::kSelected, DeleteField},
    EventRow{kMenuCopyAsText, E::kSelected, CopyFieldAsText},
    EventRow{kEncodeButton, E::kClicked, EncodeMessageText},
    EventRow{kRsa1Button, E::kClicked, DoNothing},
    EventRow{kRsa2Button, E::kClicked, DoNothing},
    EventRow{kRsaSignButton, E::kClicked, RsaSign},
    EventRow{kRsaVerifyButton, E::kClicked, RsaVerify},
};

}  // namespace

void DoNothing(Window&) {}

std::span<const EventRow> EventTable() { return kRows; }

Command FindCommand(std::string_view control, Event event) {
  for (const auto& row : kRows) {
    // The enum is compared first, so the string comparison runs only for rows of the same event.
    if (row.event == event && row.control == control) return row.command;
  }
  return nullptr;
}

bool Dispatch(Window& window, std::string_view control, Event event) {
  Command command = FindCommand(control, event);
  if (command == nullptr) return false;
  // The command runs to its end before Dispatch returns true.
  command(window);
  return true;
}

}  // namespace wirekit
