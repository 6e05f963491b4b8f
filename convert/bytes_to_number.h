// 字节转数值: the byte list in the input box read as one base-128 varint of up
// to 64 bits (the Protocol Buffers encoding), shown as a signed decimal.
//
// A varint stores 7 bits per byte, least significant group first; a byte with
// its high bit (0x80) set says that another byte follows. Worked example:
// {172,2} is AC 02: AC has the continuation bit and the group 0x2C, 02 ends the
// number with the group 0x02, so the value is 0x2C | 0x02 << 7 = 300.
#pragma once

#include "window/window.h"

namespace wirekit {

// The command of 按钮7: ParseByteList of 编辑框_输入, DecodeVarint (see
// convert/varint.h), and the value as signed decimal text into 编辑框_输出. A byte list with a number of
// four or more digits shows the "error" box and writes 0.
void ByteToint(Window& window);

}  // namespace wirekit
