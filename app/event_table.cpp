#include "app/event_table.h"

#include <array>

#include "app/startup.h"
#include "app/statistics_panel.h"
#include "app/window_description.h"

namespace wirekit {
namespace {

using E = Event;

constexpr std::array kRows = {
    EventRow{kMainWindow, E::kCreated, ApplyInputFont},
    EventRow{"编辑框_输入", E::kTextChanged, RefreshStatistics},
    EventRow{"编辑框_输入", E::kKeyReleased, DoNothing},
    EventRow{"按钮9", E::kClicked, DoNothing},
    EventRow{"按钮10", E::kClicked, DoNothing},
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
