#include "app/event_table.h"

#include <array>

#include "app/startup.h"
#include "app/statistics_panel.h"
#include "window/window_description.h"
#include "codegen/codegen_commands.h"
#include "convert/bytes_to_number.h"
#include "convert/conversion_commands.h"
#include "convert/key_splitting.h"
#include "protobuf/protobuf_commands.h"
#include "rsa/rsa_commands.h"
#include "script/script_commands.h"

namespace wirekit {
namespace {

using E = Event;

constexpr std::array kRows = {
    EventRow{kMainWindow, E::kCreated, ApplyInputFont},
    EventRow{"编辑框_输入", E::kTextChanged, RefreshStatistics},
    EventRow{"编辑框_输入", E::kKeyReleased, DoNothing},
    EventRow{"按钮_字节转文本", E::kClicked, ByteToString},
    EventRow{"按钮7", E::kClicked, ByteToint},
    EventRow{"按钮_字节转16进制", E::kClicked, ByteToHex},
    EventRow{"按钮_16进制转字节集", E::kClicked, HexToByte},
    EventRow{"按钮1", E::kClicked, HexToString},
    EventRow{"按钮2", E::kClicked, RemoveSpaces},
    EventRow{"按钮4", E::kClicked, ListJsonCommand},
    EventRow{"按钮5", E::kClicked, StringToByte},
    EventRow{"按钮3", E::kClicked, ExtractHexCommand},
    EventRow{"按钮6", E::kClicked, SplitPublicKey},
    EventRow{"按钮_解析", E::kClicked, Deserialise},
    EventRow{"树型框1", E::kDoubleClicked, ShowPath},
    EventRow{"树型框1", E::kRightButtonPressed, PopupTreeMenu},
    EventRow{kMenuGenerateCode, E::kSelected, GenerateCode},
    EventRow{kMenuCopyValue, E::kSelected, CopyValue},
    EventRow{kMenuCopyText, E::kSelected, CopyText},
    EventRow{"按钮9", E::kClicked, DoNothing},
    EventRow{"按钮10", E::kClicked, DoNothing},
    EventRow{"按钮12", E::kClicked, RsaSign},
    EventRow{"按钮11", E::kClicked, RsaVerify},
};

}  // namespace

void DoNothing(Window&) {}

std::span<const EventRow> EventTable() { return kRows; }

Command FindCommand(std::string_view control, Event event) {
  for (const auto& row : kRows) {
    if (row.event == event && row.control == control) return row.command;
  }
  return nullptr;
}

bool Dispatch(Window& window, std::string_view control, Event event) {
  Command command = FindCommand(control, event);
  if (command == nullptr) return false;
  command(window);
  return true;
}

}  // namespace wirekit
