// The desktop window offscreen: the deserialise button on a 10 MB hex input
// (a 5 MB message) until the tree is filled, expanded and painted; a
// keystroke in the input box holding 1 MB of text until the statistics
// labels are refreshed; scrolling the filled tree to its end.
//
// The message is built here with the shape of a service response (records
// with varints of every length, ASCII and Chinese strings, binary blobs,
// nested messages), from a fixed seed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <ctime>
#include <random>
#include <string>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "convert/bytes_helper.h"
#include "qt/qt_window.h"
#include "qt/schema_strip.h"
#include "qt/tree_item_model.h"
#include "qt/tree_view.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

void Varint(Bytes& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}
void VarintField(Bytes& out, int number, std::uint64_t v) {
  Varint(out, static_cast<std::uint64_t>(number) << 3);
  Varint(out, v);
}
void BytesField(Bytes& out, int number, const Bytes& payload) {
  Varint(out, (static_cast<std::uint64_t>(number) << 3) | 2);
  Varint(out, payload.size());
  out.insert(out.end(), payload.begin(), payload.end());
}

Bytes Message(std::size_t size) {
  std::mt19937_64 random(20240601);
  const std::string chinese = "\xE5\x8D\x8F\xE8\xAE\xAE\xE5\x88\x86\xE6\x9E\x90";  // 协议分析 in UTF-8
  Bytes message;
  while (message.size() < size) {
    Bytes geo, address, record, blob(8 + random() % 56);
    VarintField(geo, 1, random() % 180000000);
    VarintField(geo, 2, random() >> 36);
    BytesField(address, 1, ToBytes("session order token"));
    BytesField(address, 2, ToBytes(chinese));
    BytesField(address, 3, geo);
    VarintField(record, 1, message.size());
    VarintField(record, 2, random() >> (random() % 64));
    VarintField(record, 3, static_cast<std::uint64_t>(-static_cast<std::int64_t>(random() >> 24)));
    BytesField(record, 5, ToBytes("user_token"));
    BytesField(record, 6, ToBytes(chinese + chinese));
    for (auto& b : blob) b = static_cast<std::uint8_t>(random());
    BytesField(record, 7, blob);
    BytesField(record, 9, address);
    BytesField(message, 2, record);
  }
  return message;
}

// A hex dump of a 5 MB message, 32 bytes a line.
const Text& TenMegabytesOfHex() {
  static const Text hex = [] {
    const Text dense = SharedBytesHelper().HexEncode(Message(5'000'000));
    Text text;
    text.reserve(dense.size() + dense.size() / 32);
    for (std::size_t at = 0; at < dense.size(); at += 64) text.append(dense, at, 64).append("\r\n");
    return text;
  }();
  return hex;
}

// Wall and thread processor time of one phase of a benchmark, summed over
// its iterations and reported per iteration as NAME_ms and NAME_cpu_ms.
class PhaseClock {
 public:
  explicit PhaseClock(std::string name) : name_(std::move(name)) {}
  void Start() {
    wall_.start();
    cpu_start_ = ThreadCpuMs();
  }
  void Stop() {
    wall_ms_ += static_cast<double>(wall_.nsecsElapsed()) / 1e6;
    cpu_ms_ += ThreadCpuMs() - cpu_start_;
  }
  // `per_iteration` false: a phase timed once, outside the iterations.
  void Report(benchmark::State& state, bool per_iteration = true) const {
    using C = benchmark::Counter;
    const C::Flags flags = per_iteration ? C::kAvgIterations : C::kDefaults;
    state.counters[name_ + "_ms"] = C(wall_ms_, flags);
    state.counters[name_ + "_cpu_ms"] = C(cpu_ms_, flags);
  }

 private:
  static double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  }
  std::string name_;
  QElapsedTimer wall_;
  double wall_ms_ = 0, cpu_ms_ = 0, cpu_start_ = 0;
};

QtWindow& Window() {
  static QtWindow* window = [] {
    auto* w = new QtWindow;
    w->set_test_mode(true);
    w->show();
    return w;
  }();
  return *window;
}

// Pastes `text` into the empty input box (the window's copy of the text is
// dropped, so the command converts the widget's content).
void PasteIntoInput(QtWindow& w, const Text& text) {
  w.SetText(kInputBox, "");
  auto* input = dynamic_cast<QPlainTextEdit*>(w.ControlWidget(kInputBox));
  QGuiApplication::clipboard()->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  input->paste();
}

void BM_DeserialiseTenMegabytesOfHex(benchmark::State& state) {
  QtWindow& w = Window();
  if (FindCommand(kDeserialiseButton, Event::kClicked) == nullptr) {
    state.SkipWithError("no deserialise command");
    return;
  }
  const Text& hex = TenMegabytesOfHex();
  auto* button = dynamic_cast<QPushButton*>(w.ControlWidget(kDeserialiseButton));
  PhaseClock click("click"), paint("paint");
  for (auto _ : state) {
    state.PauseTiming();
    // The tree of the previous round stays: clearing it is part of the command.
    w.SelectPage(0);
    PasteIntoInput(w, hex);
    QApplication::processEvents();
    state.ResumeTiming();
    click.Start();
    button->click();  // clear, fill and expand
    click.Stop();
    paint.Start();
    w.tree_view()->viewport()->repaint();  // lay out and paint the first screen
    paint.Stop();
  }
  click.Report(state);
  paint.Report(state);
  state.counters["items"] = w.TreeItemCount();
  state.counters["hex_MB"] = static_cast<double>(hex.size()) / 1e6;
}
BENCHMARK(BM_DeserialiseTenMegabytesOfHex)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same command through the in-memory window: what the Qt window adds.
void BM_DeserialiseTenMegabytesOfHexInMemory(benchmark::State& state) {
  MemoryWindow w;
  w.SetText(kInputBox, TenMegabytesOfHex());
  for (auto _ : state) {
    if (!Dispatch(w, kDeserialiseButton, Event::kClicked)) state.SkipWithError("no deserialise command");
  }
  state.counters["items"] = w.TreeItemCount();
}
BENCHMARK(BM_DeserialiseTenMegabytesOfHexInMemory)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 修改值… on one varint in the middle of the decoded 10 MB hex input (the
// 5 MB message): the new bytes made, written into the input box as hex, decoded
// again, the tree filled and expanded as it was, the item selected and the
// first screen painted. The first edit after the paste writes the whole box
// anew (the dump of 32 bytes a line becomes the one line of spaced hex the
// list's form writes); it is timed once, apart (first_edit_ms), and the
// iterations are the edits after it, which write back the value's span.
void BM_EditOneValue(benchmark::State& state) {
  QtWindow& w = Window();
  w.SelectPage(0);
  PasteIntoInput(w, TenMegabytesOfHex());
  QApplication::processEvents();
  dynamic_cast<QPushButton*>(w.ControlWidget(kDeserialiseButton))->click();
  // A record's first varint halfway down the tree.
  int item = w.TreeItemCount() / 2;
  while (item < w.TreeItemCount() && w.TreeItemValue(item) != 4) ++item;
  PhaseClock first("first_edit"), edit("edit");
  std::uint64_t value = 1;
  const auto edit_value = [&](PhaseClock& clock, bool paused) {
    if (paused) state.PauseTiming();
    w.SelectTreeItem(item);
    w.set_dialog_answers({std::to_string(value++)});
    w.set_menu_choice(kMenuEditValue);
    if (paused) state.ResumeTiming();
    clock.Start();
    w.RunEvent(kTreeView, Event::kRightButtonPressed);
    w.tree_view()->viewport()->repaint();
    clock.Stop();
  };
  edit_value(first, false);
  for (auto _ : state) edit_value(edit, true);
  first.Report(state, false);
  edit.Report(state);
  state.counters["items"] = w.TreeItemCount();
  state.counters["message_MB"] = static_cast<double>(w.Message()->bytes().size()) / 1e6;
  if (w.TreeCurrentItem() != item) state.SkipWithError("the edited item is not selected");
}
BENCHMARK(BM_EditOneValue)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The strip's 结构 on the decoded 10 MB hex input (the 5 MB message): a type
// that declares every field of the message chosen, then 无 again, each until
// the tree is decoded again, filled, expanded as it was (a record collapsed),
// the current item current again and the first screen painted. The choice
// is remembered in a settings folder of the benchmark's own.
void BM_ChooseTypeOnTheDecodedMessage(benchmark::State& state) {
  QTemporaryDir folder;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
  const QString proto = folder.filePath(QStringLiteral("response.proto"));
  {
    QFile file(proto);
    if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the .proto");
    file.write(
        "syntax = \"proto2\";\npackage bench;\n"
        "message Geo { optional uint32 lat = 1; optional uint64 lon = 2; }\n"
        "message Address { optional string label = 1; optional string text = 2; optional Geo geo = 3; }\n"
        "message Record { optional uint64 offset = 1; optional uint64 value = 2; optional int64 delta = 3;\n"
        "  optional string token = 5; optional string text = 6; optional bytes blob = 7; optional Address address = 9; }\n"
        "message Response { repeated Record records = 2; }\n");
  }
  QtWindow& w = Window();
  w.SelectPage(0);
  PasteIntoInput(w, TenMegabytesOfHex());
  QApplication::processEvents();
  dynamic_cast<QPushButton*>(w.ControlWidget(kDeserialiseButton))->click();
  if (!w.schema_strip().Load({QFile::encodeName(proto).toStdString()}).empty()) {
    return state.SkipWithError("the .proto does not load");
  }
  w.tree_view()->collapse(w.tree_model()->IndexOfId(w.tree_model()->items().IdAt(0)));
  const int current = w.TreeItemCount() / 2;
  w.SelectTreeItem(current);
  PhaseClock typed("typed"), none("none");
  for (auto _ : state) {
    typed.Start();
    w.schema_strip().Choose("bench.Response");
    w.tree_view()->viewport()->repaint();
    typed.Stop();
    none.Start();
    dynamic_cast<QComboBox*>(w.ControlWidget(kSchemaTypeList))->setCurrentIndex(0);
    w.tree_view()->viewport()->repaint();
    none.Stop();
  }
  typed.Report(state);
  none.Report(state);
  state.counters["items"] = w.TreeItemCount();
  if (w.TreeCurrentItem() != current || w.TreeIsExpanded(0)) state.SkipWithError("the tree is not as it was");
  w.schema_strip().Choose("bench.Response");
  if (w.TreeItemText(0).find("records (bench.Record)") == Text::npos) state.SkipWithError("the type names no field");
  dynamic_cast<QComboBox*>(w.ControlWidget(kSchemaTypeList))->setCurrentIndex(0);
}
BENCHMARK(BM_ChooseTypeOnTheDecodedMessage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ScrollTheFilledTreeToItsEnd(benchmark::State& state) {
  QtWindow& w = Window();
  if (w.TreeItemCount() == 0) {
    state.SkipWithError("no tree (the deserialise benchmark runs first)");
    return;
  }
  w.SelectPage(1);
  bool bottom = false;
  for (auto _ : state) {
    bottom ? w.tree_view()->scrollToTop() : w.tree_view()->scrollToBottom();
    bottom = !bottom;
    w.tree_view()->viewport()->repaint();
  }
}
BENCHMARK(BM_ScrollTheFilledTreeToItsEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's tree alone, a million items in the decoder's shape (header,
// length line, value line), phase by phase.
void BM_TreeOfAMillionItems(benchmark::State& state) {
  QtWindow& w = Window();
  w.SelectPage(1);
  // Wall and thread processor time per phase: on a loaded machine the
  // processor time is the steadier figure.
  PhaseClock add("add"), expand("expand"), paint("layout_paint"), clear("clear");
  w.TreeClear();  // from an empty tree
  for (auto _ : state) {
    add.Start();
    for (int field = 0; field < 1'000'000 / 3; ++field) {
      const int header = w.TreeAddItem(-1, "0A [1, Length_delimited(2)]", 1, false, 0);
      const int length = w.TreeAddItem(header, "02 {length: 2}", 2, false, 0);
      w.TreeAddItem(length, "08 01 {value: 1}", 3, true, 1);
    }
    add.Stop();
    expand.Start();
    // As the deserialise command does: every item with children, inside a
    // command (the window expands them together when it ends).
    w.RunAsCommand([](auto& window) {
      for (int i = 0; i < window.TreeItemCount(); ++i) {
        if (window.TreeHasChildren(i)) window.TreeExpand(i);
      }
    });
    expand.Stop();
    paint.Start();
    w.tree_view()->viewport()->repaint();
    QApplication::processEvents();
    paint.Stop();
    clear.Start();
    w.TreeClear();
    clear.Stop();
  }
  for (PhaseClock* phase : {&add, &expand, &paint, &clear}) phase->Report(state);
}
BENCHMARK(BM_TreeOfAMillionItems)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// state.range(0): characters per line of the 1 MB input (0: one single line).
void BM_KeystrokeInAMegabyteInput(benchmark::State& state) {
  QtWindow& w = Window();
  w.TreeClear();
  w.SelectPage(0);
  const std::size_t line = static_cast<std::size_t>(state.range(0));
  Text text;
  text.reserve(1'000'000);
  std::mt19937 random(7);
  static constexpr char kHex[] = "0123456789ABCDEF";
  while (text.size() < 1'000'000) {
    text += kHex[random() % 16];
    text += kHex[random() % 16];
    text += (line != 0 && text.size() % line < 3) ? '\n' : ' ';
  }
  PasteIntoInput(w, text);
  auto* input = dynamic_cast<QPlainTextEdit*>(w.ControlWidget(kInputBox));
  input->setFocus();
  input->moveCursor(QTextCursor::End);
  QApplication::processEvents();
  int key = 0;
  for (auto _ : state) {
    // A key and its deletion alternately, so the input keeps its size.
    QTest::keyClick(input, (key++ % 2 == 0) ? Qt::Key_A : Qt::Key_Backspace);
  }
  state.counters["statistics_command"] = FindCommand(kInputBox, Event::kTextChanged) != nullptr;
  state.counters["input_MB"] = static_cast<double>(w.GetText(kInputBox).size()) / 1e6;
}
BENCHMARK(BM_KeystrokeInAMegabyteInput)->Arg(48)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pasting 1 MB of hex as one line into the empty input box, statistics
// refresh included: the box cuts the line into pieces at row starts.
void BM_PasteAMegabyteLine(benchmark::State& state) {
  QtWindow& w = Window();
  w.SelectPage(0);
  std::string line;
  std::mt19937 random(7);
  static constexpr char kHex[] = "0123456789ABCDEF";
  while (line.size() < 1'000'000) line.append({kHex[random() % 16], kHex[random() % 16], ' '});
  auto* input = dynamic_cast<QPlainTextEdit*>(w.ControlWidget(kInputBox));
  QGuiApplication::clipboard()->setText(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
  for (auto _ : state) {
    state.PauseTiming();
    w.SetText(kInputBox, "");
    QApplication::processEvents();
    state.ResumeTiming();
    input->paste();
    input->viewport()->repaint();
  }
}
BENCHMARK(BM_PasteAMegabyteLine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The statistics refresh alone after a change of a 1 MB single-line input:
// reading the box (Unicode to GBK) and the command.
void BM_StatisticsRefreshOfAMegabyteLine(benchmark::State& state) {
  QtWindow& w = Window();
  w.SelectPage(0);
  const Text text(1'000'000, 'A');
  auto* input = dynamic_cast<QPlainTextEdit*>(w.ControlWidget(kInputBox));
  PasteIntoInput(w, text);
  int key = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTest::keyClick(input, (key++ % 2 == 0) ? Qt::Key_A : Qt::Key_Backspace);  // drops the window's copy
    state.ResumeTiming();
    w.RunEvent(kInputBox, Event::kTextChanged);
  }
}
BENCHMARK(BM_StatisticsRefreshOfAMegabyteLine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace wirekit

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  wirekit::StartUp();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wirekit::TearDown();
  return 0;
}
