#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace wirekit {

std::optional<std::string> ConvertEncoding(std::string_view input, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;

  std::string out;
  out.resize(input.size() * 2 + 16);
  char* in_ptr = const_cast<char*>(input.data());
  size_t in_left = input.size();
  size_t written = 0;
  bool ok = true;
  while (in_left > 0) {
    char* out_ptr = out.data() + written;
    size_t out_left = out.size() - written;
    size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    written = out.size() - out_left;
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    ok = false;  // EILSEQ or EINVAL: invalid or truncated input
    break;
  }
  if (ok) {
    // Flush any shift state (none for the encodings used here, but iconv asks for it).
    for (;;) {
      char* out_ptr = out.data() + written;
      size_t out_left = out.size() - written;
      size_t rc = iconv(cd, nullptr, nullptr, &out_ptr, &out_left);
      written = out.size() - out_left;
      if (rc != static_cast<size_t>(-1)) break;
      if (errno != E2BIG) {
        ok = false;
        break;
      }
      out.resize(out.size() * 2);
    }
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(written);
  return out;
}

std::optional<std::string> Gb18030ToUtf8(std::string_view gbk) { return ConvertEncoding(gbk, "GB18030", "UTF-8"); }
std::optional<std::string> Utf8ToGb18030(std::string_view utf8) { return ConvertEncoding(utf8, "UTF-8", "GB18030"); }
std::optional<std::string> Gb18030ToUtf16(std::string_view gbk) { return ConvertEncoding(gbk, "GB18030", "UTF-16LE"); }
std::optional<std::string> Utf16ToGb18030(std::string_view utf16) { return ConvertEncoding(utf16, "UTF-16LE", "GB18030"); }
std::optional<std::string> Utf8ToUtf16BE(std::string_view utf8) { return ConvertEncoding(utf8, "UTF-8", "UTF-16BE"); }
std::optional<std::string> Utf16BEToGb2312(std::string_view utf16be) { return ConvertEncoding(utf16be, "UTF-16BE", "GB2312"); }

bool IsValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;           // no overlong forms
      if (c == 0xED) hi = 0x9F;           // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;           // no overlong forms
      if (c == 0xF4) hi = 0x8F;           // nothing above U+10FFFF
    } else {
      return false;
    }
    if (i + len > n) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (size_t k = 2; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

}  // namespace wirekit
