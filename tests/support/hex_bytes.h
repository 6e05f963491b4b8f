// The bytes of hex text as the program reads the input box: the tests of
// what comes after the box (the decoder, the tree, builder code) write their
// messages as a user types them. BytesHelper::HexDecode has its own tests; a
// test that must not lean on it reads hex through spaced_hex.h instead.
#pragma once

#include <string_view>

#include "convert/bytes_helper.h"
#include "platform/text.h"

namespace wirekit::testing {

inline Bytes Hex(std::string_view text) { return SharedBytesHelper().HexDecode(text); }

}  // namespace wirekit::testing
