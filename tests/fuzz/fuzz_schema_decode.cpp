// Decoding with a schema. Two real schemas are loaded once: Protocol Buffers'
// own descriptor.proto (nested types, enums, groups-free proto2 with many
// optional and repeated fields) and the app-shaped feed of the schema tests
// (packed sint32/float/fixed64, a map, an enum, a proto2 group). The first
// byte chooses one of their message types; the rest is a message of it.
//
// Under every type, the decoding with the schema
//   - accepts exactly the inputs the decoding without one accepts (every wire
//     type), refusing the others for the same reason at the same byte;
//   - finds the same top-level fields at the same byte ranges, and decodes
//     each top-level field the type does not declare (or declares with
//     another wire type) node for node as without the schema;
//   - keeps every node inside the input;
// the text written by the field types (decode --text with a schema)
// assembles back to exactly the input; and the window shows the tree, runs
// the item commands and generates builder code without fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/memory_window.h"
#include "app/startup.h"
#include "protobuf/decode_choices.h"
#include "protobuf/protobuf_commands.h"
#include "protobuf/protobuf_decoder.h"
#include "protoscope/assembler.h"
#include "protoscope/disassembler.h"
#include "protoscope/typed_text.h"
#include "schema/proto_schema.h"
#include "tests/fuzz/tree_commands.h"
#include "tests/support/decoded_tree_text.h"

using namespace wirekit;

namespace {

struct Schemas {
  ProtoSchema descriptor;
  ProtoSchema feed;
  std::vector<SchemaChoice> types;  // every type of both, map entries included

  Schemas() {
    if (!descriptor.LoadProtoFiles({WIREKIT_PROTO_INCLUDE "/google/protobuf/descriptor.proto"},
                                   {WIREKIT_PROTO_INCLUDE}).empty() ||
        !feed.LoadProtoFiles({WIREKIT_FEED_PROTO}, {}).empty()) {
      std::abort();
    }
    for (const ProtoSchema* schema : {&descriptor, &feed}) {
      const auto& message_schema = schema->message_schema();
      for (std::size_t t = 0; t < message_schema->types().size(); ++t) {
        types.push_back({message_schema, static_cast<std::int32_t>(t)});
      }
    }
  }
};

const Schemas& Loaded() {
  static const Schemas* schemas = new Schemas;
  return *schemas;
}

bool Inside(std::int32_t offset, std::int32_t length, std::size_t size) {
  return offset >= 0 && length >= 0 && static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) <= size;
}

// The top-level fields of the last parse, in input order.
std::vector<NodeId> TopLevelFields(const ProtobufDecoder& decoder) {
  std::vector<NodeId> fields;
  for (NodeId id = decoder.Node(kRootNode).first_child; id != kNoNode; id = decoder.Node(id).next_sibling) {
    fields.push_back(id);
  }
  return fields;
}

void CheckAgainstSchemaLess(std::span<const std::uint8_t> message, const SchemaChoice& choice) {
  ProtobufDecoder typed;
  const NodeId typed_root =
      typed.ParseInPlace(message, DecodeOptions{.full = true, .schema = choice.schema.get(), .type = choice.type});
  ProtobufDecoder plain;
  const NodeId plain_root = plain.ParseInPlace(message, DecodeOptions{.full = true});
  if ((typed_root == kNoNode) != (plain_root == kNoNode)) std::abort();

  for (NodeId id = 0; id < typed.NodeCount(); ++id) {
    const NodeValue& v = typed.Node(id).value;
    if (id != kRootNode && !Inside(v.tag_offset, v.tag_length, message.size())) std::abort();
    if (v.payload_offset != kNoPayload && !Inside(v.payload_offset, v.payload_length, message.size())) std::abort();
  }

  if (typed_root == kNoNode) {
    const NotMessage* a = typed.WhyNotMessage(kRootNode);
    const NotMessage* b = plain.WhyNotMessage(kRootNode);
    if (a == nullptr || b == nullptr || a->reason != b->reason || a->offset != b->offset ||
        a->wire_type != b->wire_type) {
      std::abort();
    }
    return;
  }
  const std::vector<NodeId> typed_fields = TopLevelFields(typed);
  const std::vector<NodeId> plain_fields = TopLevelFields(plain);
  if (typed_fields.size() != plain_fields.size()) std::abort();
  for (std::size_t i = 0; i < typed_fields.size(); ++i) {
    const NodeValue& a = typed.Node(typed_fields[i]).value;
    const NodeValue& b = plain.Node(plain_fields[i]).value;
    if (a.tag_offset != b.tag_offset || a.tag_length != b.tag_length || a.payload_offset != b.payload_offset ||
        a.payload_length != b.payload_length || a.end_tag_length != b.end_tag_length) {
      std::abort();
    }
    if (typed.DeclaredField(typed_fields[i]) == kNoSchemaIndex &&
        testing::DecodedTreeText(typed, typed_fields[i]) != testing::DecodedTreeText(plain, plain_fields[i])) {
      std::abort();
    }
  }
}

void CheckTypedText(std::span<const std::uint8_t> message, const SchemaChoice& choice) {
  if (message.empty()) return;
  const TypedText hook(*choice.schema, choice.type);
  const Assembly back = Assemble(DisassembleMessage(message, DisassembleOptions{.hook = &hook}));
  if (back.error || !std::ranges::equal(back.bytes, message)) std::abort();
}

void CheckWindow(std::span<const std::uint8_t> message, const SchemaChoice& choice) {
  StartUp();
  MemoryWindow w;
  ChooseSchemaType(choice);
  DeserialiseBytes(w, message);
  testing::CheckTreeAndRunItemCommands(w);
  ChooseSchemaType({});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Schemas& schemas = Loaded();
  const SchemaChoice& choice = schemas.types[data[0] % schemas.types.size()];
  const std::span<const std::uint8_t> message(data + 1, size - 1);
  CheckAgainstSchemaLess(message, choice);
  CheckTypedText(message, choice);
  CheckWindow(message, choice);
  return 0;
}
