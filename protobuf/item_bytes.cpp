#include "protobuf/item_bytes.h"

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
      if (const NotMessage* why = decoder_.WhyNotMessage(item.node)) {
        record_.not_messages.push_back({item.item, NotMessageReasonText(*why), why->offset, NotMessageInChinese(*why)});
      }
    }
  }
  if (next_ != nullptr) next_->ItemShown(item);
}

FieldBytes FieldBytesOf(const ProtobufDecoder& decoder, NodeId node) {
  const NodeValue& value = decoder.Node(node).value;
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
  const bool inside = range.begin >= 0 && range.begin <= range.end &&
                      range.end <= static_cast<std::int64_t>(record.message.size());
  if (!kind || !inside) return {};
  const std::span<const std::uint8_t> payload(record.message.data() + range.begin,
                                              static_cast<std::size_t>(range.end - range.begin));
  return ReadingsOf(*kind, payload, value_limit);
}

}  // namespace wirekit
