// The disassembler: message bytes to protoscope text that assembles back to
// exactly those bytes.
//
// The bytes are read as the decoder reads them with every wire type
// (DecodeOptions::full: the wire format's validity rules, and printable text
// read with the default rules), and the text follows the tree that decoding
// gives: a length-delimited payload is written as a nested message exactly
// where the tree shows a message. One field per line, two spaces of indent
// per level, every line ending with LF; the text is UTF-8.
//
//   08 96 01 12 05 68 65 6C 6C 6F 1D 00 00 C0 3F 22 02 08 01
//
//   1: 150
//   2: {"hello"}
//   3: 1.5i32
//   4: {
//     1: 1
//   }
//
// Every byte has its place in the text, so assembling the text gives the
// bytes back, over-long varints, tags, lengths and end tags included:
//
//   tag           `N:`, or `N:TYPE` where the value does not imply the wire
//                 type (a hex literal); `long-form:K N:` for a tag K bytes
//                 longer than it needs
//   varint        the value as a signed 64-bit integer, `long-form:K V` for
//                 an over-long one; a varint no integer gives back (a tenth
//                 byte above 01, or one that never ends inside text read with
//                 the default rules) as `N:VARINT` and a hex literal
//   32 / 64 bits  a float (`1.5i32`, `100.0`, `1.0e20`) when finite and zero
//                 or of magnitude 1e-30 .. 1e30 (as doubles); `inf32`,
//                 `-inf64`; a NaN as its bits (`0x7fc00000i32`); otherwise the
//                 signed integer (`-5i32`, `1765540800i64`)
//   length-       a message: `N: {`, its fields one level deeper, `}`;
//   delimited     printable UTF-8 text: `N: {"text"}` (\\ \" \n, \xHH for
//                 other control characters); other bytes: `N: {`0a0b`}`,
//                 with `  # GBK: TEXT` when they read as printable GBK text;
//                 `long-form:K {` for an over-long length, `N:LEN` and the
//                 length's bytes as a hex literal for a length no long-form
//                 gives back
//   group         `N: !{`, its fields one level deeper, a line `long-form:K`
//                 for an over-long end tag, `}`
//
// Bytes that are not a message: from the top-level field the decoder's
// checks fail in, to the end, a comment and one hex literal:
//
//   # not a message from byte S: REASON
//   `...`
//
// REASON is NotMessageReasonText's. The text is still the whole input (one
// beyond the decoder's 2 GiB reach is all tail: `# not decoded: ...`).
//
// Costs: a large message is decoded a stretch of whole top-level fields at a
// time (the decoder's pieces), so the nodes of one stretch are held, never
// those of the whole message; no recursion whose depth the input controls.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/text.h"
#include "protobuf/decoded_node.h"
#include "protobuf/readings.h"

namespace wirekit {

// One field as the disassembler is about to write it, for a DisassemblyHook.
struct DisassembledField {
  // The field numbers from the top level down to this field (its own last).
  std::span<const std::uint64_t> numbers;
  NodeKind kind;  // a message shows as kObject, a group as kGroup
  // The payload: a varint's or a fixed field's bytes, a length-delimited
  // field's content; empty for a group.
  std::span<const std::uint8_t> payload;
  // How many bytes longer than it needs the length varint of a length-
  // delimited field is (0 for the other kinds). A length no long-form gives
  // back is always written the default way; the hook is not asked.
  int length_long_form = 0;
};

// Lets a caller that knows the fields' types (a schema) choose how a field's
// value is written. Called from the threads that decode a large message, so
// an implementation must be safe to call concurrently (a const lookup).
class DisassemblyHook {
 public:
  virtual ~DisassemblyHook() = default;

  struct Choice {
    // Set when the hook appended the value to `value`: everything that
    // follows `N: ` on the line (braces, `long-form:K` included), which
    // must assemble to the field's wire type and exactly its bytes after the
    // tag. The disassembler then writes neither the payload nor the fields of
    // a message or group inside the field.
    bool value_written = false;
    // Appended to the field's (first) line as `  # COMMENT` when not empty.
    Text comment;
  };
  virtual Choice Choose(const DisassembledField& field, Text& value) const = 0;
};

struct DisassembleOptions {
  const DisassemblyHook* hook = nullptr;
  // Threads a large message is decoded on (1: the caller's thread only).
  unsigned threads = 1;
};

// Receives the text in pieces, in order, from one thread at a time.
using TextSink = std::function<void(std::string_view)>;

// The protoscope text of the whole message `message`. Empty input gives an
// empty text.
Text DisassembleMessage(std::span<const std::uint8_t> message, const DisassembleOptions& options = {});

// The same text handed to `sink` a piece at a time, for output of a size the
// caller does not want to hold (`wirekit-cli decode --text`).
void DisassembleMessageTo(std::span<const std::uint8_t> message, const TextSink& sink,
                          const DisassembleOptions& options = {});

// The text of the fields lying in [begin, end) of `message` (a field's byte
// range as the tree records it: tag to the end of its payload, a group to the
// end of its end tag), written as top-level fields: `1: 150` for the range
// of a varint field however deep it lies. The range is read on its own, as a
// run of top-level fields; bytes there that are not one give the comment and
// hex literal tail above. A range outside `message` gives an empty text.
Text DisassembleFields(std::span<const std::uint8_t> message, std::int32_t begin, std::int32_t end,
                       const DisassembleOptions& options = {});

// One value as the single token decode --text writes for it (an over-long
// varint keeps its `long-form:K` prefix, the one case of two tokens):
//
//   varint (96 01)          150           fixed 32 (00 00 C0 3F)   1.5i32
//   byte array "text"       "text"        fixed 64 (..)            1765540800i64
//   byte array 0A 0B        `0a0b`        varint no integer gives  `ffff..`
//
// A byte array is written as its content (no braces, no comment: the length
// around it is the caller's). A payload of the wrong width for a fixed kind
// is written as a hex literal.
Text ValueToken(ValueKind kind, std::span<const std::uint8_t> payload);

// Single tokens for a hook that writes values by their declared types:
// `long-form:K ` (nothing for K = 0), any float but a NaN: a finite one as
// its shortest decimal (`1.5i32` for a 32-bit one, `1.0e-40i32`, `0.1`), an
// infinity as `inf32`, `-inf64`; a quoted string and a hex literal of the
// bytes, escaped as the disassembler writes them.
void AppendLongFormToken(Text& out, int extra);
void AppendFloatToken(Text& out, float value);
void AppendDoubleToken(Text& out, double value);
void AppendStringToken(Text& out, std::span<const std::uint8_t> bytes);
void AppendHexToken(Text& out, std::span<const std::uint8_t> bytes);

}  // namespace wirekit
