// The common scaffolding of the command tests: the program started up (the
// shared objects the commands use) and an in-memory window to drive, torn
// down after every test. Tests derive their fixture from it and act as the
// user does: set a control's text, Click a button, read what the command
// wrote. The desktop window's twin is tests/qt/started_qt_window.h.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "window/control_names.h"

namespace wirekit::testing {

class StartedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { StartUp(); }
  void TearDown() override { wirekit::TearDown(); }

  // Runs the command of the control's click (a menu item's selection, for a
  // menu item); false when the event table has no row for it.
  bool Click(std::string_view control) {
    const bool is_menu_item = control == kMenuGenerateCode || control == kMenuCopyValue ||
                              control == kMenuCopyText || control == kMenuEditValue ||
                              control == kMenuDeleteField || control == kMenuCopyAsText;
    return Dispatch(window_, control, is_menu_item ? Event::kSelected : Event::kClicked);
  }

  // Puts `input` into `input_box`, clicks `button` and answers the text of
  // `output_box`: one run of a button of the first page, by default.
  Text ClickWith(std::string_view button, std::string_view input, std::string_view input_box = kInputBox,
                 std::string_view output_box = kOutputBox) {
    window_.SetText(input_box, input);
    EXPECT_TRUE(Click(button)) << button;
    return window_.GetText(output_box);
  }

  MemoryWindow window_;
};

}  // namespace wirekit::testing
