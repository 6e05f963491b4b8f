// The six conversion buttons of the first page: each reads 编辑框_输入 once,
// converts its text between the textual forms of a byte string and replaces
// the text of 编辑框_输出 with the result. None of them changes the input box
// or reports an error of its own; a byte list with a number of four or more
// digits shows the byte-list parser's "error" box and converts as no bytes.
#pragma once

#include "window/window.h"

namespace wirekit {

// 字节转文本: byte list to text (zero bytes dropped).
void ByteToString(Window& window);
// 字节集转16进制: byte list to hexadecimal, two upper-case digits per byte.
void ByteToHex(Window& window);
// 16进制转字节集: hexadecimal (fixed two-character pieces) to a byte list.
void HexToByte(Window& window);
// 16进制转文本: hexadecimal to text (zero bytes dropped).
void HexToString(Window& window);
// 文本转字节: the text's GBK bytes as a byte list.
void StringToByte(Window& window);
// 去空: the text without ASCII spaces.
void RemoveSpaces(Window& window);

}  // namespace wirekit
