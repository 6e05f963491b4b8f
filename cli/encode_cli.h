// wirekit-cli encode: protoscope text (the language of protoscope/assembler.h)
// to the bytes it describes, printed in the form --to names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/invocation.h"
#include "platform/text.h"

namespace wirekit::cli {

// The forms `encode --to` writes. Every one but binary is one line of ASCII:
//   hex      uppercase pairs separated by one space: 0A 03 61 62 63
//   base64   standard alphabet with padding
//   escaped  printable ASCII as itself; \\ \" \' \n \r \t; every other byte
//            as three octal digits (\344), so `decode --from escaped` reads
//            it back whatever follows
//   bytes    the conversions page's byte list: {10,3,97,98,99}
//   binary   the bytes as they are
enum class OutputForm { kHex, kBinary, kBase64, kEscaped, kBytes };

std::optional<OutputForm> OutputFormNamed(std::string_view name);

// The bytes in `form`, without a final line break.
std::string FormatBytes(const Bytes& bytes, OutputForm form);

// The protoscope text of an input file: the input itself less a UTF-8 byte-
// order mark, or, after a UTF-16 one (either byte order), the input converted
// from UTF-16 into `converted`. Invalid UTF-8 or UTF-16: std::nullopt, and
// `error` says why, for UTF-8 with the byte offset in the input as given.
std::optional<std::string_view> ProtoscopeTextOf(std::string_view input, std::string& converted, std::string& error);

int RunEncode(Invocation& inv);

}  // namespace wirekit::cli
