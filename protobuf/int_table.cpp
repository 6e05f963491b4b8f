/*
 * Slot counts start at 16 and only double, so they stay powers of two and Home's mask works. Set
 * grows before more than half the slots would be used, so SlotOf's probe always reaches an empty
 * slot.
 */
#include "protobuf/int_table.h"

#include "protobuf/linear_probing.h"

namespace wirekit {
namespace {

constexpr std::size_t kInitialSlots = 16;

}  // namespace

void IntTable::Set(std::int32_t key, std::int32_t value) {
  std::size_t i = SlotOf(key);
  if (!slots_[i].used) {
    // Only a new key counts. With 16 slots and 8 used, (8 + 1) * 2 = 18 > 16, so the 9th key
    // doubles the table to 32.
    if ((used_ + 1) * 2 > slots_.size()) {
      Grow();
      // The slot found before growing is stale once entries are re-homed.
      i = SlotOf(key);
    }
    ++used_;
  }
  slots_[i] = Slot{key, value, true};
}

bool IntTable::Remove(std::int32_t key) {
  const std::size_t i = SlotOf(key);
  if (!slots_[i].used) return false;
  EraseFromProbeRun(slots_, i, [](const Slot& slot) { return slot.used; },
                    [this](const Slot& slot) { return Home(slot.key); });
  --used_;
  return true;
}

void IntTable::Clear() {
  std::vector<Slot>(kInitialSlots).swap(slots_);
  used_ = 0;
}

void IntTable::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.used) slots_[SlotOf(slot.key)] = slot;
  }
}

}  // namespace wirekit
