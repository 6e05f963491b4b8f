// The command of the tree's menu item "生成代码": builder code for the message
// in the input box, onto the clipboard (see builder_code.h).
#pragma once

#include <cstdint>
#include <span>

#include "window/window.h"

namespace wirekit {

// Reads the input box 编辑框_输入 in the form chosen in the analysis strip
// (hex by default) and runs GenerateCodeFromBytes; input the form refuses
// leaves the clipboard alone and puts the reason on the status line. The
// tree currently shown is not looked at.
void GenerateCode(Window& window);

// Decodes `message` afresh (with every wire type while the analysis strip's
// 全部类型 is checked) and puts its builder code on the clipboard; input
// that is empty or not a message gives the header alone.
void GenerateCodeFromBytes(Window& window, std::span<const std::uint8_t> message);

}  // namespace wirekit
