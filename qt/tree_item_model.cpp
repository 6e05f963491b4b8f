/*
 * Wraps TreeItems as a one-column QAbstractItemModel whose indexes carry item ids, and lets items
 * be stored faster than the view is told of them. Add only stores. Publish compares the store with
 * published_ and the per-item shown_rows_ counts, and announces the difference. Every model query
 * (index, rowCount, hasChildren) answers from those shown counts, never from the full child lists,
 * so the view never meets an item it was not told of.
 */
#include "qt/tree_item_model.h"

#include "qt/gbk_text.h"

namespace wirekit {

TreeItemModel::TreeItemModel(QObject* parent) : QAbstractItemModel(parent) { bold_font_.setBold(true); }

void TreeItemModel::Clear() {
  // The reset brackets the clearing so the view drops every index before the ids they carry stop
  // being valid.
  beginResetModel();
  items_.Clear();
  published_ = 0;
  shown_rows_.clear();
  shown_top_level_ = 0;
  endResetModel();
}

int TreeItemModel::Add(int parent, std::string_view text, int value, bool bold, int check) {
  return items_.Add(parent, text, value, bold, check);
}

void TreeItemModel::Publish() {
  const int old = published_;
  const int count = items_.size();
  if (old == count) return;

  // Unpublished items are reachable only through their parents' shown row
  // counts, so their own counts can be filled in before anything is announced.
  shown_rows_.resize(static_cast<size_t>(count));
  for (int id = old; id < count; ++id) shown_rows_[id] = static_cast<int>(items_.children(id).size());

  // Nothing was published yet, so a single reset replaces all insertions and leaves every count
  // already final.
  if (old == 0) {
    beginResetModel();
    shown_top_level_ = static_cast<int>(items_.children(TreeItems::kTopLevel).size());
    published_ = count;
    endResetModel();
    return;
  }

  // Parents the view already knows that received new children, in the order
  // of their first new child.
  std::vector<int> grown;
  std::vector<bool> seen;
  bool top_level_grown = false;
  // Example: with 10 items published, 3 are added under item 4 and 2 at the top level, giving
  // grown {4} and top_level_grown true. A child of a new item (p >= old) needs no announcement,
  // because its parent's count already includes it.
  for (int id = old; id < count; ++id) {
    const int p = items_.parent(id);
    if (p == TreeItems::kTopLevel) {
      top_level_grown = true;
    } else if (p < old) {
      // Allocated only when an old parent grew, so appending only top-level items never builds a
      // vector of size old.
      if (seen.empty()) seen.assign(static_cast<size_t>(old), false);
      if (!seen[p]) {
        seen[p] = true;
        grown.push_back(p);
      }
    }
  }
  // Set before announcing, so code that checks PublishedCount accepts the new ids while the view
  // handles the insertions.
  published_ = count;
  auto announce = [this](int p, int& shown) {
    const int total = static_cast<int>(items_.children(p).size());
    // The shown count is raised between begin and end, so the view sees the old count until
    // beginInsertRows and the new one after. The rows run from the old count to the last child: 5
    // shown of 8 gives rows 5 to 7.
    beginInsertRows(p == TreeItems::kTopLevel ? QModelIndex() : IndexOfId(p), shown, total - 1);
    shown = total;
    endInsertRows();
  };
  for (int p : grown) announce(p, shown_rows_[p]);
  if (top_level_grown) announce(TreeItems::kTopLevel, shown_top_level_);
}

QModelIndex TreeItemModel::IndexOfId(int id) const {
  if (!items_.Valid(id)) return {};
  // The row is the item's place among all its siblings. Children are only appended, so for a
  // published item this is also its place among the shown ones.
  return createIndex(items_.row(id), 0, static_cast<quintptr>(id));
}

int TreeItemModel::IdOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex TreeItemModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0)) return {};
  const int p = parent.isValid() ? IdOf(parent) : TreeItems::kTopLevel;
  // Bounded by the shown count, so children not yet announced cannot be reached.
  if (row >= ShownChildren(p)) return {};
  return createIndex(row, 0, static_cast<quintptr>(items_.children(p)[row]));
}

QModelIndex TreeItemModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const int p = items_.parent(IdOf(child));
  return p == TreeItems::kTopLevel ? QModelIndex() : IndexOfId(p);
}

int TreeItemModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return shown_top_level_;
  if (parent.column() != 0) return 0;
  // Indexed by id: the parent's index came from this model, so its id is published.
  return shown_rows_[IdOf(parent)];
}

int TreeItemModel::columnCount(const QModelIndex&) const { return 1; }

bool TreeItemModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant TreeItemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int id = IdOf(index);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return GbkToQString(items_.text(id));
    case Qt::FontRole:
      return items_.bold(id) ? QVariant(bold_font_) : QVariant();
    case Qt::CheckStateRole: {
      const int check = items_.check(id);
      if (check == 0) return {};
      // 0 means no check box, 1 is unchecked, and 2 or more is checked.
      return check >= 2 ? Qt::Checked : Qt::Unchecked;
    }
    default:
      return {};
  }
}

bool TreeItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole) return false;
  const int id = IdOf(index);
  if (items_.check(id) == 0) return false;
  // Only Qt::Checked stores 2; anything else, partially checked included, stores 1.
  items_.set_check(id, static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked ? 2 : 1);
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags TreeItemModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (items_.check(IdOf(index)) != 0) f |= Qt::ItemIsUserCheckable;
  return f;
}

}  // namespace wirekit
