// Readings: what one decoded value may mean, beside the number or bytes the
// tree shows.
//
// A schema-less decoder cannot know that a varint is a zigzag-encoded sint64
// or that eight bytes are a double; the readings list each plausible
// interpretation of one value, for the analyst to judge. They are computed
// for one value at a time, when it is asked about (the selected tree item,
// or one value line of `wirekit-cli decode --detail`), never for every item
// of a tree up front.
//
// Readings of each kind of value, in this order, each only where it applies:
//
//   varint      uint64   the value's low 64 bits, unsigned decimal
//               sint64   zigzag-decoded: 0 -> 0, 1 -> -1, 2 -> 1, 3 -> -2
//               bool     "false" or "true", for 0 and 1 only
//               time     see below
//   fixed 32    uint32, float, time (seconds only)     payload little-endian
//   fixed 64    uint64, double, time                   payload little-endian
//   byte array  utf8           valid UTF-8: the text
//               gbk            not UTF-8, but GB18030 text with at least one
//                              two-byte character and no control character
//                              but tab, CR and LF: the text
//               packed-varint  the whole payload is a run of varints of at
//                              most 10 bytes each: the unsigned values, ","
//               packed-float   length a non-zero multiple of 4: the floats
//               packed-double  length a non-zero multiple of 8: the doubles
//               base64         at least 8 characters of base64 in one
//                              alphabet (see Base64Reading): the decoded
//                              bytes as upper-case hex
//
// Floating-point values are the shortest text that reads back to the same
// value, as std::to_chars writes it ("nan", "-nan", "inf", 1e+20, 0.1).
// `time` reads the value as seconds since 1970-01-01 UTC and shows it when it
// falls in [2000-01-01, 2100-01-01) ("2024-05-06T07:08:09Z"); otherwise as
// milliseconds when that falls in the window ("2024-05-06T07:08:09.123Z").
// Fixed 32-bit values are read as seconds only.
//
// Texts are the system's code page (GB18030, of which GBK is a part), like
// every text the window shows; a utf8 reading is converted to it, a gbk
// reading is the payload itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace wirekit {

// What kind of value a payload is, as the decoder found it.
enum class ValueKind : std::uint8_t {
  kVarint,     // payload: the varint's bytes (1..10)
  kFixed32,    // payload: 4 bytes
  kFixed64,    // payload: 8 bytes
  kByteArray,  // payload: any number of bytes
};

struct Reading {
  std::string_view as;  // "uint64", "float", "utf8", ... (static text)
  Text value;
  // True when the value was cut at the limit given to ReadingsOf (the
  // reading itself applies; only its text is incomplete).
  bool cut = false;
  friend bool operator==(const Reading&, const Reading&) = default;
};

// The readings of `payload` read as `kind`, in the order above. A payload of
// the wrong width for a fixed kind gives no readings. `value_limit` bounds
// each value's text: a value that would be longer is cut and marked `cut`.
// It then ends on a whole character or list element, and holds at most
// `value_limit` bytes (a utf8 text: at most that many bytes of the payload,
// which GB18030 may write in up to twice as many). A window showing a reading
// of a 10 MB payload needs its first line, not 40 MB of floats. Whether a
// reading applies is always decided on the whole payload.
std::vector<Reading> ReadingsOf(ValueKind kind, std::span<const std::uint8_t> payload,
                                std::size_t value_limit = std::numeric_limits<std::size_t>::max());

// The single readings, for the callers and tests that need one. Each answers
// nothing where the reading does not apply.
std::optional<Text> TimeReading(std::uint64_t value, bool seconds_only);
std::optional<Text> Utf8Reading(std::span<const std::uint8_t> payload);
std::optional<Text> GbkReading(std::span<const std::uint8_t> payload);
// Base64 as a payload may hold it: strict base64 (ReadStrictBase64) without
// white space, at least 8 characters, decoding to at least 4 bytes. Answers
// the decoded bytes.
std::optional<Bytes> Base64Reading(std::span<const std::uint8_t> payload);

// A reading's name as the window shows it (UTF-8): "无符号64位" for uint64 and
// so on; the `as` names are those wirekit-cli prints. An unknown name is
// answered as it is.
std::string_view ReadingNameInChinese(std::string_view as);

// Shortest round-trip texts of floating-point values ("nan", "-inf", 0.1).
Text FloatText(float value);
Text DoubleText(double value);

}  // namespace wirekit
