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
#pragma once

#include <cstdint>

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

}  // namespace wirekit
