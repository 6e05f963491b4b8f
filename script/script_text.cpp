#include "script/script_text.h"

#include <algorithm>

namespace wirekit {
namespace {

// Bytes taken by the character at `i`: one below 0x80, four for a GB18030
// four-byte sequence (a digit after the lead byte), two otherwise.
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return 1;
  if (i + 1 >= text.size()) return 1;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  const std::size_t length = second >= 0x30 && second <= 0x39 ? 4 : 2;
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

}  // namespace

Text RemoveBackslashes(std::string_view text) {
  return EditAsciiChars(text, [](Text& out, char c) {
    if (c != '\\') out.push_back(c);
  });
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
