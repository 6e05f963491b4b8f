// The whole deserialise path through the in-memory window: hex text, decoder,
// tree presentation, show path, the copy commands and builder code; then the
// same bytes decoded with every wire type.
// The first byte chooses whether the rest is used as the input text itself
// (exercising the hex decoder's leniency) or as message bytes written as hex.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "window/control_names.h"
#include "window/window_description.h"
#include "codegen/builder_code.h"
#include "convert/bytes_helper.h"
#include "protobuf/protobuf_decoder.h"
#include "protobuf/tree_presentation.h"

using namespace wirekit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  StartUp();
  MemoryWindow w;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const Text input = (data[0] & 1) ? Text(rest) : SharedBytesHelper().HexEncode(ToBytes(rest));
  w.SetText(kInputBox, input);
  Dispatch(w, kDeserialiseButton, Event::kClicked);

  const int count = w.TreeItemCount();
  for (int i = 0; i < count; ++i) {
    // Parents come before their children, and every parent is an item.
    const int parent = w.TreeParent(i);
    if (parent >= i || parent < -1) std::abort();
    if (parent >= 0 && !w.TreeHasChildren(parent)) std::abort();
  }
  // A few items through the commands that read the current item.
  for (int i = 0; i < count && i < 8; ++i) {
    w.SetCurrentItem(i);
    Dispatch(w, kTreeView, Event::kDoubleClicked);
    Dispatch(w, kMenuCopyValue, Event::kSelected);
    Dispatch(w, kMenuCopyText, Event::kSelected);
  }
  Dispatch(w, kMenuGenerateCode, Event::kSelected);

  // Every wire type: the decoder, the presentation and the generator.
  const Bytes message = (data[0] & 1) ? SharedBytesHelper().HexDecode(input) : ToBytes(rest);
  ProtobufDecoder decoder;
  decoder.Parse(message, DecodeOptions{.full = true});
  MemoryWindow full;
  ShowInTree(decoder, full);
  (void)GenerateBuilderCode(decoder);
  return 0;
}
