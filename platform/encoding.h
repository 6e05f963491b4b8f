// Conversion between character encodings, on the C library's iconv.
//
// The system's own texts are GBK; at the edges (widgets, terminal, generated
// code) they are converted with GB18030, the superset of GBK, so that every GBK
// character keeps its bytes and a character GBK lacks is not lost.
//
// Every function returns the whole converted text, or std::nullopt when the
// input holds a sequence that is invalid in the source encoding or a character
// the target encoding cannot represent. A failed conversion never returns a
// part of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wirekit {

// Converts `input` from encoding `from` to encoding `to` (iconv names).
std::optional<std::string> ConvertEncoding(std::string_view input, const char* from, const char* to);

std::optional<std::string> Gb18030ToUtf8(std::string_view gbk);
std::optional<std::string> Utf8ToGb18030(std::string_view utf8);
std::optional<std::string> Gb18030ToUtf16(std::string_view gbk);    // UTF-16LE, no byte-order mark
std::optional<std::string> Utf16ToGb18030(std::string_view utf16);  // UTF-16LE, no byte-order mark
std::optional<std::string> Utf8ToUtf16BE(std::string_view utf8);
std::optional<std::string> Utf16BEToGb2312(std::string_view utf16be);

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace wirekit
