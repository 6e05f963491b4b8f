// Where `decode` and `codegen` get the message bytes when the input comes in
// another form than the window's hex text (--binary, --from, --gunzip,
// --grpc; see the contract's "Input as analysts have it").
//
// Sources: with --binary or --from binary, TEXT names the file to read (else
// --input FILE, else standard input). Other forms take TEXT itself, else the
// file, else standard input. Files are read with ReadFileBytes: one that
// shrinks while it is read is an error, never a crash.
//
// Text forms (base64, escaped, bytes, and auto when the input is UTF-8)
// follow the default input rules: the input must be UTF-8, a leading
// byte-order mark and one final line break of a file or of standard input
// are dropped. hex reads the text as an edit box would hold it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/invocation.h"
#include "platform/file_bytes.h"
#include "protobuf/input_forms.h"

namespace wirekit::cli {

// True when the run asks for any of the options above; without them decode
// and codegen read hex text from the input box as the window does.
bool WantsMessageInput(const Invocation& inv);

// The options, or std::nullopt after printing a usage error (an unknown
// form, --binary with another form).
std::optional<InputOptions> MessageInputOptions(const Invocation& inv);

// The main input and the messages read from it. Not movable: the messages
// may point into the input it holds.
class MessageSource {
 public:
  MessageSource() = default;
  MessageSource(const MessageSource&) = delete;
  MessageSource& operator=(const MessageSource&) = delete;

  // Reads the input and prepares its messages. False after printing one line
  // on standard error ("COMMAND: not valid base64 at byte 12: ..." for input
  // not valid in its form); the exit status is then 2.
  bool Read(Invocation& inv, std::string_view command, const InputOptions& options);
  // As Read, from the file at `path` ("-" for standard input) in any form;
  // `raw` as --raw (text forms used as they are). `command` starts the
  // error lines ("infer: a.bin").
  bool ReadFile(const std::string& path, bool raw, std::string_view command, const InputOptions& options);

  const MessageInput& input() const { return input_; }

 private:
  // A text form's input (the default input rules unless `raw`), then
  // Prepare; `from_stream` drops one final line break.
  bool PrepareForm(std::string_view input, bool from_stream, bool raw, std::string_view command,
                   const InputOptions& options);
  // The messages of `input`; offsets in errors are moved by what was
  // dropped in front.
  bool Prepare(std::string_view input, std::size_t dropped_in_front, std::string_view command,
               const InputOptions& options);
  FileBytes file_;
  std::string text_;
  MessageInput input_;
};

}  // namespace wirekit::cli
