// Base64: how keys and signatures travel through the "rsa加密" page.
//
// The encoder is plain padded base64 (RFC 4648, section 4) without line
// breaks; it turns a signature into the text the user sees. The decoder turns
// a key body or a pasted signature back into bytes and is tolerant in a fixed,
// documented way that users rely on:
//
//   * half-width spaces (0x20), full-width spaces (GBK A1 A1) and CR LF pairs
//     are dropped anywhere; the text is walked character by character, so the
//     trail byte of a double-byte character is never taken for a space, and a
//     lead byte at the very end of the text is dropped. Tabs, a lone CR and a
//     lone LF stay.
//   * the rest is read in groups of four characters; a position past the end
//     reads as 'A' (value 0), so "YQ" decodes like "YQAA" to 61 00 00.
//   * a character outside the alphabet (the pad '=' included) stops its group
//     at position s (1..4; 5 when the group read all four). Each group appends
//     three bytes computed from a four-entry work array that is NOT cleared
//     between groups: the stopping character keeps its raw byte value there,
//     and entries the group did not reach keep the previous group's values.
//   * only the last group's stop position trims: 5 - s bytes are removed from
//     the end ("YQ==" stops at s = 3 and drops two bytes, leaving "a"). A stop
//     in an earlier group removes nothing; its three bytes stay.
//
// Neither function fails: the worst result is empty.
#pragma once

#include <functional>
#include <string_view>

#include "platform/text.h"

namespace wirekit {

// Standard padded base64 of `bytes`; empty bytes give the empty text.
Text Base64Encode(const Bytes& bytes);

// Called once after each group of four characters while a long text is
// decoded, so that the window can process its pending events.
using UiYield = std::function<void()>;

// Decodes `text` (GBK) by the rules above. With `strip_trailing_zeros`, every
// trailing 0x00 byte of the result is removed (genuine ones too). When
// `yield_to_ui` is set it is called after every group.
Bytes Base64Decode(std::string_view text, bool strip_trailing_zeros, const UiYield& yield_to_ui = {});

}  // namespace wirekit
