// The desktop window on the offscreen platform: the Window contract, the
// window as its window description builds it, the wiring of every event through the
// widgets, and the commands seen through the widgets.
#include "qt/qt_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <thread>

#include "app/event_table.h"
#include "app/startup.h"
#include "window/control_names.h"
#include "window/window_description.h"
#include "qt/byte_pane.h"
#include "qt/byte_view.h"
#include "qt/tree_item_model.h"
#include "qt/tree_view.h"
#include "qt/wrapped_label.h"
#include "tests/window/window_contract.h"
#include "tests/qt/qt_application.h"
#include "tests/qt/started_qt_window.h"
#include "tests/support/gbk_from_utf8.h"

namespace wirekit {
namespace {

using testing::Gbk;

// Builds a fresh window for the shared WindowContract tests. Remembered choices are cleared first
// so each window starts with all at 0, and StartUp runs before the window exists. Test mode keeps
// message boxes and the popup menu from blocking, since they are modal only outside it. The
// lambdas capture the raw pointer, which stays valid while the returned unique_ptr owns the
// window.
WindowUnderTest MakeQtWindowUnderTest() {
  ForgetRememberedChoices();
  StartUp();
  auto window = std::make_unique<QtWindow>();
  QtWindow* w = window.get();
  w->set_test_mode(true);
  return WindowUnderTest{
      .window = std::move(window),
      .select_item = [w](int index) { w->SelectTreeItem(index); },
      .message_boxes = [w] { return w->message_boxes(); },
      .clipboard = [w] { return w->clipboard(); },
      .current_page = [w] { return w->current_page(); },
  };
}

// Runs every WindowContract test against this window under the instance name Qt.
INSTANTIATE_TEST_SUITE_P(Qt, WindowContract, ::testing::Values(&MakeQtWindowUnderTest));

class QtWindowTest : public testing::StartedQtWindowTest {
 protected:
  // Counts the log entries for this control and event. Tests compare a count before and after one
  // action, so earlier entries do not matter.
  int Count(std::string_view control, Event event) const {
    const auto& log = window_->event_log();
    return static_cast<int>(std::count(log.begin(), log.end(), std::make_pair(std::string(control), event)));
  }
  // The text a control shows on the screen.
  QString Shown(std::string_view name) {
    // Tries each widget kind in turn and returns the Unicode it displays. An unknown kind, or no
    // widget at all, gives an empty string.
    QWidget* widget = w().ControlWidget(name);
    if (auto* e = dynamic_cast<QPlainTextEdit*>(widget)) return e->toPlainText();
    if (auto* e = dynamic_cast<QLineEdit*>(widget)) return e->text();
    if (auto* l = dynamic_cast<QLabel*>(widget)) return l->text();
    if (auto* l = dynamic_cast<WrappedLabel*>(widget)) return l->text();
    if (auto* b = dynamic_cast<QPushButton*>(widget)) return b->text();
    return {};
  }
  // Centre of the row for the item at this position of the item list, in viewport coordinates,
  // where mouse events on the tree are aimed.
  QPoint TreeRowCentre(int index) {
    TreeItemModel* model = w().tree_model();
    return w().tree_view()->visualRect(model->IndexOfId(model->items().IdAt(index))).center();
  }
  void RightPress(QPoint at) { QTest::mousePress(w().tree_view()->viewport(), Qt::RightButton, {}, at); }
};

// Checks the window as its description builds it. Visibility is checked on all three pages, while
// place, name and first text are checked once, on page 0. Places are compared in the tab control's
// coordinates, as the description gives them.
TEST_F(QtWindowTest, IsBuiltFromTheWindowDescription) {
  const WindowDescription& d = MainWindowDescription();
  EXPECT_EQ(w().windowTitle(), QStringLiteral("协议分析工具/进制转换/PB反序列化  ByTarvel"));
  EXPECT_EQ(w().pos(), QPoint(50, 50));
  EXPECT_EQ(w().frameGeometry().size(), QSize(899, 620));

  QWidget* tab_control = w().ControlWidget(d.tab_control_name);
  ASSERT_NE(tab_control, nullptr);
  EXPECT_EQ(tab_control->geometry(), QRect(0, 0, 920, 592));
  QTabBar* tabs = w().tab_bar();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("普通进制转换"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Protobuf反序列化"));
  EXPECT_EQ(tabs->tabText(2), QStringLiteral("rsa加密"));
  EXPECT_EQ(tabs->font().family(), QStringLiteral("SimSun"));
  EXPECT_EQ(tabs->font().pixelSize(), 12);
  EXPECT_FALSE(tabs->font().bold());
  EXPECT_LE(tabs->height(), 24);  // the tree view starts 24 pixels down

  for (int page = 0; page < 3; ++page) {
    w().SelectPage(page);
    for (const ControlDescription& c : d.controls) {
      SCOPED_TRACE(std::string(c.name));
      QWidget* widget = w().ControlWidget(c.name);
      ASSERT_NE(widget, nullptr);
      EXPECT_EQ(widget->isVisible(), c.page == page);
      if (page != 0) continue;
      EXPECT_EQ(widget->objectName().toStdString(), c.name);
      EXPECT_EQ(QRect(widget->mapTo(tab_control, QPoint(0, 0)), widget->size()),
                QRect(c.left, c.top, c.width, c.height));
      if (c.kind == ControlKind::kTreeView) continue;
      // GetText gives the GBK bytes of the described UTF-8 text. The widget itself shows Unicode,
      // with plain newlines where the description has CR LF.
      EXPECT_EQ(w().GetText(c.name), Gbk(c.initial_text_utf8));
      EXPECT_EQ(Shown(c.name), QString::fromUtf8(c.initial_text_utf8.data(), c.initial_text_utf8.size())
                                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
  }
  // The described items first, in order; the window's own entries after a separator.
  QStringList menu;
  const QList<QAction*> actions = w().menu()->actions();
  // Only the first three actions are compared; the separator is checked only when more actions
  // follow.
  for (QAction* action : actions.mid(0, 3)) menu << action->text();
  EXPECT_EQ(menu, (QStringList{QStringLiteral("生成代码"), QStringLiteral("CopyValue"), QStringLiteral("CopyText")}));
  if (actions.size() > 3) {
    EXPECT_TRUE(actions[3]->isSeparator());
  }
}

// At its smallest the window shows every control whole.
TEST_F(QtWindowTest, AtItsMinimumSizeEveryControlShowsWhole) {
  // Qt clamps a resize to the minimum size, so asking for 1 by 1 puts the window at its smallest.
  w().resize(1, 1);
  EXPECT_EQ(w().size(), w().minimumSize());
  EXPECT_LE(w().minimumWidth(), 899);
  const QRect window = w().rect();
  // Both the described controls and the analysis strip's controls must lie wholly inside the
  // window's rectangle.
  for (auto table : {MainWindowDescription().controls, AnalysisControls()}) {
    for (const ControlDescription& c : table) {
      SCOPED_TRACE(std::string(c.name));
      QWidget* widget = w().ControlWidget(c.name);
      EXPECT_TRUE(window.contains(QRect(widget->mapTo(&w(), QPoint(0, 0)), widget->size())));
    }
  }
}

// Every button shows its caption whole inside its frame: one too wide for
// the installed face is condensed (no narrower than 85%), one that fits is
// drawn as it is.
TEST_F(QtWindowTest, EveryButtonShowsItsCaptionWhole) {
  for (auto table : {MainWindowDescription().controls, AnalysisControls()}) {
    for (const ControlDescription& c : table) {
      if (c.kind != ControlKind::kButton) continue;
      SCOPED_TRACE(std::string(c.name));
      auto* button = dynamic_cast<QPushButton*>(w().ControlWidget(c.name));
      ASSERT_NE(button, nullptr);
      // Four pixels go to the frame, so the caption as drawn must fit in the width minus 4.
      const int wide = QFontMetrics(button->font()).horizontalAdvance(button->text());
      EXPECT_LE(wide, button->width() - 4);
      QFont plain = button->font();
      // With AnyStretch the metrics give the caption's uncondensed width, which decides which of
      // the two cases must hold.
      plain.setStretch(QFont::AnyStretch);
      if (QFontMetrics(plain).horizontalAdvance(button->text()) <= button->width() - 4) {
        EXPECT_EQ(button->font().stretch(), QFont::AnyStretch);
      } else {
        EXPECT_GE(button->font().stretch(), 85);
      }
    }
  }
}

// The strip sits between the tab captions and the tree view, so nothing the
// window description places is covered.
TEST_F(QtWindowTest, AnalysisStripFitsAboveTheTree) {
  QWidget* tab_control = w().ControlWidget(MainWindowDescription().tab_control_name);
  const ControlDescription* tree = FindControl(kTreeView);
  w().SelectPage(1);
  // Starts at the tab captions' right edge, so the first strip control must lie right of them.
  int previous_right = w().tab_bar()->geometry().right();
  for (const ControlDescription& c : AnalysisControls()) {
    if (c.name == kStatusLabel) continue;  // over the tree, not in the strip (analysis_strip_test)
    SCOPED_TRACE(std::string(c.name));
    QWidget* widget = w().ControlWidget(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    const QRect place(widget->mapTo(tab_control, QPoint(0, 0)), widget->size());
    EXPECT_EQ(place, QRect(c.left, c.top, c.width, c.height));
    EXPECT_GT(place.left(), previous_right);  // in order, each right of the one before
    // Each strip control must end above the tree's described top and not pass its right edge.
    EXPECT_LE(place.bottom(), tree->top - 1);
    EXPECT_LE(place.right(), tree->left + tree->width - 1);
    previous_right = place.right();
    if (c.kind == ControlKind::kList) {
      auto* list = dynamic_cast<QComboBox*>(widget);
      ASSERT_NE(list, nullptr);
      QStringList entries;
      for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
      const QStringList described =
          c.name == kSchemaTypeList
              ? QStringList{QStringLiteral("无")}  // the loaded schemas' types follow (schema_strip_test)
              : QStringList{QStringLiteral("十六进制"), QStringLiteral("自动"), QStringLiteral("Base64"),
                            QStringLiteral("转义字符串"), QStringLiteral("字节集"), QStringLiteral("gRPC帧")};
      EXPECT_EQ(entries, described);
    }
  }
  w().SelectPage(0);
  // Leaving page 1 hides every strip control again.
  for (const ControlDescription& c : AnalysisControls()) EXPECT_FALSE(w().ControlWidget(c.name)->isVisible());
}

// A mouse click and a combo box index change both reach the window's choices. A QtWindow built
// afterwards reads them back from the settings, as the next run of the program would.
TEST_F(QtWindowTest, ChoicesMadeWithTheMouseAreReadAndRemembered) {
  w().SelectPage(1);
  auto* full = Widget<QCheckBox>(kFullDecodingBox);
  auto* forms = Widget<QComboBox>(kInputFormList);
  ASSERT_TRUE(full && forms);
  QTest::mouseClick(full, Qt::LeftButton);
  forms->setCurrentIndex(2);  // as choosing an entry of the open list does
  EXPECT_EQ(w().GetChoice(kFullDecodingBox), 1);
  EXPECT_EQ(w().GetChoice(kInputFormList), 2);

  window_ = std::make_unique<QtWindow>();  // the next run
  EXPECT_EQ(w().GetChoice(kFullDecodingBox), 1);
  EXPECT_EQ(w().GetChoice(kInputFormList), 2);
  EXPECT_TRUE(Widget<QCheckBox>(kFullDecodingBox)->isChecked());
  // Choices set through the window rather than the widget are remembered too, as the third window
  // shows.
  w().SetChoice(kInputFormList, 4);
  w().SetChoice(kFullDecodingBox, 0);

  window_ = std::make_unique<QtWindow>();
  EXPECT_EQ(w().GetChoice(kFullDecodingBox), 0);
  EXPECT_EQ(w().GetChoice(kInputFormList), 4);
  EXPECT_EQ(Widget<QComboBox>(kInputFormList)->currentText(), QStringLiteral("字节集"));
}

// A stored index past the list's entries and a stored value that is not a number both read back as
// 0.
TEST_F(QtWindowTest, RememberedChoicesOutOfRangeAreForgotten) {
  {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QtWindow::kSettingsOrganisation,
                       QtWindow::kSettingsApplication);
    settings.setValue(QStringLiteral("choices/") + QString::fromUtf8(kInputFormList), 99);
    settings.setValue(QStringLiteral("choices/") + QString::fromUtf8(kFullDecodingBox), QStringLiteral("yes"));
  }
  window_ = std::make_unique<QtWindow>();
  EXPECT_EQ(w().GetChoice(kInputFormList), 0);
  EXPECT_EQ(w().GetChoice(kFullDecodingBox), 0);
}

TEST_F(QtWindowTest, TypedTextTakesTheInputFontSetAtCreation) {
  auto* input = Widget<QPlainTextEdit>(kInputBox);
  ASSERT_NE(input, nullptr);
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("ab"));
  // The format of the first fragment of the first block is the one the typed characters received.
  const QTextCharFormat typed = input->document()->begin().begin().fragment().charFormat();
  EXPECT_EQ(typed.fontFamilies().toStringList(), QStringList{QStringLiteral("宋体")});
  EXPECT_EQ(typed.fontPointSize(), 9);
  EXPECT_FALSE(typed.font().bold() || typed.fontItalic() || typed.fontUnderline() || typed.fontStrikeOut());
  EXPECT_FALSE(typed.hasProperty(QTextFormat::ForegroundBrush));  // the default text colour
  EXPECT_EQ(typed.baselineOffset(), 0);
}

TEST_F(QtWindowTest, UserEditsReadBackAsGbkWithCrLf) {
  auto* input = Widget<QPlainTextEdit>(kInputBox);
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("ab"));
  QTest::keyClick(input, Qt::Key_Return);
  input->insertPlainText(QStringLiteral("中"));  // as an input method would
  // The Return key reads back as CR LF, and the inserted character as its GBK bytes.
  EXPECT_EQ(w().GetText(kInputBox), "ab\r\n" + Gbk("中"));

  // Bytes that are no GBK text read back as set until the user changes them.
  const Text raw = "\xFF\x80 ok";
  // Right after SetText, GetText returns the bytes set. Once the user edits, the text is read from
  // the widget, where each byte that was no GBK text has become U+FFFD.
  w().SetText(kOutputBox, raw);
  EXPECT_EQ(w().GetText(kOutputBox), raw);
  auto* output = Widget<QPlainTextEdit>(kOutputBox);
  output->moveCursor(QTextCursor::End);
  output->insertPlainText(QStringLiteral("!"));
  EXPECT_EQ(w().GetText(kOutputBox), Gbk("\uFFFD\uFFFD ok!"));
}

TEST_F(QtWindowTest, TextChangedFiresOncePerEditAndOncePerPaste) {
  auto* input = Widget<QPlainTextEdit>(kInputBox);
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("abc"));
  // Each typed key gives exactly one text change and one key release.
  EXPECT_EQ(Count(kInputBox, Event::kTextChanged), 3);
  EXPECT_EQ(Count(kInputBox, Event::kKeyReleased), 3);

  // Pasting two 100000-character lines joined by CR LF fires a single text change. The length is 3
  // typed + 100000 + 2 for the CR LF + 100000.
  w().SetClipboard(Text(100000, '7') + "\r\n" + Text(100000, '8'));
  input->paste();
  EXPECT_EQ(Count(kInputBox, Event::kTextChanged), 4);
  EXPECT_EQ(w().GetText(kInputBox).size(), 3u + 200002u);
}

// Drives every row of the event table through real widget input and expects exactly one matching
// log entry each time.
TEST_F(QtWindowTest, EveryEventRowIsRaisedByItsWidget) {
  w().SetText(kInputBox, "08 96 01");
  w().RunEvent(kDeserialiseButton, Event::kClicked);  // gives the tree an item to click
  ASSERT_GT(w().TreeItemCount(), 0);
  // Lets events queued by the decode run before any count is taken.
  QCoreApplication::processEvents();
  for (const EventRow& row : EventTable()) {
    SCOPED_TRACE(std::string(row.control));
    const int before = Count(row.control, row.event);
    QWidget* widget = w().ControlWidget(row.control);
    switch (row.event) {
      case Event::kCreated:
        // Raised while the window is built, before the log is switched on;
        // TypedTextTakesTheInputFontSetAtCreation checks its effect.
        EXPECT_EQ(row.control, kMainWindow);
        continue;
      case Event::kClicked:
        // A button takes a click only on its own page, where it is visible.
        w().SelectPage(FindControl(row.control)->page);
        ASSERT_NE(dynamic_cast<QPushButton*>(widget), nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        break;
      case Event::kTextChanged:
      case Event::kKeyReleased:
        w().SelectPage(FindControl(row.control)->page);
        widget->setFocus();
        // A space both changes the text and releases a key, so one keystroke serves both event
        // kinds.
        QTest::keyClick(widget, Qt::Key_Space);
        break;
      case Event::kDoubleClicked:
        w().SelectPage(1);
        QTest::mouseDClick(w().tree_view()->viewport(), Qt::LeftButton, {}, TreeRowCentre(0));
        break;
      case Event::kRightButtonPressed:
        w().SelectPage(1);
        RightPress(TreeRowCentre(0));
        break;
      case Event::kSelected: {
        // Edit items are not among the menu's fixed actions. They are shown through PopupMenuWith
        // with the choice preset, and the choice is cleared afterwards so later popups choose
        // nothing.
        const auto edits = EditMenuItems();
        if (std::find(edits.begin(), edits.end(), row.control) != edits.end()) {
          // The edit items are added to the menu on the lines they apply to.
          w().set_menu_choice(row.control);
          w().PopupMenuWith(std::span(&row.control, 1));
          w().set_menu_choice({});
          break;
        }
        const auto actions = w().menu()->actions();
        // Every other menu row is matched by action text against the row's control name and
        // triggered directly.
        auto it = std::find_if(actions.begin(), actions.end(), [&](QAction* a) {
          return a->text().toStdString() == row.control;
        });
        ASSERT_NE(it, actions.end());
        (*it)->trigger();
        break;
      }
    }
    // Runs queued events so that work raised after the input is logged before the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(Count(row.control, row.event), before + 1);
  }
}

TEST_F(QtWindowTest, RightPressSelectsTheItemBeforeThePopupAndTheChoiceRunsAfter) {
  // Two hand-made items, a header and its length line. The header is expanded so the length line
  // has a row to press.
  const int a = w().TreeAddItem(-1, "0A [1, Length_delimited(2)]", 1, false, 0);
  const int length = w().TreeAddItem(a, "03 {length: 3}", 2, false, 0);
  w().TreeExpand(a);
  w().SelectPage(1);
  w().set_menu_choice("CopyText");

  RightPress(TreeRowCentre(length));
  EXPECT_EQ(w().TreeCurrentItem(), length);
  EXPECT_EQ(Count(kTreeView, Event::kRightButtonPressed), 1);
  ASSERT_NE(FindCommand(kTreeView, Event::kRightButtonPressed), nullptr);
  EXPECT_EQ(w().popup_count(), 1);
  // The choice runs once the right-button command has ended, not inside it.
  const std::vector<std::pair<std::string, Event>> tail(w().event_log().end() - 2, w().event_log().end());
  EXPECT_EQ(tail, (std::vector<std::pair<std::string, Event>>{{std::string(kTreeView), Event::kRightButtonPressed},
                                                              {"CopyText", Event::kSelected}}));
  ASSERT_NE(FindCommand(kMenuCopyText, Event::kSelected), nullptr);
  EXPECT_EQ(w().clipboard(), Text("03 {length: 3}"));

  // A press beside the items keeps the current item.
  RightPress(QPoint(5, w().tree_view()->viewport()->height() - 5));
  EXPECT_EQ(w().TreeCurrentItem(), length);
  // A press that hits no item still opens the popup, now the second one.
  EXPECT_EQ(w().popup_count(), 2);
}

TEST_F(QtWindowTest, DeserialiseFillsAndExpandsTheTreeAndShowsItsPage) {
  ASSERT_NE(FindCommand(kDeserialiseButton, Event::kClicked), nullptr);
  // The model tester checks every change the decode makes to the model and stops the test at the
  // first inconsistency.
  QAbstractItemModelTester tester(w().tree_model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  w().SetText(kInputBox, "08 96 01");
  Click(kDeserialiseButton);
  EXPECT_EQ(w().current_page(), 1);
  EXPECT_TRUE(w().tree_view()->isVisible());
  const QAbstractItemModel* model = w().tree_view()->model();
  ASSERT_EQ(model->rowCount(), 1);
  const QModelIndex header = model->index(0, 0);
  EXPECT_EQ(header.data().toString(), QStringLiteral("08[1, Varint(0)]"));
  EXPECT_TRUE(w().tree_view()->isExpanded(header));
  ASSERT_EQ(model->rowCount(header), 1);
  const QModelIndex value = model->index(0, 0, header);
  EXPECT_EQ(value.data().toString(), QStringLiteral("96 01{value: 150}"));
  EXPECT_TRUE(value.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(value.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

  // Double-clicking the value line of a nested message shows its path.
  ASSERT_NE(FindCommand(kTreeView, Event::kDoubleClicked), nullptr);
  w().SetText(kInputBox, "0A 03 08 96 01");
  Click(kDeserialiseButton);
  // The nested message gives four items: outer header, length line, inner header and inner value.
  // The first three hold children and must be expanded.
  ASSERT_EQ(w().TreeItemCount(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w().tree_view()->isExpanded(w().tree_model()->IndexOfId(i))) << i;
  QTest::mouseDClick(w().tree_view()->viewport(), Qt::LeftButton, {}, TreeRowCentre(3));
  EXPECT_EQ(w().TreeCurrentItem(), 3);
  ASSERT_EQ(w().message_boxes().size(), 1u);
  EXPECT_EQ(w().message_boxes()[0], std::make_pair(Text("0A.08"), Gbk("提示:此路径无法显示数组的索引")));
}

// Conversion buttons through the widgets: the input box's Unicode reaches the
// command as GBK and the command's GBK shows as Unicode in the output box.
TEST_F(QtWindowTest, ConversionButtonsWriteTheOutputBox) {
  struct Case {
    std::string_view button;
    QString input;
    QString output;
  };
  const Case cases[] = {
      {kBytesToHexButton, QStringLiteral("{0,15,16,255}"), QStringLiteral("000F10FF")},
      {kHexToBytesButton, QStringLiteral("414243"), QStringLiteral("{65,66,67}")},
      {kHexToTextButton, QStringLiteral("D6D0CEC4"), QStringLiteral("中文")},
      {kTextToBytesButton, QStringLiteral("中"), QStringLiteral("{214,208}")},
      {kBytesToTextButton, QStringLiteral("{214,208,206,196}"), QStringLiteral("中文")},
  };
  auto* input = Widget<QPlainTextEdit>(kInputBox);
  // Each case puts Unicode into the input box, clicks, and compares what the output box shows.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button));
    ASSERT_NE(FindCommand(c.button, Event::kClicked), nullptr);
    input->setPlainText(c.input);
    Click(c.button);
    EXPECT_EQ(Shown(kOutputBox), c.output);
  }
}

TEST_F(QtWindowTest, StatisticsFollowTheTyping) {
  ASSERT_NE(FindCommand(kInputBox, Event::kTextChanged), nullptr);
  auto* input = Widget<QPlainTextEdit>(kInputBox);
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("abc"));
  EXPECT_EQ(Shown(kTextLengthLabel), QStringLiteral("文本长度：3"));
  // These are the md5 of the three typed bytes and the label for md5 applied twice. The byte
  // length label is not filled by typing and keeps its caption alone.
  EXPECT_EQ(Shown(kMd5Label), QStringLiteral("md5：900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(Shown(kSecondMd5Label), QStringLiteral("2次md5：e51b3151c991e05ef29db5cd7f31c7dc"));
  EXPECT_EQ(Shown(kByteLengthLabel), QStringLiteral("字节长度："));
}

// Takes every described control's text before and after both clicks. Neither click may change a
// text, the page, or show a message box.
TEST_F(QtWindowTest, Rsa1AndRsa2ChangeNothing) {
  w().SetText(kRsaContentBox, "text");
  std::vector<Text> before;
  for (const ControlDescription& c : MainWindowDescription().controls) before.push_back(w().GetText(c.name));
  w().SelectPage(2);
  Click(kRsa1Button);
  Click(kRsa2Button);
  std::vector<Text> after;
  for (const ControlDescription& c : MainWindowDescription().controls) after.push_back(w().GetText(c.name));
  EXPECT_EQ(after, before);
  EXPECT_EQ(w().current_page(), 2);
  EXPECT_TRUE(w().message_boxes().empty());
}

// Two calls within one interval make one pass. A call after sleeping past the interval makes the
// second. The first pass also brings the view's model up to date with items added directly.
TEST_F(QtWindowTest, PendingMessagesRunAtMostOncePerInterval) {
  w().TreeAddItem(-1, "a", 1, false, 0);
  w().ProcessPendingMessages();
  w().ProcessPendingMessages();
  EXPECT_EQ(w().pending_message_passes(), 1);
  EXPECT_EQ(w().tree_view()->model()->rowCount(), 1);  // the view caught up with the items
  // The 5 ms margin puts the next call past the interval.
  std::this_thread::sleep_for(QtWindow::kPendingMessagesInterval + std::chrono::milliseconds(5));
  w().ProcessPendingMessages();
  EXPECT_EQ(w().pending_message_passes(), 2);
}

// A script looping forever runs in a worker until its time limit. Meanwhile a timer asks the
// output box to repaint every 50 ms. At least five paints must arrive, so the event loop keeps
// running during the script. The timed-out script leaves the output box empty.
TEST_F(QtWindowTest, TheWindowKeepsPaintingWhileAScriptRuns) {
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  QWidget* output = Widget<QPlainTextEdit>(kOutputBox)->viewport();
  output->installEventFilter(&counter);
  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, [output] { output->update(); });
  repaint.start(50);
  // Runs in the script worker until its time limit.
  w().SetText(kInputBox, "[(function () { while (true) {} })()]");
  // Paints already due are handled before counting starts.
  QApplication::processEvents();
  counter.paints = 0;
  w().RunEvent(kJsonListButton, Event::kClicked);
  EXPECT_GE(counter.paints, 5);
  EXPECT_EQ(w().GetText(kOutputBox), "");
}

// Outside test mode the box and the popup run their own event loops. The zero-delay timers fire
// inside those loops, so they can read and close what is showing.
TEST_F(QtWindowTest, MessageBoxesAndThePopupMenuAreModalOutsideTestMode) {
  w().set_test_mode(false);
  QString seen_text, seen_title;
  QTimer::singleShot(0, [&] {
    auto* box = dynamic_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen_text = box->text();
    seen_title = box->windowTitle();
    box->accept();
  });
  w().MessageBox(Gbk("路径\r\n0A.08"), Gbk("提示"));
  // The CR LF of the GBK text reaches the box as a plain newline.
  EXPECT_EQ(seen_text, QStringLiteral("路径\n0A.08"));
  EXPECT_EQ(seen_title, QStringLiteral("提示"));

  QTimer::singleShot(0, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  w().PopupMenu();
  EXPECT_EQ(w().popup_count(), 1);
}

// Expansions made inside one command reach the view together when the command ends. Each case
// rebuilds the same seven items and compares every id's expanded state afterwards.
TEST_F(QtWindowTest, ExpansionsOfACommandAreAppliedTogetherWhenItEnds) {
  QAbstractItemModelTester tester(w().tree_model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  // a (b (c), d), e (f), g: which items a command expands, and which the view
  // shows expanded afterwards.
  const struct {
    std::vector<int> expand;
    std::vector<bool> expanded;
  } cases[] = {
      {{0, 1, 5}, {true, true, false, false, false, true, false}},   // every item with children
      {{5, 1, 0, 1}, {true, true, false, false, false, true, false}},  // in another order, twice
      {{1}, {false, true, false, false, false, false, false}},        // some: a hidden one too
      {{0, 1, 5, 6}, {true, true, false, false, false, true, true}},  // and a leaf, as the view keeps it
  };
  for (const auto& c : cases) {
    // RunAsCommand runs the lambda as a command, so the expansions it asks for are applied at its
    // end.
    w().RunAsCommand([&c](Window& window) {
      window.TreeClear();
      const int a = window.TreeAddItem(-1, "a", 1, false, 0);
      const int b = window.TreeAddItem(a, "b", 1, false, 0);
      window.TreeAddItem(b, "c", 3, false, 0);
      window.TreeAddItem(a, "d", 3, false, 0);
      const int e = window.TreeAddItem(-1, "e", 1, false, 0);
      window.TreeAddItem(e, "f", 3, false, 0);
      window.TreeAddItem(-1, "g", 3, false, 0);
      for (int item : c.expand) window.TreeExpand(item);
      EXPECT_EQ(window.TreeItemCount(), 7);
    });
    std::vector<bool> expanded;
    // The view's state is read per model id only after the command has returned.
    for (int id = 0; id < 7; ++id) expanded.push_back(w().tree_view()->isExpanded(w().tree_model()->IndexOfId(id)));
    EXPECT_EQ(expanded, c.expanded) << ::testing::PrintToString(c.expand);
  }
}

// Each of the 50000 fields gives three items, a header with a length line under it and a value
// line under that: 150000 in all.
TEST_F(QtWindowTest, ALargeTreeLoadsExpandedWithTheDecodersShape) {
  // Header, length line, then value lines: the shape of a decoded message.
  constexpr int kFields = 50000;
  for (int f = 0; f < kFields; ++f) {
    const int header = w().TreeAddItem(-1, "0A [1, Length_delimited(2)]", 1, false, 0);
    const int length = w().TreeAddItem(header, "02 {length: 2}", 2, false, 0);
    w().TreeAddItem(length, "08 01", 3, true, 1);
  }
  ASSERT_EQ(w().TreeItemCount(), 3 * kFields);
  // Expands every item that has children, one call each.
  for (int i = 0; i < w().TreeItemCount(); ++i) {
    if (w().TreeHasChildren(i)) w().TreeExpand(i);
  }
  // Only the 50000 headers are top-level rows.
  EXPECT_EQ(w().tree_view()->model()->rowCount(), kFields);
  // Id 3 * kFields - 2 is the last length line. It must be expanded for the final value line to
  // show.
  EXPECT_TRUE(w().tree_view()->isExpanded(w().tree_model()->IndexOfId(3 * kFields - 2)));
  w().tree_view()->scrollToBottom();
  // After scrolling to the bottom, the very last item must still be selectable at this size.
  w().SelectTreeItem(3 * kFields - 1);
  EXPECT_EQ(w().TreeCurrentItem(), 3 * kFields - 1);
  EXPECT_EQ(w().TreeParent(3 * kFields - 1), 3 * kFields - 2);
}

// --- The byte pane ------------------------------------------------------------

// 0A 0A (08 96 01, 12 05 "hello"), 1A 06 "你好": items 0-9 are
//   0 0A header [0,12)   1 length [1,2)   2 08 header [2,5)   3 96 01 [3,5)
//   4 12 header [5,12)   5 length [6,7)   6 "hello" [7,12)
//   7 1A header [12,20)  8 length [13,14) 9 "你好" [14,20)
constexpr std::string_view kSampleMessage = "0A 0A 08 96 01 12 05 68 65 6C 6C 6F 1A 06 E4 BD A0 E5 A5 BD";

// Fixture for the byte pane beside the tree on page 1. Place gives a widget's rectangle in the tab
// control's coordinates, to compare with the tree's described rectangle.
class BytePaneInWindow : public QtWindowTest {
 protected:
  void DeserialiseSample() {
    w().SetText(kInputBox, kSampleMessage);
    w().RunEvent(kDeserialiseButton, Event::kClicked);
  }
  BytePane& pane() { return *w().byte_pane(); }
  QRect Place(QWidget* widget) {
    return QRect(widget->mapTo(w().ControlWidget(MainWindowDescription().tab_control_name), QPoint(0, 0)),
                 widget->size());
  }
  QRect DescribedTree() {
    const ControlDescription* tree = FindControl(kTreeView);
    return QRect(tree->left, tree->top, tree->width, tree->height);
  }
};

// With the pane hidden, the tree fills its described rectangle. With it shown, tree and pane split
// that rectangle without overlap: the tree keeps the left edge and the pane takes the right.
TEST_F(BytePaneInWindow, HiddenThePageIsAsDescribedShownTreeAndPaneShareTheTreesPlace) {
  w().SelectPage(1);
  EXPECT_FALSE(pane().isVisible());
  EXPECT_EQ(Place(w().tree_view()), DescribedTree());

  QTest::mouseClick(Widget<QCheckBox>(kBytePaneBox), Qt::LeftButton);
  ASSERT_TRUE(w().byte_pane_shown());
  EXPECT_TRUE(pane().isVisible());
  const QRect tree = Place(w().tree_view());
  const QRect bytes = Place(&pane());
  EXPECT_TRUE(DescribedTree().contains(tree));
  EXPECT_TRUE(DescribedTree().contains(bytes));
  EXPECT_FALSE(tree.intersects(bytes));
  EXPECT_EQ(tree.left(), DescribedTree().left());
  EXPECT_EQ(bytes.right(), DescribedTree().right());
  // A whole row of the hex view fits.
  EXPECT_GE(pane().byte_view()->width(), pane().byte_view()->sizeHint().width());

  // Remembered for the next window.
  window_ = std::make_unique<QtWindow>();
  // A widget counts as visible only once its top-level window is shown, so the new window is shown
  // before the pane is checked.
  window_->show();
  w().SelectPage(1);
  EXPECT_TRUE(w().byte_pane_shown());
  EXPECT_TRUE(pane().isVisible());
  w().SetChoice(kBytePaneBox, 0);
  EXPECT_FALSE(pane().isVisible());
  EXPECT_EQ(Place(w().tree_view()), DescribedTree());
}

TEST_F(BytePaneInWindow, SelectingAnItemLightsItsFieldAndListsItsReadings) {
  w().SetChoice(kBytePaneBox, 1);
  DeserialiseSample();
  ByteView* view = pane().byte_view();
  EXPECT_EQ(view->bytes().size(), 20u);

  w().SelectTreeItem(3);  // 96 01{value: 150}
  ASSERT_TRUE(view->has_field());
  // The four offsets bound the key, the length bytes and the value. Here the key is 2..3, there
  // are no length bytes for a varint (3..3), and the value is 3..5, as in the table above.
  EXPECT_EQ(view->field(), (FieldBytes{2, 3, 3, 5}));
  ASSERT_EQ(pane().ReadingCount(), 2);
  EXPECT_EQ(pane().ReadingName(0), Gbk("无符号64位"));
  EXPECT_EQ(pane().ReadingShown(1), "75");

  // The keyboard moves the selection, and the pane follows.
  w().tree_view()->setFocus();
  QTest::keyClick(w().tree_view(), Qt::Key_Down);
  // The Down key moves from item 3 to item 4, the 12 header, whose field spans bytes 5 to 12.
  EXPECT_EQ(w().TreeCurrentItem(), 4);
  EXPECT_EQ(view->field(), (FieldBytes{5, 6, 7, 12}));
  EXPECT_EQ(pane().ReadingCount(), 0);  // a header has no readings

  w().SelectTreeItem(9);
  EXPECT_EQ(view->field(), (FieldBytes{12, 13, 14, 20}));
  ASSERT_GE(pane().ReadingCount(), 1);
  EXPECT_EQ(pane().ReadingName(0), Gbk("UTF-8文本"));
  pane().CopyReading(0);  // through the window's clipboard
  EXPECT_EQ(w().clipboard(), Gbk("你好"));

  // A new decode forgets the selection.
  DeserialiseSample();
  // After the new decode no field is lit and no readings are listed.
  EXPECT_FALSE(view->has_field());
  EXPECT_EQ(pane().ReadingCount(), 0);

  // A byte array that is not a message: the pane says why as the status line would.
  w().SetText(kInputBox, "0A 03 07 01 02");
  w().RunEvent(kDeserialiseButton, Event::kClicked);
  w().SelectTreeItem(2);  // 070102 {value: \x07\x01\x02}
  EXPECT_EQ(pane().note(), Gbk("不是消息：不支持的线类型 7，在第 2 字节"));
  ASSERT_EQ(pane().ReadingCount(), 2);
  EXPECT_EQ(pane().ReadingName(1), Gbk("打包变长整数"));
}

TEST_F(BytePaneInWindow, ClickingAByteSelectsTheDeepestItemHoldingItAndExpandsItsAncestors) {
  w().SetChoice(kBytePaneBox, 1);
  DeserialiseSample();
  w().tree_view()->collapseAll();
  ByteView* view = pane().byte_view();
  TreeItemModel* model = w().tree_model();
  // Maps an item's list position to its model index through its id, the key the view uses.
  auto expanded = [&](int item) { return w().tree_view()->isExpanded(model->IndexOfId(model->items().IdAt(item))); };

  struct Row {
    std::int64_t offset;
    int item;
  } rows[] = {{4, 3}, {1, 1}, {0, 0}, {9, 6}, {6, 5}, {12, 7}, {19, 9}};
  for (const Row& row : rows) {
    // Clicks at the centre of the byte's hex cell.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->HexCell(row.offset).center());
    EXPECT_EQ(w().TreeCurrentItem(), row.item) << "byte " << row.offset;
    for (int up = w().TreeParent(row.item); up != -1; up = w().TreeParent(up)) {
      EXPECT_TRUE(expanded(up)) << "byte " << row.offset << ", ancestor " << up;
    }
  }
  // The last click, on byte 19, leaves item 9's field lit.
  EXPECT_EQ(view->field(), (FieldBytes{12, 13, 14, 20}));
}

// Growing the window by 300 by 200 adds all 200 to both heights. Only the widths' total is fixed,
// which must grow by exactly 300 without overlap.
TEST_F(BytePaneInWindow, AnEnlargedWindowGivesTheTreeAndThePaneTheRoom) {
  w().SetChoice(kBytePaneBox, 1);
  w().SelectPage(1);
  const QRect tree_before = Place(w().tree_view());
  const QRect pane_before = Place(&pane());
  w().resize(w().size() + QSize(300, 200));
  const QRect tree = Place(w().tree_view());
  const QRect bytes = Place(&pane());
  EXPECT_EQ(tree.height(), tree_before.height() + 200);
  EXPECT_EQ(bytes.height(), pane_before.height() + 200);
  EXPECT_EQ(tree.width() + bytes.width(), tree_before.width() + pane_before.width() + 300);
  EXPECT_FALSE(tree.intersects(bytes));
}

}  // namespace
}  // namespace wirekit
