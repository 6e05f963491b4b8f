// The input forms on any text: every form and auto detection read it without
// crashing; a refusal gives no bytes and an offset inside the text; auto reads
// as the form it detects. Then the input taken as bytes is written in each
// text form (spaced hex, base64 in either alphabet with white space, escaped,
// a byte list) and must read back to those bytes, by its form and by auto
// detection where the text can only be that form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/byte_list.h"
#include "convert/bytes_helper.h"
#include "protobuf/input_forms.h"
#include "rsa/base64_codec.h"

using namespace wirekit;

namespace {

void CheckRead(std::string_view text, InputForm form) {
  const FormResult read = ReadInputForm(text, form);
  if (read.error) {
    if (!read.bytes.empty() || read.error->offset > text.size() || read.error->what.empty()) std::abort();
    if (DescribeInputError(*read.error).empty()) std::abort();
  }
}

void ExpectBytes(std::string_view text, InputForm form, const Bytes& bytes) {
  const FormResult read = ReadInputForm(text, form);
  if (read.error || read.bytes != bytes) std::abort();
}

// Printable characters as themselves, the rest as \xHH or \ooo in turn.
std::string Escaped(const Bytes& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"' && b != '\'') {
      out += static_cast<char>(b);
    } else if (i % 2 == 0) {
      out += {'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
    } else {
      out += {'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
              static_cast<char>('0' + (b & 7))};
    }
  }
  return out;
}

// URL-safe, padding dropped, a line break every 76 characters.
std::string UrlSafeWrapped(std::string standard) {
  while (!standard.empty() && standard.back() == '=') standard.pop_back();
  std::string out;
  for (std::size_t i = 0; i < standard.size(); ++i) {
    if (i > 0 && i % 76 == 0) out += "\r\n";
    const char c = standard[i];
    out += c == '+' ? '-' : c == '/' ? '_' : c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (InputForm form : {InputForm::kHex, InputForm::kBase64, InputForm::kEscaped, InputForm::kBytes}) {
    CheckRead(text, form);
  }
  const InputForm detected = DetectInputForm(text);
  const FormResult automatic = ReadInputForm(text, InputForm::kAuto);
  if (automatic.form != detected) std::abort();
  if (detected != InputForm::kHex && detected != InputForm::kBinary) {
    const FormResult direct = ReadInputForm(text, detected);
    if (direct.bytes != automatic.bytes || direct.error.has_value() != automatic.error.has_value()) std::abort();
  }

  const Bytes bytes(data, data + size);
  if (bytes.empty()) return 0;
  const std::string hex = SharedBytesHelper().HexEncodeSpaced(bytes);
  const std::string base64 = Base64Encode(bytes);
  const std::string url_safe = UrlSafeWrapped(base64);
  const std::string escaped = Escaped(bytes);
  const std::string list = FormatByteList(bytes);
  ExpectBytes(hex, InputForm::kHex, bytes);
  ExpectBytes(base64, InputForm::kBase64, bytes);
  ExpectBytes(url_safe, InputForm::kBase64, bytes);
  ExpectBytes(escaped, InputForm::kEscaped, bytes);
  ExpectBytes("b'" + escaped + "'", InputForm::kEscaped, bytes);
  ExpectBytes(list, InputForm::kBytes, bytes);
  ExpectBytes(hex, InputForm::kAuto, bytes);
  ExpectBytes(list, InputForm::kAuto, bytes);
  // Escaped text and base64 may also be valid hex (or escaped text base64).
  if (DetectInputForm(escaped) == InputForm::kEscaped) ExpectBytes(escaped, InputForm::kAuto, bytes);
  if (DetectInputForm(url_safe) == InputForm::kBase64) ExpectBytes(url_safe, InputForm::kAuto, bytes);
  return 0;
}
