// The commands of the protobuf page: deserialise into the tree view, show a
// value line's field path, the tree's popup menu and its two copy items.
//
// Each runs inside the event that starts it (see app/event_table.cpp) and
// touches the window only through the Window interface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "protobuf/current_message.h"
#include "protobuf/protobuf_decoder.h"
#include "window/control_names.h"
#include "window/window.h"

namespace wirekit {

class TreeListener;  // protobuf/tree_presentation.h

// What a deserialise gave, beyond the tree (wirekit-cli's exit status).
struct DeserialiseResult {
  bool refused = false;                   // the input form refused the input
  bool no_bytes = false;                  // nothing to decode: nothing changed
  std::optional<NotMessage> not_message;  // the bytes are not a message: why
};

inline constexpr int kProtobufPage = 1;

// Button 按钮_解析: reads the input box in the form chosen in the analysis
// strip (hex by default: the box's text hex-decoded) and runs
// DeserialiseBytes. Input the form refuses empties the tree and puts the
// reason on the status line; every run first clears the status line.
void Deserialise(Window& window);
// The same, with a listener that hears of every tree item as it is added
// (see ShowInTree); wirekit-cli's printing window is one.
DeserialiseResult DeserialiseWith(Window& window, TreeListener* listener);

// The analysis strip's open-file button, and a file dropped on the window:
// decodes the file's bytes (gzip data inflated) without touching the input
// box; the status line names the file and its size, or says why it could
// not be read.
void DeserialiseFile(Window& window, const std::string& path);

// Where bytes about to be decoded came from (see CurrentMessage).
struct MessageOrigin {
  CurrentMessage::Source source = CurrentMessage::Source::kBytes;
  InputForm form = InputForm::kBinary;  // kInputBox: the form the box was read in
  std::string file;                     // kFile: its path
};

// Changing 全部类型 or the input form: decodes the current message's source
// again - the input box (in the form now chosen), the file - or the bytes a
// caller handed in. Nothing decoded yet: nothing happens.
void DecodeCurrentAgain(Window& window);

// Decodes `message` into the tree view, with every wire type while the
// analysis strip's 全部类型 is checked: an empty message changes nothing;
// otherwise the tree is cleared, filled when the bytes are a message (every
// item with children expanded) and left empty when they are not, the status
// line then saying why (in Chinese, with the byte offset), and the protobuf
// page is shown.
// The bytes become the window's current message (from a caller: source
// kBytes).
DeserialiseResult DeserialiseBytes(Window& window, std::span<const std::uint8_t> message,
                                   TreeListener* listener = nullptr);
// The same, the bytes coming from `origin`.
// `expand` says which items with children to expand (none given: all).
DeserialiseResult DecodeAsCurrent(Window& window, std::span<const std::uint8_t> message, const MessageOrigin& origin,
                                  TreeListener* listener = nullptr,
                                  const std::function<bool(int item)>& expand = nullptr);

// Input refused: the tree empty, no current message, the protobuf page shown.
void ForgetCurrentMessage(Window& window);

// Double-click on the tree: for a value line, a message box with its path.
void ShowPath(Window& window);

// Right-button press on the tree: pops up the menu, with the edit items
// after the described ones on the lines they apply to (修改值… on a value
// line, 删除字段 and 复制为文本 on a header) while the window keeps the
// current message.
void PopupTreeMenu(Window& window);

// Menu items: the current item's text, or the text between "value: " and the
// next "}" of it, onto the clipboard (an empty text when there is none).
void CopyText(Window& window);
void CopyValue(Window& window);

// The part of an item text between "value: " and the next "}"; empty when
// either is missing.
std::string_view ValueOfItemText(std::string_view text);

}  // namespace wirekit
