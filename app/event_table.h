// The event table: which event of which control runs which command.
//
// Every command runs to its end inside the event that started it, on the
// window's thread. Events without a row have no handler.
#pragma once

#include <span>
#include <string_view>

#include "window/window.h"

namespace wirekit {

enum class Event {
  kCreated,             // MainWindow, once, right after the window is created
  kTextChanged,         // an edit box's content changed
  kKeyReleased,
  kClicked,             // a button
  kDoubleClicked,       // an item of the tree view
  kRightButtonPressed,  // the tree view
  kSelected,            // a menu item, named by its caption
};

using Command = void (*)(Window&);

struct EventRow {
  std::string_view control;  // control name, "MainWindow", or a menu item's caption
  Event event;
  Command command;
};

std::span<const EventRow> EventTable();

// The command wired to (control, event), or nullptr when the event has no row.
Command FindCommand(std::string_view control, Event event);

// Runs the command wired to (control, event); returns false when there is none.
bool Dispatch(Window& window, std::string_view control, Event event);

// The command of the rows that do nothing (the default processing of the
// event continues).
void DoNothing(Window& window);

}  // namespace wirekit
