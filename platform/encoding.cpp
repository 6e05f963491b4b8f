#include "platform/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// ASCII reads the same in GB18030 and UTF-8, so such a text (most texts of a
// command line) needs no converter: opening one loads its module.
std::optional<std::string> Gb18030ToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return ConvertEncoding(gbk, "GB18030", "UTF-8");
}
std::optional<std::string> Utf8ToGb18030(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return ConvertEncoding(utf8, "UTF-8", "GB18030");
}
std::optional<std::string> Gb18030ToUtf16(std::string_view gbk) { return ConvertEncoding(gbk, "GB18030", "UTF-16LE"); }
std::optional<std::string> Utf16ToGb18030(std::string_view utf16) { return ConvertEncoding(utf16, "UTF-16LE", "GB18030"); }
std::optional<std::string> Utf8ToUtf16BE(std::string_view utf8) { return ConvertEncoding(utf8, "UTF-8", "UTF-16BE"); }
std::optional<std::string> Utf16BEToGb2312(std::string_view utf16be) { return ConvertEncoding(utf16be, "UTF-16BE", "GB2312"); }

bool IsValidUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::uint32_t code;
  for (std::size_t i = 0; i < bytes.size();) {
    // Runs of ASCII, the bulk of most texts, eight bytes at a time.
    std::uint64_t eight;
    if (bytes.size() - i >= sizeof eight) {
      std::memcpy(&eight, s + i, sizeof eight);
      if ((eight & 0x8080808080808080ull) == 0) {
        i += sizeof eight;
        continue;
      }
    }
    const std::size_t length = ReadUtf8Sequence(s + i, bytes.size() - i, code);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace wirekit
