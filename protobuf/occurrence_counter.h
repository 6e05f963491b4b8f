// OccurrenceCounter: how many fields with the same tag bytes each open
// message has had so far.
//
// A node's name carries the number of its occurrence among the fields of its
// parent that have the same tag bytes (root.08, root.08-2, ...). Only the
// innermost open message receives fields, and a message receives no field
// after it closes, so the counts are kept per level of the stack of open
// messages and a level's counts are dropped when its message closes. Memory
// is therefore bounded by the distinct tags of the open messages, not by the
// size of the input.
//
// Storage is one open-addressing table (linear probing, deletion by backward
// shift) keyed by (level, tag bytes), plus a log of the keys each level added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wirekit {

class OccurrenceCounter {
 public:
  // REQUIRES for every call: tags of 1..5 bytes, levels below 2^20.
  // Forgets everything; no level is open.
  void Reset();
  // A message opened inside the innermost one; it becomes the innermost.
  void OpenLevel();
  // The innermost message closed; its counts are dropped.
  void CloseLevel();
  // Counts one more field with these tag bytes in the innermost message and
  // answers its occurrence number (1 for the first).
  std::int32_t Count(std::span<const std::uint8_t> tag);
  // The innermost message already had `count` fields with these tag bytes
  // that are not decoded here (the top-level fields before a stretch read on
  // its own): the next Count of them answers count + 1.
  // REQUIRES: no Count of these tag bytes in the innermost message yet.
  void StartAt(std::span<const std::uint8_t> tag, std::int32_t count);

 private:
  struct Slot {
    std::uint64_t key = 0;  // 0: empty (a real key always has a tag length)
    std::int32_t count = 0;
  };
  std::size_t Home(std::uint64_t key) const;
  // The slot of `key`, added with a count of 0 when it has none.
  Slot& SlotOf(std::uint64_t key);
  void Grow();
  void Erase(std::uint64_t key);

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::vector<std::uint64_t> log_;           // keys added, oldest first
  std::vector<std::size_t> level_starts_;    // where each open level's keys begin in log_
};

}  // namespace wirekit
