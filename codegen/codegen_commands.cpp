#include "codegen/codegen_commands.h"

#include "codegen/builder_code.h"
#include "protobuf/current_message.h"
#include "protobuf/decode_choices.h"
#include "protobuf/input_box_message.h"
#include "protobuf/protobuf_decoder.h"
#include "window/control_names.h"

namespace wirekit {

void GenerateCode(Window& window) {
  // A file's bytes (or a caller's) live only in the current message; the
  // input box's message lives in the box and is read as it stands now.
  const CurrentMessage* current = window.Message();
  if (current != nullptr && (current->source() == CurrentMessage::Source::kFile ||
                             current->source() == CurrentMessage::Source::kBytes)) {
    GenerateCodeFromBytes(window, current->bytes());
    return;
  }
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
