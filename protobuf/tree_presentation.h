// The decoded tree as items of the tree view 树型框1.
//
// Every field gives a header line and, below it, either a length line (a
// length-delimited field) or a value line (a varint). A message's fields go
// below its length line, a byte array's content line too. The root has no
// item: its fields are top-level items. Item values tell the lines apart:
//
//   value  line                          text, e.g.
//   1      field header                  "0A [1, Length_delimited(2)]", "08[1, Varint(0)]"
//   2      length line                   "03 {length: 3}"
//   3      content of a byte array       "68656C6C6F {value: hello}", or the hex alone
//   4      value of a varint             "96 01{value: 150}"
//
// Value lines (3, 4) are bold with check state 1; the others use the
// defaults. Byte arrays that show no text (GuessText) show their hex alone;
// an empty byte array has no content line. Varint values are the exact
// signed 64-bit value of the varint's bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "window/window.h"
#include "platform/text.h"
#include "protobuf/protobuf_decoder.h"

namespace wirekit {

inline constexpr int kItemHeader = 1;
inline constexpr int kItemLength = 2;
inline constexpr int kItemContent = 3;
inline constexpr int kItemVarintValue = 4;
inline constexpr int kItemFixed32Value = 5;  // not produced by the decoder
inline constexpr int kItemFixed64Value = 6;  // not produced by the decoder

// Adds the items of the decoder's tree to the window's tree view.
void ShowInTree(const ProtobufDecoder& decoder, Window& window);

// Adds the items of `node` and of everything below it under the item
// `parent_item` (-1: the top level); the root adds only its fields. Walks
// with an explicit stack in depth-first order, so the input's nesting cannot
// exhaust the call stack.
void ShowNode(const ProtobufDecoder& decoder, Window& window, NodeId node, int parent_item);

// The base-128 varint of a length (never negative): 127 -> 7F, 300 -> AC 02.
Bytes VarintEncode(std::int64_t value);

// True for the item values of value lines (3 to 6).
constexpr bool IsValueItem(int value) { return value >= kItemContent && value <= kItemFixed64Value; }

// Appends the tag part of a header line's text, as the field path shows it:
// the text before the first "[" without its spaces (ASCII and the full-width
// GBK space): "0A [1, Length_delimited(2)]" -> "0A".
void AppendHeaderTag(std::string_view header_text, Text& out);

// The field path that double-clicking a value line shows: the tags of its
// header ancestors, outermost first, joined by "." ("0A.08"). Empty for an
// item that is not a value line.
Text ItemPath(Window& window, int item);

}  // namespace wirekit
