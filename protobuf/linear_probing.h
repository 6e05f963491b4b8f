// Deletion from an open-addressing table with linear probing, shared by the
// decoder's flat tables (IntTable, OccurrenceCounter).
#pragma once

#include <cstddef>
#include <vector>

namespace wirekit {

// Empties slot `gap` of `slots` (a power-of-two count, at least one slot
// empty) without tombstones: later entries of its probe run are pulled into
// the gap unless their home lies cyclically within (gap, their slot], so every
// remaining key stays reachable from its home. `used(slot)` tells an occupied
// slot, `home(slot)` the home index of its key; a default Slot is empty.
template <typename Slot, typename Used, typename Home>
void EraseFromProbeRun(std::vector<Slot>& slots, std::size_t gap, Used used, Home home) {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t j = (gap + 1) & mask; used(slots[j]); j = (j + 1) & mask) {
    const std::size_t h = home(slots[j]);
    const bool stays = (gap <= j) ? (gap < h && h <= j) : (gap < h || h <= j);
    if (stays) continue;
    slots[gap] = slots[j];
    gap = j;
  }
  slots[gap] = Slot{};
}

}  // namespace wirekit
