/*
 * Converts between the owned HashValue, a variant of int32, Text or Bytes with a separate absent
 * flag, and the borrowed HashValueView, and reads the variant back.
 */
#include "containers/hash_value.h"

namespace wirekit {

// The absent flag, not the stored empty Text, tells a null pointer from an empty string.
HashValue::HashValue(const char* text) : data_(Text(text == nullptr ? "" : text)), absent_(text == nullptr) {}

HashValue::HashValue(const HashValueView& view) {
  const std::string_view data = view.data();
  switch (view.kind()) {
    case HashKind::kInt32:
      data_ = view.AsInt();
      break;
    case HashKind::kText:
      data_ = Text(data);
      break;
    case HashKind::kBytes:
      data_ = Bytes(data.begin(), data.end());
      break;
  }
  // An absent view has empty data, so it is stored as an empty Text or Bytes marked absent.
  absent_ = view.absent();
}

HashValue HashValue::Absent(HashKind kind) { return HashValue(HashValueView::Absent(kind)); }

HashKind HashValue::kind() const {
  if (std::holds_alternative<Text>(data_)) return HashKind::kText;
  if (std::holds_alternative<Bytes>(data_)) return HashKind::kBytes;
  return HashKind::kInt32;
}

std::int32_t HashValue::AsInt() const {
  const auto* value = std::get_if<std::int32_t>(&data_);
  return value == nullptr ? 0 : *value;
}

const Text& HashValue::AsText() const {
  static const Text kNoText;
  const auto* text = std::get_if<Text>(&data_);
  return text == nullptr ? kNoText : *text;
}

const Bytes& HashValue::AsBytes() const {
  static const Bytes kNoBytes;
  const auto* bytes = std::get_if<Bytes>(&data_);
  return bytes == nullptr ? kNoBytes : *bytes;
}

// The absent flag is honoured only for Text and Bytes; an integer always converts to a present
// view.
HashValue::operator HashValueView() const {
  if (const auto* text = std::get_if<Text>(&data_)) {
    return absent_ ? HashValueView::Absent(HashKind::kText) : HashValueView(*text);
  }
  if (const auto* bytes = std::get_if<Bytes>(&data_)) {
    return absent_ ? HashValueView::Absent(HashKind::kBytes) : HashValueView(*bytes);
  }
  return HashValueView(std::get<std::int32_t>(data_));
}

}  // namespace wirekit
