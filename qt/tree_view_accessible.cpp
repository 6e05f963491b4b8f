/*
 * Exposes a TreeView to assistive technology as a tree whose children are its shown rows. The
 * factory makes a TreeViewAccessible only for TreeView objects. child() creates one RowAccessible
 * per item id when first asked, registers it with Qt and keeps its id in the view's
 * accessible_rows_, so later asks return the same interface. Rows are keyed by item id rather than
 * row number, so an interface stays with its item when expansion shifts the rows; indexOfChild()
 * and childAt() map back through ShownRowOf().
 */
#include "qt/tree_view_accessible.h"

#include <QPointer>

#include "qt/tree_item_model.h"
#include "qt/tree_view.h"

namespace wirekit {
namespace {

// One shown row: a tree item of the view, named by its text.
class RowAccessible : public QAccessibleInterface {
 public:
  RowAccessible(TreeView* view, int id) : view_(view), id_(id) {}

  // The QPointer becomes null once the view is destroyed, so an interface that outlives its view
  // reports itself invalid instead of touching freed memory.
  bool isValid() const override { return view_ != nullptr && view_->tree_model() != nullptr && Index().isValid(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::TreeItem; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return Index().data(Qt::DisplayRole).toString();
    if (t == QAccessible::Description) return Index().data(Qt::ToolTipRole).toString();
    return {};
  }

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect row = view_->visualRect(Index());
    if (row.isEmpty()) return {};
    // visualRect() is in viewport coordinates; the top-left is mapped to global screen
    // coordinates, which is what rect() must report.
    return QRect(view_->viewport()->mapToGlobal(row.topLeft()), row.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const QModelIndex index = Index();
    s.selectable = true;
    s.focusable = true;
    s.selected = view_->selectionModel() != nullptr && view_->selectionModel()->isSelected(index);
    s.focused = view_->currentIndex() == index && view_->hasFocus();
    // Only items with children report expandable, expanded or collapsed; leaves report none of the
    // three.
    if (view_->tree_model()->items().children(id_).size() > 0) {
      s.expandable = true;
      s.expanded = view_->isExpanded(index);
      s.collapsed = !s.expanded;
    }
    if (view_->visualRect(index).isEmpty()) s.invisible = true;
    return s;
  }

  int id() const { return id_; }

 private:
  QModelIndex Index() const {
    if (view_ == nullptr || view_->tree_model() == nullptr) return {};
    const TreeItemModel* model = view_->tree_model();
    // Ids at or beyond PublishedCount() give an invalid index, so such a row reads as invalid
    // everywhere.
    return id_ < model->PublishedCount() ? model->IndexOfId(id_) : QModelIndex();
  }

  QPointer<TreeView> view_;
  int id_;
};

}  // namespace

QAccessibleInterface* TreeViewAccessibleFactory(const QString& class_name, QObject* object) {
  // Only the exact TreeView class name matches.
  if (class_name != QLatin1String(TreeView::staticMetaObject.className())) return nullptr;
  auto* view = qobject_cast<TreeView*>(object);
  return view != nullptr ? new TreeViewAccessible(view) : nullptr;
}

TreeViewAccessible::TreeViewAccessible(TreeView* view) : QAccessibleWidget(view, QAccessible::Tree) {}

TreeView* TreeViewAccessible::view() const { return static_cast<TreeView*>(widget()); }

int TreeViewAccessible::childCount() const { return view()->ShownRowCount(); }

QAccessibleInterface* TreeViewAccessible::child(int index) const {
  TreeView* tree = view();
  const int id = tree->ShownRowId(index);
  if (id < 0) return nullptr;
  // operator[] inserts a zero id for an item seen for the first time; zero marks an interface not
  // yet registered.
  QAccessible::Id& known = tree->accessible_rows_[id];
  // Once registered, the interface is owned by Qt's accessibility cache, and the map keeps only
  // its id.
  if (known == 0) known = QAccessible::registerAccessibleInterface(new RowAccessible(tree, id));
  return QAccessible::accessibleInterface(known);
}

int TreeViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* row = dynamic_cast<const RowAccessible*>(child);
  // Interfaces of other kinds give -1, and so does a row whose item now has a collapsed ancestor.
  return row == nullptr ? -1 : view()->ShownRowOf(row->id());
}

QAccessibleInterface* TreeViewAccessible::childAt(int x, int y) const {
  TreeView* tree = view();
  // childAt() receives screen coordinates, so they are mapped into the viewport before hit
  // testing.
  const QModelIndex index = tree->indexAt(tree->viewport()->mapFromGlobal(QPoint(x, y)));
  if (!index.isValid()) return nullptr;
  // Resolving through the id keeps the cached interface for that item rather than creating
  // another.
  return child(tree->ShownRowOf(TreeItemModel::IdOf(index)));
}

}  // namespace wirekit
