// Appenders that write hexadecimal and decimal forms straight into a Text.
//
// The presentation, the node names and the generated code write millions of
// short pieces; these append in place, so building a line allocates nothing
// once the buffer has grown. The hexadecimal appenders (AppendHex,
// AppendSpacedHex) are those of convert/hex_text.h, the one home of the
// hexadecimal forms; the decimal one is here.
#pragma once

#include <charconv>
#include <cstdint>

#include "convert/hex_text.h"
#include "platform/text.h"

namespace wirekit {

// Decimal, "-" for negative values, no grouping.
inline void AppendDecimal(Text& out, std::int64_t value) {
  if (value >= 0 && value < 10) {  // field numbers and short lengths, mostly
    out.push_back(static_cast<char>('0' + value));
    return;
  }
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// Decimal of an unsigned 64-bit value.
inline void AppendUnsignedDecimal(Text& out, std::uint64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace wirekit
