// TreeItemModel: the tree view's model, a thin adapter over TreeItems.
//
// Items added by a command are stored at once (their ids and texts can be read
// back immediately) but the view learns of them only at Publish(): one model
// reset when the view showed nothing, otherwise one row insertion per parent
// that already was visible. Announcing a million rows one by one would cost
// the view far more than building them.
//
// One column. Model indexes carry the item id as internal id; top-level items
// have an invalid parent. Display is the item's text, Font is bold for bold
// items, CheckState is shown for items with a check state (1 unchecked, 2
// checked); no decoration.
#pragma once

#include <QAbstractItemModel>
#include <QFont>
#include <string_view>
#include <vector>

#include "qt/tree_items.h"

namespace wirekit {

class TreeItemModel : public QAbstractItemModel {
 public:
  explicit TreeItemModel(QObject* parent = nullptr);

  // Removes every item; the view forgets them at once.
  void Clear();
  // Stores an item; see TreeItems::Add. The view sees it after Publish().
  int Add(int parent, std::string_view text, int value, bool bold, int check);
  bool HasUnpublished() const { return published_ < items_.size(); }
  // Ids below this are published.
  int PublishedCount() const { return published_; }
  // Tells the view about every item added since the last call.
  void Publish();

  TreeItems& items() { return items_; }
  const TreeItems& items() const { return items_; }

  // REQUIRES: the item is published.
  QModelIndex IndexOfId(int id) const;
  // -1 for an invalid index.
  static int IdOf(const QModelIndex& index);
  // How many children of an item (or of kTopLevel) the view knows: the first
  // ones of its child list.
  int ShownChildren(int id) const { return id == TreeItems::kTopLevel ? shown_top_level_ : shown_rows_[id]; }

  void set_bold_font(const QFont& font) { bold_font_ = font; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  TreeItems items_;
  int published_ = 0;               // ids below this are known to the view
  std::vector<int> shown_rows_;     // per published id: children the view knows
  int shown_top_level_ = 0;
  QFont bold_font_;
};

}  // namespace wirekit
