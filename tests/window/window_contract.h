// The Window contract: what every Window implementation must do, written once.
// A test program includes this header in exactly one file and instantiates
// WindowContract with a factory for its window, for example:
//
//   INSTANTIATE_TEST_SUITE_P(Memory, WindowContract, ::testing::Values(&MakeMemoryWindowUnderTest));
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "window/control_names.h"
#include "window/window.h"
#include "window/window_description.h"

namespace wirekit {

// A window plus the few things a test needs that the commands never do.
struct WindowUnderTest {
  std::unique_ptr<Window> window;
  std::function<void(int)> select_item;                            // a click on a tree item
  std::function<std::vector<std::pair<Text, Text>>()> message_boxes;  // (text, caption), in order
  std::function<std::optional<Text>()> clipboard;
  std::function<int()> current_page;
};

using WindowFactory = WindowUnderTest (*)();

class WindowContract : public ::testing::TestWithParam<WindowFactory> {
 protected:
  void SetUp() override {
    under_test_ = GetParam()();
    w_ = under_test_.window.get();
  }
  WindowUnderTest under_test_;
  Window* w_ = nullptr;
};

// GBK bytes of a few texts the tests use.
inline const Text kGbkChinese = "\xD6\xD0\xCE\xC4";             // 中文
inline const Text kGbkLengthCaption = "\xCE\xC4\xB1\xBE\xB3\xA4\xB6\xC8\xA3\xBA";  // 文本长度：

TEST_P(WindowContract, ControlsStartWithTheirInitialTexts) {
  EXPECT_EQ(w_->GetText(kInputBox), "");
  EXPECT_EQ(w_->GetText(kTextLengthLabel), kGbkLengthCaption);
  EXPECT_EQ(w_->GetText(kRsaPaddingBox), "10001");
}

TEST_P(WindowContract, EditTextsKeepGbkAndCrLf) {
  const Text text = kGbkChinese + "\r\nline 2\r\n\r\nend";
  w_->SetText(kOutputBox, text);
  EXPECT_EQ(w_->GetText(kOutputBox), text);
  w_->SetText(kOutputBox, "new");
  EXPECT_EQ(w_->GetText(kOutputBox), "new");  // the old text is gone
  w_->AppendText(kOutputBox, "\r\n" + kGbkChinese);
  EXPECT_EQ(w_->GetText(kOutputBox), "new\r\n" + kGbkChinese);
  w_->SetText(kOutputBox, "");
  EXPECT_EQ(w_->GetText(kOutputBox), "");
}

TEST_P(WindowContract, LabelCaptionReadsBackExactlyAsSet) {
  const Text caption = "md5\xA3\xBA" "900150983cd24fb0d6963f7d28e17f72";
  w_->SetText(kMd5Label, caption);
  EXPECT_EQ(w_->GetText(kMd5Label), caption);
}

TEST_P(WindowContract, ChoicesStartAtZeroAndKeepWhatIsInRange) {
  ASSERT_EQ(ChoiceCount(kFullDecodingBox), 2);
  ASSERT_EQ(ChoiceCount(kInputFormList), 6);
  EXPECT_EQ(w_->GetChoice(kFullDecodingBox), 0);
  EXPECT_EQ(w_->GetChoice(kInputFormList), 0);

  w_->SetChoice(kFullDecodingBox, 1);
  w_->SetChoice(kInputFormList, 4);
  EXPECT_EQ(w_->GetChoice(kFullDecodingBox), 1);
  EXPECT_EQ(w_->GetChoice(kInputFormList), 4);
  // Values the control cannot take leave the choice as it was.
  for (int bad : {-1, 2}) w_->SetChoice(kFullDecodingBox, bad);
  for (int bad : {-1, 6}) w_->SetChoice(kInputFormList, bad);
  EXPECT_EQ(w_->GetChoice(kFullDecodingBox), 1);
  EXPECT_EQ(w_->GetChoice(kInputFormList), 4);
  w_->SetChoice(kFullDecodingBox, 0);
  w_->SetChoice(kInputFormList, 0);
  EXPECT_EQ(w_->GetChoice(kFullDecodingBox), 0);
  EXPECT_EQ(w_->GetChoice(kInputFormList), 0);
}

TEST_P(WindowContract, StripCaptionsAndStatusLine) {
  EXPECT_EQ(w_->GetText(kFullDecodingBox), "\xC8\xAB\xB2\xBF\xC0\xE0\xD0\xCD");  // 全部类型
  EXPECT_EQ(w_->GetText(kStatusLabel), "");
  const Text status = "Base64 " + kGbkChinese + " 12";
  w_->SetText(kStatusLabel, status);
  EXPECT_EQ(w_->GetText(kStatusLabel), status);
}

TEST_P(WindowContract, PagesMessageBoxesAndClipboard) {
  w_->SelectPage(1);
  EXPECT_EQ(under_test_.current_page(), 1);
  w_->SelectPage(0);
  EXPECT_EQ(under_test_.current_page(), 0);

  w_->MessageBox("error", "\xD0\xC5\xCF\xA2\xA3\xBA");  // 信息：
  w_->MessageBox("second", "");
  auto boxes = under_test_.message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], std::make_pair(Text("error"), Text("\xD0\xC5\xCF\xA2\xA3\xBA")));
  EXPECT_EQ(boxes[1].first, "second");

  w_->SetClipboard(kGbkChinese + "\r\nx");
  EXPECT_EQ(under_test_.clipboard(), kGbkChinese + "\r\nx");
  w_->SetClipboard("");
  EXPECT_EQ(under_test_.clipboard(), Text(""));

  w_->ProcessPendingMessages();  // returns; nothing else to observe here
}

TEST_P(WindowContract, TreeIndexesFollowDepthFirstOrder) {
  EXPECT_EQ(w_->TreeItemCount(), 0);
  EXPECT_EQ(w_->TreeCurrentItem(), -1);
  const int a = w_->TreeAddItem(-1, "a", 1, false, 0);
  const int a1 = w_->TreeAddItem(a, "a1", 2, false, 0);
  const int a1x = w_->TreeAddItem(a1, "a1x " + kGbkChinese, 3, true, 1);
  const int b = w_->TreeAddItem(-1, "b", 4, false, 0);
  EXPECT_EQ(std::vector<int>({a, a1, a1x, b}), std::vector<int>({0, 1, 2, 3}));
  EXPECT_EQ(w_->TreeItemCount(), 4);
  EXPECT_EQ(w_->TreeItemText(2), "a1x " + kGbkChinese);
  EXPECT_EQ(w_->TreeItemValue(3), 4);
  EXPECT_EQ(w_->TreeParent(0), -1);
  EXPECT_EQ(w_->TreeParent(2), 1);
  EXPECT_TRUE(w_->TreeHasChildren(0));
  EXPECT_FALSE(w_->TreeHasChildren(2));
  w_->TreeExpand(0);

  // A late child of the first item takes the index after a's subtree.
  EXPECT_EQ(w_->TreeAddItem(a, "a2", 5, false, 0), 3);
  EXPECT_EQ(w_->TreeItemText(4), "b");
  EXPECT_EQ(w_->TreeParent(3), 0);

  under_test_.select_item(2);
  EXPECT_EQ(w_->TreeCurrentItem(), 2);
  w_->TreeClear();
  EXPECT_EQ(w_->TreeItemCount(), 0);
  EXPECT_EQ(w_->TreeCurrentItem(), -1);
}

}  // namespace wirekit
