// The whole deserialise path through the in-memory window: hex text, decoder,
// tree presentation, show path, the copy commands and builder code; then the
// same bytes decoded with every wire type; and, under both decodings, the
// top-level pass and the pieces of top-level fields (as decode prints a large
// message) against the whole parse.
// The first byte chooses whether the rest is used as the input text itself
// (exercising the hex decoder's leniency) or as message bytes written as hex.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "window/control_names.h"
#include "window/window_description.h"
#include "codegen/builder_code.h"
#include "convert/bytes_helper.h"
#include "protobuf/message_pieces.h"
#include "protobuf/protobuf_decoder.h"
#include "protobuf/tree_presentation.h"
#include "tests/fuzz/tree_commands.h"
#include "tests/support/decoded_tree_text.h"

using namespace wirekit;

namespace {

// Decoding a stretch of top-level fields at a time gives the whole parse's
// tree, and the top-level pass its verdict.
void CheckPieces(const Bytes& message, DecodeOptions options, std::size_t piece_bytes) {
  ProtobufDecoder whole;
  const NodeId root = whole.ParseInPlace(message, options);
  const MessagePieces pieces = CutIntoPieces(message, options, piece_bytes);
  if (root == kNoNode) {
    const NotMessage* why = whole.WhyNotMessage(kRootNode);
    if (!pieces.not_message || why == nullptr || pieces.not_message->reason != why->reason ||
        pieces.not_message->offset != why->offset || pieces.not_message->wire_type != why->wire_type) {
      std::abort();
    }
    return;
  }
  if (pieces.not_message) std::abort();
  const std::string expected = testing::DecodedTreeText(whole);
  std::string joined;
  ProtobufDecoder decoder;
  for (std::size_t k = 0; k < pieces.count(); ++k) {
    if (ParsePiece(decoder, message, pieces, k, options) != kRootNode) std::abort();
    joined += testing::DecodedTreeText(decoder);
  }
  if (joined != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  StartUp();
  MemoryWindow w;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const Text input = (data[0] & 1) ? Text(rest) : SharedBytesHelper().HexEncode(ToBytes(rest));
  w.SetText(kInputBox, input);
  Dispatch(w, kDeserialiseButton, Event::kClicked);

  testing::CheckTreeAndRunItemCommands(w);

  // Every wire type: the decoder, the presentation and the generator.
  const Bytes message = (data[0] & 1) ? SharedBytesHelper().HexDecode(input) : ToBytes(rest);
  ProtobufDecoder decoder;
  decoder.Parse(message, DecodeOptions{.full = true});
  MemoryWindow full;
  ShowInTree(decoder, full);
  (void)GenerateBuilderCode(decoder);

  const std::size_t piece_bytes = 1 + (data[0] >> 1);
  CheckPieces(message, DecodeOptions{}, piece_bytes);
  CheckPieces(message, DecodeOptions{.full = true}, piece_bytes);
  return 0;
}
