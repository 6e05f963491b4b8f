/*
 * Walks GBK and GB18030 text one character at a time, so that edits and scans act only on
 * single-byte ASCII characters and copy every multi-byte character whole. CharLength gives the
 * width of each character from its lead byte and second byte. EditAsciiChars drives that walk and
 * hands each ASCII byte to a callback that appends its replacement; RemoveBackslashes and
 * EscapeForScriptString supply those callbacks. ReadsAlikeAsJsonAndLiteral uses the same widths to
 * track string state, bracket depth and separator counts.
 */
#include "script/script_text.h"

#include <algorithm>
#include <vector>

namespace wirekit {
namespace {

// Bytes taken by the character at `i`: one below 0x80, four for a GB18030
// four-byte sequence (a digit after the lead byte), two otherwise.
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return 1;
  // A lead byte at the very end has no partner, so it counts as one byte and the loop still moves
  // on.
  if (i + 1 >= text.size()) return 1;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  const std::size_t length = second >= 0x30 && second <= 0x39 ? 4 : 2;
  // Clamped so that a sequence cut short at the end never runs past the text; for example, a lead
  // byte and a digit as the last two bytes give min(4, 2) = 2.
  return std::min(length, text.size() - i);
}

template <typename EditAscii>
Text EditAsciiChars(std::string_view text, EditAscii edit) {
  Text out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharLength(text, i);
    if (length == 1) {
      edit(out, text[i]);
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  return out;
}

// U+2028 and U+2029 in GB18030.
constexpr std::string_view kLineSeparator = "\x81\x36\xA6\x35";
constexpr std::string_view kParagraphSeparator = "\x81\x36\xA6\x36";

}  // namespace

Text RemoveBackslashes(std::string_view text) {
  return EditAsciiChars(text, [](Text& out, char c) {
    if (c != '\\') out.push_back(c);
  });
}

bool ReadsAlikeAsJsonAndLiteral(std::string_view text, int max_depth, int max_values) {
  if (text.find("__proto__") != std::string_view::npos) return false;
  std::vector<int> open;  // commas and colons so far in each open array or object
  int values = 0;         // their sum
  bool in_string = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = CharLength(text, i);
    if (length == 4) {
      const std::string_view c = text.substr(i, 4);
      if (c == kLineSeparator || c == kParagraphSeparator) return false;
    } else if (length == 1) {
      const char c = text[i];
      if (in_string) {
        if (c == '\\') {
          // Passing over the backslash and the byte after it together keeps an escaped quote from
          // ending the string.
          i += 2;  // the escaped character is ASCII in JSON
          continue;
        }
        if (c == '"') in_string = false;
      } else if (c == '"') {
        in_string = true;
      } else if (c == '[' || c == '{') {
        // Depth is checked before the push, so max_depth brackets may be open at once and one more
        // fails.
        if (static_cast<int>(open.size()) >= max_depth) return false;
        open.push_back(0);
      } else if ((c == ']' || c == '}') && !open.empty()) {
        // Closing a bracket takes its separators out of the running sum, so only brackets still
        // open count. For example, [[1,2],[3,4]] never goes above 2: it reaches 1 inside the first
        // inner array, drops to 0 when that array closes, returns to 1 at the outer comma, then
        // reaches 2 inside the second inner array.
        values -= open.back();
        open.pop_back();
      } else if ((c == ',' || c == ':') && !open.empty()) {
        ++open.back();
        if (++values > max_values) return false;
      }
    }
    i += length;
  }
  return true;
}

Text EscapeForScriptString(std::string_view text) {
  return EditAsciiChars(text, [](Text& out, char c) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out.push_back(c);
    }
  });
}

}  // namespace wirekit
