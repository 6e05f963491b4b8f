// 公钥分割: breaks the text of the input box, typically a key pasted as one long
// base64 line, into lines of 64 bytes appended to the output box.
#pragma once

#include <cstddef>

#include "window/window.h"

namespace wirekit {

inline constexpr std::size_t kKeyLineLength = 64;

// Appends to 编辑框_输出, without clearing it, every 64 bytes of 编辑框_输入 and
// then the remaining 0-63 bytes, each followed by CR LF: always length / 64 + 1
// lines, the last one empty when the length is a multiple of 64 (an empty
// input appends one line break). Lines are cut at byte positions, so a
// double-byte character may be split between two lines. The text is neither
// decoded nor checked.
void SplitPublicKey(Window& window);

}  // namespace wirekit
