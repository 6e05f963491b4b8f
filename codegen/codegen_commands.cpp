#include "codegen/codegen_commands.h"

#include "codegen/builder_code.h"
#include "convert/bytes_helper.h"
#include "protobuf/protobuf_decoder.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

}  // namespace

void GenerateCode(Window& window) {
  const Bytes message = SharedBytesHelper().HexDecode(window.GetText(kInputBox));
  GenerateCodeFromBytes(window, message);
}

void GenerateCodeFromBytes(Window& window, std::span<const std::uint8_t> message) {
  ProtobufDecoder decoder;
  decoder.Parse(message);
  window.SetClipboard(GenerateBuilderCode(decoder));
}

}  // namespace wirekit
