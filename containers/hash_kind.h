// HashKind: the kind of the keys or of the values of a HashTable.
//
// A table's keys are all of one kind and its values all of one kind, both fixed
// when the table is created. The numeric codes are part of the serialized form
// of a table (HashTable::Serialize) and must not change.
#pragma once

#include <cstdint>

namespace wirekit {

enum class HashKind : std::int32_t {
  kInt32 = 3,   // a 32-bit signed integer, stored as itself
  kText = 10,   // a Text, or an absent Text
  kBytes = 11,  // a Bytes, or an absent Bytes
};

// True for the three codes above; any other code names no kind.
constexpr bool IsHashKind(std::int32_t code) {
  return code == static_cast<std::int32_t>(HashKind::kInt32) ||
         code == static_cast<std::int32_t>(HashKind::kText) ||
         code == static_cast<std::int32_t>(HashKind::kBytes);
}

}  // namespace wirekit
