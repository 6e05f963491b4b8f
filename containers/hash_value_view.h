// HashValueView: a borrowed key or value handed to a HashTable.
//
// A view refers to an integer, a Text (or an absent Text) or a Bytes (or an
// absent Bytes) without copying it, so that a lookup by a string_view or an
// integer allocates nothing. The table copies what it keeps; the view must
// only outlive the call it is passed to. Views convert implicitly from the
// values callers hold: std::int32_t, const char* (a null pointer is an absent
// Text), std::string_view, Text, Bytes and HashValue.
//
// Hash() is the hash the table files the value under, Equals() the equality it
// matches keys with; both are defined per kind:
//   integer: the value itself (as 32 bits); equal when the values are equal.
//   Text:    the characters, last to first, h = h * 31 + byte; equal when both
//            are absent, or both present with the same characters.
//   Bytes:   the same recurrence over the first n bytes of the string's block
//            [1 as 32-bit LE][n as 32-bit LE][content], n being its length;
//            equal like Text. A string of 8 bytes or fewer thus hashes only
//            its header, a longer one all but its last 8 content bytes.
// An absent Text or Bytes, and an empty one, hash to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "containers/hash_kind.h"
#include "platform/text.h"

namespace wirekit {

class HashValueView {
 public:
  HashValueView(std::int32_t value) : kind_(HashKind::kInt32), int_(value) {}
  HashValueView(const char* text)
      : kind_(HashKind::kText), absent_(text == nullptr), data_(text),
        size_(text == nullptr ? 0 : std::strlen(text)) {}
  HashValueView(std::string_view text)
      : kind_(HashKind::kText), data_(text.data()), size_(text.size()) {}
  HashValueView(const Text& text) : HashValueView(std::string_view(text)) {}
  HashValueView(const Bytes& bytes)
      : kind_(HashKind::kBytes), data_(reinterpret_cast<const char*>(bytes.data())),
        size_(bytes.size()) {}

  // An absent Text or Bytes; for kInt32 the integer 0.
  static HashValueView Absent(HashKind kind) {
    HashValueView view(0);
    view.kind_ = kind;
    view.absent_ = kind != HashKind::kInt32;
    return view;
  }

  HashKind kind() const { return kind_; }
  // True only for an absent Text or Bytes.
  bool absent() const { return absent_; }
  // The integer of a kInt32 view; 0 for the other kinds.
  std::int32_t AsInt() const { return kind_ == HashKind::kInt32 ? int_ : 0; }
  // The characters or bytes of a Text or Bytes view; empty for the other cases.
  std::string_view data() const { return {data_, size_}; }

  std::uint32_t Hash() const {
    switch (kind_) {
      case HashKind::kInt32:
        return static_cast<std::uint32_t>(int_);
      case HashKind::kText:
        return HashRun(data_, size_, 0);
      case HashKind::kBytes:
        return HashBytesBlock();
    }
    return 0;
  }

  // Equality of the kind; views of different kinds are never equal.
  bool Equals(const HashValueView& other) const {
    if (kind_ != other.kind_) return false;
    if (kind_ == HashKind::kInt32) return int_ == other.int_;
    if (absent_ || other.absent_) return absent_ == other.absent_;
    return size_ == other.size_ && (size_ == 0 || std::memcmp(data_, other.data_, size_) == 0);
  }

 private:
  // h = h * 31 + byte over data[0..size), taken from the last byte to the
  // first, continuing from `h` (arithmetic modulo 2^32, bytes unsigned).
  static std::uint32_t HashRun(const char* data, std::size_t size, std::uint32_t h) {
    for (std::size_t i = size; i-- > 0;) {
      h = h * 31u + static_cast<std::uint8_t>(data[i]);
    }
    return h;
  }

  std::uint32_t HashBytesBlock() const {
    constexpr std::size_t kHeaderSize = 8;
    const auto length = static_cast<std::uint32_t>(size_);
    const char header[kHeaderSize] = {1, 0, 0, 0,
                                      static_cast<char>(length), static_cast<char>(length >> 8),
                                      static_cast<char>(length >> 16), static_cast<char>(length >> 24)};
    if (size_ <= kHeaderSize) return HashRun(header, size_, 0);
    // The run ends kHeaderSize bytes short of the content's end; it is hashed
    // from its last byte, so the content part comes first.
    return HashRun(header, kHeaderSize, HashRun(data_, size_ - kHeaderSize, 0));
  }

  HashKind kind_;
  bool absent_ = false;
  std::int32_t int_ = 0;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace wirekit
