// The input and output rules of wirekit-cli: how terminal text becomes the
// text an edit box would hold, and how a command's GBK result is printed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace wirekit::cli {

struct InputError {
  std::string message;  // one line, UTF-8
};

// Default mode: UTF-8 (a leading byte-order mark dropped) to GBK with CR LF
// line breaks. `from_stream` drops one final line break (a file or standard
// input ends its last line with one; TEXT given on the command line does not).
// Invalid UTF-8 gives an error naming the byte offset.
std::optional<Text> EditBoxTextFromUtf8(std::string_view utf8, bool from_stream, InputError* error);

// Offset of the first byte that does not start a well-formed UTF-8 sequence
// (the size when there is none).
std::size_t FirstInvalidUtf8Offset(std::string_view s);

// GBK to UTF-8 for printing, CR LF as LF. Bytes that are not GB18030 are
// printed as U+FFFD so that the rest of the text still shows.
std::string TerminalTextFromGbk(std::string_view gbk);

// Default output of a command's text: terminal text with a final LF added
// when the text does not end with one; an empty text prints nothing.
std::string PrintableLine(std::string_view gbk);

}  // namespace wirekit::cli
