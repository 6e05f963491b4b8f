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

// True when a scan of `text` finds nothing that would make evaluating it as a
// script literal and reading it with JSON.parse give different values: no
// "__proto__" (by the language a literal sets the prototype where JSON.parse
// makes a member; this engine makes a member either way, but need not), no
// U+2028 or U+2029 (the script engine refuses them inside string literals)
// brackets nested no deeper than `max_depth` (its compiler limits the depth
// of expressions), and no more than `max_values` commas and colons in the
// arrays and objects open at any one point (this engine's JSON.parse keeps the
// values of the arrays and objects it is reading on its script stack and
// crashes when they pass about 550 000).
// Whether `text` is JSON at all is for JSON.parse to tell.
bool ReadsAlikeAsJsonAndLiteral(std::string_view text, int max_depth, int max_values);

}  // namespace wirekit
