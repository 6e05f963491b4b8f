/*
 * Counts tag occurrences per open level in one table: each key a level adds goes into log_, and
 * CloseLevel erases exactly the keys logged since its OpenLevel. With no level open and with one
 * open, fields count at level 0.
 */
#include "protobuf/occurrence_counter.h"

#include "protobuf/linear_probing.h"

namespace wirekit {
namespace {

constexpr int kTagBytesBits = 40;   // up to five tag bytes
constexpr int kTagLengthBits = 4;
constexpr int kLevelShift = kTagBytesBits + kTagLengthBits;
constexpr std::size_t kInitialSlots = 64;

// Tag bytes fill bits 0-39, the tag length bits 40-43, the level bits from 44: level 1, tag {8}
// gives 8 | 1<<40 | 1<<44. The length is at least 1, so no key is 0.
std::uint64_t KeyOf(std::size_t level, std::span<const std::uint8_t> tag) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < tag.size(); ++i) key |= std::uint64_t{tag[i]} << (8 * i);
  key |= std::uint64_t{tag.size()} << kTagBytesBits;
  return key | (std::uint64_t{level} << kLevelShift);
}

}  // namespace

void OccurrenceCounter::Reset() {
  slots_.assign(kInitialSlots, Slot{});
  used_ = 0;
  log_.clear();
  level_starts_.clear();
}

void OccurrenceCounter::OpenLevel() { level_starts_.push_back(log_.size()); }

void OccurrenceCounter::CloseLevel() {
  if (level_starts_.empty()) return;
  const std::size_t start = level_starts_.back();
  level_starts_.pop_back();
  for (std::size_t i = start; i < log_.size(); ++i) Erase(log_[i]);
  log_.resize(start);
}

std::size_t OccurrenceCounter::Home(std::uint64_t key) const {
  // Keeps the product's bits from 32 up, masked to the slot count, which starts at 64 and only
  // doubles.
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

// At most half the slots are used, so probing always meets an empty slot: 64 slots hold 32 keys,
// and the next lookup doubles the table even for a key already present.
OccurrenceCounter::Slot& OccurrenceCounter::SlotOf(std::uint64_t key) {
  if (slots_.empty()) Reset();
  // Grown before a key is added, so the slot answered stays where it is.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = Home(key);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.key == key) return slot;
    if (slot.key == 0) {
      slot = Slot{key, 0};
      ++used_;
      log_.push_back(key);
      return slot;
    }
  }
}

std::int32_t OccurrenceCounter::Count(std::span<const std::uint8_t> tag) {
  const std::size_t level = level_starts_.empty() ? 0 : level_starts_.size() - 1;
  // A new slot starts at 0, so the first Count answers 1; after StartAt(tag, 3) it answers 4.
  return ++SlotOf(KeyOf(level, tag)).count;
}

void OccurrenceCounter::StartAt(std::span<const std::uint8_t> tag, std::int32_t count) {
  const std::size_t level = level_starts_.empty() ? 0 : level_starts_.size() - 1;
  SlotOf(KeyOf(level, tag)).count = count;
}

void OccurrenceCounter::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.size() * 2, Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.key == 0) continue;
    std::size_t i = Home(slot.key);
    while (slots_[i].key != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

// An absent key changes nothing; a found one is removed by backward shift so keys further along
// its probe run stay reachable.
void OccurrenceCounter::Erase(std::uint64_t key) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(key);
  while (slots_[i].key != key) {
    if (slots_[i].key == 0) return;
    i = (i + 1) & mask;
  }
  EraseFromProbeRun(slots_, i, [](const Slot& slot) { return slot.key != 0; },
                    [this](const Slot& slot) { return Home(slot.key); });
  --used_;
}

}  // namespace wirekit
