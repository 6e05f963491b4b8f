/*
 * Decodes base64 text in a single pass, refusing invalid input and reporting the offending offset,
 * kind of fault and byte. A compile-time table maps every byte to its digit value or to a blank,
 * pad or other class, and marks the four alphabet-specific digits. ReadStrictBase64 takes groups
 * of four plain digits on a fast path. Any other character goes through a per-character path that
 * handles white space and alphabet choice. A padding loop then checks what follows the digits, and
 * a 2- or 3-digit tail is flushed into 1 or 2 bytes.
 */
#include "convert/strict_base64.h"

#include <array>

namespace wirekit {
namespace {

// How a character reads. Values 0-63 are digits.
constexpr std::uint8_t kDigitLimit = 64;
// Classes kept at 64 or above, so one comparison against kDigitLimit separates them from digits.
constexpr std::uint8_t kBlank = 0xF0;
constexpr std::uint8_t kPad = 0xF1;
constexpr std::uint8_t kOther = 0xFF;
constexpr std::uint8_t kStandardOnly = 1;  // + and /
constexpr std::uint8_t kUrlSafeOnly = 2;   // - and _

// A group of four digits carries three bytes.
constexpr int kDigitsPerGroup = 4;
constexpr int kBitsPerDigit = 6;

struct Base64Tables {
  std::array<std::uint8_t, 256> value{};
  std::array<std::uint8_t, 256> alphabet{};  // kStandardOnly, kUrlSafeOnly or 0
};

// Built at compile time; every byte not listed here reads as kOther, and digits shared by both
// alphabets keep alphabet 0.
constexpr Base64Tables kBase64 = [] {
  Base64Tables t{};
  for (auto& v : t.value) v = kOther;
  constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (std::size_t i = 0; i < kDigits.size(); ++i) {
    t.value[static_cast<std::uint8_t>(kDigits[i])] = static_cast<std::uint8_t>(i);
  }
  t.value['+'] = 62;
  t.value['/'] = 63;
  t.value['-'] = 62;
  t.value['_'] = 63;
  t.alphabet['+'] = kStandardOnly;
  t.alphabet['/'] = kStandardOnly;
  t.alphabet['-'] = kUrlSafeOnly;
  t.alphabet['_'] = kUrlSafeOnly;
  t.value['='] = kPad;
  // White space reads as kBlank only here; whether it is skipped is decided per call by the rules.
  for (char c : {' ', '\t', '\r', '\n', '\f', '\v'}) t.value[static_cast<std::uint8_t>(c)] = kBlank;
  return t;
}();

// Printable ASCII is shown in quotes, any other byte as "byte " and two hex digits, for the
// English reasons below.
std::string Quoted(std::uint8_t c) {
  if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("byte ") + kHex[c >> 4] + kHex[c & 0xF];
}

// Writes the low 24 bits of a group as three bytes, most significant first, and returns the
// advanced pointer.
std::uint8_t* PutGroup(std::uint8_t* o, std::uint32_t group) {
  o[0] = static_cast<std::uint8_t>(group >> 16);
  o[1] = static_cast<std::uint8_t>(group >> 8);
  o[2] = static_cast<std::uint8_t>(group);
  return o + 3;
}

}  // namespace

// True for white space and "=" as well as digits, whatever rules a later read uses.
bool IsStrictBase64Character(std::uint8_t c) { return kBase64.value[c] != kOther; }

// One pass; four digits at a time where nothing interrupts them.
std::optional<Bytes> ReadStrictBase64(std::string_view text, StrictBase64Rules rules, StrictBase64Error* error) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  // At most n digits fill n / 4 * 3 bytes of full groups and up to 2 more from a partial tail, so
  // 3 extra bytes always suffice and no write checks the end.
  Bytes out(n / kDigitsPerGroup * 3 + 3);
  std::uint8_t* o = out.data();
  std::uint32_t group = 0;
  int in_group = 0;
  std::uint8_t alphabet = 0;
  std::size_t alphabet_at = 0;
  std::size_t last_digit_at = 0;
  // Stores the error only when the caller passed somewhere to put it.
  auto fail = [error](std::size_t at, Base64Fault fault, std::uint8_t byte = 0,
                      std::size_t alphabet_at = 0) -> std::optional<Bytes> {
    if (error != nullptr) *error = StrictBase64Error{at, fault, byte, alphabet_at};
    return std::nullopt;
  };
  std::size_t i = 0;
  while (i < n) {
    // The fast path runs only at a group boundary, since it assumes four fresh digits.
    if (in_group == 0) {
      // The common case: four digits in a row, none alphabet-specific.
      while (i + kDigitsPerGroup <= n) {
        const std::uint32_t a = kBase64.value[s[i]], b = kBase64.value[s[i + 1]], c = kBase64.value[s[i + 2]],
                            d = kBase64.value[s[i + 3]];
        // Blank, pad and other all have values of 64 or more, so any of them sends the group to
        // the slow path.
        if ((a | b | c | d) >= kDigitLimit) break;
        // Alphabet-specific digits also go the slow way, so the first one fixes the text's
        // alphabet.
        if ((kBase64.alphabet[s[i]] | kBase64.alphabet[s[i + 1]] | kBase64.alphabet[s[i + 2]] |
             kBase64.alphabet[s[i + 3]]) != 0) {
          break;
        }
        o = PutGroup(o, a << 18 | b << 12 | c << 6 | d);
        i += kDigitsPerGroup;
        last_digit_at = i - 1;
      }
      if (i >= n) break;
    }
    const std::uint8_t c = s[i];
    const std::uint8_t v = kBase64.value[c];
    // When white space is not skipped, its value kBlank reaches the check below and is refused as
    // a non-base64 character.
    if (v == kBlank && rules.skip_white_space) {
      ++i;
      continue;
    }
    // The "=" is left at i so that the padding loop counts it.
    if (v == kPad) break;
    if (v >= kDigitLimit) return fail(i, Base64Fault::kNotBase64Character, c);
    if (const std::uint8_t which = kBase64.alphabet[c]; which != 0) {
      if (alphabet == 0) {
        alphabet = which;
        alphabet_at = i;
      } else if (alphabet != which) {
        return fail(i, Base64Fault::kMixedAlphabets, c, alphabet_at);
      }
    }
    group = group << kBitsPerDigit | v;
    last_digit_at = i;
    ++i;
    if (++in_group == kDigitsPerGroup) {
      o = PutGroup(o, group);
      group = 0;
      in_group = 0;
    }
  }
  // A single leftover digit holds only 6 bits; its offset is that digit's, not the end's.
  if (in_group == 1) return fail(last_digit_at, Base64Fault::kLoneLastCharacter);
  // Padding: as many "=" as complete the last group, then only white space.
  const int pads_needed = in_group == 0 ? 0 : kDigitsPerGroup - in_group;
  int pads = 0;
  for (; i < n; ++i) {
    const std::uint8_t v = kBase64.value[s[i]];
    if (v == kBlank && rules.skip_white_space) continue;
    // With no leftover digits, pads_needed is 0, so any "=" is refused as beyond the group.
    if (v == kPad && pads < pads_needed) {
      ++pads;
      continue;
    }
    if (v == kPad) return fail(i, Base64Fault::kPadBeyondGroup);
    return fail(i, Base64Fault::kAfterPadding, s[i]);
  }
  // Zero pads is accepted, since padding is optional; a partial count is not.
  if (pads != 0 && pads != pads_needed) return fail(n, Base64Fault::kIncompletePadding);
  // Unused low bits are dropped: "YWI" gives group 99720, and 99720 >> 10 is 97 ('a'), while
  // (99720 >> 2) & 0xFF is 98 ('b').
  if (in_group == 2) {
    *o++ = static_cast<std::uint8_t>(group >> 4);
  } else if (in_group == 3) {
    *o++ = static_cast<std::uint8_t>(group >> 10);
    *o++ = static_cast<std::uint8_t>(group >> 2);
  }
  // Trims the over-allocation down to the bytes actually written.
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

std::string Base64ReasonInEnglish(const StrictBase64Error& error) {
  switch (error.fault) {
    case Base64Fault::kNotBase64Character: return Quoted(error.byte) + " is not a base64 character";
    case Base64Fault::kMixedAlphabets:
      return Quoted(error.byte) + " mixes the URL-safe and the standard alphabet (see byte " +
             std::to_string(error.alphabet_at) + ")";
    case Base64Fault::kLoneLastCharacter: return "a last group of one character holds no byte";
    case Base64Fault::kPadBeyondGroup: return "'=' beyond the end of the last group";
    case Base64Fault::kAfterPadding: return Quoted(error.byte) + " after the padding";
    case Base64Fault::kIncompletePadding: return "the padding does not complete the last group";
  }
  // Reached only for a fault value outside the enumerators.
  return {};
}

}  // namespace wirekit
