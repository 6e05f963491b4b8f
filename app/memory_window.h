// MemoryWindow: a Window without a screen.
//
// It holds every control's text from the window description (converted to
// GBK), records message boxes instead of blocking, holds the clipboard, the
// current page, the character formats set on the rich edit box and the tree
// view's items and the choices (in memory only: every window starts with
// all at 0), and counts the passes of "process pending messages". The tests
// and wirekit-cli run commands through it.
//
// Tree items are kept in flat vectors in index order (depth-first), their
// texts in one shared buffer, so a tree of a million items costs a few
// allocations, not a million.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "protobuf/current_message.h"
#include "window/window.h"

namespace wirekit {

struct MessageBoxRecord {
  Text text;
  Text caption;
  friend bool operator==(const MessageBoxRecord&, const MessageBoxRecord&) = default;
};

class MemoryWindow : public Window {
 public:
  MemoryWindow();

  Text GetText(std::string_view control) override;
  void SetText(std::string_view control, std::string_view text) override;
  void AppendText(std::string_view control, std::string_view text) override;
  void ReplaceText(std::string_view control, std::string_view text) override;
  void PlaceCursor(std::string_view control, int line, int column) override;
  void SetCharFormat(std::string_view control, const CharFormat& format) override;
  int GetChoice(std::string_view control) override;
  void SetChoice(std::string_view control, int value) override;
  void SelectPage(int index) override;
  void MessageBox(std::string_view text, std::string_view caption) override;
  void ProcessPendingMessages() override;
  void SetClipboard(std::string_view text) override;
  void PopupMenu() override;
  void PopupMenuWith(std::span<const std::string_view> extra_items) override;
  std::optional<Text> AskValue(std::string_view caption, std::string_view text, const ValueCheck& check) override;
  void TreeClear() override;
  int TreeAddItem(int parent, std::string_view text, int value, bool bold, int check) override;
  int TreeItemCount() override;
  Text TreeItemText(int index) override;
  int TreeItemValue(int index) override;
  int TreeParent(int index) override;
  bool TreeHasChildren(int index) override;
  void TreeExpand(int index) override;
  int TreeCurrentItem() override;
  void TreeSelect(int index) override { SetCurrentItem(index); }
  bool TreeIsExpanded(int index) override;
  CurrentMessage* Message() override { return &message_; }

  // --- What a test or wirekit-cli reads back --------------------------------
  const std::vector<MessageBoxRecord>& message_boxes() const { return message_boxes_; }
  // std::nullopt until something was put on the clipboard.
  const std::optional<Text>& clipboard() const { return clipboard_; }
  int current_page() const { return current_page_; }
  // The format last set on the control's current selection, if any.
  std::optional<CharFormat> char_format(std::string_view control) const;
  int pending_message_passes() const { return pending_message_passes_; }
  int popup_count() const { return popup_count_; }

  std::string_view TreeItemTextView(int index) const;
  bool TreeItemBold(int index) const;
  int TreeItemCheck(int index) const;
  int TreeDepth(int index) const;  // 0 for a top-level item
  // What the command that filled the tree recorded of its items' bytes.
  const TreeBytes& tree_bytes() const { return message_.tree(); }
  const CurrentMessage& message() const { return message_; }

  // Makes `index` the tree's current item (-1 for none), as a click would.
  void SetCurrentItem(int index);

  // Undoes the last ReplaceText of the control, as the box's undo would;
  // false when there is none to undo.
  bool Undo(std::string_view control);
  // Where PlaceCursor put a box's cursor (line, column), if anywhere.
  std::optional<std::pair<int, int>> cursor(std::string_view control) const;
  // The extra menu items of the last popup.
  const std::vector<std::string>& popup_extra_items() const { return popup_extra_items_; }

  // AskValue: the texts the user "types", tried in turn on 确定 until one is
  // accepted; when none is left the dialog is cancelled. Each dialog is
  // recorded with what it offered and the answers its check gave.
  void set_dialog_answers(std::vector<Text> answers) { dialog_answers_ = std::move(answers); }
  struct DialogRecord {
    Text caption;
    Text offered;
    std::vector<Text> errors;
  };
  const std::vector<DialogRecord>& dialogs() const { return dialogs_; }

 private:
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(parent_.size()); }
  // Index at which a new last child of `parent` goes: the end of its subtree.
  int EndOfSubtree(int parent) const;
  std::string* Find(std::string_view control);

  std::map<std::string, Text, std::less<>> texts_;  // the controls touched so far
  std::map<std::string, CharFormat, std::less<>> formats_;
  std::map<std::string, int, std::less<>> choices_;  // choices other than 0
  std::vector<MessageBoxRecord> message_boxes_;
  std::optional<Text> clipboard_;
  int current_page_ = 0;
  int pending_message_passes_ = 0;
  int popup_count_ = 0;

  // Tree items, index order.
  std::vector<int> parent_;
  std::vector<int> depth_;
  std::vector<int> value_;
  std::vector<std::uint8_t> bold_;
  std::vector<std::uint8_t> check_;
  std::vector<std::uint8_t> expanded_;
  std::vector<int> child_count_;
  std::vector<std::uint64_t> text_begin_;
  std::vector<std::uint32_t> text_size_;
  std::string text_buffer_;
  int current_item_ = -1;
  CurrentMessage message_;
  std::map<std::string, std::vector<Text>, std::less<>> undo_;  // texts ReplaceText replaced, by control
  std::map<std::string, std::pair<int, int>, std::less<>> cursors_;
  std::vector<std::string> popup_extra_items_;
  std::vector<Text> dialog_answers_;
  std::vector<DialogRecord> dialogs_;
};

}  // namespace wirekit
