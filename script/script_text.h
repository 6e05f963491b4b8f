// Byte-level edits of GBK script text that respect double-byte characters.
//
// The trail byte of a GBK character may be 0x5C, the code of a backslash (and
// 0x27, 0x22 never are); an edit that looked at bytes alone would cut such a
// character in two. These functions step over whole characters.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace wirekit {

// `text` without its backslash characters.
Text RemoveBackslashes(std::string_view text);

// `text` made safe inside a quoted script string: each backslash becomes two,
// a single or double quote gets a backslash in front, CR and LF become \r and
// \n.
Text EscapeForScriptString(std::string_view text);

}  // namespace wirekit
