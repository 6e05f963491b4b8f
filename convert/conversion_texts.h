// The lenient codecs behind the conversion buttons of the first page.
//
// They differ from BytesHelper's strict hexadecimal codec on purpose: the
// decoder reads fixed two-character pieces and skips anything that is not a
// hexadecimal digit instead of counting it as 0, and text is made from bytes
// one byte at a time, dropping zero bytes. Nothing here fails; odd input gives
// whatever the rules produce, possibly nothing.
//
// Functions that take a Window only use it to let it process pending messages
// after every byte, so that long conversions keep the window alive; their
// overloads without a Window give the same results.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "window/window.h"
#include "platform/text.h"

namespace wirekit {

// The value of a short hexadecimal text. Scans from the last byte to the
// first; 0-9, A-F and a-f fill nibbles from the least significant end, every
// other byte is skipped, and the scan stops once 16 nibbles are filled.
// "0x1F" gives 0x1F, "ZZ" and "" give 0.
// Part of the public interface: DecodeHexPairs follows its rule piece by
// piece with a table instead of calling it, and the tests hold it to it.
std::uint64_t ParseHexNumber(std::string_view text);

// Hexadecimal text to bytes, one byte per piece of two bytes at positions 1,
// 3, 5, ... (the last piece has one byte when the length is odd). A piece's
// byte is the low 8 bits of ParseHexNumber of it: two digits give their
// value, one digit (in either place) its own value, none 0. Pieces are never
// realigned around separators: "AB CD" gives AB 0C 0D.
Bytes DecodeHexPairs(std::string_view text);
Bytes DecodeHexPairs(std::string_view text, Window& window);

// Two upper-case hexadecimal digits per byte, no separators: 00 0F FF gives
// "000FFF".
Text EncodeHexPairs(std::span<const std::uint8_t> bytes);
Text EncodeHexPairs(std::span<const std::uint8_t> bytes, Window& window);

// The bytes as text, copied one by one; zero bytes are dropped (they are not
// terminators), so consecutive bytes of a GBK character form it again.
Text BytesToPlainText(std::span<const std::uint8_t> bytes);

// The text without its ASCII spaces. The text is walked by characters (a byte
// of 0x80 or above begins a double-byte character), so a 0x20 that is the
// second byte of a double-byte character stays, as do tabs, line breaks and
// the full-width space.
Text RemoveAsciiSpaces(std::string_view text);

}  // namespace wirekit
