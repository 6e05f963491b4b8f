// wirekit: the desktop window.
//
// Start-up in order: the user-interface framework with Qt's own texts in
// Chinese (qt_translations.h), the process-wide objects,
// the tear-down routine (run when the process ends normally), the window
// (which raises its created event), then the message loop until the window is
// closed.
//
// A hidden option for the documentation: `--screenshot DIR` shows a sample
// message on every page, saves one PNG per page into DIR, then one of the
// protobuf page with the byte pane shown and a field lit up, then one of a
// message with fixed-width fields and a group decoded with 全部类型 on, then
// one of two gRPC frames (the second no message, the status line saying
// why), one with the text pane shown and one of the 修改值 dialog on a
// value, then two with a .proto loaded and its type chosen in 结构 (the
// sample's, and an order's whose tree shows typed values), and exits. The
// shots leave the remembered choices as they were.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTreeView>
#include <cstdio>
#include <initializer_list>
#include <cstdlib>

#include "app/event_table.h"
#include "app/startup.h"
#include "protobuf/input_box_message.h"
#include "qt/gbk_text.h"
#include "qt/qt_translations.h"
#include "qt/qt_window.h"
#include "qt/schema_strip.h"
#include "qt/tree_view.h"
#include "qt/value_dialog.h"
#include "protoscope/assembler.h"
#include "window/control_names.h"

namespace {

constexpr std::string_view kSampleInput = "0A 0A 08 96 01 12 05 68 65 6C 6C 6F 1A 06 E4 BD A0 E5 A5 BD";
// A message as a schema with a string, a fixed64 timestamp, a nested message of
// two doubles and a float, a sint32, a packed list, a bool and a group writes it.
constexpr std::string_view kEveryWireTypeInput =
    "0A 07 77 69 72 65 6B 69 74 11 C0 03 3C 69 00 00 00 00 1A 17 09 00 00 00 00 00 00 F8 3F 11 00 00 00 00 00 00 02 C0 "
    "1D 00 00 B0 40 20 05 2A 04 01 02 AC 02 30 01 3B 08 96 01 3C";
// A schema of the sample, for the shot of 结构.
constexpr const char* kSampleProto =
    "syntax = \"proto2\";\npackage app;\n"
    "message Reply {\n  message Item { optional int32 id = 1; optional string name = 2; }\n"
    "  optional Item item = 1;\n  optional string greeting = 3;\n}\n";
// An order as its .proto types it: a Chinese string, repeated nested lines
// with sint32 deltas, packed floats, an enum, a fixed64 time, and a field
// the .proto does not declare (99).
constexpr const char* kOrderProto =
    "syntax = \"proto2\";\npackage shop;\n"
    "enum State { NEW = 0; PAID = 1; SHIPPED = 2; }\n"
    "message Line { optional string sku = 1; optional sint32 delta = 2; }\n"
    "message Order {\n  optional uint64 id = 1;\n  optional string buyer = 2;\n  repeated Line lines = 3;\n"
    "  repeated float prices = 4 [packed = true];\n  optional State state = 5;\n  optional fixed64 paid_at = 6;\n}\n";
constexpr std::string_view kOrderInput =
    "08 E9 07 12 06 E5 BC A0 E4 BC 9F 1A 08 0A 04 41 2D 31 37 10 03 1A 07 0A 03 42 2D 33 10 0A "
    "22 08 00 00 9C 41 00 00 88 40 28 02 31 80 AC 3C 69 00 00 00 00 98 06 01";
// Two gRPC frames: the sample, then five bytes that are no message.
constexpr std::string_view kGrpcFramesInput =
    "00 00000014 0A 0A 08 96 01 12 05 68 65 6C 6C 6F 1A 06 E4 BD A0 E5 A5 BD\r\n00 00000005 0A 09 68 69 21";
// The content line "68656C6C6F {value: hello}" of the sample.
constexpr int kShownItem = 6;

// Shows or hides the byte pane, its box checked to match, without
// remembering the choice.
void ShowBytePane(wirekit::QtWindow& window, bool shown) {
  if (auto* box = dynamic_cast<QCheckBox*>(window.ControlWidget(wirekit::kBytePaneBox))) {
    const QSignalBlocker quiet(box);
    box->setChecked(shown);
  }
  window.SetBytePaneShown(shown);
}

void ShowTextPane(wirekit::QtWindow& window, bool shown) {
  if (auto* box = dynamic_cast<QCheckBox*>(window.ControlWidget(wirekit::kTextPaneBox))) {
    const QSignalBlocker quiet(box);
    box->setChecked(shown);
  }
  window.SetTextPaneShown(shown);
}

bool Save(QWidget& window, const QString& dir, const QString& name) {
  QApplication::processEvents();
  const QString path = QDir(dir).filePath(name);
  if (window.grab().save(path)) return true;
  std::fprintf(stderr, "wirekit: cannot write %s\n", qPrintable(path));
  return false;
}

// A message decoded with its .proto loaded and a type chosen in 结构.
struct SchemaShot {
  const char* proto;
  const char* type;
  std::string_view input;
  QString name;
};

// Each shot's .proto loaded, its type chosen and its message decoded; the
// remembered files and type are put back afterwards.
bool SaveSchemaShots(wirekit::QtWindow& window, const QString& dir, std::initializer_list<SchemaShot> shots) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, wirekit::QtWindow::kSettingsOrganisation,
                     wirekit::QtWindow::kSettingsApplication);
  const QStringList keys = {QStringLiteral("schema/files"), QStringLiteral("schema/type")};
  const QVariant files = settings.value(keys[0]), type = settings.value(keys[1]);
  QTemporaryDir folder;
  bool saved = true;
  for (const SchemaShot& shot : shots) {
    QFile proto(folder.filePath(shot.name + QStringLiteral(".proto")));
    if (!proto.open(QIODevice::WriteOnly) || proto.write(shot.proto) < 0) return false;
    proto.close();
    if (!window.schema_strip().Load({QFile::encodeName(proto.fileName()).toStdString()}).empty()) return false;
    window.schema_strip().Choose(shot.type);
    window.SetText(wirekit::kInputBox, shot.input);
    window.RunEvent(wirekit::kDeserialiseButton, wirekit::Event::kClicked);
    window.SelectPage(1);
    saved = Save(window, dir, shot.name) && saved;
  }
  settings.setValue(keys[0], files);
  settings.setValue(keys[1], type);
  return saved;
}

// The sample decoded with 无 chosen in 结构, the first field's header
// current and its popup menu open at it, 读作 open beside it: the menus are
// windows of their own, drawn over the window where they show.
bool SaveReadAsShot(wirekit::QtWindow& window, const QString& dir) {
  auto* types = dynamic_cast<QComboBox*>(window.ControlWidget(wirekit::kSchemaTypeList));
  if (types == nullptr) return false;
  const int chosen_was = types->currentIndex();
  types->setCurrentIndex(0);
  window.SetText(wirekit::kInputBox, kSampleInput);
  window.RunEvent(wirekit::kDeserialiseButton, wirekit::Event::kClicked);
  window.SelectPage(1);
  window.SelectTreeItem(0);
  static constexpr std::string_view kOnHeaders[] = {wirekit::kMenuDeleteField, wirekit::kMenuCopyAsText};
  const std::unique_ptr<QMenu> menu = window.MakeLineMenu(kOnHeaders);
  wirekit::TreeView* tree = window.tree_view();
  const QRect row = tree->visualRect(tree->currentIndex());
  menu->popup(tree->viewport()->mapToGlobal(QPoint(row.left() + 60, row.center().y())));
  QApplication::processEvents();
  QAction* read_as = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->menu() != nullptr) read_as = action;
  }
  if (read_as == nullptr) return false;
  menu->setActiveAction(read_as);
  QMenu* readings = read_as->menu();
  readings->popup(menu->mapToGlobal(menu->actionGeometry(read_as).topRight()));
  QApplication::processEvents();
  QPixmap shot = window.grab();
  {
    QPainter painter(&shot);
    painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    painter.drawPixmap(window.mapFromGlobal(readings->pos()), readings->grab());
  }
  readings->hide();
  menu->hide();
  types->setCurrentIndex(chosen_was);
  const QString path = QDir(dir).filePath(QStringLiteral("wirekit-read-as.png"));
  if (shot.save(path)) return true;
  std::fprintf(stderr, "wirekit: cannot write %s\n", qPrintable(path));
  return false;
}

int SaveScreenshots(wirekit::QtWindow& window, const QString& dir) {
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "wirekit: cannot create %s\n", qPrintable(dir));
    return 1;
  }
  const bool pane_was_shown = window.byte_pane_shown();
  ShowBytePane(window, false);
  window.SetText(wirekit::kInputBox, kSampleInput);
  const int pages = window.tab_bar()->count();
  for (int page = 0; page < pages; ++page) {
    if (page == 1) window.RunEvent(wirekit::kDeserialiseButton, wirekit::Event::kClicked);
    window.SelectPage(page);
    if (!Save(window, dir, QStringLiteral("wirekit-page%1.png").arg(page))) return 1;
  }
  window.SelectPage(1);
  ShowBytePane(window, true);
  window.SelectTreeItem(kShownItem);
  bool saved = Save(window, dir, QStringLiteral("wirekit-byte-pane.png"));
  ShowBytePane(window, false);
  const int full_was = window.GetChoice(wirekit::kFullDecodingBox);
  window.SetChoice(wirekit::kFullDecodingBox, 1);
  window.SetText(wirekit::kInputBox, kEveryWireTypeInput);
  window.RunEvent(wirekit::kDeserialiseButton, wirekit::Event::kClicked);
  window.SelectPage(1);
  saved = Save(window, dir, QStringLiteral("wirekit-full.png")) && saved;
  window.SetChoice(wirekit::kFullDecodingBox, full_was);
  const int form_was = window.GetChoice(wirekit::kInputFormList);
  window.SetText(wirekit::kInputBox, kGrpcFramesInput);
  window.SetChoice(wirekit::kInputFormList, wirekit::kGrpcFramesChoice);
  window.RunEvent(wirekit::kDeserialiseButton, wirekit::Event::kClicked);
  window.SelectPage(1);
  saved = Save(window, dir, QStringLiteral("wirekit-grpc.png")) && saved;
  window.SetChoice(wirekit::kInputFormList, form_was);

  const bool text_was_shown = window.text_pane_shown();
  window.SetText(wirekit::kInputBox, kSampleInput);
  window.RunEvent(wirekit::kDeserialiseButton, wirekit::Event::kClicked);
  ShowTextPane(window, true);
  window.SelectTreeItem(kShownItem);
  saved = Save(window, dir, QStringLiteral("wirekit-text-pane.png")) && saved;
  ShowTextPane(window, text_was_shown);

  // The dialog as the user left it: a quote not closed, and why.
  wirekit::ValueDialog dialog(QString::fromUtf8("修改值"), QStringLiteral("\"hello, world"), &window);
  dialog.set_check([](const QString& text) {
    const auto error = wirekit::Assemble(text.toStdString()).error;
    return error ? QString::fromUtf8("第 %1 个字符：").arg(error->column) +
                       wirekit::GbkToQString(wirekit::AssemblyReasonInChinese(*error))
                 : QString();
  });
  dialog.show();
  dialog.TryAccept();
  saved = Save(dialog, dir, QStringLiteral("wirekit-edit-value.png")) && saved;
  dialog.hide();
  ShowBytePane(window, pane_was_shown);
  saved = SaveReadAsShot(window, dir) && saved;
  saved = SaveSchemaShots(window, dir,
                          {{kSampleProto, "app.Reply", kSampleInput, QStringLiteral("wirekit-schema.png")},
                           {kOrderProto, "shop.Order", kOrderInput, QStringLiteral("wirekit-schema-typed.png")}}) &&
          saved;
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  wirekit::InstallQtTranslations();
  // The desktop entry and the icon the installation adds to the icon theme:
  // a desktop matches the window to its entry (the Wayland app id) by name.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.wirekit.Wirekit"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.wirekit.Wirekit")));
  wirekit::StartUp();
  std::atexit([] { wirekit::TearDown(); });

  wirekit::QtWindow window;
  window.show();

  const QStringList args = QApplication::arguments();
  const qsizetype option = args.indexOf(QStringLiteral("--screenshot"));
  if (option >= 0 && option + 1 < args.size()) return SaveScreenshots(window, args[option + 1]);
  return QApplication::exec();
}
