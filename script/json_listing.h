// JSON value listing: the values of a JSON array (or of an object's members)
// as compact JSON texts, each followed by a comma, the way the "JSON解析"
// button lists them.
//
// "[1, 2.5, true, null]" gives "1,2.5,true,null,"; "[[1,2],{"a":3}]" gives
// "[1,2],{"a":3},"; an object lists the values of its members in enumeration
// order ("{"a":1,"b":[2]}" gives "1,[2],"). Backslashes are removed from the
// input first, and the rest is evaluated as script (JSON input is read with
// JSON.parse where that gives the same value, which is much faster for long
// arrays), so anything that is not a non-empty array or object, does not
// evaluate, runs out of time or is too large for the engine (see ScriptEngine)
// gives the empty text. A value that has no JSON text (a hole, a function) is
// listed as null. A string lists as its JSON text.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace wirekit {

// The text the command writes into the output box for `input` (GBK).
Text ListJsonValues(std::string_view input);

}  // namespace wirekit
