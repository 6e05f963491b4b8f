// TreePrintingWindow: a window whose tree view prints its items as they are
// added instead of keeping them.
//
// `wirekit-cli decode` runs the deserialise command against it. Every
// operation but the tree view's (choices included) goes to the inner window (the invocation's
// in-memory window), so input boxes, message boxes and the page behave as
// there. Tree items go straight to a TreePrinter: a message of 50 MB gives
// about ten million items, which printed one by one need no storage at all.
//
// The tree is filled in index order (a parent before its children, siblings
// in order), so an item's parent is always the item last added or one of its
// ancestors. The window keeps just what printing needs: the values and
// parents of the items on the path of the item last added and, for JSON, the
// field path of the headers on it. That path is built from the tags the tree
// presentation tells the window as its TreeListener (pass the window to
// DeserialiseBytes or DeserialiseWith); without it, value lines print an
// empty "path". It answers:
//   TreeItemCount   for every item;
//   TreeItemValue, TreeParent, TreeHasChildren   for the items on that path
//     (others read as 0, -1 and false);
//   TreeItemText   "" (texts are printed, not kept);
//   TreeCurrentItem   -1 (nothing can be clicked); TreeExpand does nothing.
// What is printed is what a MemoryWindow filled the same way would hold.
// TreeClear starts a new tree; items already printed stay printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/tree_printer.h"
#include "protobuf/tree_presentation.h"
#include "window/window.h"

namespace wirekit::cli {

class TreePrintingWindow : public Window, public TreeListener {
 public:
  TreePrintingWindow(Window& inner, TreePrinter& printer)
      : inner_(inner), printer_(printer), with_paths_(printer.format() == TreePrinter::Format::kJson) {}

  Text GetText(std::string_view control) override { return inner_.GetText(control); }
  void SetText(std::string_view control, std::string_view text) override { inner_.SetText(control, text); }
  void AppendText(std::string_view control, std::string_view text) override { inner_.AppendText(control, text); }
  void ReplaceText(std::string_view control, std::string_view text) override { inner_.ReplaceText(control, text); }
  void PlaceCursor(std::string_view control, int line, int column) override {
    inner_.PlaceCursor(control, line, column);
  }
  void SetCharFormat(std::string_view control, const CharFormat& format) override {
    inner_.SetCharFormat(control, format);
  }
  int GetChoice(std::string_view control) override { return inner_.GetChoice(control); }
  void SetChoice(std::string_view control, int value) override { inner_.SetChoice(control, value); }
  void SelectPage(int index) override { inner_.SelectPage(index); }
  void MessageBox(std::string_view text, std::string_view caption) override { inner_.MessageBox(text, caption); }
  void ProcessPendingMessages() override { inner_.ProcessPendingMessages(); }
  void SetClipboard(std::string_view text) override { inner_.SetClipboard(text); }
  void PopupMenu() override { inner_.PopupMenu(); }
  void PopupMenuWith(std::span<const std::string_view> extra_items) override { inner_.PopupMenuWith(extra_items); }
  std::optional<Text> AskValue(std::string_view caption, std::string_view text, const ValueCheck& check) override {
    return inner_.AskValue(caption, text, check);
  }

  void TreeClear() override;
  // REQUIRES: parent is -1, the item last added or one of its ancestors.
  int TreeAddItem(int parent, std::string_view text, int value, bool bold, int check) override;
  int TreeItemCount() override { return count_; }
  Text TreeItemText(int) override { return {}; }
  int TreeItemValue(int index) override;
  int TreeParent(int index) override;
  bool TreeHasChildren(int index) override;
  void TreeExpand(int) override {}
  int TreeCurrentItem() override { return -1; }
  void TreeSelect(int) override {}
  bool TreeIsExpanded(int) override { return false; }
  // Keeps no record of bytes: `decode --detail` runs against an in-memory
  // window, which does.
  CurrentMessage* Message() override { return nullptr; }

  // A header's tag extends the field path of the items below it.
  void ItemShown(const ShownItem& item) override;
  // The next header is printed with the declaration's name and type.
  void DeclaredHeaderComing(const SchemaField& field) override { coming_ = &field; }

 private:
  // One item on the path from the top level to the item last added.
  struct PathItem {
    int index;
    int parent;
    int value;
    std::uint32_t path_end;  // field path of the headers up to this item, in paths_
  };
  // The path item of `index`, or nullptr when it is not on the path.
  const PathItem* OnPath(int index) const;

  Window& inner_;
  TreePrinter& printer_;
  bool with_paths_;
  int count_ = 0;
  std::vector<PathItem> path_;
  std::string paths_;  // the field path of the innermost header, "0A.12"
  const SchemaField* coming_ = nullptr;  // the declaration of the header about to be added
};

}  // namespace wirekit::cli
