// The one QApplication of the Qt test program, created on first use on the
// offscreen platform unless another platform is asked for. The window's
// remembered choices go to a temporary folder of the test program, never to
// the user's own settings.
#pragma once

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

#include "qt/qt_window.h"

namespace wirekit {

inline QApplication& TestApplication() {
  static QApplication* app = [] {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    auto* application = new QApplication(argc, argv);  // lives until the process ends
    static QTemporaryDir settings_dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir.path());
    return application;
  }();
  return *app;
}

// Forgets every choice a window remembered, so the next window starts with
// all at 0.
inline void ForgetRememberedChoices() {
  TestApplication();
  QSettings(QSettings::IniFormat, QSettings::UserScope, QtWindow::kSettingsOrganisation,
            QtWindow::kSettingsApplication)
      .clear();
}

}  // namespace wirekit
