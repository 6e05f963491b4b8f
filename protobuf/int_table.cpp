#include "protobuf/int_table.h"

namespace wirekit {
namespace {

constexpr std::size_t kInitialSlots = 16;

}  // namespace

void IntTable::Set(std::int32_t key, std::int32_t value) {
  std::size_t i = SlotOf(key);
  if (!slots_[i].used) {
    if ((used_ + 1) * 2 > slots_.size()) {
      Grow();
      i = SlotOf(key);
    }
    ++used_;
  }
  slots_[i] = Slot{key, value, true};
}

bool IntTable::Remove(std::int32_t key) {
  std::size_t i = SlotOf(key);
  if (!slots_[i].used) return false;
  const std::size_t mask = slots_.size() - 1;
  // Backward shift: pull later entries of the probe run into the gap unless
  // their home lies cyclically within (gap, their slot].
  for (std::size_t j = (i + 1) & mask; slots_[j].used; j = (j + 1) & mask) {
    const std::size_t home = Home(slots_[j].key);
    const bool stays = (i <= j) ? (i < home && home <= j) : (i < home || home <= j);
    if (stays) continue;
    slots_[i] = slots_[j];
    i = j;
  }
  slots_[i] = Slot{};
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
