// TreeView: the tree view 树型框1, drawn over the flat storage of a
// TreeItemModel.
//
// The view keeps its own expansion state, one byte per item id, and the list
// of the rows it shows (item ids in depth-first order); it never asks Qt to
// track expanded items, so expanding or clearing a million items costs a few
// passes over flat vectors. It behaves as a one-column tree view with a hidden
// header, rows of one height (the first row's) and a branch indicator beside
// each item:
// - a press on an item's indicator expands or collapses it and leaves the
//   current item alone; a double-click on an item with children does the same
//   after the double-click signal; the keys + and - expand and collapse the
//   current item, * expands it and all its descendants, Right and Left
//   expand and collapse it (or move into it and out of it, as the style
//   says), typing an item's first letters moves to it;
// - making an item current (setCurrentIndex, the keyboard) or scrollTo()
//   first expands its collapsed ancestors;
// - check boxes, fonts, tooltips and the selection come from the model, the
//   item delegate and the selection model as in any item view.
// Items without children can be marked expanded (expand()): their children
// show at once if they receive some later. expandAll() marks the items with
// children.
//
// A right-button press over an item makes that item current before the
// right-button callback runs, so that the popup menu's commands act on the
// item that was clicked; a press beside the items leaves the current item as
// it was. A double-click on an item runs the double-click callback after the
// view's own handling (the item is current by then).
//
// Under a right-to-left layout direction the rows are mirrored: indentation,
// branch indicators, check boxes and text start from the right edge, and the
// mouse and visualRect() follow the mirrored places.
//
// Assistive technology sees a tree whose children are the shown rows (see
// tree_view_accessible.h).
//
// The model must be a TreeItemModel (another model shows nothing); it only
// grows (row insertions) or resets, which is all TreeItemModel does.
#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace wirekit {

class TreeItemModel;

class TreeView : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit TreeView(QWidget* parent = nullptr);
  ~TreeView() override;

  void set_on_right_button_pressed(std::function<void()> callback) { on_right_press_ = std::move(callback); }
  void set_on_double_clicked(std::function<void()> callback) { on_double_click_ = std::move(callback); }

  void setModel(QAbstractItemModel* model) override;

  bool isExpanded(const QModelIndex& index) const;
  void setExpanded(const QModelIndex& index, bool expanded);
  void expand(const QModelIndex& index) { setExpanded(index, true); }
  void collapse(const QModelIndex& index) { setExpanded(index, false); }
  // The item and every descendant, leaves too.
  void expandRecursively(const QModelIndex& index);
  void expandAll();
  void collapseAll();

  // Kept for callers that expand many items at once: the shown rows are
  // rebuilt once, when next needed, instead of after each expansion.
  void DelayLayout();

  // How many rows are shown (items whose ancestors are all expanded).
  int ShownRowCount();
  // The item id of a shown row, or -1; the shown row of an item id, or -1.
  int ShownRowId(int row) const;
  int ShownRowOf(int id) const { return RowOf(id); }
  TreeItemModel* tree_model() const { return model_; }

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;
  void keyboardSearch(const QString& search) override;
  void reset() override;
  using QAbstractItemView::edit;
  void doItemsLayout() override;

 protected:
  QModelIndex moveCursor(CursorAction cursor_action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  friend class TreeViewAccessible;
  // Forgets the interfaces made for rows (their items are gone).
  void ForgetAccessibleRows();

  // The rows are rebuilt from the expansion state when stale; every function
  // that reads rows_ calls this first.
  void EnsureRows() const;
  void MarkRowsStale();
  // Appends the shown descendants of `id` (kTopLevel: the whole tree) in
  // depth-first order.
  void AppendShownDescendants(int id, std::vector<int>& out) const;
  bool IsExpandedId(int id) const { return id >= 0 && id < static_cast<int>(expanded_.size()) && expanded_[id] != 0; }
  void SetExpandedId(int id, bool expanded);
  bool HasShownChildren(int id) const;
  int IdOf(const QModelIndex& index) const;
  // The row showing an item, -1 when an ancestor is collapsed.
  int RowOf(int id) const;
  // The row at a viewport height, -1 beside the rows.
  int RowAt(int y) const;
  int RowTop(int row) const { return row * row_height_ - verticalOffset(); }
  int Indentation(int id) const;
  // Where a rectangle laid out from the left edge shows: mirrored in the
  // viewport under a right-to-left layout. Rows are laid out, painted and hit
  // tested from the left; this is applied where a rectangle meets the screen.
  QRect Shown(const QRect& logical) const;
  // The row whose branch indicator is at `pos`, -1 elsewhere (also for items
  // without children, which have no indicator).
  int IndicatorRowAt(QPoint pos) const;
  // Expands or collapses the item at the indicator under `pos`; true when the
  // press is taken (as well when the view is busy or `pos` is outside).
  bool ToggleAtIndicator(QPoint pos);
  void ToggleRow(int row);
  // `hover_indicator`: the row whose branch indicator is under the mouse.
  void DrawRow(QPainter& painter, const QStyleOptionViewItem& base, int row, int y, int hover_indicator) const;
  void DrawBranches(QPainter& painter, const QRect& branches, int id, QStyle::State extra, bool mouse_over) const;
  void HandleDoubleClick(QMouseEvent* event);
  void AfterRowsChanged();

  TreeItemModel* model_ = nullptr;
  std::vector<std::uint8_t> expanded_;  // per item id
  mutable std::vector<int> rows_;       // item ids of the shown rows, depth-first
  mutable bool rows_stale_ = true;
  mutable int row_height_ = 1;
  int indent_ = 20;
  int hover_row_ = -1;
  QPersistentModelIndex pressed_;  // the item of the last press the view handled as a press
  bool last_edit_taken_ = false;   // whether the last edit() was taken by the delegate
  QString search_;
  QElapsedTimer search_timer_;
  std::function<void()> on_right_press_;
  std::function<void()> on_double_click_;
  std::unordered_map<int, QAccessible::Id> accessible_rows_;  // by item id, made when asked for
};

}  // namespace wirekit
