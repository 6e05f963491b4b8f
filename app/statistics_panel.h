// The statistics labels beside the input box of the conversions page.
//
// After every change of 编辑框_输入 they show its length in bytes (标签1), the
// MD5 digest of its GBK bytes (标签_md5), the MD5 digest of that label's whole
// caption (标签_2次md5) and, only while the text contains an ASCII comma, the
// number of bytes it holds as a byte list (标签2). 标签2 otherwise keeps what it
// showed before. Digests are 32 lower-case hexadecimal digits; every caption
// starts with its label's name and the full-width colon "：".
#pragma once

#include "window/window.h"

namespace wirekit {

// The command of 编辑框_输入's text-changed event. A byte list with a number of
// four or more digits shows the byte-list parser's "error" message box once and
// counts as 0 bytes.
void RefreshStatistics(Window& window);

}  // namespace wirekit
