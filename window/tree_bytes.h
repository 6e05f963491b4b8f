// TreeBytes: which bytes of the decoded message each tree item stands for.
//
// The presentation knows, as it adds a field's items, where the field's tag,
// length and payload lie; it hands that to the window with the tree, so that
// the byte pane can light a field up and find the item under a clicked byte,
// and `wirekit-cli decode --detail` can print ranges, without anything being
// parsed back out of the items' texts.
//
// Offsets count bytes from 0 in the decoded message; every range is half-open
// [begin, end). A field is four boundaries, e.g. 0A 03 08 96 01 at offset 0:
//
//   tag 0A      length 03      payload 08 96 01      end
//   0           1              2                     5
//
// Every item of a field carries the field's boundaries; which part the item
// itself stands for follows from its line (its item value):
//
//   header (1)        [tag, end)       the whole field; a group to the end of
//                                      its end tag
//   length line (2)   [length, payload)  the length varint
//   value lines (3-6) [payload, end)   the payload
//
// Fields without a length (varints, fixed-width fields, groups) have
// length == payload.
//
// TreeBytes is what the presentation hands the window with a decoded tree
// (Window::TreeSetBytes): a copy of the decoded bytes, each item's field and
// part, and for each byte array that was tried as a message and was not one,
// why. It is filled while the items are added, in index order, and not
// changed once handed over (the window shares it read-only).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace wirekit {

struct ByteRange {
  std::int32_t begin = 0;
  std::int32_t end = 0;
  bool empty() const { return begin >= end; }
  bool Holds(std::int64_t offset) const { return offset >= begin && offset < end; }
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

struct FieldBytes {
  std::int32_t tag = 0;
  std::int32_t length = 0;
  std::int32_t payload = 0;
  std::int32_t end = 0;

  ByteRange TagRange() const { return {tag, length}; }
  ByteRange LengthRange() const { return {length, payload}; }
  ByteRange PayloadRange() const { return {payload, end}; }
  ByteRange Whole() const { return {tag, end}; }
  friend bool operator==(const FieldBytes&, const FieldBytes&) = default;
};

// Which part of its field an item stands for.
enum class ItemPart : std::uint8_t {
  kField,    // a header: the whole field
  kLength,   // a length line: the length varint
  kPayload,  // a value line: the payload
};

constexpr ByteRange PartRange(const FieldBytes& field, ItemPart part) {
  switch (part) {
    case ItemPart::kField: return field.Whole();
    case ItemPart::kLength: return field.LengthRange();
    case ItemPart::kPayload: return field.PayloadRange();
  }
  return {};
}

struct TreeBytes {
  // Why a byte array's payload is not a message: the reason's words (as
  // `wirekit-cli decode` prints them) and the offset, in `message`, of the
  // tag of the field that could not be read.
  struct NotMessage {
    int item = 0;  // the byte array's content line
    Text reason;
    std::int32_t offset = 0;
    Text note;  // the window's line for it (GBK), worded as the status line words it
  };

  Bytes message;
  std::vector<FieldBytes> fields;  // by item index
  std::vector<ItemPart> parts;     // by item index
  std::vector<NotMessage> not_messages;  // in item order

  // Records the next item, `fields.size()`, as `part` of `field`.
  void Add(const FieldBytes& field, ItemPart part) {
    fields.push_back(field);
    parts.push_back(part);
  }
  int ItemCount() const { return static_cast<int>(fields.size()); }
  bool Has(int item) const { return item >= 0 && item < ItemCount(); }
  // What the item stands for; empty for an unknown item.
  ByteRange ItemRange(int item) const { return Has(item) ? PartRange(fields[item], parts[item]) : ByteRange{}; }
  // The reason recorded for a content line, or nullptr.
  const NotMessage* NotMessageOf(int item) const;
  // The deepest item whose range holds `offset` (a value line before its
  // header), or -1. Relies on what the presentation guarantees: items in
  // index order start at non-decreasing offsets, and ranges of different
  // fields nest or do not meet.
  int DeepestItemAt(std::int64_t offset) const;
};

}  // namespace wirekit
