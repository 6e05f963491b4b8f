/*
 * Writes the message that decode --text receives as protoscope text, streaming each piece to
 * standard output through WriteToStdout instead of building one string. A schema chosen from the
 * options becomes a TypedText hook, which the disassembler uses for declared fields. The message
 * comes either from MessageSource, when WantsMessageInput says so, or from the window's input box
 * reader. With --grpc each frame is preceded by a comment line.
 */
#include "cli/decode_text.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "cli/message_source.h"
#include "cli/piece_printing.h"
#include "cli/schema_cli.h"
#include "protobuf/decode_choices.h"
#include "protobuf/input_box_message.h"
#include "protoscope/disassembler.h"
#include "protoscope/typed_text.h"
#include "window/control_names.h"

namespace wirekit::cli {
namespace {

void WriteToStdout(std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }

// The same two threads as the lines format, whatever the number of cores.
void WriteText(std::span<const std::uint8_t> message, const DisassemblyHook* hook) {
  DisassembleMessageTo(message, WriteToStdout, {.hook = hook, .threads = kPrintingThreads});
}

}  // namespace

int RunDecodeText(Invocation& inv) {
  // This check comes before any input is read, so a rejected combination never consumes standard
  // input.
  if (inv.Has("--json") || inv.Has("--detail")) {
    PrintError("decode: --text cannot be combined with --json or --detail");
    return kExitUsage;
  }
  // With a schema, declared fields are written by their types.
  std::shared_ptr<const void> schema;
  // A value in stop is an exit status decided during schema selection and is returned as it is. No
  // value means the run goes on, with schema left null when no schema option applies.
  if (const std::optional<int> stop = ChooseSchemaFromOptions(inv, "decode", schema)) return *stop;
  std::optional<TypedText> typed;
  // typed lives in this function's scope, so the hook pointer taken from it stays valid through
  // every WriteText call below.
  if (schema != nullptr) typed.emplace(*ChosenSchemaType().schema, ChosenSchemaType().type);
  const DisassemblyHook* hook = typed ? &*typed : nullptr;
  bool empty = false;
  if (WantsMessageInput(inv)) {
    const std::optional<InputOptions> options = MessageInputOptions(inv);
    if (!options) return kExitUsage;
    MessageSource source;
    if (!source.Read(inv, "decode", *options)) return kExitUsage;
    const auto& messages = source.input().messages();
    if (options->grpc) {
      for (std::size_t k = 0; k < messages.size(); ++k) {
        const std::string line = "# message " + std::to_string(k + 1) + " of " + std::to_string(messages.size()) +
                                 ": " + std::to_string(messages[k].size()) + " bytes\n";
        WriteToStdout(line);
        WriteText(messages[k], hook);
      }
    } else {
      // Without --grpc only the first message is written. With --grpc, empty stays false, so empty
      // frames print their header line and raise no error.
      empty = messages.front().empty();
      WriteText(messages.front(), hook);
    }
  } else {
    auto input = inv.MainInput();
    if (!input) return kExitUsage;
    inv.window.SetText(kInputBox, *input);
    InputBoxMessage message;
    // A failed ReadInputBox writes nothing and leaves empty false.
    if (message.ReadInputBox(inv.window)) {
      empty = message.message().empty();
      WriteText(message.message(), hook);
    }
  }
  // Standard output is flushed before the standard error line, so the text and the message come
  // out in order when both streams go to one terminal.
  std::fflush(stdout);
  if (empty) {
    std::fputs("decode: no bytes to decode\n", stderr);
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace wirekit::cli
