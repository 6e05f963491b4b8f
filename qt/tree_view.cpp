#include "qt/tree_view.h"

#include <QMouseEvent>

namespace wirekit {

TreeView::TreeView(QWidget* parent) : QTreeView(parent) {
  setHeaderHidden(true);
  // Every row has the height of one line, so the view never measures a
  // million rows to lay them out.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAnimated(false);
}

void TreeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    QTreeView::mousePressEvent(event);
    return;
  }
  const QModelIndex hit = indexAt(event->position().toPoint());
  if (hit.isValid()) setCurrentIndex(hit);
  event->accept();
  if (on_right_press_) on_right_press_();
}

void TreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid() && on_double_click_) {
    on_double_click_();
  }
}

}  // namespace wirekit
