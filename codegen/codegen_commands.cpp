#include "codegen/codegen_commands.h"

#include "codegen/builder_code.h"
#include "protobuf/decode_choices.h"
#include "protobuf/input_box_message.h"
#include "protobuf/protobuf_decoder.h"
#include "window/control_names.h"

namespace wirekit {

void GenerateCode(Window& window) {
  InputBoxMessage input;
  if (!input.ReadInputBox(window)) return;  // the status line says why; the clipboard keeps what it had
  GenerateCodeFromBytes(window, input.message());
}

void GenerateCodeFromBytes(Window& window, std::span<const std::uint8_t> message) {
  ProtobufDecoder decoder;
  decoder.Parse(message, DecodeOptionsOf(window));
  window.SetClipboard(GenerateBuilderCode(decoder));
}

}  // namespace wirekit
