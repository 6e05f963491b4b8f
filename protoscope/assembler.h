// The assembler: protoscope text to the exact bytes it describes.
//
// Protoscope is a text language for wire bytes. Its text is a sequence of
// tokens separated by space, tab, CR and LF; `#` starts a comment to the end
// of the line. Each token writes bytes as soon as it is read:
//
//   "text"          the UTF-8 bytes between the quotes; escapes \\ \" \n,
//                   \xHH (two hex digits) and \ooo (one to three octal
//                   digits, at most \377); any other character, a line
//                   break included, stands for its own bytes
//   `0a0B`          hexadecimal digits, an even number of them: those bytes
//   150  -1  0x1F   a varint of the value as 64-bit two's complement
//   -3z             zigzag varint (signed 64-bit range)
//   7i32  -1i64     4 / 8 bytes little-endian
//   1.5  0x1.8p1    IEEE 754 double, correctly rounded; with i32 a float
//   1.5i32          rounded once, straight from the text; inf32 -inf64 ...
//   true false      01, 00
//   long-form:N     the next varint (an integer, a tag or a `{` length)
//                   takes N more bytes than it needs: long-form:3 3 is
//                   83 80 80 00; as the last token of a group, its end tag
//   5:  5:LEN  5:2  a tag, the varint 5 << 3 | WIRETYPE; without a type name
//                   or digit the wire type comes from the next token: a
//                   fixed-width integer or float gives I32/I64, `{` (also
//                   after long-form:N) LEN, `!{` SGROUP, anything else VARINT
//   { ... }         the varint of the length of what the braces write, then
//                   those bytes
//   5: !{ ... }     a group: the closing brace writes the end-group tag 5:4
//
// Example: `1: 150  2: {"hi"}` assembles to 08 96 01 12 02 68 69.
//
// The assembler reads the text once. Nesting is kept on a heap stack and
// lengths are written into room reserved at each `{` (closed up in one final
// pass), so neither deep nesting nor long messages cost more than linear time
// and memory, and no input can exhaust the call stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace wirekit {

// Why a text does not assemble. `subject` and `detail` are what the
// reason's sentence names; the sentence itself is the caller's to word
// (wirekit-cli in English, the window in Chinese).
enum class AssemblyFault : std::uint8_t {
  kUnknownWord,           // subject: the word
  kOutOfRange,            // subject: the word; detail: its suffix ("", "z", "i32", "i64")
  kFloatTooLarge,         // subject: the word; detail: "i32" for a 32-bit float, else ""
  kNotFieldNumber,        // subject: what stands before the ':'
  kUnknownWireType,       // subject: the name after the ':'
  kColonWithoutNumber,
  kLongFormCount,         // subject: what follows "long-form:"
  kLongFormTooLong,       // detail: the number of extra bytes
  kLongFormNotFollowed,   // detail: the number of extra bytes
  kBangWithoutBrace,
  kGroupWithoutTag,
  kCloseWithoutOpen,
  kUnclosedBrace,
  kUnclosedGroup,
  kUnclosedString,
  kBadHexEscape,
  kOctalEscapeTooLarge,   // subject: the escape, "\477"
  kUnknownEscape,         // subject: the escape, "\q"
  kUnclosedHexLiteral,
  kNotHexDigit,           // subject: the character
  kOddHexDigits,
};
inline constexpr int kAssemblyFaultCount = static_cast<int>(AssemblyFault::kOddHexDigits) + 1;

// Where and why a text does not assemble. `offset`, `line` and `column` name
// the start of the token at fault (for an unclosed brace, quote or backtick
// its opening character, for a bad escape its backslash, for a character that
// is not a hexadecimal digit inside backticks that character).
struct AssemblyError {
  std::size_t offset = 0;  // bytes from the start of the text
  int line = 1;            // from 1; lines end at LF
  int column = 1;          // from 1, in characters (UTF-8 code points)
  std::string what;        // one line of English, e.g. "unknown word 'foo'"
  AssemblyFault fault = AssemblyFault::kUnknownWord;
  std::string subject;     // UTF-8 from the text, a long word cut short with "..."
  std::string detail;
};

// The reason as one line of English (what `what` holds): "unknown word 'foo'".
std::string AssemblyReasonInEnglish(const AssemblyError& error);
// The reason as the window says it, GBK: "不认识的词“foo”".
Text AssemblyReasonInChinese(const AssemblyError& error);

struct Assembly {
  Bytes bytes;                         // empty when there is an error
  std::optional<AssemblyError> error;  // set when the text does not assemble
};

// The bytes `text` describes, or the first error in it. The text is UTF-8;
// other bytes are accepted inside strings and comments, where they stand for
// themselves, and a column is counted for every byte that does not continue
// a UTF-8 sequence (any byte but 0x80-0xBF). A single value token is a whole
// text too: Assemble("1.5i32") gives 00 00 C0 3F.
// A varint that would take more than ten bytes (through long-form:N) is an
// error: nothing reads such a varint back.
Assembly Assemble(std::string_view text);

}  // namespace wirekit
