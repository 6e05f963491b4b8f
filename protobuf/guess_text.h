// GuessText: a byte array shown as text when it is valid UTF-8.
//
// The tree view shows, beside the hex of a byte array, what it reads as in
// UTF-8. The text is built per UTF-16 unit: a unit that GB2312 has becomes
// its GB2312 character, any other unit is written as the escape \uXXXX (four
// upper-case hex digits); a character outside the basic plane is written as
// the escapes of its two surrogate units. A zero character ends the text.
//
//   68 65 6C 6C 6F  -> "hello"          F0 9F 98 80 -> "\uD83D\uDE00"
//   41 00 42        -> "A"              00 41       -> "" (nothing to show)
//   FF              -> "" (not UTF-8)   E4 BD A0    -> the GB2312 bytes C4 E3
//
// Control characters (line feed, tab, ...) are kept as they are. The result
// is at most 6 bytes per UTF-16 unit. Costs one pass over the bytes: each
// distinct unit is converted through iconv once per process and remembered.
#pragma once

#include <cstdint>
#include <span>

#include "platform/text.h"

namespace wirekit {

// The text of `bytes`, empty when they are not valid UTF-8 or show nothing.
Text GuessText(std::span<const std::uint8_t> bytes);

// The same, appended to `out`; answers false (appending nothing) when the
// bytes give an empty text.
bool AppendGuessedText(Text& out, std::span<const std::uint8_t> bytes);

// Appends valid UTF-8 `bytes` as the system's text (GB18030: every character
// kept, none escaped), the text of a declared string. Answers false,
// appending nothing, for bytes that are not valid UTF-8. Each distinct
// character of the basic plane goes through iconv once per process.
bool AppendUtf8AsSystemText(Text& out, std::span<const std::uint8_t> bytes);

}  // namespace wirekit
