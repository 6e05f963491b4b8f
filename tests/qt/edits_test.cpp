// Edits in the desktop window: 修改值… from the tree's menu (its dialog
// taking a long value whole), the text pane's 编码, an error that leaves
// everything as it was, and the input box's undo.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "qt/edit_box.h"
#include "qt/tree_item_model.h"
#include "qt/tree_view.h"
#include "qt/value_dialog.h"
#include "tests/qt/started_qt_window.h"
#include "tests/support/gbk_from_utf8.h"
#include "tests/support/tree_item_texts.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

using testing::Gbk;

// 1 { 2: "abc" }  4 { 5: 1 }  3: 150
constexpr std::string_view kHex = "0A 05 12 03 61 62 63 22 02 28 01 18 96 01";

class EditsTest : public testing::StartedQtWindowTest {
 protected:
  void SetUp() override {
    StartedQtWindowTest::SetUp();
    w().SetText(kInputBox, kHex);
    Click(kDeserialiseButton);
  }
  std::vector<Text> Tree() { return testing::TreeItemTexts(w()); }
  QModelIndex IndexOf(int item) { return w().tree_model()->IndexOfId(w().tree_model()->items().IdAt(item)); }
  void Choose(std::string_view caption) {
    w().set_menu_choice(caption);
    w().RunEvent(kTreeView, Event::kRightButtonPressed);
  }
  EditBox* TextBox() { return Widget<EditBox>(kMessageTextBox); }
};

TEST_F(EditsTest, EditValueFillsTheInputBoxAndKeepsTheTreeAsItWas) {
  // A field the user collapsed stays collapsed.
  const int other = Item("22");
  w().tree_view()->collapse(IndexOf(other));
  w().SelectTreeItem(Item("616263"));

  w().set_dialog_answers({Text("\"abcd\"")});
  Choose(kMenuEditValue);
  EXPECT_EQ(w().last_popup_extra(), std::vector<std::string_view>{kMenuEditValue});
  ASSERT_EQ(w().dialogs().size(), 1u);
  EXPECT_EQ(w().dialogs()[0].offered, "\"abc\"");
  EXPECT_EQ(w().GetText(kInputBox), "0A 06 12 04 61 62 63 64 22 02 28 01 18 96 01");
  EXPECT_EQ(Widget<EditBox>(kInputBox)->Text(), QStringLiteral("0A 06 12 04 61 62 63 64 22 02 28 01 18 96 01"));
  EXPECT_EQ(w().TreeItemText(w().TreeCurrentItem()), "61626364 {value: abcd}");
  EXPECT_FALSE(w().tree_view()->isExpanded(IndexOf(Item("22"))));
  EXPECT_TRUE(w().tree_view()->isExpanded(IndexOf(Item("0A"))));

  // Ctrl+Z in the input box brings the bytes before back; 反序列化 shows them.
  auto* box = Widget<EditBox>(kInputBox);
  w().SelectPage(0);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(w().GetText(kInputBox), kHex);
  Click(kDeserialiseButton);
  EXPECT_EQ(w().TreeItemText(Item("61")), "616263 {value: abc}");
}

TEST_F(EditsTest, TheTextPaneEncodesItsTextAndAnErrorChangesNothing) {
  const QRect tree_alone = w().tree_view()->geometry();
  Widget<QCheckBox>(kTextPaneBox)->setChecked(true);
  ASSERT_TRUE(w().text_pane()->isVisible());
  EXPECT_LT(w().tree_view()->width(), tree_alone.width());
  EXPECT_EQ(w().GetText(kMessageTextBox), "1: {\r\n  2: {\"abc\"}\r\n}\r\n4: {\r\n  5: 1\r\n}\r\n3: 150\r\n");

  // An error: the cursor goes to it, the status line says why, nothing else changes.
  const std::vector<Text> before = Tree();
  w().SetText(kMessageTextBox, "1: {\r\n  2: {\"abc\"}\r\n}\r\n4: {\r\n  5: foo\r\n}\r\n");
  Click(kEncodeButton);
  const QTextCursor cursor = TextBox()->textCursor();
  EXPECT_EQ(cursor.blockNumber(), 4);
  EXPECT_EQ(cursor.positionInBlock(), 5);
  EXPECT_EQ(w().GetText(kStatusLabel), Gbk("第 5 行第 6 列：不认识的词“foo”"));
  EXPECT_EQ(w().GetText(kInputBox), kHex);
  EXPECT_EQ(Tree(), before);

  w().SetText(kMessageTextBox, "1: {\r\n  2: {\"abc\"}\r\n}\r\n4: {\r\n  5: 300\r\n}\r\n");
  Click(kEncodeButton);
  EXPECT_EQ(w().GetText(kInputBox), "0A 05 12 03 61 62 63 22 03 28 AC 02");
  EXPECT_EQ(w().TreeItemText(Item("AC 02")), "AC 02{value: 300}");
  // The pane follows the message it now shows.
  EXPECT_EQ(w().GetText(kMessageTextBox), "1: {\r\n  2: {\"abc\"}\r\n}\r\n4: {\r\n  5: 300\r\n}\r\n");

  Widget<QCheckBox>(kTextPaneBox)->setChecked(false);
  EXPECT_FALSE(w().text_pane()->isVisible());
  EXPECT_EQ(w().tree_view()->geometry(), tree_alone);
}

// The dialog's line takes a long value whole: a bytes field of 20000 bytes
// is a token of 40002 characters, past a line's usual limit, where a value
// pasted lost its end and was refused, its closing backtick cut off.
TEST_F(EditsTest, TheDialogTakesALongValueWhole) {
  const QString token = QLatin1Char('`') + QString(40000, QLatin1Char('a')) + QLatin1Char('`');
  ValueDialog dialog(QStringLiteral("修改值"), token);
  auto* line = dialog.findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(dialog.value() == token) << dialog.value().size();
  line->selectAll();
  line->insert(token);  // as a paste does
  EXPECT_TRUE(dialog.value() == token) << dialog.value().size();
}

// A file's message, once edited, lives in the input box: reading it again
// (another form chosen) reads the box, not the file.
TEST_F(EditsTest, AnEditedFileMessageIsReadFromTheInputBoxAfterwards) {
  const auto path = std::filesystem::temp_directory_path() / ("edited_" + std::to_string(::getpid()) + ".bin");
  std::ofstream(path, std::ios::binary) << std::string("\x08\x01", 2);
  w().OpenMessageFile(path.string());
  std::filesystem::remove(path);
  ASSERT_EQ(w().TreeItemText(1), "01{value: 1}");
  w().SelectTreeItem(1);
  w().set_dialog_answers({Text("5")});
  Choose(kMenuEditValue);
  EXPECT_EQ(w().GetText(kInputBox), "08 05");
  w().SetChoice(kInputFormList, 1);  // 自动: decoded again
  EXPECT_EQ(w().TreeItemText(1), "05{value: 5}");
}

}  // namespace
}  // namespace wirekit
