// ByteList: the decimal text form of a byte string, {1,2,255}.
//
// Users paste byte strings in this form into the input box, and several
// conversion commands print their results in it. The parser is lenient (any
// non-digit separates, braces are optional, spaces vanish); the formatter
// always writes the canonical form: "{", the decimal values without leading
// zeros joined by ",", "}" ("{}" for no bytes).
//
// ParseByteList is pure: on a number that is too long it returns a flag, and
// ParseByteListOrReport is what a command calls to show the "error" message box
// for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "window/window.h"
#include "platform/text.h"

namespace wirekit {

struct ParsedByteList {
  Bytes bytes;
  // A run of four or more digits was met; `bytes` is then empty, even when
  // numbers before it were read.
  bool number_too_long = false;
  // With number_too_long: the offset in the text of that number's first digit.
  std::size_t too_long_at = 0;
};

// Text to bytes. Runs of one to three ASCII digits are byte values, taken
// modulo 256 (300 gives 44, "007" gives 7); every other byte separates,
// double-byte characters and "-" included. Spaces are removed before the
// digits are read: the ASCII space and the GBK full-width space A1 A1 where it
// stands as a character, so "{1 2 3}" is the one byte 123. A text without
// digits gives no bytes.
ParsedByteList ParseByteList(std::string_view text);

struct ByteListCount {
  std::size_t count = 0;  // 0 when number_too_long
  bool number_too_long = false;
};

// The number of bytes ParseByteList gives for `text`, without building them.
ByteListCount CountByteList(std::string_view text);

// Shows the byte-list parser's message box: "error", caption "信息：".
void ShowByteListError(Window& window);

// ParseByteList for a command: when the text holds a number that is too long,
// shows the message box "error" with the caption "信息：" (once) and returns no
// bytes.
Bytes ParseByteListOrReport(Window& window, std::string_view text);

// Bytes to the canonical text. Never fails. The result has at most 4 bytes per
// input byte plus 2.
Text FormatByteList(std::span<const std::uint8_t> bytes);

// The same, letting the window process pending messages after every byte so
// that a long conversion does not freeze it.
Text FormatByteList(std::span<const std::uint8_t> bytes, Window& window);

}  // namespace wirekit
