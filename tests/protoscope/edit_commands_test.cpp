// The edits of the current message through the in-memory window: 修改值…,
// 删除字段, 复制为文本 and the text pane's 编码, each ending in the input box
// (in the chosen form, one undo step) and a tree decoded again.
#include "protoscope/edit_commands.h"

#include <gtest/gtest.h>

#include "protobuf/input_box_message.h"
#include "protobuf/protobuf_commands.h"
#include "protobuf/tree_presentation.h"
#include "tests/support/gbk_from_utf8.h"
#include "tests/support/started_window.h"
#include "tests/support/tree_item_texts.h"

namespace wirekit {
namespace {

using testing::Gbk;

// 1 { 2: "abc" }  3: 150
constexpr std::string_view kHex = "0A 05 12 03 61 62 63 18 96 01";

class EditCommands : public testing::StartedWindowTest {
 protected:
  void SetUp() override {
    StartedWindowTest::SetUp();
    window_.SetText(kInputBox, kHex);
    ASSERT_TRUE(Click(kDeserialiseButton));
  }
  // The first item whose text starts with `prefix`.
  int Item(std::string_view prefix) {
    for (int i = 0; i < window_.TreeItemCount(); ++i) {
      if (window_.TreeItemText(i).starts_with(prefix)) return i;
    }
    ADD_FAILURE() << "no item " << prefix;
    return -1;
  }
  std::vector<Text> Tree() { return testing::TreeItemTexts(window_); }
};

TEST_F(EditCommands, EditValueRewritesLengthsFillsTheInputBoxAndSelectsTheItem) {
  const int abc = Item("616263");
  window_.SetCurrentItem(abc);
  ASSERT_TRUE(Dispatch(window_, kTreeView, Event::kRightButtonPressed));
  EXPECT_EQ(window_.popup_extra_items(), std::vector<std::string>{std::string(kMenuEditValue)});

  window_.set_dialog_answers({"\"abcd\""});
  ASSERT_TRUE(Click(kMenuEditValue));
  ASSERT_EQ(window_.dialogs().size(), 1u);
  EXPECT_EQ(window_.dialogs()[0].offered, "\"abc\"");
  EXPECT_EQ(window_.GetText(kInputBox), "0A 06 12 04 61 62 63 64 18 96 01");
  EXPECT_EQ(window_.TreeCurrentItem(), abc);
  EXPECT_TRUE(window_.TreeItemText(abc).starts_with("61626364"));
  EXPECT_EQ(window_.message().source(), CurrentMessage::Source::kInputBox);

  // The input box's undo brings the old bytes back; 反序列化 shows them.
  ASSERT_TRUE(window_.Undo(kInputBox));
  ASSERT_TRUE(Click(kDeserialiseButton));
  EXPECT_EQ(window_.GetText(kInputBox), kHex);
  EXPECT_TRUE(window_.TreeItemText(abc).starts_with("616263 "));
}

TEST_F(EditCommands, ATokenThatDoesNotFitIsRefusedInTheDialogAndNothingChanges) {
  const std::vector<Text> before = Tree();
  window_.SetCurrentItem(Item("96 01"));
  // Unclosed quote; a double for a varint field; then the user cancels.
  window_.set_dialog_answers({"\"ab", "1.5"});
  ASSERT_TRUE(Click(kMenuEditValue));
  ASSERT_EQ(window_.dialogs().size(), 1u);
  EXPECT_EQ(window_.dialogs()[0].offered, "150");
  ASSERT_EQ(window_.dialogs()[0].errors.size(), 2u);
  EXPECT_EQ(window_.dialogs()[0].errors[0], Gbk("第 1 个字符：字符串没有闭合"));
  EXPECT_TRUE(window_.dialogs()[0].errors[1].starts_with(Gbk("变长整数字段"))) << window_.dialogs()[0].errors[1];
  EXPECT_EQ(window_.GetText(kInputBox), kHex);
  EXPECT_EQ(Tree(), before);
}

// The new bytes go into the input box in the chosen form, and decode from it.
TEST_F(EditCommands, TheInputBoxGetsTheBytesInTheChosenForm) {
  const struct {
    int choice;
    std::string_view text;
  } cases[] = {{1, "08 07"}, {2, "CAc="}, {3, "\\010\\007"}, {4, "{8,7}"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    window_.SetChoice(kInputFormList, 0);
    window_.SetText(kInputBox, "08 01");
    ASSERT_TRUE(Click(kDeserialiseButton));
    window_.SetChoice(kInputFormList, c.choice);
    window_.SetCurrentItem(1);
    window_.set_dialog_answers({"7"});
    ASSERT_TRUE(Click(kMenuEditValue));
    EXPECT_EQ(window_.GetText(kInputBox), c.text);
    ASSERT_TRUE(Click(kDeserialiseButton));
    EXPECT_EQ(window_.TreeItemText(1), "07{value: 7}");
  }
}

// Hex the user laid out keeps its lines and case where the bytes stayed.
TEST_F(EditCommands, AnEditKeepsTheLayoutOfTheUsersHex) {
  window_.SetText(kInputBox, "0a 05 12 03\r\n61 62 63\r\n18 96 01");
  ASSERT_TRUE(Click(kDeserialiseButton));
  window_.SetCurrentItem(Item("96 01"));
  window_.set_dialog_answers({"151"});
  ASSERT_TRUE(Click(kMenuEditValue));
  EXPECT_EQ(window_.GetText(kInputBox), "0a 05 12 03\r\n61 62 63\r\n18 97 01");
  ASSERT_TRUE(window_.Undo(kInputBox));
  EXPECT_EQ(window_.GetText(kInputBox), "0a 05 12 03\r\n61 62 63\r\n18 96 01");
}

TEST_F(EditCommands, DeleteAndCopyAsTextOnAHeader) {
  window_.SetCurrentItem(Item("0A"));
  ASSERT_TRUE(Dispatch(window_, kTreeView, Event::kRightButtonPressed));
  EXPECT_EQ(window_.popup_extra_items(),
            (std::vector<std::string>{std::string(kMenuDeleteField), std::string(kMenuCopyAsText)}));
  ASSERT_TRUE(Click(kMenuCopyAsText));
  EXPECT_EQ(window_.clipboard(), "1: {\r\n  2: {\"abc\"}\r\n}\r\n");

  window_.SetCurrentItem(Item("12"));
  ASSERT_TRUE(Click(kMenuDeleteField));
  EXPECT_EQ(window_.GetText(kInputBox), "0A 00 18 96 01");
  window_.SetCurrentItem(Item("18"));
  ASSERT_TRUE(Click(kMenuDeleteField));
  EXPECT_EQ(window_.GetText(kInputBox), "0A 00");
  // The last field gone: no message is left, and the tree shows none.
  window_.SetCurrentItem(Item("0A"));
  ASSERT_TRUE(Click(kMenuDeleteField));
  EXPECT_EQ(window_.GetText(kInputBox), "");
  EXPECT_EQ(Tree(), std::vector<Text>{});
  EXPECT_EQ(window_.message().bytes().size(), 0u);
  ShowMessageText(window_);
  EXPECT_EQ(window_.GetText(kMessageTextBox), "");
}

TEST_F(EditCommands, TheTextPaneEncodesOrSaysWhereItsTextIsWrong) {
  ShowMessageText(window_);
  EXPECT_EQ(window_.GetText(kMessageTextBox), "1: {\r\n  2: {\"abc\"}\r\n}\r\n3: 150\r\n");

  const std::vector<Text> before = Tree();
  window_.SetText(kMessageTextBox, "1: {\r\n  2: {\"abc}\r\n3: 150\r\n");
  ASSERT_TRUE(Click(kEncodeButton));
  EXPECT_EQ(window_.cursor(kMessageTextBox), (std::pair{2, 7}));
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("第 2 行第 7 列：字符串没有闭合"));
  EXPECT_EQ(window_.GetText(kInputBox), kHex);
  EXPECT_EQ(Tree(), before);

  window_.SetText(kMessageTextBox, "1: {\r\n  2: {\"\xD6\xD0\"}\r\n}\r\n3: 150\r\n");  // 中
  ASSERT_TRUE(Click(kEncodeButton));
  EXPECT_EQ(window_.GetText(kInputBox), "0A 05 12 03 E4 B8 AD 18 96 01");
  EXPECT_EQ(window_.GetText(kStatusLabel), "");
  EXPECT_EQ(window_.TreeItemCount(), static_cast<int>(before.size()));
}

// With gRPC帧 chosen the box is read as frames: 编码 writes the message as
// one frame, which 反序列化 reads back as the same tree, and the pane keeps
// the user's text (no message is current after frames).
TEST_F(EditCommands, TheTextPaneEncodesIntoAGrpcFrameWhenFramesAreChosen) {
  window_.SetChoice(kInputFormList, kGrpcFramesChoice);
  window_.SetText(kInputBox, "00 00 00 00 02 08 01 00 00 00 00 02 08 02");
  ASSERT_TRUE(Click(kDeserialiseButton));
  ASSERT_EQ(window_.TreeItemText(0), "# message 1 of 2: 2 bytes");

  const Text typed = "1: 7\r\n";
  window_.SetText(kMessageTextBox, typed);
  ASSERT_TRUE(Click(kEncodeButton));
  EXPECT_EQ(window_.GetText(kInputBox), "00 00 00 00 02 08 07");
  EXPECT_EQ(window_.GetText(kMessageTextBox), typed);
  const std::vector<Text> encoded = Tree();
  ASSERT_FALSE(encoded.empty());
  EXPECT_EQ(encoded[0], "# message 1 of 1: 2 bytes");
  ASSERT_TRUE(Click(kDeserialiseButton));
  EXPECT_EQ(Tree(), encoded);
}

}  // namespace
}  // namespace wirekit
