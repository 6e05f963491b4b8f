#include "codegen/codegen_commands.h"

#include "codegen/builder_code.h"
#include "convert/bytes_helper.h"
#include "protobuf/protobuf_decoder.h"

namespace wirekit {
namespace {

constexpr std::string_view kInputControl = "编辑框_输入";

}  // namespace

void GenerateCode(Window& window) {
  const Bytes message = SharedBytesHelper().HexDecode(window.GetText(kInputControl));
  GenerateCodeFromBytes(window, message);
}

void GenerateCodeFromBytes(Window& window, std::span<const std::uint8_t> message) {
  ProtobufDecoder decoder;
  decoder.Parse(message);
  window.SetClipboard(GenerateBuilderCode(decoder));
}

}  // namespace wirekit
