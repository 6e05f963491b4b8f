// HashValue: an owned key or value of a HashTable.
//
// Holds one of the three kinds a table stores: a 32-bit integer, a Text or a
// Bytes, where a Text or Bytes may also be absent (an absent Text differs from
// an empty one, although both hash to 0). HashTable returns its results as
// HashValues (Get, Keys, Values); callers may also pass them in, since a
// HashValue converts to a HashValueView. Holding an integer allocates nothing.
#pragma once

#include <cstdint>
#include <variant>

#include "containers/hash_kind.h"
#include "containers/hash_value_view.h"
#include "platform/text.h"

namespace wirekit {

class HashValue {
 public:
  // The integer 0.
  HashValue() = default;
  HashValue(std::int32_t value) : data_(value) {}
  HashValue(Text text) : data_(std::move(text)) {}
  // A null pointer gives an absent Text.
  HashValue(const char* text);
  HashValue(Bytes bytes) : data_(std::move(bytes)) {}
  // A copy of what the view refers to.
  explicit HashValue(const HashValueView& view);

  // An absent Text or Bytes; for kInt32 the integer 0.
  static HashValue Absent(HashKind kind);

  HashKind kind() const;
  // True only for an absent Text or Bytes.
  bool absent() const { return absent_; }
  // The integer of a kInt32 value; 0 for the other kinds.
  std::int32_t AsInt() const;
  // The Text of a kText value; empty for an absent Text and the other kinds.
  const Text& AsText() const;
  // The Bytes of a kBytes value; empty for an absent Bytes and the other kinds.
  const Bytes& AsBytes() const;

  operator HashValueView() const;

  // Equality of the kind (HashValueView::Equals).
  friend bool operator==(const HashValue& a, const HashValue& b) {
    return HashValueView(a).Equals(HashValueView(b));
  }

 private:
  std::variant<std::int32_t, Text, Bytes> data_ = 0;
  bool absent_ = false;
};

}  // namespace wirekit
