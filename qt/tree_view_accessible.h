// The tree view as assistive technology sees it: a tree whose children are
// the shown rows, in the order they are shown, each a tree item with its text,
// its level, and whether it is expanded, selected and current.
//
// Row interfaces are made when asked for, one per item, and kept until the
// tree is cleared (TreeView::reset), so a screen reader walking a million rows
// costs nothing until it does.
#pragma once

#include <QAccessibleWidget>

namespace wirekit {

class TreeView;

// Makes the interface of a TreeView; installed once with QAccessible.
QAccessibleInterface* TreeViewAccessibleFactory(const QString& class_name, QObject* object);

class TreeViewAccessible : public QAccessibleWidget {
 public:
  explicit TreeViewAccessible(TreeView* view);

  QAccessible::Role role() const override { return QAccessible::Tree; }
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  TreeView* view() const;
};

}  // namespace wirekit
