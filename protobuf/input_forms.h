// Input forms: message bytes as analysts find them, turned into the bytes the
// decoder reads.
//
// A message arrives as hexadecimal text (the input box's own form), as the raw
// bytes of a capture file, as base64 (HTTP bodies, gRPC-web), as an escaped
// string printed by C, Python or protoc ("\n\006\344\270"), or as a decimal
// byte list {10,6,228}. The bytes may be gzip data, and gRPC puts a five-byte
// frame header before each message. PrepareMessageInput runs the three steps
// in order: the form, then inflation, then the gRPC frames.
//
// Forms and their rules:
//   hex       the input box's strict pairing (BytesHelper::HexDecode) of the
//             text as an edit box holds it (GBK, CR LF); never refused.
//   binary    the input itself, not copied; never refused.
//   base64    strict base64 (ReadStrictBase64: one alphabet, standard or
//             URL-safe; "=" padding optional but complete), with white space
//             (space, tab, CR, LF, FF, VT) skipped anywhere.
//   escaped   \n \r \t \a \b \f \v \\ \' \" \?, \ooo (1-3 octal digits, at
//             most \377), \xHH (exactly two hexadecimal digits); any other
//             byte stands for itself (UTF-8 text gives its UTF-8 bytes). One
//             pair of matching surrounding quotes ' or ", optionally after a
//             b prefix, is dropped.
//   bytes     the conversions page's byte-list reading (ParseByteList): a
//             number above 255 keeps its low 8 bits; a number of four or more
//             digits is refused. Read on the text's GB18030 bytes, as the page
//             reads its GBK input box; offsets are given in the input's bytes.
//   auto      not valid UTF-8 -> binary; first non-blank character "{" ->
//             bytes; only hexadecimal digits and white space -> hex (white
//             space removed, then paired); only base64 characters, "=" and
//             white space -> base64; otherwise escaped. Gzip data (1F 8B 08)
//             after the form is inflated without being asked.
// Offsets in errors count bytes of the input as given, from 0; text forms
// other than hex expect UTF-8 input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/strict_base64.h"
#include "platform/byte_buffer.h"
#include "platform/gzip_inflater.h"
#include "platform/text.h"

namespace wirekit {

// The first five in the order of the window's list of forms (kInputFormList).
enum class InputForm { kHex, kAuto, kBase64, kEscaped, kBytes, kBinary };

// The form of the window's list entry `index`; hex for an index it does not have.
InputForm InputFormOfChoice(int index);
// The command line's names: hex, binary, base64, escaped, bytes, auto.
std::optional<InputForm> InputFormNamed(std::string_view name);
std::string_view InputFormName(InputForm form);

// What exactly is wrong, with the values the sentences name.
enum class InputFault : std::uint8_t {
  kBase64,               // base64: `base64` says why
  kBackslashAtEnd,       // escaped: a backslash ends the text
  kBadHexEscape,         // escaped: \x without two hexadecimal digits
  kUnknownEscape,        // escaped: `value` is the byte after the backslash
  kOctalEscapeTooLarge,  // escaped: an octal escape above \377
  kNumberTooLong,        // bytes: a number of four or more digits
  kGzip,                 // `inflate` says why; `frame` is the compressed frame's number, 0 for the whole input
  kFrameHeaderPastEnd,   // gRPC frame `frame` at `offset`: its 5-byte header runs past the end
  kFrameBadFlag,         // ... its flag `value` is neither 0 nor 1
  kFrameLengthPastEnd,   // ... its length `value` runs past the end
  kFrameCompressed,      // ... it is compressed (flag 1) and inflating frames was not asked for
};
inline constexpr int kInputFaultCount = static_cast<int>(InputFault::kFrameCompressed) + 1;

struct MessageInputError {
  enum class Kind {
    kForm,    // the input is not valid in its form: `form` and `offset` say where
    kGzip,    // the gzip data is corrupt, ends early or inflates past the cap
    kFrames,  // the gRPC frames are malformed
  };
  Kind kind = Kind::kForm;
  InputForm form = InputForm::kHex;
  std::size_t offset = 0;
  InputFault fault = InputFault::kBase64;
  std::uint64_t value = 0;
  std::size_t frame = 0;  // from 1
  StrictBase64Error base64;
  InflateFault inflate = InflateFault::kNone;
  std::string zlib_reason;
  std::size_t cap = 0;
  std::string what;  // English (InputReasonInEnglish), e.g. "'!' is not a base64 character"
};

// The reason in English, without the form and offset: "'!' is not a base64
// character", "gRPC frame 3 at byte 13: compressed (flag 1); inflate it with --gunzip".
std::string InputReasonInEnglish(const MessageInputError& error);

// One line for the command line, e.g.
// "not valid base64 at byte 12: '!' is not a base64 character".
std::string DescribeInputError(const MessageInputError& error);

struct InputOptions {
  InputForm form = InputForm::kHex;
  bool gunzip = false;  // the bytes are gzip data (with grpc: compressed frames may be inflated)
  bool grpc = false;    // the bytes are a sequence of gRPC length-prefixed messages
};

// The messages an input holds. Owns whatever the steps produced; message
// views point into those or, for binary input, into the input itself, which
// must then outlive this object. Moving keeps the views valid.
class MessageInput {
 public:
  // The messages in order: one, or one per gRPC frame (an empty frame is an
  // empty message). Empty when there is an error.
  const std::vector<std::span<const std::uint8_t>>& messages() const { return messages_; }
  // The form the input was read in (for auto: the one detected).
  InputForm form() const { return form_; }
  const std::optional<MessageInputError>& error() const { return error_; }

 private:
  friend MessageInput PrepareMessageInput(std::span<const std::uint8_t> input, const InputOptions& options);
  InputForm form_ = InputForm::kHex;
  Bytes decoded_;                    // what a text form gave
  ByteBuffer inflated_;              // the whole input inflated
  std::vector<ByteBuffer> frames_;   // compressed frames inflated
  std::vector<std::span<const std::uint8_t>> messages_;
  std::optional<MessageInputError> error_;
};

// Reads `input` in the chosen form, inflates and splits it as asked. The
// total inflated output is capped at kInflateCap.
MessageInput PrepareMessageInput(std::span<const std::uint8_t> input, const InputOptions& options);

// The single steps, for callers and tests that need only one.
struct FormResult {
  Bytes bytes;  // empty for binary: the input is the message
  InputForm form = InputForm::kHex;  // as detected for auto
  std::optional<MessageInputError> error;
};
// REQUIRES: form is not kBinary (nothing to convert).
FormResult ReadInputForm(std::string_view input, InputForm form);
// The text of `bytes` in `form`, one line, that ReadInputForm reads back as
// exactly those bytes: hex as uppercase pairs separated by one space (also
// for auto, which detects it as hex), standard base64 with padding, escaped
// as C writes it (\\ \" \' \n \r \t, printable ASCII as it is, other bytes
// as three octal digits), bytes as {10,6,228}. ASCII only. Binary: the bytes.
std::string WriteInputForm(std::span<const std::uint8_t> bytes, InputForm form);
// `text`, hex that reads as `old_bytes`, changed to read as `new_bytes` by
// rewriting only the digits of the bytes that differ (the common start and
// end stay as the user laid them out: lines, lower case, grouping); the new
// bytes' digits are written as WriteInputForm writes hex. Only for text of
// hexadecimal digit pairs, ASCII spaces and CR LF line ends (what the hex and
// auto forms read alike) that holds exactly `old_bytes`; nullopt otherwise.
std::optional<std::string> SpliceHexText(std::string_view text, std::span<const std::uint8_t> old_bytes,
                                         std::span<const std::uint8_t> new_bytes);

// The form auto detection picks for `input`.
InputForm DetectInputForm(std::string_view input);

}  // namespace wirekit
