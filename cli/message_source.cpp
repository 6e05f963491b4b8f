/*
 * Turns a command's options and input into prepared protobuf messages. MessageInputOptions checks
 * the input-form options, and Read chooses a source: the main input for hex, TEXT itself for other
 * forms, or a file. ReadFile keeps the file's bytes in file_ and hex text in text_. Those members
 * must outlive input_, since the views handed to PrepareMessageInput point into them. PrepareForm
 * applies the default input rules for text forms, and Prepare reports any error with offsets
 * counted from the input as given.
 */
#include "cli/message_source.h"

#include <span>

#include "cli/cli_io.h"
#include "platform/encoding.h"

namespace wirekit::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Both helpers only reinterpret the same storage, so the result is valid only while its source
// lives.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

bool WantsMessageInput(const Invocation& inv) {
  return inv.Has("--binary") || inv.Has("--from") || inv.Has("--gunzip") || inv.Has("--grpc");
}

// A usage error is printed once, and std::nullopt tells the caller to stop.
std::optional<InputOptions> MessageInputOptions(const Invocation& inv) {
  InputOptions options;
  if (auto it = inv.options.find("--from"); it != inv.options.end()) {
    const std::optional<InputForm> form = InputFormNamed(it->second);
    if (!form) {
      PrintError("unknown form '" + it->second + "' for --from (hex, binary, base64, escaped, bytes, auto)");
      return std::nullopt;
    }
    options.form = *form;
  }
  if (inv.Has("--binary")) {
    // --binary may be paired only with --from binary, so --binary --from base64 is refused here.
    if (inv.Has("--from") && options.form != InputForm::kBinary) {
      PrintError("--binary reads the raw message; it cannot be combined with --from " +
                 std::string(InputFormName(options.form)));
      return std::nullopt;
    }
    options.form = InputForm::kBinary;
  }
  options.gunzip = inv.Has("--gunzip");
  options.grpc = inv.Has("--grpc");
  return options;
}

bool MessageSource::Read(Invocation& inv, std::string_view command, const InputOptions& options) {
  if (options.form == InputForm::kHex) {
    // The edit box's text, by the default input rules (or raw bytes).
    std::optional<Text> text = inv.MainInput();
    if (!text) return false;
    // The text is kept in text_ because Prepare's result may point into it.
    text_ = std::move(*text);
    return Prepare(text_, 0, command, options);
  }
  // With binary, TEXT is a path to read, not the message content.
  const bool text_is_file = options.form == InputForm::kBinary;
  if (!text_is_file && inv.text) return PrepareForm(*inv.text, /*from_stream=*/false, inv.raw, command, options);
  std::string path = text_is_file && inv.text ? *inv.text : std::string();
  if (path.empty()) {
    if (auto it = inv.options.find("--input"); it != inv.options.end()) path = it->second;
  }
  return ReadFile(path, inv.raw, command, options);
}

bool MessageSource::ReadFile(const std::string& path, bool raw, std::string_view command,
                             const InputOptions& options) {
  // The bytes are kept in file_ because content, and the messages prepared from it, are views into
  // this buffer.
  file_ = ReadFileBytes(path);
  if (!file_.ok()) {
    PrintError("cannot read " + file_.error);
    return false;
  }
  const std::string_view content = AsText(file_.bytes.bytes());
  if (options.form != InputForm::kHex) return PrepareForm(content, /*from_stream=*/true, raw, command, options);
  if (raw) return Prepare(content, 0, command, options);
  InputError error;
  std::optional<Text> text = EditBoxTextFromUtf8(content, /*from_stream=*/true, &error);
  if (!text) {
    PrintError(std::string(command) + ": " + error.message);
    return false;
  }
  text_ = std::move(*text);
  return Prepare(text_, 0, command, options);
}

bool MessageSource::PrepareForm(std::string_view input, bool from_stream, bool raw, std::string_view command,
                                const InputOptions& options) {
  std::size_t dropped_in_front = 0;  // offsets in errors count from the input as given
  // auto counts as text only when the input is valid UTF-8 and otherwise is taken as binary, so
  // only the other text forms can reach the invalid UTF-8 error.
  const bool is_text = options.form != InputForm::kBinary &&
                       (options.form != InputForm::kAuto || IsValidUtf8(input));
  if (is_text && !raw) {
    if (!IsValidUtf8(input)) {
      // Named like the form's own errors: infer's command names the file.
      PrintError(std::string(command) + ": invalid UTF-8 at byte offset " +
                 std::to_string(FirstInvalidUtf8Offset(input)));
      return false;
    }
    if (input.starts_with(kByteOrderMark)) {
      input.remove_prefix(kByteOrderMark.size());
      // A form error at offset 5 of the trimmed input is reported at 8, once these 3 bytes are
      // added back in Prepare.
      dropped_in_front = kByteOrderMark.size();
    }
    if (from_stream) {
      // Only one break is dropped, so "ab\n\n" becomes "ab\n".
      if (input.ends_with("\r\n")) input.remove_suffix(2);
      else if (input.ends_with("\n")) input.remove_suffix(1);
    }
  }
  return Prepare(input, dropped_in_front, command, options);
}

bool MessageSource::Prepare(std::string_view input, std::size_t dropped_in_front, std::string_view command,
                            const InputOptions& options) {
  input_ = PrepareMessageInput(AsBytes(input), options);
  if (const auto& error = input_.error()) {
    MessageInputError shown = *error;
    // Only form errors carry offsets into this text, so other kinds are shown unchanged.
    if (shown.kind == MessageInputError::Kind::kForm) shown.offset += dropped_in_front;
    PrintError(std::string(command) + ": " + DescribeInputError(shown));
    return false;
  }
  return true;
}

}  // namespace wirekit::cli
