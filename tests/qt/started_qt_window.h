// The desktop window's twin of tests/support/started_window.h: the program
// started and a shown Qt window (in test mode: message boxes and the popup
// menu are recorded instead of blocking) on the offscreen platform, with no
// choices remembered from an earlier test. Click presses a control's widget
// with the mouse, so a test goes through the same wiring as the user.
#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>
#include <string_view>

#include "app/startup.h"
#include "qt/qt_window.h"
#include "tests/qt/qt_application.h"
#include "window/window_description.h"

namespace wirekit::testing {

class StartedQtWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetRememberedChoices();
    StartUp();
    window_ = std::make_unique<QtWindow>();
    window_->set_test_mode(true);
    window_->show();
  }
  void TearDown() override {
    window_.reset();
    wirekit::TearDown();
  }

  QtWindow& w() { return *window_; }

  // The control's widget as a T, or nullptr.
  template <typename T>
  T* Widget(std::string_view name) {
    return dynamic_cast<T*>(w().ControlWidget(name));
  }

  // The first tree item whose text starts with `prefix`.
  int Item(std::string_view prefix) {
    for (int i = 0; i < w().TreeItemCount(); ++i) {
      if (w().TreeItemText(i).starts_with(prefix)) return i;
    }
    ADD_FAILURE() << "no item " << prefix;
    return -1;
  }

  // Shows the button's page and clicks the button with the left mouse button.
  void Click(std::string_view button) {
    const ControlDescription* control = FindControl(button);
    ASSERT_NE(control, nullptr) << button;
    w().SelectPage(control->page);
    auto* widget = Widget<QPushButton>(button);
    ASSERT_NE(widget, nullptr) << button;
    QTest::mouseClick(widget, Qt::LeftButton);
  }

  std::unique_ptr<QtWindow> window_;
};

}  // namespace wirekit::testing
