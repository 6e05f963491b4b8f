// The window's tree view against Qt's own QTreeView: the same items, the same
// actions (the user's mouse and keys, the program's expansions, publishing,
// clearing), then the same rows in the same places, the same expanded items,
// current item, selection and check boxes, and the same pixels.
#include "qt/tree_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCursor>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "qt/tree_item_model.h"
#include "tests/qt/qt_application.h"

namespace wirekit {
namespace {

// a (b (c), d), e (f (g, h)), i, with a check box on the value lines c, d, g
// and h, bold ones among them.
void FillSample(TreeItemModel& model) {
  const int a = model.Add(-1, "a 0A [1, Length_delimited(2)]", 1, false, 0);
  const int b = model.Add(a, "b 02 {length: 2}", 2, false, 0);
  model.Add(b, "c 08 01 {value: 1}", 3, true, 1);
  model.Add(a, "d 10 02 {value: 2}", 3, true, 2);
  const int e = model.Add(-1, "e 12 [2, Length_delimited(2)]", 1, false, 0);
  const int f = model.Add(e, "f 04 {length: 4}", 2, false, 0);
  model.Add(f, "g 08 03 {value: 3}", 3, true, 1);
  model.Add(f, "h \xC4\xE3\xBA\xC3 {value: 4}", 3, false, 1);  // 你好 in GBK
  model.Add(-1, "i 18 05 [3, Varint(0)]", 1, false, 0);
}

// One model per view, so that check boxes and publishing stay apart.
struct Side {
  explicit Side(QAbstractItemView* v) : view(v) {
    view->setModel(&model);
    QFont bold = view->font();
    bold.setBold(true);
    model.set_bold_font(bold);
    view->resize(260, 130);  // a few rows: scrolling matters
  }
  ~Side() { delete view; }
  TreeItemModel model;
  QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
  QAbstractItemView* view;
};

QTreeView* QtTreeView() {
  auto* view = new QTreeView;
  view->setHeaderHidden(true);
  view->setUniformRowHeights(true);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setAnimated(false);
  return view;
}

class TreeViewTest : public ::testing::Test {
 protected:
  TreeViewTest() : ours_(new TreeView), qt_(QtTreeView()) {}

  TreeView& Ours() { return *static_cast<TreeView*>(ours_.view); }
  QTreeView& Qt() { return *static_cast<QTreeView*>(qt_.view); }

  void ShowBoth() {
    for (Side* side : {&ours_, &qt_}) {
      side->view->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(side->view));
    }
  }

  // Everything the user can see or the window can read back, per item.
  static std::string State(Side& side, bool (*expanded)(QAbstractItemView&, const QModelIndex&)) {
    std::string state;
    for (int id = 0; id < side.model.PublishedCount(); ++id) {
      const QModelIndex index = side.model.IndexOfId(id);
      const QRect r = side.view->visualRect(index);
      state += std::to_string(id) + (r.isValid() ? " at " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                                                       std::to_string(r.width()) + "x" + std::to_string(r.height())
                                                 : " hidden");
      state += expanded(*side.view, index) ? " expanded" : "";
      state += side.view->selectionModel()->isSelected(index) ? " selected" : "";
      state += " check " + std::to_string(side.model.items().check(id)) + "\n";
    }
    state += "current " + std::to_string(TreeItemModel::IdOf(side.view->currentIndex()));
    state += ", scrolled to " + std::to_string(side.view->verticalScrollBar()->value()) + " of " +
             std::to_string(side.view->verticalScrollBar()->maximum()) + "\n";
    return state;
  }
  void ExpectSameState(const std::string& step) {
    QCoreApplication::processEvents();  // scroll bars show and hide a moment later
    const std::string ours = State(ours_, [](QAbstractItemView& v, const QModelIndex& i) {
      return static_cast<TreeView&>(v).isExpanded(i);
    });
    const std::string qt = State(qt_, [](QAbstractItemView& v, const QModelIndex& i) {
      return static_cast<QTreeView&>(v).isExpanded(i);
    });
    EXPECT_EQ(ours, qt) << "after: " << step;
  }

  // Both views, through the same steps, paint the same pixels.
  void ExpectSamePixels(Qt::LayoutDirection direction);

  const bool application_ = (TestApplication(), true);  // before any widget
  QWidget host_;  // for the tests that need one window to hold the focus
  Side ours_;
  Side qt_;
};

// Where to click on an item: its text, or its branch indicator (the
// indentation step before the text), or its check box; from the right edge
// under a right-to-left layout.
enum class Spot { kText, kIndicator, kCheckBox };
QPoint At(QAbstractItemView& view, TreeItemModel& model, int id, Spot spot) {
  const QRect r = view.visualRect(model.IndexOfId(id));
  const bool rtl = view.layoutDirection() == Qt::RightToLeft;
  const int start = rtl ? r.right() : r.left();
  const int inward = rtl ? -1 : 1;
  int x = start + inward * 60;
  switch (spot) {
    case Spot::kIndicator:
      x = start - inward * (view.style()->pixelMetric(QStyle::PM_TreeViewIndentation) / 2);
      break;
    case Spot::kCheckBox:
      x = start + inward * 9;
      break;
    case Spot::kText:
      break;
  }
  return QPoint(x, r.center().y());
}

TEST_F(TreeViewTest, TheUserExpandsCollapsesAndMovesAsInQtsTreeView) {
  FillSample(ours_.model);
  FillSample(qt_.model);
  ours_.model.Publish();
  qt_.model.Publish();
  ShowBoth();
  ours_.view->setFocus();
  qt_.view->setFocus();

  using Action = std::function<void(QAbstractItemView&, TreeItemModel&)>;
  auto click = [](int id, Spot spot) -> Action {
    return [=](QAbstractItemView& v, TreeItemModel& m) {
      QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, At(v, m, id, spot));
    };
  };
  auto double_click = [](int id, Spot spot) -> Action {
    return [=](QAbstractItemView& v, TreeItemModel& m) {
      QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, At(v, m, id, spot));
    };
  };
  auto key = [](Qt::Key k) -> Action { return [=](QAbstractItemView& v, TreeItemModel&) { QTest::keyClick(&v, k); }; };
  auto type = [](const char* text) -> Action {
    return [=](QAbstractItemView& v, TreeItemModel&) { QTest::keyClicks(&v, QString::fromLatin1(text)); };
  };
  auto select = [](int id) -> Action {
    return [=](QAbstractItemView& v, TreeItemModel& m) { v.setCurrentIndex(m.IndexOfId(id)); };
  };
  const struct {
    const char* step;
    Action action;
  } steps[] = {
      {"a press on a's indicator", click(0, Spot::kIndicator)},
      {"a click on b's text", click(1, Spot::kText)},
      {"+", key(Qt::Key_Plus)},
      {"-", key(Qt::Key_Minus)},
      {"Right", key(Qt::Key_Right)},
      {"Right again", key(Qt::Key_Right)},
      {"Left", key(Qt::Key_Left)},
      {"Left again", key(Qt::Key_Left)},
      {"Down", key(Qt::Key_Down)},
      {"* on d (a leaf)", key(Qt::Key_Asterisk)},
      {"Down Down", [&](QAbstractItemView& v, TreeItemModel& m) { key(Qt::Key_Down)(v, m), key(Qt::Key_Down)(v, m); }},
      {"* on e", key(Qt::Key_Asterisk)},
      {"End", key(Qt::Key_End)},
      {"Page Up", key(Qt::Key_PageUp)},
      {"Home", key(Qt::Key_Home)},
      {"Page Down", key(Qt::Key_PageDown)},
      {"a double-click on f's text", double_click(5, Spot::kText)},
      {"a double-click on f's text again", double_click(5, Spot::kText)},
      {"a double-click on a leaf", double_click(3, Spot::kText)},
      {"a double-click on e's indicator", double_click(4, Spot::kIndicator)},
      {"a click on d's check box", click(3, Spot::kCheckBox)},
      {"Space on d", key(Qt::Key_Space)},
      {"typing h", type("h")},
      {"typing e", type("e")},
      {"selecting the hidden item g", select(6)},
      {"a press on a's indicator, current inside", [&](QAbstractItemView& v, TreeItemModel& m) {
         select(2)(v, m);
         click(0, Spot::kIndicator)(v, m);
       }},
      {"Down from a hidden current item", key(Qt::Key_Down)},
      {"a click beside the items", [](QAbstractItemView& v, TreeItemModel&) {
         QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(5, v.viewport()->height() - 3));
       }},
      {"new children under shown and hidden items, published",
       [](QAbstractItemView&, TreeItemModel& m) {
         m.Add(4, "j 1A", 2, false, 0);
         m.Add(1, "k 20 01", 3, true, 1);
         m.Add(-1, "l 28 00", 1, false, 0);
         m.Publish();
       }},
      {"clear, fill again", [](QAbstractItemView&, TreeItemModel& m) {
         m.Clear();
         FillSample(m);
         m.Publish();
       }},
  };
  ExpectSameState("showing");
  for (const auto& s : steps) {
    s.action(*ours_.view, ours_.model);
    s.action(*qt_.view, qt_.model);
    ExpectSameState(s.step);
  }
}

// Random expansions and collapses by the program, one at a time (the view
// inserts and removes rows in its list) and in bulk, with items published in
// between; the rows must stay where Qt's tree view puts them.
TEST_F(TreeViewTest, ShownRowsFollowAnyMixOfExpansionsAndPublishing) {
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    for (Side* side : {&ours_, &qt_}) side->model.Clear();
    ShowBoth();
    auto add = [&](int count) {
      const int size = ours_.model.items().size();
      std::vector<std::pair<int, int>> adds;
      for (int i = 0; i < count; ++i) {
        const int total = size + i;
        int parent = -1;
        if (total > 0 && random() % 5 != 0) parent = static_cast<int>(random() % total);
        adds.emplace_back(parent, total);
      }
      for (Side* side : {&ours_, &qt_}) {
        for (auto [parent, n] : adds) side->model.Add(parent, "item " + std::to_string(n), 1, n % 3 == 0, n % 2);
        side->model.Publish();
      }
    };
    add(40);
    for (int step = 0; step < 120; ++step) {
      const int count = ours_.model.items().size();
      const int id = static_cast<int>(random() % count);
      const QModelIndex a = ours_.model.IndexOfId(id);
      const QModelIndex b = qt_.model.IndexOfId(id);
      const unsigned pick = random() % 20;
      std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": ";
      if (pick < 8) {
        what += "expand " + std::to_string(id);
        Ours().expand(a);
        Qt().expand(b);
      } else if (pick < 14) {
        what += "collapse " + std::to_string(id);
        Ours().collapse(a);
        Qt().collapse(b);
      } else if (pick < 15) {
        what += "expand recursively " + std::to_string(id);
        Ours().expandRecursively(a);
        Qt().expandRecursively(b);
      } else if (pick < 16) {
        // Qt's expandAll also marks the leaves; the window's marks the items
        // with children.
        what += "expand all";
        Ours().expandAll();
        for (int i = 0; i < count; ++i) {
          if (qt_.model.ShownChildren(i) > 0) Qt().expand(qt_.model.IndexOfId(i));
        }
      } else if (pick < 17) {
        what += "collapse all";
        Ours().collapseAll();
        Qt().collapseAll();
      } else if (pick < 18) {
        what += "scroll to " + std::to_string(id);
        Ours().scrollTo(a);
        Qt().scrollTo(b);
      } else {
        what += "publish more";
        add(5);
      }
      ExpectSameState(what);
      if (HasFailure()) return;
    }
  }
}

// The same items in the same state paint the same pixels: branch indicators,
// indentation, the selected current item with the focus, check boxes, bold
// lines, a text cut at the right edge, after scrolling.
// Assistive technology reads a tree whose children are the shown rows, each a
// tree item with its text and state; collapsing, selecting and clearing show.
TEST_F(TreeViewTest, AssistiveTechnologySeesTheShownRowsAsATree) {
  FillSample(ours_.model);
  ours_.model.Publish();
  ShowBoth();
  TreeView& view = Ours();
  const QModelIndex a = ours_.model.index(0, 0);
  view.expand(a);
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->role(), QAccessible::Tree);
  const auto texts = [tree] {
    QStringList shown;
    for (int i = 0; i < tree->childCount(); ++i) {
      QAccessibleInterface* row = tree->child(i);
      EXPECT_EQ(row->role(), QAccessible::TreeItem);
      EXPECT_EQ(row->parent(), tree);
      EXPECT_EQ(tree->indexOfChild(row), i);
      shown << row->text(QAccessible::Name).section(QLatin1Char(' '), 0, 0);
    }
    return shown;
  };
  EXPECT_EQ(texts(), (QStringList{"a", "b", "d", "e", "i"}));
  EXPECT_TRUE(tree->child(0)->state().expanded);
  EXPECT_TRUE(tree->child(1)->state().collapsed);
  EXPECT_FALSE(tree->child(2)->state().expandable);  // d has no children

  view.setCurrentIndex(ours_.model.index(1, 0));  // e
  QAccessibleInterface* e = tree->child(3);
  EXPECT_TRUE(e->state().selected);
  EXPECT_EQ(tree->childAt(e->rect().center().x(), e->rect().center().y()), e);

  view.expand(ours_.model.index(1, 0));
  view.expand(ours_.model.index(0, 0, ours_.model.index(1, 0)));
  view.collapse(a);
  EXPECT_EQ(texts(), (QStringList{"a", "e", "f", "g", "h", "i"}));
  EXPECT_EQ(tree->child(4)->text(QAccessible::Name), QStringLiteral("h 你好 {value: 4}"));

  ours_.model.Clear();
  EXPECT_EQ(tree->childCount(), 0);
}

void TreeViewTest::ExpectSamePixels(Qt::LayoutDirection direction) {
  for (Side* side : {&ours_, &qt_}) {
    side->view->setLayoutDirection(direction);
    FillSample(side->model);
    for (int n = 0; n < 30; ++n) {
      const int parent = side->model.Add(n % 4 == 0 ? -1 : n - 1, "0A [1, Length_delimited(2)] " + std::to_string(n) +
                                                                      std::string(n % 7 == 0 ? 60 : 0, 'x'),
                                         1, n % 3 == 0, n % 4);
      side->model.Add(parent, "value line", 3, true, 1);
    }
    side->model.Publish();
  }
  // Side by side in one window, which keeps the focus: each view paints with
  // it in turn.
  ours_.view->setParent(&host_);
  qt_.view->setParent(&host_);
  qt_.view->move(ours_.view->width() + 10, 0);
  host_.resize(2 * ours_.view->width() + 10, ours_.view->height());
  // The mouse rests between the views: over one of them it would light up
  // what it hovers in that one only (the scroll bar's arrow, right to left).
  QCursor::setPos(host_.mapToGlobal(QPoint(ours_.view->width() + 5, 5)));
  host_.show();
  host_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
  struct {
    const char* step;
    std::function<void(QAbstractItemView&, TreeItemModel&)> action;
  } steps[] = {
      {"collapsed", [](QAbstractItemView&, TreeItemModel&) {}},
      {"a and e expanded, d current",
       [](QAbstractItemView& v, TreeItemModel& m) {
         v.setCurrentIndex(m.IndexOfId(3));
         v.setCurrentIndex(m.IndexOfId(6));  // expands e and f on the way
       }},
      {"scrolled down, deep item current", [](QAbstractItemView& v, TreeItemModel& m) {
         v.setCurrentIndex(m.IndexOfId(m.items().size() - 3));
       }},
  };
  for (const auto& s : steps) {
    QImage shots[2];
    int n = 0;
    for (Side* side : {&ours_, &qt_}) {
      side->view->setFocus();
      s.action(*side->view, side->model);
      shots[n++] = side->view->grab().toImage();
    }
    ExpectSameState(s.step);
    EXPECT_TRUE(shots[0] == shots[1]) << s.step << (direction == Qt::RightToLeft ? ", right to left" : "");
  }
}

TEST_F(TreeViewTest, PaintsAsQtsTreeView) { ExpectSamePixels(Qt::LeftToRight); }

// Mirrored: indentation, indicators, check boxes and text from the right edge.
TEST_F(TreeViewTest, PaintsAsQtsTreeViewRightToLeft) { ExpectSamePixels(Qt::RightToLeft); }

// Under a right-to-left layout the mouse finds the indicators and check boxes
// where they are painted, and each row reports its mirrored place.
TEST_F(TreeViewTest, RightToLeftClicksHitTheMirroredIndicatorsAndCheckBoxes) {
  for (Side* side : {&ours_, &qt_}) {
    side->view->setLayoutDirection(Qt::RightToLeft);
    FillSample(side->model);
    side->model.Publish();
  }
  ShowBoth();
  ours_.view->setFocus();
  qt_.view->setFocus();
  const int c_check = ours_.model.items().check(2);
  using Action = std::function<void(QAbstractItemView&, TreeItemModel&)>;
  auto click = [](int id, Spot spot) -> Action {
    return [=](QAbstractItemView& v, TreeItemModel& m) {
      QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, At(v, m, id, spot));
    };
  };
  const struct {
    const char* step;
    Action action;
  } steps[] = {
      {"a press on a's indicator", click(0, Spot::kIndicator)},
      {"a press on b's indicator", click(1, Spot::kIndicator)},
      {"a click on c's check box", click(2, Spot::kCheckBox)},
      {"a click on d's text", click(3, Spot::kText)},
      {"a double-click on e's indicator",
       [](QAbstractItemView& v, TreeItemModel& m) {
         QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, At(v, m, 4, Spot::kIndicator));
       }},
      {"a press on a's indicator again", click(0, Spot::kIndicator)},
  };
  ExpectSameState("showing");
  for (const auto& s : steps) {
    s.action(*ours_.view, ours_.model);
    s.action(*qt_.view, qt_.model);
    ExpectSameState(s.step);
  }
  EXPECT_FALSE(Ours().isExpanded(ours_.model.IndexOfId(0)));
  EXPECT_TRUE(Ours().isExpanded(ours_.model.IndexOfId(1)));
  EXPECT_NE(ours_.model.items().check(2), c_check);
}

// A chain of items as deep as a crafted message can nest them: every walk of
// the view (rows, indentation, branches, the search for a row) runs without
// recursion.
TEST(TreeViewDepth, AChainAHundredThousandDeepExpandsPaintsAndCollapses) {
  TestApplication();
  constexpr int kDepth = 100000;
  TreeItemModel model;
  TreeView view;
  view.setModel(&model);
  view.resize(200, 100);
  int parent = -1;
  for (int i = 0; i < kDepth; ++i) parent = model.Add(parent, "08 01", 1, false, 0);
  model.Publish();
  view.expandAll();
  EXPECT_EQ(view.ShownRowCount(), kDepth);
  view.show();
  view.setCurrentIndex(model.IndexOfId(kDepth - 1));  // scrolls to it
  const QRect last = view.visualRect(model.IndexOfId(kDepth - 1));
  EXPECT_GE(last.top(), 0);
  EXPECT_LE(last.bottom(), view.viewport()->height());
  EXPECT_FALSE(view.grab().isNull());
  view.collapse(model.IndexOfId(0));
  EXPECT_EQ(view.ShownRowCount(), 1);
  view.scrollTo(model.IndexOfId(kDepth - 1));  // expands the ancestors again
  EXPECT_EQ(view.ShownRowCount(), kDepth);
}

}  // namespace
}  // namespace wirekit
