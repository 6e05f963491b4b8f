// The commands of the pattern and JSON services, as wired in the event table.
// Each reads the input box, hands the text to the logic and writes one result
// into the output box; none shows a message.
#pragma once

#include "window/window.h"

namespace wirekit {

// "取数据hex": the stand-alone hex digit pairs of 编辑框_输入, joined, into
// 编辑框_输出 (hex_extraction.h).
void ExtractHexCommand(Window& window);

// "JSON解析": the values of the JSON array (or object) in 编辑框_输入 as
// compact JSON texts, each followed by a comma, into 编辑框_输出
// (json_listing.h).
void ListJsonCommand(Window& window);

}  // namespace wirekit
