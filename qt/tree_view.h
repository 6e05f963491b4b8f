// TreeView: the tree view 树型框1 as a QTreeView with the two events the
// window wires.
//
// A right-button press over an item makes that item current before the
// right-button callback runs, so that the popup menu's commands act on the
// item that was clicked; a press beside the items leaves the current item as
// it was. A double-click on an item runs the double-click callback after the
// view's own handling (the item is current by then).
#pragma once

#include <QTreeView>
#include <functional>

namespace wirekit {

class TreeView : public QTreeView {
 public:
  explicit TreeView(QWidget* parent = nullptr);

  void set_on_right_button_pressed(std::function<void()> callback) { on_right_press_ = std::move(callback); }
  void set_on_double_clicked(std::function<void()> callback) { on_double_click_ = std::move(callback); }

  // Puts the view's item layout off until it is next needed, so that
  // expansions made until then only record the items (an expansion of a laid
  // out view inserts the item's rows into its layout at once).
  void DelayLayout() { scheduleDelayedItemsLayout(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  std::function<void()> on_right_press_;
  std::function<void()> on_double_click_;
};

}  // namespace wirekit
