/*
 * Implements encode. It takes the input bytes untouched (TEXT, else --input FILE, else standard
 * input), makes them UTF-8 protoscope text, assembles that text into bytes and prints them in the
 * form --to names. ProtoscopeTextOf handles byte-order marks and the encoding checks, and Assemble
 * reports errors by line and column. FormatBytes reuses the input-form writers, so --from can read
 * the output back. Unlike MainInput, this path ignores --raw and applies no edit-box conversion.
 */
#include "cli/encode_cli.h"

#include <array>
#include <cstdio>
#include <utility>

#include "cli/cli_io.h"
#include "platform/encoding.h"
#include "platform/file_bytes.h"
#include "protobuf/input_forms.h"
#include "protoscope/assembler.h"

namespace wirekit::cli {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeByteOrderMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeByteOrderMark = "\xFE\xFF";

// Lookup table for --to. OutputFormNamed compares names exactly, so "HEX" is rejected.
constexpr std::array<std::pair<std::string_view, OutputForm>, 5> kOutputForms = {{
    {"hex", OutputForm::kHex},
    {"binary", OutputForm::kBinary},
    {"base64", OutputForm::kBase64},
    {"escaped", OutputForm::kEscaped},
    {"bytes", OutputForm::kBytes},
}};

// The input's bytes untouched: TEXT, else --input FILE, else standard input.
struct EncodeInput {
  // When the input comes from a file, file owns its bytes. bytes points either into inv.text or
  // into file, so it is valid only while that owner lives.
  FileBytes file;
  std::string_view bytes;
};

// TEXT takes precedence over --input. With no --input, path stays empty when it is passed to
// ReadFileBytes.
bool ReadEncodeInput(Invocation& inv, EncodeInput& input) {
  if (inv.text) {
    input.bytes = *inv.text;
    return true;
  }
  std::string path;
  if (auto it = inv.options.find("--input"); it != inv.options.end()) path = it->second;
  input.file = ReadFileBytes(path);
  if (!input.file.ok()) {
    PrintError("cannot read " + input.file.error);
    return false;
  }
  const auto bytes = input.file.bytes.bytes();
  input.bytes = {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  return true;
}

}  // namespace

std::optional<OutputForm> OutputFormNamed(std::string_view name) {
  for (const auto& [text, form] : kOutputForms) {
    if (name == text) return form;
  }
  return std::nullopt;
}

// kBinary breaks out to the shared final return, which also catches any value outside the
// enumerators.
std::string FormatBytes(const Bytes& bytes, OutputForm form) {
  // The forms as the input forms write them, so that --from reads them back.
  switch (form) {
    case OutputForm::kHex: return WriteInputForm(bytes, InputForm::kHex);
    case OutputForm::kBinary: break;
    case OutputForm::kBase64: return WriteInputForm(bytes, InputForm::kBase64);
    case OutputForm::kEscaped: return WriteInputForm(bytes, InputForm::kEscaped);
    case OutputForm::kBytes: return WriteInputForm(bytes, InputForm::kBytes);
  }
  return WriteInputForm(bytes, InputForm::kBinary);
}

std::optional<std::string_view> ProtoscopeTextOf(std::string_view input, std::string& converted, std::string& error) {
  // UTF-16 marks are checked first. The two mark bytes are dropped, and the rest is converted into
  // the caller's converted string, so the returned view points at storage the caller owns.
  const bool little_endian = input.starts_with(kUtf16LeByteOrderMark);
  if (little_endian || input.starts_with(kUtf16BeByteOrderMark)) {
    auto utf8 = ConvertEncoding(input.substr(2), little_endian ? "UTF-16LE" : "UTF-16BE", "UTF-8");
    if (!utf8) {
      error = "invalid UTF-16";
      return std::nullopt;
    }
    converted = std::move(*utf8);
    return converted;
  }
  // dropped keeps error offsets relative to the input as given. For example, a bad byte at offset
  // 5 after the three-byte mark is reported at 8.
  std::size_t dropped = 0;
  if (input.starts_with(kUtf8ByteOrderMark)) {
    input.remove_prefix(kUtf8ByteOrderMark.size());
    dropped = kUtf8ByteOrderMark.size();
  }
  if (!IsValidUtf8(input)) {
    error = "invalid UTF-8 at byte offset " + std::to_string(dropped + FirstInvalidUtf8Offset(input));
    return std::nullopt;
  }
  return input;
}

int RunEncode(Invocation& inv) {
  OutputForm form = OutputForm::kHex;
  if (auto it = inv.options.find("--to"); it != inv.options.end()) {
    const auto named = OutputFormNamed(it->second);
    if (!named) {
      PrintError("--to: unknown form '" + it->second + "' (hex, binary, base64, escaped, bytes)");
      return kExitUsage;
    }
    form = *named;
  }
  EncodeInput input;
  if (!ReadEncodeInput(inv, input)) return kExitUsage;
  std::string converted;
  std::string error;
  const auto text = ProtoscopeTextOf(input.bytes, converted, error);
  if (!text) {
    PrintError(error);
    return kExitUsage;
  }
  const Assembly assembly = Assemble(*text);
  if (assembly.error) {
    const AssemblyError& at = *assembly.error;
    // Assembly errors exit with status 2, the same status as unreadable or badly encoded input.
    std::fprintf(stderr, "encode: %d:%d: %s\n", at.line, at.column, at.what.c_str());
    return kExitUsage;
  }
  // Binary output gets no trailing newline, so exactly the assembled bytes are written. Every text
  // form gets one LF.
  if (form == OutputForm::kBinary) {
    std::fwrite(assembly.bytes.data(), 1, assembly.bytes.size(), stdout);
  } else {
    std::string out = FormatBytes(assembly.bytes, form);
    out.push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace wirekit::cli
