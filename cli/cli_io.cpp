#include "cli/cli_io.h"

#include "platform/encoding.h"

namespace wirekit::cli {
namespace {

// ASCII text is the same in UTF-8 and in GB18030, so it needs no conversion;
// hex texts and byte lists of many megabytes are all ASCII.
bool IsAscii(std::string_view s) {
  unsigned char any = 0;
  for (char c : s) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

}  // namespace

size_t FirstInvalidUtf8Offset(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (!IsValidUtf8(s.substr(i, len))) return i;
    i += len;
  }
  return s.size();
}

std::optional<Text> EditBoxTextFromUtf8(std::string_view utf8, bool from_stream, InputError* error) {
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  if (from_stream) {
    if (utf8.ends_with("\r\n")) utf8.remove_suffix(2);
    else if (utf8.ends_with("\n")) utf8.remove_suffix(1);
  }
  const bool ascii = IsAscii(utf8);
  if (!ascii && !IsValidUtf8(utf8)) {
    if (error) error->message = "invalid UTF-8 at byte offset " + std::to_string(FirstInvalidUtf8Offset(utf8));
    return std::nullopt;
  }
  std::optional<std::string> converted;
  if (!ascii) {
    converted = Utf8ToGb18030(utf8);
    if (!converted) {
      if (error) error->message = "the text cannot be converted to GB18030";
      return std::nullopt;
    }
  }
  const std::string_view gbk = ascii ? utf8 : std::string_view(*converted);
  Text out;
  out.reserve(gbk.size() + gbk.size() / 16);
  size_t start = 0;
  for (size_t lf; (lf = gbk.find('\n', start)) != std::string_view::npos; start = lf + 1) {
    out.append(gbk, start, lf - start);
    if (lf == 0 || gbk[lf - 1] != '\r') out.push_back('\r');
    out.push_back('\n');
  }
  out.append(gbk, start);
  return out;
}

std::string TerminalTextFromGbk(std::string_view gbk) {
  const bool ascii = IsAscii(gbk);
  std::string utf8;
  if (ascii) {
    // printed as it stands
  } else if (auto whole = Gb18030ToUtf8(gbk)) {
    utf8 = std::move(*whole);
  } else {
    // Convert character by character so one stray byte does not hide the rest.
    utf8.reserve(gbk.size() * 3 / 2);
    size_t i = 0;
    while (i < gbk.size()) {
      auto c = static_cast<unsigned char>(gbk[i]);
      size_t len = 1;
      if (c >= 0x81 && c <= 0xFE && i + 1 < gbk.size()) {
        auto d = static_cast<unsigned char>(gbk[i + 1]);
        len = (d >= 0x30 && d <= 0x39) ? 4 : 2;
      }
      auto piece = Gb18030ToUtf8(gbk.substr(i, len));
      if (piece && len <= gbk.size() - i) {
        utf8 += *piece;
        i += len;
      } else {
        utf8 += "\xEF\xBF\xBD";
        i += 1;
      }
    }
  }
  const std::string_view text = ascii ? gbk : std::string_view(utf8);
  std::string out;
  out.reserve(text.size() + 1);  // room for the LF that PrintableLine may add
  size_t start = 0;
  for (size_t cr; (cr = text.find("\r\n", start)) != std::string_view::npos; start = cr + 1) {
    out.append(text, start, cr - start);  // the CR of a CR LF is left out
  }
  out.append(text, start);
  return out;
}

std::string PrintableLine(std::string_view gbk) {
  std::string out = TerminalTextFromGbk(gbk);
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  return out;
}

}  // namespace wirekit::cli
