/*
 * Draws a tree of published items as a flat list of rows. rows_ holds the shown ids in depth-first
 * order, and every row has the height of the first, so row positions, hit tests and scroll ranges
 * are plain arithmetic on a row number. expanded_ keeps a flag per published id. A single expand
 * or collapse patches rows_ in place, while model changes and bulk expansion mark it stale, and
 * EnsureRows rebuilds it when something next needs it. Keyboard, type-ahead and mouse handling
 * read rows_ and change expansion through SetExpandedId; on_right_press_ and on_double_click_
 * report to the owner.
 */
#include "qt/tree_view.h"

#include <QApplication>
#include <QCursor>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <string_view>
#include <utility>

#include "qt/gbk_text.h"
#include "qt/tree_item_model.h"
#include "qt/tree_view_accessible.h"

namespace wirekit {
namespace {

// Whether a GBK text starts with `prefix`, ASCII letters in any case. Only
// bytes that begin a character are folded: a second byte of a two-byte
// character can look like a letter.
bool StartsWithAnyCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only ASCII capitals are folded; every other byte is compared as it is.
  auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c; };
  bool second_byte = false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]);
    unsigned char b = static_cast<unsigned char>(prefix[i]);
    if (!second_byte) {
      a = fold(a);
      b = fold(b);
    }
    if (a != b) return false;
    // A byte of 0x81 or more that is not itself a second byte begins a two-byte character, so the
    // next byte is compared without folding. A second byte equal to 'A' therefore does not match
    // 'a'. Testing b is enough, since a and b are equal here.
    second_byte = !second_byte && b >= 0x81;
  }
  return true;
}

}  // namespace

TreeView::TreeView(QWidget* parent) : QAbstractItemView(parent) {
  setSelectionMode(SingleSelection);
  setSelectionBehavior(SelectRows);
  setEditTriggers(NoEditTriggers);
  setHorizontalScrollMode(ScrollPerPixel);
  indent_ = style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this);
  // The accessibility factory is installed once per process, by the first view constructed.
  static const bool factory_installed = [] {
    QAccessible::installFactory(TreeViewAccessibleFactory);
    return true;
  }();
  (void)factory_installed;
}

TreeView::~TreeView() { ForgetAccessibleRows(); }

void TreeView::ForgetAccessibleRows() {
  for (const auto& [id, accessible] : accessible_rows_) QAccessible::deleteAccessibleInterface(accessible);
  accessible_rows_.clear();
}

int TreeView::ShownRowId(int row) const {
  EnsureRows();
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row] : -1;
}

void TreeView::setModel(QAbstractItemModel* model) {
  // Any model other than a TreeItemModel leaves model_ null. Rows then stay empty, and painting
  // and hit tests show and find nothing.
  model_ = dynamic_cast<TreeItemModel*>(model);
  // The flags belong to ids of the old model, so they are cleared before the new model is
  // attached.
  expanded_.clear();
  QAbstractItemView::setModel(model);
  MarkRowsStale();
}

// --- Expansion ---------------------------------------------------------------------

int TreeView::IdOf(const QModelIndex& index) const {
  if (model_ == nullptr || !index.isValid() || index.model() != model_) return -1;
  const int id = TreeItemModel::IdOf(index);
  // An id the view has not been told of is treated like an invalid index.
  return id < model_->PublishedCount() ? id : -1;
}

bool TreeView::HasShownChildren(int id) const { return model_->ShownChildren(id) > 0; }

bool TreeView::isExpanded(const QModelIndex& index) const { return IsExpandedId(IdOf(index)); }

void TreeView::setExpanded(const QModelIndex& index, bool expanded) { SetExpandedId(IdOf(index), expanded); }

void TreeView::SetExpandedId(int id, bool expanded) {
  if (model_ == nullptr || id < 0 || id >= model_->PublishedCount()) return;
  // The flags grow lazily to the published count, so items published since the last growth start
  // collapsed.
  if (expanded_.size() < static_cast<std::size_t>(model_->PublishedCount())) {
    expanded_.resize(static_cast<std::size_t>(model_->PublishedCount()), 0);
  }
  if ((expanded_[id] != 0) == expanded) return;
  expanded_[id] = expanded ? 1 : 0;
  // While rows_ is stale only the flag is stored, and the pending rebuild reads it. An item
  // without shown children changes no row.
  if (rows_stale_ || !HasShownChildren(id)) return;
  const int row = RowOf(id);
  if (row < 0) return;  // an ancestor is collapsed: nothing shown changes
  // Example of expanding: the item at row 3 has two shown children, and the first is expanded with
  // one child. AppendShownDescendants gives three ids, which become rows 4 to 6.
  const auto after = rows_.begin() + row + 1;
  if (expanded) {
    std::vector<int> shown;
    AppendShownDescendants(id, shown);
    rows_.insert(after, shown.begin(), shown.end());
  } else {
    const TreeItems& items = model_->items();
    const int depth = items.depth(id);
    auto end = after;
    while (end != rows_.end() && items.depth(*end) > depth) ++end;
    rows_.erase(after, end);
  }
  AfterRowsChanged();
}

void TreeView::expandRecursively(const QModelIndex& index) {
  const int top = IdOf(index);
  if (top < 0) return;
  // Called first so that expanded_ is grown to the published count before the direct writes below.
  SetExpandedId(top, true);
  const TreeItems& items = model_->items();
  std::vector<int> pending{top};  // no recursion: the depth is the input's
  while (!pending.empty()) {
    const int id = pending.back();
    pending.pop_back();
    expanded_[id] = 1;
    const int shown = model_->ShownChildren(id);
    // Only shown children are walked. Leaves get a flag too, which changes no rows.
    for (int i = 0; i < shown; ++i) pending.push_back(items.children(id)[i]);
  }
  // Many flags changed at once, so the rows are rebuilt rather than patched.
  MarkRowsStale();
  AfterRowsChanged();
}

void TreeView::expandAll() {
  if (model_ == nullptr) return;
  const int count = model_->PublishedCount();
  expanded_.resize(static_cast<std::size_t>(count), 0);
  // The |= keeps flags already set, and items without shown children stay unflagged.
  for (int id = 0; id < count; ++id) expanded_[id] |= HasShownChildren(id) ? 1 : 0;
  MarkRowsStale();
  AfterRowsChanged();
}

void TreeView::collapseAll() {
  std::fill(expanded_.begin(), expanded_.end(), 0);
  MarkRowsStale();
  AfterRowsChanged();
}

void TreeView::DelayLayout() { MarkRowsStale(); }

// --- Shown rows ------------------------------------------------------------------

void TreeView::MarkRowsStale() {
  rows_stale_ = true;
  // The rebuild itself waits for the delayed layout or for the first caller of EnsureRows, so
  // several changes in a row cost one rebuild.
  scheduleDelayedItemsLayout();
}

void TreeView::AppendShownDescendants(int id, std::vector<int>& out) const {
  const TreeItems& items = model_->items();
  std::vector<std::pair<int, int>> stack;  // (item, next child): no recursion
  stack.emplace_back(id, 0);
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    // Stops at the shown count, so unannounced children never get a row.
    if (next == model_->ShownChildren(node)) {
      stack.pop_back();
      continue;
    }
    const int child = items.children(node)[next++];
    out.push_back(child);
    // A child's own rows follow it at once, before its next sibling: this is the depth-first order
    // that RowOf and collapsing rely on.
    if (IsExpandedId(child) && HasShownChildren(child)) stack.emplace_back(child, 0);
  }
}

void TreeView::EnsureRows() const {
  if (!rows_stale_) return;
  rows_stale_ = false;
  rows_.clear();
  if (model_ == nullptr) return;
  AppendShownDescendants(TreeItems::kTopLevel, rows_);
  // At least 1, so RowAt and the scroll arithmetic never divide by zero, even with no rows.
  row_height_ = 1;
  if (!rows_.empty()) {
    // Every row has the height of the first one, so no row is ever measured
    // but that one.
    const QModelIndex first = model_->IndexOfId(rows_.front());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect.setWidth(-1);
    row_height_ = std::max(1, itemDelegateForIndex(first)->sizeHint(option, first).height());
  }
}

int TreeView::ShownRowCount() {
  EnsureRows();
  return static_cast<int>(rows_.size());
}

int TreeView::RowOf(int id) const {
  if (id < 0) return -1;
  EnsureRows();
  // The rows are in depth-first order: a binary search on that order.
  TreeItems& items = model_->items();
  // IndexOf may rebuild TreeItems' order map when items were added out of walk order, which is why
  // items is taken non-const.
  const int target = items.IndexOf(id);
  // rows_ is a subsequence of the depth-first walk, so the indexes of its ids rise along it. With
  // shown indexes 0, 1, 5, 9, target 5 finds row 2. Target 4, a hidden item, lands on the row of
  // 5, whose id differs, giving -1.
  const auto it = std::lower_bound(rows_.begin(), rows_.end(), target,
                                   [&items](int row_id, int index) { return items.IndexOf(row_id) < index; });
  return (it != rows_.end() && *it == id) ? static_cast<int>(it - rows_.begin()) : -1;
}

int TreeView::RowAt(int y) const {
  EnsureRows();
  if (y < 0) return -1;
  // With row height 20, offset 45 and y 10, (10 + 45) / 20 gives row 2.
  const int row = (y + verticalOffset()) / row_height_;
  return row < static_cast<int>(rows_.size()) ? row : -1;
}

// The +1 leaves a top-level item one indent column for its own indicator.
int TreeView::Indentation(int id) const { return (model_->items().depth(id) + 1) * indent_; }

QRect TreeView::Shown(const QRect& logical) const {
  // All geometry is computed left to right, then mirrored here for right-to-left layouts.
  return QStyle::visualRect(layoutDirection(), viewport()->rect(), logical);
}

void TreeView::AfterRowsChanged() {
  updateGeometries();
  viewport()->update();
}

void TreeView::reset() {
  ForgetAccessibleRows();
  // Expansion flags are dropped with the rows, since after a reset the ids can name other items.
  expanded_ = {};
  rows_ = {};
  rows_stale_ = true;
  hover_row_ = -1;
  pressed_ = QPersistentModelIndex();
  QAbstractItemView::reset();
  // rows_stale_ was set directly, so the layout is scheduled here, after the base reset.
  scheduleDelayedItemsLayout();
}

void TreeView::doItemsLayout() {
  EnsureRows();
  QAbstractItemView::doItemsLayout();
}

void TreeView::rowsInserted(const QModelIndex& parent, int start, int end) {
  // Inserted rows may fall under expanded items, so rows_ is rebuilt rather than patched.
  MarkRowsStale();
  QAbstractItemView::rowsInserted(parent, start, end);
}

void TreeView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  MarkRowsStale();
  QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
}

// --- Geometry --------------------------------------------------------------------

int TreeView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int TreeView::verticalOffset() const {
  const int value = verticalScrollBar()->value();
  // In per-item mode the bar counts rows, so the pixel offset is the bar value times the row
  // height.
  return verticalScrollMode() == ScrollPerItem ? value * row_height_ : value;
}

bool TreeView::isIndexHidden(const QModelIndex&) const { return false; }

QRect TreeView::visualRect(const QModelIndex& index) const {
  const int id = IdOf(index);
  const int row = RowOf(id);
  if (row < 0) return {};
  // The item's rectangle starts after its indentation; the branch area to the left belongs to no
  // index.
  const int x = Indentation(id);
  return Shown(QRect(x, RowTop(row), viewport()->width() - x, row_height_));
}

QModelIndex TreeView::indexAt(const QPoint& point) const {
  const int row = RowAt(point.y());
  if (row < 0 || point.x() < 0 || point.x() >= viewport()->width()) return {};
  // Unlike visualRect, the whole row width answers here, branch area included.
  return model_->IndexOfId(rows_[row]);
}

void TreeView::updateGeometries() {
  EnsureRows();
  const int count = static_cast<int>(rows_.size());
  const int height = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  if (verticalScrollMode() == ScrollPerItem) {
    int per_page = height / row_height_;
    // With 100 rows, a 200-pixel viewport and 20-pixel rows, a page is 10 rows and the range 0 to
    // 90. A viewport shorter than one row still pages by 1 when there are rows.
    if (count > 0) per_page = std::max(1, per_page);
    bar->setRange(0, std::max(0, count - per_page));
    bar->setPageStep(per_page);
    bar->setSingleStep(1);
  } else {
    // Per pixel, the range is the total height of the rows beyond the viewport, and 0 when they
    // fit.
    bar->setRange(0, std::max(0, count * row_height_ - height));
    bar->setPageStep(height);
    bar->setSingleStep(row_height_);
  }
  // One column as wide as the view: nothing to scroll sideways.
  horizontalScrollBar()->setRange(0, 0);
  QAbstractItemView::updateGeometries();
}

// Nothing is moved as pixels: painting reads the bar's value through verticalOffset, so a repaint
// is enough.
void TreeView::scrollContentsBy(int, int) { viewport()->update(); }

void TreeView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  const int id = IdOf(index);
  if (id < 0) return;
  // Ancestors are expanded only when the view is idle, not for example while a drag selection
  // scrolls.
  if (state() == NoState) {
    const TreeItems& items = model_->items();
    for (int up = items.parent(id); up != TreeItems::kTopLevel; up = items.parent(up)) SetExpandedId(up, true);
  }
  // rows_ and the scroll range are made current before RowOf and setValue; otherwise a freshly
  // expanded path would have no row yet.
  executeDelayedItemsLayout();
  updateGeometries();
  const int row = RowOf(id);
  if (row < 0) return;
  QScrollBar* bar = verticalScrollBar();
  const int height = viewport()->height();
  if (verticalScrollMode() == ScrollPerItem) {
    const int top = bar->value();
    const int bottom = top + bar->pageStep();
    if (hint == EnsureVisible && row >= top && row < bottom) return;
    if (hint == PositionAtTop || (hint == EnsureVisible && row < top)) {
      bar->setValue(row);
      return;
    }
    // The item at the bottom (or the centre, leaning to the top), as many
    // whole rows above it as fit.
    const int room = hint == PositionAtCenter ? height / 2 + row_height_ - 1 : height;
    if (room <= row_height_) {
      bar->setValue(row);
      return;
    }
    const int fitting = room / row_height_ + 1;
    // An item too near the start to sit that low scrolls the view to the top instead.
    bar->setValue(fitting <= row + 1 ? row - fitting + 2 : 0);
    return;
  }
  const int top = row * row_height_;
  const int offset = bar->value();
  if (hint == EnsureVisible && top >= offset && top + row_height_ <= offset + height) return;
  if (hint == PositionAtTop || (hint == EnsureVisible && top < offset)) {
    bar->setValue(top);
  } else if (hint == PositionAtCenter) {
    // The scroll bar clamps values outside its range, so items near either end stay where they
    // can.
    bar->setValue(top - (height - row_height_) / 2);
  } else {
    bar->setValue(top + row_height_ - height);
  }
}

QRegion TreeView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  const int width = viewport()->width();
  for (const QItemSelectionRange& range : selection) {
    int first = RowOf(IdOf(range.topLeft()));
    int last = RowOf(IdOf(range.bottomRight()));
    // A range end that is not shown (collapsed away) falls back to the other end; a range with
    // neither end shown adds nothing.
    if (first < 0) first = last;
    if (last < 0) last = first;
    if (first < 0) continue;
    region += QRect(0, RowTop(first), width, (last - first + 1) * row_height_);
  }
  return region;
}

void TreeView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  if (selectionModel() == nullptr || model_ == nullptr || rect.isNull()) return;
  EnsureRows();
  int first = RowAt(std::min(rect.top(), rect.bottom()));
  int last = RowAt(std::max(rect.top(), rect.bottom()));
  if (first < 0 && last < 0) {
    if (command & QItemSelectionModel::Clear) selectionModel()->clear();
    return;
  }
  // A rectangle reaching past the rows is clamped to the first or last row.
  if (first < 0) first = 0;
  if (last < 0) last = static_cast<int>(rows_.size()) - 1;
  // One range per run of consecutive siblings.
  const TreeItems& items = model_->items();
  QItemSelection selection;
  // A selection range spans siblings under one parent, so rows are grouped into runs of adjacent
  // siblings. Rows A, A's children c0 and c1, then B give the runs [A], [c0..c1] and [B].
  int run_first = rows_[first];
  int run_last = run_first;
  for (int row = first + 1; row <= last + 1; ++row) {
    // Past the last row the id is -1, which always ends and flushes the current run.
    const int id = row <= last ? rows_[row] : -1;
    if (id >= 0 && items.parent(id) == items.parent(run_last) && items.row(id) == items.row(run_last) + 1) {
      run_last = id;
      continue;
    }
    selection.select(model_->IndexOfId(run_first), model_->IndexOfId(run_last));
    run_first = run_last = id;
  }
  selectionModel()->select(selection, command);
}

// --- Painting ----------------------------------------------------------------------

void TreeView::paintEvent(QPaintEvent* event) {
  EnsureRows();
  if (model_ == nullptr || rows_.empty()) return;
  QPainter painter(viewport());
  QStyleOptionViewItem base;
  initViewItemOption(&base);
  const QRect area = event->rect();
  const QPoint cursor = viewport()->mapFromGlobal(QCursor::pos());
  // The row whose indicator the cursor is over, so DrawRow can show mouse-over on that indicator
  // alone.
  const int hover_indicator = viewport()->rect().contains(cursor) ? IndicatorRowAt(cursor) : -1;
  const int count = static_cast<int>(rows_.size());
  // Painting starts at the row under the dirty area's top and stops at the first row that begins
  // below it.
  for (int row = std::max(0, RowAt(std::max(0, area.top()))); row < count; ++row) {
    const int y = RowTop(row);
    if (y > area.bottom()) break;
    if (y + row_height_ <= area.top()) continue;
    DrawRow(painter, base, row, y, hover_indicator);
  }
}

void TreeView::DrawRow(QPainter& painter, const QStyleOptionViewItem& base, int row, int y,
                       int hover_indicator) const {
  const TreeItems& items = model_->items();
  const int id = rows_[row];
  const QModelIndex index = model_->IndexOfId(id);
  const int width = viewport()->width();
  const bool children = HasShownChildren(id);
  // State_Sibling means more shown siblings follow, so the style draws the line going on
  // downwards.
  const bool more_siblings = items.row(id) < model_->ShownChildren(items.parent(id)) - 1;

  QStyleOptionViewItem option = base;
  option.state |= (IsExpandedId(id) ? QStyle::State_Open : QStyle::State_None) |
                  (children ? QStyle::State_Children : QStyle::State_None) |
                  (more_siblings ? QStyle::State_Sibling : QStyle::State_None);
  option.viewItemPosition = QStyleOptionViewItem::OnlyOne;
  const bool selected = selectionModel()->isSelected(index);
  if (selected) option.state |= QStyle::State_Selected;
  if (hasFocus() && currentIndex() == index) option.state |= QStyle::State_HasFocus;
  // When the style draws selection across the branch area too, hovering anywhere lights the whole
  // row. Otherwise the item area lights up only while the cursor is over no indicator.
  const bool hover_row = row == hover_row_ && option.showDecorationSelected;
  option.state.setFlag(QStyle::State_MouseOver,
                       row == hover_row_ && (option.showDecorationSelected || hover_indicator == -1));
  if (option.state & QStyle::State_Enabled) {
    // The group is Inactive unless the window is active, and Disabled for items whose flags lack
    // ItemIsEnabled.
    QPalette::ColorGroup group = QPalette::Inactive;
    if (!(model_->flags(index) & Qt::ItemIsEnabled)) {
      option.state &= ~QStyle::State_Enabled;
      group = QPalette::Disabled;
    } else if (option.state & QStyle::State_Active) {
      group = QPalette::Active;
    }
    option.palette.setCurrentColorGroup(group);
  }

  // The branch area: its background (the selection, when the style shows it
  // there), then the background of the item's own area, then the indicators.
  const int indentation = Indentation(id);
  const QRect branches(0, y, indentation, row_height_);
  // A branch area wider than the view, from a deep item, is clipped to the part of the row inside
  // the view.
  const bool clip = branches.width() > width;
  if (clip) {
    painter.save();
    painter.setClipRect(QRect(0, y, width, row_height_));
  }
  option.rect = Shown(branches);
  if (style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, &option, this)) {
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
  }
  const QStyle::State state = option.state;
  // The item area's background is drawn without the selection, because the delegate, painting
  // last, draws it.
  option.state &= ~QStyle::State_Selected;
  option.rect = Shown(QRect(indentation, y, width - indentation, row_height_));
  style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
  option.state = state;
  if (indent_ != 0) {
    QStyle::State extra = QStyle::State_None;
    if (isEnabled()) extra |= QStyle::State_Enabled;
    if (hasFocus()) extra |= QStyle::State_HasFocus;
    if (window()->isActiveWindow()) extra |= QStyle::State_Active;
    if (selected) extra |= QStyle::State_Selected;
    // Indicators show mouse-over when the whole row is hovered or the cursor is on this row's
    // indicator.
    DrawBranches(painter, branches, id, extra, hover_row || row == hover_indicator);
  }
  if (clip) painter.restore();
  // option.rect is still the item area set above, so the delegate paints to the right of the
  // branches.
  itemDelegateForIndex(index)->paint(&painter, option, index);
}

void TreeView::DrawBranches(QPainter& painter, const QRect& branches, int id, QStyle::State extra,
                            bool mouse_over) const {
  const TreeItems& items = model_->items();
  const int width = viewport()->width();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // The item's own indicator, then one per ancestor going outwards: a line
  // where that ancestor has siblings below it.
  QRect primitive(branches.right() + 1 - indent_, branches.top(), indent_, branches.height());
  option.rect = Shown(primitive);
  option.state = QStyle::State_Item | extra |
                 (items.row(id) < model_->ShownChildren(items.parent(id)) - 1 ? QStyle::State_Sibling
                                                                              : QStyle::State_None) |
                 (HasShownChildren(id) ? QStyle::State_Children : QStyle::State_None) |
                 (IsExpandedId(id) ? QStyle::State_Open : QStyle::State_None);
  option.state.setFlag(QStyle::State_MouseOver, mouse_over);
  if (primitive.left() < width) style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, this);
  for (int up = items.parent(id); up != TreeItems::kTopLevel; up = items.parent(up)) {
    primitive.moveLeft(primitive.left() - indent_);
    if (primitive.left() >= width) continue;  // beyond the view's right edge
    option.rect = Shown(primitive);
    // Without State_Item, an ancestor's column carries only the pass-through line, drawn when
    // State_Sibling is added below.
    option.state = extra;
    if (items.row(up) < model_->ShownChildren(items.parent(up)) - 1) option.state |= QStyle::State_Sibling;
    option.state.setFlag(QStyle::State_MouseOver, mouse_over);
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, this);
  }
}

bool TreeView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave: {
      const int row = event->type() == QEvent::HoverLeave
                          ? -1
                          : RowAt(static_cast<QHoverEvent*>(event)->position().toPoint().y());
      // Only the rows whose hover state changed are repainted.
      if (row != hover_row_) {
        const int width = viewport()->width();
        if (hover_row_ >= 0) viewport()->update(QRect(0, RowTop(hover_row_), width, row_height_));
        if (row >= 0) viewport()->update(QRect(0, RowTop(row), width, row_height_));
        hover_row_ = row;
      }
      break;
    }
    default:
      break;
  }
  return QAbstractItemView::viewportEvent(event);
}

// --- Keyboard ----------------------------------------------------------------------

void TreeView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  // The *, + and - keys act on the current item only when it is a published id; every key still
  // reaches the base class afterwards.
  if (IdOf(current) >= 0) {
    switch (event->key()) {
      case Qt::Key_Asterisk:
        expandRecursively(current);
        break;
      case Qt::Key_Plus:
        expand(current);
        break;
      case Qt::Key_Minus:
        collapse(current);
        break;
      default:
        break;
    }
  }
  QAbstractItemView::keyPressEvent(event);
}

QModelIndex TreeView::moveCursor(CursorAction cursor_action, Qt::KeyboardModifiers) {
  // A pending layout runs first, so rows_ matches what is on screen before moving by rows.
  executeDelayedItemsLayout();
  EnsureRows();
  const int count = static_cast<int>(rows_.size());
  if (count == 0) return {};
  auto at = [this](int row) { return model_->IndexOfId(rows_[row]); };
  const QModelIndex current = currentIndex();
  const int current_id = IdOf(current);
  // With no current item, any move lands on the first row.
  if (current_id < 0) return at(0);
  // A current item that is hidden under a collapsed parent counts as row 0.
  const int row = std::max(0, RowOf(current_id));
  // A page is the number of whole rows in the viewport: 200 pixels at 20 per row moves 10 rows.
  const int per_page = viewport()->height() / row_height_;
  switch (cursor_action) {
    case MoveNext:
    case MoveDown:
      return at(std::min(row + 1, count - 1));
    case MovePrevious:
    case MoveUp:
      return at(std::max(row - 1, 0));
    case MovePageUp:
      return at(std::max(row - per_page, 0));
    case MovePageDown:
      return at(std::min(row + per_page, count - 1));
    case MoveHome:
      return at(0);
    case MoveEnd:
      return at(count - 1);
    case MoveLeft: {
      const int id = rows_[row];
      // Left first collapses. On a collapsed item it goes to the parent, if the style lets arrow
      // keys move between levels.
      if (IsExpandedId(id)) {
        SetExpandedId(id, false);
      } else if (style()->styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, nullptr, this)) {
        const int parent = model_->items().parent(id);
        if (parent != TreeItems::kTopLevel) return model_->IndexOfId(parent);
      }
      break;
    }
    case MoveRight: {
      const int id = rows_[row];
      if (!IsExpandedId(id) && HasShownChildren(id)) {
        SetExpandedId(id, true);
      } else if (style()->styleHint(QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren, nullptr, this) &&
                 row + 1 < count && model_->items().parent(rows_[row + 1]) == id) {
        return at(row + 1);
      }
      break;
    }
  }
  // Returning the current index means no move.
  return current;
}

void TreeView::keyboardSearch(const QString& search) {
  EnsureRows();
  if (model_ == nullptr || rows_.empty()) return;
  const QModelIndex current = currentIndex();
  bool skip_row = false;
  const bool timed = search_timer_.isValid();
  const qint64 elapsed = timed ? search_timer_.restart() : 0;
  if (!timed) search_timer_.start();
  // A new search starts when the text is empty, on the first key, or after the keyboard input
  // interval. It then begins after the current row.
  if (search.isEmpty() || !timed || elapsed > QApplication::keyboardInputInterval()) {
    search_ = search;
    skip_row = current.isValid();
  } else {
    search_ += search;
  }
  // The same key again and again steps through the items starting with it.
  bool same_key = false;
  if (search_.size() > 1) {
    // Typing 'a' three times quickly makes search_ "aaa". Every character matches the last, so the
    // search is for "a" starting after the current row, stepping to the next match.
    same_key = search_.count(search_.back()) == search_.size();
    if (same_key) skip_row = true;
  }
  const int count = static_cast<int>(rows_.size());
  int start = IdOf(current) >= 0 ? RowOf(IdOf(current)) : 0;
  // A current item that is no longer shown stops the search.
  if (start < 0) return;
  if (skip_row) start = start + 1 < count ? start + 1 : 0;
  // Compared as GBK bytes, the encoding of the items' texts.
  const Text wanted = QStringToGbk(same_key ? QString(search_.front()) : search_);
  const TreeItems& items = model_->items();
  for (int i = 0; i < count; ++i) {
    // The search wraps around to the top after the last row.
    const int id = rows_[(start + i) % count];
    if (StartsWithAnyCase(items.text(id), wanted)) {
      setCurrentIndex(model_->IndexOfId(id));
      return;
    }
  }
}

// --- Mouse -------------------------------------------------------------------------

int TreeView::IndicatorRowAt(QPoint pos) const {
  const int row = RowAt(pos.y());
  if (row < 0 || pos.x() < 0 || pos.x() >= viewport()->width()) return -1;
  const int id = rows_[row];
  if (!HasShownChildren(id)) return -1;
  QStyleOption option;
  option.initFrom(this);
  // The indicator sits in the last indent column of the row's branch area, and the style says
  // which part of it is the disclosure.
  option.rect = Shown(QRect(Indentation(id) - indent_, RowTop(row), indent_, row_height_));
  return style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &option, this).contains(pos) ? row : -1;
}

bool TreeView::ToggleAtIndicator(QPoint pos) {
  // A busy view or a point outside the viewport is reported as taken, so the press does nothing
  // else.
  if ((state() != NoState && state() != EditingState) || !viewport()->rect().contains(pos)) return true;
  const int row = IndicatorRowAt(pos);
  if (row < 0) return false;
  ToggleRow(row);
  return true;
}

void TreeView::ToggleRow(int row) {
  const int id = rows_[row];
  SetExpandedId(id, !IsExpandedId(id));
}

void TreeView::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    const QModelIndex hit = indexAt(pos);
    if (hit.isValid()) setCurrentIndex(hit);
    event->accept();
    // A right press makes the hit item current without passing the event to the base class, then
    // reports it to the owner.
    if (on_right_press_) on_right_press_();
    return;
  }
  bool taken = false;
  // The style decides whether indicators toggle on press or on release.
  if (style()->styleHint(QStyle::SH_ListViewExpand_SelectMouseType, nullptr, this) == QEvent::MouseButtonPress) {
    taken = ToggleAtIndicator(pos);
  }
  // A press on an indicator, toggled or not, never reaches the base class, so it neither selects
  // nor starts a drag. pressed_ records where a real press hit, for HandleDoubleClick.
  if (!taken && IndicatorRowAt(pos) < 0) {
    pressed_ = indexAt(pos);
    QAbstractItemView::mousePressEvent(event);
  } else {
    pressed_ = QPersistentModelIndex();
  }
}

void TreeView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (IndicatorRowAt(pos) < 0) {
    QAbstractItemView::mouseReleaseEvent(event);
    return;
  }
  // A drag the base class started cannot go on once the release is taken here.
  if (state() == DragSelectingState || state() == DraggingState) setState(NoState);
  if (style()->styleHint(QStyle::SH_ListViewExpand_SelectMouseType, nullptr, this) == QEvent::MouseButtonRelease) {
    ToggleAtIndicator(pos);
  }
}

void TreeView::mouseMoveEvent(QMouseEvent* event) {
  // Moves over indicators are kept from the base class so they do not extend a selection.
  if (IndicatorRowAt(event->position().toPoint()) < 0) QAbstractItemView::mouseMoveEvent(event);
}

bool TreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // Recorded so that HandleDoubleClick can tell whether an editor or the delegate took the
  // double-click.
  last_edit_taken_ = QAbstractItemView::edit(index, trigger, event);
  return last_edit_taken_;
}

void TreeView::HandleDoubleClick(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (state() != NoState || !viewport()->rect().contains(pos)) return;
  if (IndicatorRowAt(pos) >= 0) return;  // the press already toggled it
  const QPersistentModelIndex hit = indexAt(pos);
  if (!hit.isValid()) return;
  // A double-click on a different item from the first press is handled as a new press of that
  // item.
  if (pressed_ != hit) {
    mousePressEvent(event);
    return;
  }
  last_edit_taken_ = false;
  // The double-click signal, and the delegate's turn (a check box takes it).
  QAbstractItemView::mouseDoubleClickEvent(event);
  // The item is toggled only when nothing took the double-click and the item is still valid after
  // the signal's handlers ran.
  if (last_edit_taken_ || state() != NoState || !hit.isValid()) return;
  const int id = IdOf(hit);
  if (id >= 0 && HasShownChildren(id)) SetExpandedId(id, !IsExpandedId(id));
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  HandleDoubleClick(event);
  // Reported to the owner for left-button double-clicks on an item, whether or not the item was
  // toggled.
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid() && on_double_click_) {
    on_double_click_();
  }
}

}  // namespace wirekit
