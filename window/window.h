// Window: every operation a command may use of the window.
//
// Commands reach the screen, the clipboard and message boxes only through this
// interface, so each command runs unchanged against the Qt window and against
// the in-memory window that the tests and wirekit-cli drive.
//
// Texts cross this boundary as GBK `Text` with CR LF line breaks. Controls are
// addressed by their names in the window description (window_description.h),
// for example "编辑框_输入". Naming a control that does not exist, or one of the
// wrong kind, is a programming error: implementations assert in debug builds
// and otherwise ignore the call (reads give an empty text).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/text.h"
#include "window/tree_bytes.h"

namespace wirekit {

class CurrentMessage;  // protobuf/current_message.h: the commands' own type, only passed through here

// Character format of the rich edit box's current selection.
struct CharFormat {
  Text face;                          // face name, GBK
  int size_points = 0;
  int offset_points = 0;              // baseline offset
  int effects = 0;                    // kEffect* bits
  std::uint32_t colour = 0;           // kAutoColour, or 0x00BBGGRR
  friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

inline constexpr int kEffectBold = 1 << 0;
inline constexpr int kEffectItalic = 1 << 1;
inline constexpr int kEffectUnderline = 1 << 2;
inline constexpr int kEffectStrikeOut = 1 << 3;
inline constexpr int kEffectProtected = 1 << 4;
inline constexpr std::uint32_t kAutoColour = 0xFF000000u;  // the system's default text colour

class Window {
 public:
  virtual ~Window() = default;

  // --- Edit boxes, the rich edit box and labels ---------------------------
  // The whole current content of an edit box, or the caption of a label,
  // button or check box.
  virtual Text GetText(std::string_view control) = 0;
  // Replaces the content of an edit box or the caption of a label; a label's
  // caption reads back exactly as set.
  virtual void SetText(std::string_view control, std::string_view text) = 0;
  // Appends at the end of an edit box; the old content stays in front.
  virtual void AppendText(std::string_view control, std::string_view text) = 0;
  // Replaces the content of an edit box as SetText does, as one step of the
  // box's own undo where it keeps one (undoing brings the text before back);
  // the same text again changes nothing and adds no step.
  virtual void ReplaceText(std::string_view control, std::string_view text) = 0;
  // Puts an edit box's cursor at a line and column (both from 1, columns in
  // characters) and gives the box the focus.
  virtual void PlaceCursor(std::string_view control, int line, int column) = 0;
  // Sets the character format of the rich edit box's current selection, so
  // that text typed later takes that format.
  virtual void SetCharFormat(std::string_view control, const CharFormat& format) = 0;

  // --- Choices: check boxes and lists ----------------------------------------
  // 0 or 1 for a check box (1: checked); for a list, the index of the chosen
  // entry (see ListEntries). A window with nothing remembered starts with
  // every choice at 0; the desktop window remembers choices between runs.
  virtual int GetChoice(std::string_view control) = 0;
  // Sets a choice as the user would. A value outside the control's range
  // (not 0 or 1 for a check box, no such entry for a list) is ignored.
  virtual void SetChoice(std::string_view control, int value) = 0;

  // --- Tab control, message boxes, events, clipboard, menu ---------------
  virtual void SelectPage(int index) = 0;  // index from 0
  // Modal message box with one OK button; returns when the user closes it.
  virtual void MessageBox(std::string_view text, std::string_view caption) = 0;
  // Lets queued events run once. Cheap to call often: implementations may
  // rate-limit it.
  virtual void ProcessPendingMessages() = 0;
  // The text, also an empty one, becomes the clipboard's content.
  virtual void SetClipboard(std::string_view text) = 0;
  // Pops up the menu "菜单" at the mouse position; a chosen item raises its
  // selected event afterwards.
  virtual void PopupMenu() = 0;
  // The same menu with `extra_items` (captions, each raising its selected
  // event) after a separator below the described items.
  virtual void PopupMenuWith(std::span<const std::string_view> extra_items) = 0;
  // A small modal dialog that offers `text` (GBK) for a change, captioned
  // `caption`. On 确定, `check` is given the text as it stands: an empty
  // answer closes the dialog and the text is returned; otherwise the answer
  // (GBK) is shown in the dialog, which stays open. Cancelled: nothing.
  using ValueCheck = std::function<Text(std::string_view text)>;
  virtual std::optional<Text> AskValue(std::string_view caption, std::string_view text, const ValueCheck& check) = 0;

  // --- The tree view 树型框1 -----------------------------------------------
  // An item's index is its position, from 0, in a depth-first walk over all
  // items (a parent before its children, siblings in order, collapsed items
  // included).
  virtual void TreeClear() = 0;
  // Adds an item as the last child of `parent` (-1 for the top level) and
  // returns its index. REQUIRES: parent is -1 or an existing index.
  virtual int TreeAddItem(int parent, std::string_view text, int value, bool bold, int check) = 0;
  virtual int TreeItemCount() = 0;
  virtual Text TreeItemText(int index) = 0;
  virtual int TreeItemValue(int index) = 0;
  virtual int TreeParent(int index) = 0;  // -1 for a top-level item
  virtual bool TreeHasChildren(int index) = 0;
  virtual void TreeExpand(int index) = 0;
  virtual int TreeCurrentItem() = 0;  // -1 when no item is selected
  // Makes the item current as a click would (-1: none), showing it.
  virtual void TreeSelect(int index) = 0;
  virtual bool TreeIsExpanded(int index) = 0;

  // --- The message the tree shows -------------------------------------------
  // The one owner of the decoded message, its source and its items' bytes
  // (see protobuf/current_message.h): the command that fills the tree fills
  // it too, and every command that needs the message asks it. The window
  // only keeps it; nullptr from a window that keeps no message (the CLI's
  // printing window, which keeps no items either).
  virtual CurrentMessage* Message() = 0;
};

}  // namespace wirekit
