// The decoded tree as items of the tree view 树型框1.
//
// Every field gives a header line and, below it, either a length line (a
// length-delimited field) or a value line (a varint, a fixed-width field). A
// message's fields go below its length line, a byte array's content line too;
// a group's fields go straight below its header (its end tag has no line).
// The root has no item: its fields are top-level items. Item values tell the
// lines apart:
//
//   value  line                          text, e.g.
//   1      field header                  "0A [1, Length_delimited(2)]", "08[1, Varint(0)]",
//                                        "0D[1, fix-32-bits(5)]", "09[1, fix-64-bits(1)]",
//                                        "0B [1, Start_group(3)]"
//   2      length line                   "03 {length: 3}"
//   3      content of a byte array       "68656C6C6F {value: hello}", or the hex alone
//   4      value of a varint             "96 01{value: 150}"
//   5, 6   value of a 32-, 64-bit field  "00 00 B0 40{value: 1085276160}"
//
// A field read by a declaration of a schema (ProtobufDecoder::DeclaredField)
// shows it: its header ends in "  NAME (TYPE)" ("08[1, Varint(0)]  id
// (int64)"), a scalar's value line holds the declared reading of the value
// ("FE FF FF FF 0F{value: -1}" for an int32 … as AppendDeclaredValue writes
// it), a string's content line its UTF-8 text as it is, and a packed list's
// length line has one value line per element ("03{value: -2}" for a sint32).
// A bytes field, a string that is not UTF-8 and a message that did not parse
// keep the lines of a byte array.
//
// Value lines (3 to 6) are bold with check state 1; the others use the
// defaults. Byte arrays that show no text (GuessText) show their hex alone;
// an empty byte array has no content line. Varint values are the exact
// signed 64-bit value of the varint's bytes; fixed-width values are the
// payload read little-endian (the wire format's byte order) as a signed 32-
// or 64-bit integer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "window/window.h"
#include "platform/text.h"
#include "protobuf/protobuf_decoder.h"

namespace wirekit {

inline constexpr int kItemHeader = 1;
inline constexpr int kItemLength = 2;
inline constexpr int kItemContent = 3;
inline constexpr int kItemVarintValue = 4;
inline constexpr int kItemFixed32Value = 5;  // decoding every wire type only
inline constexpr int kItemFixed64Value = 6;  // decoding every wire type only

// Which items the presentation gave children, one bit per item index: what
// the deserialise command expands, without asking the window item by item.
class ItemsWithChildren {
 public:
  void Mark(int item) {
    const auto word = static_cast<std::size_t>(item) / 64;
    if (word >= bits_.size()) bits_.resize(word + 1, 0);
    bits_[word] |= std::uint64_t{1} << (item % 64);
  }
  bool Has(int item) const {
    const auto word = static_cast<std::size_t>(item) / 64;
    return item >= 0 && word < bits_.size() && (bits_[word] >> (item % 64) & 1) != 0;
  }
  // Calls f(item) for every marked item, in index order.
  template <typename F>
  void ForEach(F&& f) const {
    for (std::size_t word = 0; word < bits_.size(); ++word) {
      for (std::uint64_t bits = bits_[word]; bits != 0; bits &= bits - 1) {
        f(static_cast<int>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
      }
    }
  }

 private:
  std::vector<std::uint64_t> bits_;
};

// What the presentation knew of an item when it added it, told to a listener
// that keeps more than the window does (the CLI's printing window builds the
// field paths of value lines from the tags of header lines).
struct ShownItem {
  int item = 0;
  int value = 0;                        // kItemHeader ... kItemFixed64Value
  NodeId node = kNoNode;                // the field the item belongs to
  std::span<const std::uint8_t> tag;    // that field's raw tag bytes
  bool has_children = false;            // items will be added below it
  // One element of a packed list: where it lies in the decoded bytes (the
  // item stands for it, not for the field's payload); nullptr otherwise.
  const ByteRange* element = nullptr;
};

class TreeListener {
 public:
  // Called right after the item was added, before the next one is.
  virtual void ItemShown(const ShownItem& item) = 0;
  // Called right before the header of a field read by a declaration (see
  // ProtobufDecoder::DeclaredField) is added: a listener printing items as
  // they are added gets the declaration's name and type with it.
  virtual void DeclaredHeaderComing(const SchemaField& /*field*/) {}

 protected:
  ~TreeListener() = default;
};

// Adds the items of the decoder's tree to the window's tree view (nothing
// when the decoder has no root) and answers which of them have children.
// `listener`, when given, hears of every item as it is added.
ItemsWithChildren ShowInTree(const ProtobufDecoder& decoder, Window& window, TreeListener* listener = nullptr);

// Adds the items of `node` and of everything below it under the item
// `parent_item` (-1: the top level); the root adds only its fields. The
// nesting of the input cannot exhaust the call stack (see WalkTree).
ItemsWithChildren ShowNode(const ProtobufDecoder& decoder, Window& window, NodeId node, int parent_item,
                           TreeListener* listener = nullptr);

// True for the item values of value lines (3 to 6).
constexpr bool IsValueItem(int value) { return value >= kItemContent && value <= kItemFixed64Value; }

// The field path that double-clicking a value line shows: its tag path
// (protobuf/field_path.h) as the window holds it, the tags of its header
// ancestors as their texts show them (the text before "[" without spaces),
// outermost first, joined by "." ("0A.08"). Empty for an item that is not a
// value line.
Text ItemPath(Window& window, int item);

}  // namespace wirekit
