// Strict base64: the one reader of base64 text for messages, shared by the
// message input form (base64, and auto detection's choice of it) and by the
// base64 reading of a byte array's payload. Unlike the rsa page's tolerant
// decoder, which accepts whatever its users have pasted and never fails,
// this one refuses anything that is not base64 and says where:
//
//   * the standard alphabet (+ /) or the URL-safe one (- _), not both in one
//     text;
//   * "=" padding optional, but when present it completes the last group of
//     four exactly, and nothing but skipped white space follows it;
//   * a last group of one character is refused (6 bits make no byte); the
//     unused bits of the last character are ignored ("YR" reads as "a");
//   * white space (space, tab, CR, LF, FF, VT) is skipped anywhere when the
//     caller's rules say so (text pasted from a log or wrapped by a tool),
//     and refused like any other character otherwise (a payload read as
//     base64 is one run of characters).
//
//   "CJYB EgNh\nYmM="  skipping white space  ->  08 96 01 12 03 61 62 63
//   "CJYB EgNh"        not skipping it       ->  refused at byte 4
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace wirekit {

// What differs between the callers.
struct StrictBase64Rules {
  bool skip_white_space = false;
};

// Why a text is refused.
enum class Base64Fault : std::uint8_t {
  kNotBase64Character,  // `byte` is no digit of either alphabet, no "=" (nor skipped white space)
  kMixedAlphabets,      // `byte` is of the other alphabet than the one at `alphabet_at`
  kLoneLastCharacter,   // the last group has one character: 6 bits make no byte
  kPadBeyondGroup,      // an "=" after the padding the last group needs
  kAfterPadding,        // `byte` follows the padding
  kIncompletePadding,   // the padding does not complete the last group
};
inline constexpr int kBase64FaultCount = static_cast<int>(Base64Fault::kIncompletePadding) + 1;

// Where and why a text is refused: the offset of the first byte that makes it
// invalid (the text's size when it ends too early), the kind of fault and the
// byte it names.
struct StrictBase64Error {
  std::size_t offset = 0;
  Base64Fault fault = Base64Fault::kNotBase64Character;
  std::uint8_t byte = 0;
  std::size_t alphabet_at = 0;
};

// The reason in English, as wirekit-cli says it: "'!' is not a base64 character".
std::string Base64ReasonInEnglish(const StrictBase64Error& error);

// The bytes `text` stands for under the rules above; nothing (and `*error`
// when given) when it is not valid. The empty text gives no bytes.
std::optional<Bytes> ReadStrictBase64(std::string_view text, StrictBase64Rules rules,
                                      StrictBase64Error* error = nullptr);

// Whether `c` may appear in a text ReadStrictBase64 reads with white space
// skipped: a digit of either alphabet, "=" or white space.
bool IsStrictBase64Character(std::uint8_t c);

}  // namespace wirekit
