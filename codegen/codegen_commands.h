// The command of the tree's menu item "生成代码": builder code for the current
// message, onto the clipboard (see builder_code.h).
#pragma once

#include <cstdint>
#include <span>

#include "window/window.h"

namespace wirekit {

// Builder code for the window's current message (see CurrentMessage): a
// file opened or dropped, or bytes a caller decoded, as they were decoded;
// otherwise the input box 编辑框_输入 read in the form chosen in the analysis
// strip (hex by default), input the form refuses leaving the clipboard alone
// and the reason on the status line. The tree's items are not looked at.
void GenerateCode(Window& window);

// Decodes `message` afresh (with every wire type while the analysis strip's
// 全部类型 is checked) and puts its builder code on the clipboard; input
// that is empty or not a message gives the header alone.
void GenerateCodeFromBytes(Window& window, std::span<const std::uint8_t> message);

}  // namespace wirekit
