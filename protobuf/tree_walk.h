// WalkTree: the one depth-first walk over a decoded tree. The tree
// presentation and the builder-code generator are what it visits.
//
// The walk visits `start` and then every node below it, a node before its
// fields, fields in input order (the order of the text each visitor writes).
// Each visit receives the node and the context its parent's visit gave for
// its fields, and answers the context for the node's own fields, e.g. the
// presentation's "tree item the fields go under" or the generator's "length
// of the path prefix". A leaf's answer is not used.
//
//   root (start, context C0)  -> visit(root, C0)       answers C1
//     0A message              -> visit(0A, C1)         answers C2
//       08 varint             -> visit(0A.08, C2)
//     10 varint               -> visit(10, C1)
//
// The walk keeps its own stack, one frame per open message, so the nesting
// of the input never deepens the call stack.
#pragma once

#include <vector>

#include "protobuf/decoded_node.h"
#include "protobuf/protobuf_decoder.h"

namespace wirekit {

// REQUIRES: `visit` is callable as `Context visit(NodeId node, const Context&
// outer)`; `start` is a node of `decoder` or kNoNode (nothing is visited).
template <typename Context, typename Visit>
void WalkTree(const ProtobufDecoder& decoder, NodeId start, const Context& start_context, Visit&& visit) {
  if (start == kNoNode) return;
  // One frame per node whose fields are being visited: the field to visit
  // next (kNoNode when done) and the context its visit gets.
  struct Frame {
    NodeId next;
    Context context;
  };
  std::vector<Frame> stack;
  auto enter = [&](NodeId id, const Context& outer) {
    Context inner = visit(id, outer);
    const NodeId first = decoder.Node(id).first_child;
    if (first != kNoNode) stack.push_back(Frame{first, std::move(inner)});
  };
  enter(start, start_context);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == kNoNode) {
      stack.pop_back();
      continue;
    }
    const NodeId child = top.next;
    top.next = decoder.Node(child).next_sibling;
    const Context outer = top.context;  // `top` may move when the stack grows
    enter(child, outer);
  }
}

}  // namespace wirekit
