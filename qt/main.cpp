// wirekit: the desktop window.
//
// Start-up in order: the user-interface framework, the process-wide objects,
// the tear-down routine (run when the process ends normally), the window
// (which raises its created event), then the message loop until the window is
// closed.
//
// A hidden option for the documentation: `--screenshot DIR` shows a sample
// message on every page, saves one PNG per page into DIR and exits.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabBar>
#include <cstdio>
#include <cstdlib>

#include "app/event_table.h"
#include "app/startup.h"
#include "qt/qt_window.h"
#include "window/control_names.h"

namespace {

constexpr std::string_view kSampleInput = "0A 0A 08 96 01 12 05 68 65 6C 6C 6F 1A 06 E4 BD A0 E5 A5 BD";

int SaveScreenshots(wirekit::QtWindow& window, const QString& dir) {
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "wirekit: cannot create %s\n", qPrintable(dir));
    return 1;
  }
  window.SetText(wirekit::kInputBox, kSampleInput);
  const int pages = window.tab_bar()->count();
  for (int page = 0; page < pages; ++page) {
    if (page == 1) window.RunEvent(wirekit::kDeserialiseButton, wirekit::Event::kClicked);
    window.SelectPage(page);
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(QStringLiteral("wirekit-page%1.png").arg(page));
    if (!window.grab().save(path)) {
      std::fprintf(stderr, "wirekit: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  wirekit::StartUp();
  std::atexit([] { wirekit::TearDown(); });

  wirekit::QtWindow window;
  window.show();

  const QStringList args = QApplication::arguments();
  const qsizetype option = args.indexOf(QStringLiteral("--screenshot"));
  if (option >= 0 && option + 1 < args.size()) return SaveScreenshots(window, args[option + 1]);
  return QApplication::exec();
}
