// IntTable: a flat hash table from 32-bit integers to 32-bit integers.
//
// The node store asks it once per decoded field, so it keeps its entries in
// one vector (open addressing, linear probing, removal by backward shift):
// no allocation per entry, and a table that stays small stays in cache.
// Any key value is allowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wirekit {

class IntTable {
 public:
  IntTable() { Clear(); }

  // The value stored under `key`, or nullptr.
  const std::int32_t* Find(std::int32_t key) const {
    const Slot& slot = slots_[SlotOf(key)];
    return slot.used ? &slot.value : nullptr;
  }
  std::int32_t* Find(std::int32_t key) {
    Slot& slot = slots_[SlotOf(key)];
    return slot.used ? &slot.value : nullptr;
  }
  // Stores `value` under `key` (replacing a value already there).
  void Set(std::int32_t key, std::int32_t value);
  // True when an entry was removed.
  bool Remove(std::int32_t key);
  std::size_t Count() const { return used_; }
  // Removes every entry and gives back the memory of a grown table.
  void Clear();

 private:
  struct Slot {
    std::int32_t key = 0;
    std::int32_t value = 0;
    bool used = false;
  };
  std::size_t Home(std::int32_t key) const {
    const std::uint64_t k = static_cast<std::uint32_t>(key);
    return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> 40) & (slots_.size() - 1);
  }
  // The key's slot, or an empty one where it would go.
  std::size_t SlotOf(std::int32_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Home(key);
    while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask;
    return i;
  }
  void Grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace wirekit
