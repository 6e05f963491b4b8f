// DecodedNode and NodeValue: one record per node of a decoded protobuf tree.
//
// The decoder describes its input as a tree: a root for the whole input and
// one node per field found. Nodes live in one vector owned by the decoder and
// refer to each other by NodeId (their index there; the root is 0). A node's
// payload and tag are not copied: they are ranges of the decoder's stream
// buffer, given as offsets, and are readable through the decoder for as long
// as it lives.
//
//   kind         payload                           start            fields inside
//   root         none (offset -1); whole input     0                from first_child
//   message      first content byte; its length    that offset      from first_child
//   empty field  after the length; length 0        that offset      none
//   varint       first varint byte; 1..10 bytes    0                none
//   byte array   as it was as a message            as it was        none
//   32-bits      the 4 bytes after the tag         0                none
//   64-bits      the 8 bytes after the tag         0                none
//   group        after the start tag, up to the    that offset      from first_child
//                end tag (whose length is
//                end_tag_length)
//
// The last three come only from decoding every wire type (DecodeOptions).
// A message's fields are chained in input order: its first_child, then each
// one's next_sibling, up to kNoNode.
//
// Invariants: only an object or a group has a first child (a message has at
// least one field, a group may have none); every payload but the root's lies
// inside its parent's.
#pragma once

#include <cstdint>
#include <string_view>


namespace wirekit {

using NodeId = std::int32_t;
inline constexpr NodeId kNoNode = -1;
inline constexpr NodeId kRootNode = 0;

// What a node turned out to be; its label is the text the presentation and
// the code generator compare.
enum class NodeKind : std::uint8_t {
  kObject,     // a nested message (or the root)
  kByteArray,  // a length-delimited value that is not decoded as a message
  kVarint,
  kFixed32,    // wire type 5
  kFixed64,    // wire type 1
  kGroup,      // wire type 3, up to its end tag (wire type 4)
};

inline constexpr std::string_view kLabelObject = "OBJECT";
inline constexpr std::string_view kLabelByteArray = "BYTEARRAY";
inline constexpr std::string_view kLabelVarint = "VARINT";
inline constexpr std::string_view kLabelFixed32 = "32-BITS";
inline constexpr std::string_view kLabelFixed64 = "64-BITS";
inline constexpr std::string_view kLabelGroup = "GROUP";

constexpr std::string_view NodeLabel(NodeKind kind) {
  switch (kind) {
    case NodeKind::kObject: return kLabelObject;
    case NodeKind::kByteArray: return kLabelByteArray;
    case NodeKind::kVarint: return kLabelVarint;
    case NodeKind::kFixed32: return kLabelFixed32;
    case NodeKind::kFixed64: return kLabelFixed64;
    case NodeKind::kGroup: return kLabelGroup;
  }
  return {};
}

inline constexpr std::int32_t kNoPayload = -1;

struct NodeValue {
  std::int32_t payload_offset = kNoPayload;  // into the stream buffer
  std::int32_t payload_length = 0;           // the root: the size of the input
  std::int32_t tag_offset = 0;               // the tag exactly as it stood
  std::uint8_t tag_length = 0;               // 1..5; 0 for the root
  NodeKind kind = NodeKind::kObject;
  std::uint8_t end_tag_length = 0;           // a group's end tag, after its payload
};

struct DecodedNode {
  NodeId parent = kNoNode;
  // The first field inside, and the next field of the same parent; kNoNode
  // where there is none. The fields of a message that turned into a byte
  // array are no longer chained from it.
  NodeId first_child = kNoNode;
  NodeId next_sibling = kNoNode;
  NodeValue value;
  // Which field of its parent with the same tag bytes this is, from 1; the
  // name carries "-occurrence" from the second on. 0 for the root.
  std::int32_t occurrence = 0;

  // Stream offset of the first payload byte for the root, length-delimited
  // fields and groups, 0 for varints and fixed-width fields. Not stored: it is
  // the payload offset (the root's is 0), which keeps a node at 32 bytes.
  std::int32_t start() const {
    const bool scalar =
        value.kind == NodeKind::kVarint || value.kind == NodeKind::kFixed32 || value.kind == NodeKind::kFixed64;
    return scalar || value.payload_offset == kNoPayload ? 0 : value.payload_offset;
  }
};

}  // namespace wirekit
static_assert(sizeof(wirekit::DecodedNode) == 32, "a node stays at 32 bytes");
