#include "qt/tree_item_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QTreeView>
#include <random>
#include <string>

#include "app/memory_window.h"
#include "qt/qt_window.h"
#include "tests/qt/qt_application.h"
#include "app/startup.h"

namespace wirekit {
namespace {

std::vector<std::string> ShownTexts(const QAbstractItemModel& model, const QModelIndex& parent = {}) {
  std::vector<std::string> texts;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    texts.push_back(index.data().toString().toStdString());
    for (auto& child : ShownTexts(model, index)) texts.push_back("  " + child);
  }
  return texts;
}

// The model checked by Qt's own model tester while items are published in
// every way the window does it: a first batch (a reset), new children under
// several parents the view already shows plus new top-level items (row
// insertions), a check box toggled, a clear.
TEST(TreeItemModel, PassesTheModelTesterThroughEveryKindOfPublish) {
  TestApplication();
  TreeItemModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QTreeView view;
  view.setModel(&model);

  const int a = model.Add(-1, "a", 1, false, 0);
  const int a1 = model.Add(a, "a1", 2, false, 0);
  model.Add(a1, "a1x", 3, true, 1);
  const int b = model.Add(-1, "b", 1, false, 0);
  EXPECT_EQ(model.rowCount(), 0);  // nothing shown before publishing
  model.Publish();
  view.expandAll();
  EXPECT_EQ(ShownTexts(model), (std::vector<std::string>{"a", "  a1", "    a1x", "b"}));

  model.Add(a1, "a1y", 3, true, 1);
  const int b1 = model.Add(b, "b1", 2, false, 0);
  model.Add(b1, "b1x", 4, true, 1);
  model.Add(-1, "c", 1, false, 0);
  model.Add(a, "a2", 2, false, 0);
  model.Publish();
  view.expandAll();
  EXPECT_EQ(ShownTexts(model), (std::vector<std::string>{"a", "  a1", "    a1x", "    a1y", "  a2", "b", "  b1",
                                                         "    b1x", "c"}));

  const QModelIndex a1x = model.IndexOfId(2);
  EXPECT_EQ(a1x.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_TRUE(a1x.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(model.IndexOfId(a).data(Qt::CheckStateRole).isValid());
  EXPECT_FALSE(model.IndexOfId(a).data(Qt::FontRole).isValid());
  EXPECT_FALSE(model.IndexOfId(a).data(Qt::DecorationRole).isValid());
  EXPECT_TRUE(model.setData(a1x, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(a1x.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_FALSE(model.setData(model.IndexOfId(a), Qt::Checked, Qt::CheckStateRole));

  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
  model.Add(-1, "again", 1, false, 0);
  model.Publish();
  EXPECT_EQ(ShownTexts(model), std::vector<std::string>{"again"});
}

// Adds the same random items (fixed seed) to the Qt window and to the
// in-memory window and compares every index, parent and text: both must
// follow the same depth-first numbering, including items added under an
// earlier item, which shift later indexes.
TEST(TreeItemModel, IndexesMatchTheInMemoryWindowForAnyOrderOfAdding) {
  TestApplication();
  StartUp();
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    QtWindow qt;
    MemoryWindow memory;
    for (int step = 0; step < 300; ++step) {
      const int count = memory.TreeItemCount();
      int parent = -1;
      const unsigned pick = random() % 10;
      if (count > 0 && pick < 6) parent = count - 1 - static_cast<int>(random() % std::min(count, 3));  // near the end
      if (count > 0 && pick == 9) parent = static_cast<int>(random() % count);                      // anywhere
      const std::string text = "item " + std::to_string(step);
      const int expected = memory.TreeAddItem(parent, text, step, step % 2 == 0, step % 3);
      ASSERT_EQ(qt.TreeAddItem(parent, text, step, step % 2 == 0, step % 3), expected)
          << "seed " << seed << " step " << step << " parent " << parent;
      if (step % 50 == 0) QCoreApplication::processEvents();  // publishes what was added so far
    }
    ASSERT_EQ(qt.TreeItemCount(), memory.TreeItemCount());
    for (int i = 0; i < memory.TreeItemCount(); ++i) {
      ASSERT_EQ(qt.TreeItemText(i), memory.TreeItemText(i)) << "seed " << seed << " index " << i;
      ASSERT_EQ(qt.TreeParent(i), memory.TreeParent(i)) << "seed " << seed << " index " << i;
      ASSERT_EQ(qt.TreeItemValue(i), memory.TreeItemValue(i)) << "seed " << seed << " index " << i;
      ASSERT_EQ(qt.TreeHasChildren(i), memory.TreeHasChildren(i)) << "seed " << seed << " index " << i;
    }
    qt.SelectTreeItem(memory.TreeItemCount() - 1);
    EXPECT_EQ(qt.TreeCurrentItem(), memory.TreeItemCount() - 1);
  }
  TearDown();
}

}  // namespace
}  // namespace wirekit
