// The one QApplication of the Qt test program, created on first use on the
// offscreen platform unless another platform is asked for.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace wirekit {

inline QApplication& TestApplication() {
  static QApplication* app = [] {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);  // lives until the process ends
  }();
  return *app;
}

}  // namespace wirekit

