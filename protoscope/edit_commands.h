// The commands that change the current message (see
// protobuf/current_message.h) from the tree's menu and the text pane, and
// the text pane's content.
//
// Every change is made on the message's bytes by ReplaceInMessage (every
// enclosing length rewritten), then the new bytes go into the input box in
// the form chosen in the strip's list 组合框_输入形式 as one step of the box's
// undo, and are decoded again as the input box's message: the items that
// were collapsed stay collapsed, and the changed item is selected. A change
// that cannot be made changes nothing.
#pragma once

#include "window/window.h"

namespace wirekit {

// Menu 修改值… on a value line: a dialog offers the value as one protoscope
// token, as `decode --text` writes it; the text given back replaces the
// value's bytes. A text that does not assemble, or whose bytes do not fit
// the field's wire type (one varint, 4 or 8 bytes), is refused in the dialog
// with the reason and where it lies.
void EditValue(Window& window);

// Menu 删除字段 on a field's header line: the field's bytes are removed.
void DeleteField(Window& window);

// Menu 复制为文本 on a field's header line: the field as protoscope text, a
// top-level field, onto the clipboard.
void CopyFieldAsText(Window& window);

// The text pane's box 编辑框_文本 gets the current message as protoscope text
// (empty when there is none).
void ShowMessageText(Window& window);

// Button 编码 of the text pane: the box's text assembled into the new
// message. A text that does not assemble puts the box's cursor where the
// fault lies and the reason on the status line; nothing else changes.
void EncodeMessageText(Window& window);

}  // namespace wirekit
