// The byte pane on the 10 MB benchmark message (/tmp/corpus/big.bin, or the
// file given as the first argument), offscreen: deserialising with the pane
// hidden and shown, selecting an item until its field is lit and its
// readings listed and painted, scrolling the hex view to the end and
// painting it. Prints the median of several runs of each, in milliseconds.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/startup.h"
#include "protobuf/protobuf_commands.h"
#include "qt/byte_pane.h"
#include "qt/byte_view.h"
#include "qt/qt_window.h"

namespace {

template <typename F>
double MedianMs(int runs, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    f(i);
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  wirekit::StartUp();
  const char* path = argc > 1 ? argv[1] : "/tmp/corpus/big.bin";
  std::ifstream file(path, std::ios::binary);
  const wirekit::Bytes message((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (message.empty()) {
    std::fprintf(stderr, "bench_byte_pane: cannot read %s\n", path);
    return 1;
  }
  wirekit::QtWindow window;
  window.show();
  window.SelectPage(1);

  auto deserialise = [&](bool shown) {
    window.SetBytePaneShown(shown);
    return MedianMs(5, [&](int) {
      wirekit::DeserialiseBytes(window, message);
      QApplication::processEvents();
    });
  };
  const double hidden = deserialise(false);
  const double shown = deserialise(true);

  wirekit::DeserialiseBytes(window, message);
  QApplication::processEvents();
  const int items = window.TreeItemCount();
  wirekit::ByteView* view = window.byte_pane()->byte_view();
  const double select = MedianMs(21, [&](int i) {
    window.SelectTreeItem(static_cast<int>((static_cast<long long>(items) * (i + 1)) / 23));
    view->viewport()->repaint();
    window.byte_pane()->repaint();
  });
  const double scroll = MedianMs(21, [&](int i) {
    view->ScrollToOffset(i % 2 == 0 ? static_cast<std::int64_t>(message.size()) - 1 : 0);
    view->viewport()->repaint();
  });
  std::printf("message %zu bytes, %d items\n", message.size(), items);
  std::printf("deserialise, pane hidden   %8.1f ms\n", hidden);
  std::printf("deserialise, pane shown    %8.1f ms  (%.3f of hidden)\n", shown, shown / hidden);
  std::printf("select an item, paint      %8.2f ms\n", select);
  std::printf("scroll to the end, paint   %8.2f ms\n", scroll);
  return 0;
}
