/*
 * Runs the shared window contract suite against MemoryWindow and checks behaviour of its own:
 * initial texts made lazily, records of calls that leave nothing to read back, and its tree. The
 * factory hands the suite an owning pointer together with lambdas that reach the same object
 * through a raw pointer. Those lambdas therefore work only while the returned window lives. The
 * tree tests check that inserting under an earlier parent renumbers the items after it, and that a
 * chain of 100000 items and a later top-level item still get the expected indices.
 */
#include "app/memory_window.h"

#include "platform/encoding.h"
#include "tests/window/window_contract.h"
#include "window/window_description.h"

namespace wirekit {
namespace {

WindowUnderTest MakeMemoryWindowUnderTest() {
  auto window = std::make_unique<MemoryWindow>();
  // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
  MemoryWindow* w = window.get();
  return WindowUnderTest{
      .window = std::move(window),
      .select_item = [w](int index) { w->SetCurrentItem(index); },
      .message_boxes =
          [w] {
            std::vector<std::pair<Text, Text>> boxes;
            // Turned into plain pairs of text and caption, the form the contract compares.
            for (const auto& box : w->message_boxes()) boxes.emplace_back(box.text, box.caption);
            return boxes;
          },
      .clipboard = [w] { return w->clipboard(); },
      .current_page = [w] { return w->current_page(); },
  };
}

INSTANTIATE_TEST_SUITE_P(Memory, WindowContract, ::testing::Values(&MakeMemoryWindowUnderTest));

// Texts are made when first touched: each control, of the window and of the
// analysis strip, still starts with its initial text in GBK, and one set
// before it was ever read keeps what was set.
TEST(MemoryWindow, EveryControlStartsWithItsInitialText) {
  MemoryWindow w;
  for (auto table : {MainWindowDescription().controls, AnalysisControls()}) {
    for (const auto& control : table) {
      EXPECT_EQ(w.GetText(control.name), Utf8ToGb18030(control.initial_text_utf8)) << control.name;
    }
  }
  MemoryWindow fresh;
  fresh.AppendText(kTextLengthLabel, "1");
  // AppendText adds to the initial caption, not to an empty text, so the label reads the caption
  // followed by 1.
  EXPECT_EQ(fresh.GetText(kTextLengthLabel), kGbkLengthCaption + "1");
}

TEST(MemoryWindow, RecordsWhatTheCommandsCannotReadBack) {
  MemoryWindow w;
  EXPECT_FALSE(w.clipboard());
  w.ProcessPendingMessages();
  w.ProcessPendingMessages();
  EXPECT_EQ(w.pending_message_passes(), 2);
  w.PopupMenu();
  EXPECT_EQ(w.popup_count(), 1);
  const int item = w.TreeAddItem(-1, "x", 3, true, 1);
  EXPECT_TRUE(w.TreeItemBold(item));
  EXPECT_EQ(w.TreeItemCheck(item), 1);
  EXPECT_FALSE(w.TreeIsExpanded(item));
  w.TreeExpand(item);
  EXPECT_TRUE(w.TreeIsExpanded(item));
}

TEST(MemoryWindow, OutOfOrderInsertKeepsParentsAndCurrentItem) {
  MemoryWindow w;
  const int a = w.TreeAddItem(-1, "a", 0, false, 0);
  const int b = w.TreeAddItem(-1, "b", 0, false, 0);
  const int b1 = w.TreeAddItem(b, "b1", 0, false, 0);
  w.SetCurrentItem(b1);
  // a1 goes right after a, at index 1, so b and b1 move from 1 and 2 to 2 and 3. The parent links
  // and the current item follow them.
  EXPECT_EQ(w.TreeAddItem(a, "a1", 0, false, 0), 1);
  EXPECT_EQ(w.TreeItemText(3), "b1");
  EXPECT_EQ(w.TreeParent(3), 2);  // b moved from 1 to 2
  EXPECT_EQ(w.TreeCurrentItem(), 3);
  EXPECT_EQ(w.TreeDepth(3), 1);
}

TEST(MemoryWindow, DeepChainAndWideTreeStayFlat) {
  MemoryWindow w;
  int parent = -1;
  // Each item is the child of the one before, so the last one sits at depth 99999, and the next
  // top-level item lands after all of them at index 100000.
  for (int i = 0; i < 100000; ++i) parent = w.TreeAddItem(parent, "n", 0, false, 0);
  EXPECT_EQ(w.TreeDepth(parent), 99999);
  EXPECT_EQ(w.TreeAddItem(-1, "top", 0, false, 0), 100000);
}

}  // namespace
}  // namespace wirekit
