// The tests write the window's Chinese texts in UTF-8, as they read in the
// source; the window holds them in GBK. Gbk gives the bytes the window holds.
#pragma once

#include <string_view>

#include "platform/encoding.h"
#include "platform/text.h"

namespace wirekit::testing {

// REQUIRES: `utf8` is valid UTF-8 of characters GBK has (throws
// std::bad_optional_access otherwise, failing the test that asked).
inline Text Gbk(std::string_view utf8) { return Utf8ToGb18030(utf8).value(); }

}  // namespace wirekit::testing
