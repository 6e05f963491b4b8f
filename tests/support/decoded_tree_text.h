// The tree of a decoder's last parse as text, to compare two parses: every
// node below the root, depth first, one line each with its depth, label,
// occurrence among its parent's fields of its tag (the "-n" of its name), tag
// and payload ranges, a group's end tag and why a byte array is not a
// message. Two parses of the same fields give the same text. From a field
// instead of the root: that field and every node below it.
#pragma once

#include <string>

#include "protobuf/protobuf_decoder.h"
#include "protobuf/tree_walk.h"

namespace wirekit::testing {

inline std::string DecodedTreeText(const ProtobufDecoder& decoder, NodeId from = kRootNode) {
  std::string out;
  WalkTree(decoder, from == kRootNode ? decoder.root() : from, 0, [&](NodeId id, int depth) {
    if (id == kRootNode) return 0;
    const NodeValue& v = decoder.Node(id).value;
    out += std::to_string(depth) + " " + std::string(NodeLabel(v.kind)) + " #" +
           std::to_string(decoder.Node(id).occurrence) + " tag@" + std::to_string(v.tag_offset) +
           "+" + std::to_string(v.tag_length) + " payload@" + std::to_string(v.payload_offset) + "+" +
           std::to_string(v.payload_length) + " end " + std::to_string(v.end_tag_length);
    if (const NotMessage* why = decoder.WhyNotMessage(id)) {
      out += " not: " + NotMessageReasonText(*why) + " @" + std::to_string(why->offset);
    }
    out += "\n";
    return depth + 1;
  });
  return out;
}

}  // namespace wirekit::testing
