/*
 * ItemBytesRecorder sits in a chain of tree listeners. As each item is shown, it appends that
 * item's byte range and part to a TreeBytes record, notes content that does not read as a message,
 * and then passes the item on. The free functions read that record back: the bytes and readings of
 * one item, and the field-number path from a header item up to the root.
 */
#include "protobuf/item_bytes.h"

#include <algorithm>
#include <limits>

namespace wirekit {

ItemBytesRecorder::ItemBytesRecorder(const ProtobufDecoder& decoder, TreeBytes& record, TreeListener* next)
    : decoder_(decoder), record_(record), next_(next) {
  // A field shows as two or three items; most are scalars with two.
  const std::size_t items = 2 * static_cast<std::size_t>(decoder.NodeCount());
  record_.fields.reserve(items);
  record_.parts.reserve(items);
}

void ItemBytesRecorder::ItemShown(const ShownItem& item) {
  // Items come in index order; the record follows them one for one.
  if (item.item == record_.ItemCount()) {
    if (item.element != nullptr) {  // an element of a packed list: its own bytes
      const ByteRange& e = *item.element;
      record_.Add(FieldBytes{e.begin, e.begin, e.begin, e.end}, ItemPart::kPayload);
    } else {
      record_.Add(FieldBytesOf(decoder_, item.node), ItemPartOf(item.value));
    }
    if (item.value == kItemContent) {
      // Content items whose bytes the decoder did not take as a message get a note with the
      // reason, in English and Chinese, and its offset.
      if (const NotMessage* why = decoder_.WhyNotMessage(item.node)) {
        record_.not_messages.push_back({item.item, NotMessageReasonText(*why), why->offset, NotMessageInChinese(*why)});
      }
    }
  }
  // Forwarding happens for every item, including ones the record already holds.
  if (next_ != nullptr) next_->ItemShown(item);
}

FieldBytes FieldBytesOf(const ProtobufDecoder& decoder, NodeId node) {
  const NodeValue& value = decoder.Node(node).value;
  // Example: a tag at offset 10 of length 2 with a 4-byte payload at 13 gives FieldBytes{10, 12,
  // 13, 17}.
  const std::int32_t tag_end = value.tag_offset + value.tag_length;
  const std::int32_t payload = value.payload_offset;
  // A group's field runs on to the end of its end tag.
  const std::int32_t end = payload + value.payload_length + (value.kind == NodeKind::kGroup ? value.end_tag_length : 0);
  return FieldBytes{value.tag_offset, tag_end, payload, end};
}

ItemPart ItemPartOf(int item_value) {
  if (item_value == kItemHeader) return ItemPart::kField;
  if (item_value == kItemLength) return ItemPart::kLength;
  return ItemPart::kPayload;
}

std::optional<ValueKind> ItemValueKind(int item_value) {
  switch (item_value) {
    case kItemContent: return ValueKind::kByteArray;
    case kItemVarintValue: return ValueKind::kVarint;
    case kItemFixed32Value: return ValueKind::kFixed32;
    case kItemFixed64Value: return ValueKind::kFixed64;
    default: return std::nullopt;
  }
}

std::vector<Reading> ItemReadings(const TreeBytes& record, int item, int item_value, std::size_t value_limit) {
  const auto kind = ItemValueKind(item_value);
  const ByteRange range = record.ItemRange(item);
  // A range that is reversed or lies outside the message yields no readings rather than an
  // out-of-bounds span.
  const bool inside = range.begin >= 0 && range.begin <= range.end &&
                      range.end <= static_cast<std::int64_t>(record.message.size());
  if (!kind || !inside) return {};
  const std::span<const std::uint8_t> payload(record.message.data() + range.begin,
                                              static_cast<std::size_t>(range.end - range.begin));
  return ReadingsOf(*kind, payload, value_limit);
}

namespace {

// The tag of the field that `header`'s item stands for, read from the
// decoded bytes; nullopt when it does not read.
std::optional<std::uint64_t> HeaderTag(const TreeBytes& record, int header) {
  const FieldBytes& field = record.fields[static_cast<std::size_t>(header)];
  const auto size = static_cast<std::int64_t>(record.message.size());
  // The tag bytes must be non-empty, lie inside the message and be no longer than kMaxTagBytes.
  if (field.tag < 0 || field.length <= field.tag || field.length > size || field.length - field.tag > kMaxTagBytes) {
    return std::nullopt;
  }
  std::int32_t read = 0;
  const auto tag = std::span<const std::uint8_t>(record.message).subspan(
      static_cast<std::size_t>(field.tag), static_cast<std::size_t>(field.length - field.tag));
  const auto value = static_cast<std::uint64_t>(DecodeVarint(tag, read));
  // A varint that ends before the last tag byte, or needs more than it, does not read as this tag.
  if (read != static_cast<std::int32_t>(tag.size())) return std::nullopt;
  return value;
}

}  // namespace

std::vector<FieldStep> ItemFieldSteps(Window& window, const TreeBytes& record, int header) {
  std::vector<FieldStep> steps;
  // Walks from the header up through its parents. Ancestors that are not recorded header items are
  // skipped, but the starting item must be one.
  for (int item = header; item != -1; item = window.TreeParent(item)) {
    if (!record.Has(item) || window.TreeItemValue(item) != kItemHeader) {
      if (item == header) return {};
      continue;
    }
    const auto tag = HeaderTag(record, item);
    // One unreadable tag empties the whole path.
    if (!tag) return {};
    FieldStep step{static_cast<std::int32_t>(*tag >> kFieldNumberShift), WireTypeOf(*tag), false};
    // The siblings follow the parent line, up to the end of its field.
    const int parent = window.TreeParent(item);
    // A root field's siblings run to the end of the record.
    const std::int64_t end = parent == -1 ? std::numeric_limits<std::int64_t>::max() : record.fields[parent].end;
    // Siblings are the header items with the same parent that come after the parent and start
    // before its field ends. The scan stops at the first match.
    for (int other = parent + 1; other < record.ItemCount() && record.fields[other].tag < end && !step.repeated; ++other) {
      if (other == item || window.TreeItemValue(other) != kItemHeader || window.TreeParent(other) != parent) continue;
      const auto other_tag = HeaderTag(record, other);
      // Only the field number is compared, so the same number with another wire type still counts
      // as repeated.
      step.repeated = other_tag && (*other_tag >> kFieldNumberShift) == *tag >> kFieldNumberShift;
    }
    steps.push_back(step);
  }
  // Steps were gathered from the leaf upward; callers get them root first.
  std::reverse(steps.begin(), steps.end());
  return steps;
}

}  // namespace wirekit
