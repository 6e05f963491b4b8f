// NodeStore: the decoder's bookkeeping of the nested messages that are open.
//
// When the decoder opens a nested message it records the stream offset at
// which that message ends together with the message it was in until then
// (PushEnd). After every field it asks whether the stream has reached a
// recorded end (HasEnd) and, if so, resumes in the recorded message
// (TakeEnd). Only the first message recorded for an end offset is kept:
// messages open from the outside in, so when several nested messages end at
// the same offset, one TakeEnd closes all of them at once and resumes in the
// parent of the outermost.
//
//   PushEnd(A, 10); PushEnd(B, 10)  ->  TakeEnd(10) == A, TakeEnd(10) == none
//   PushEnd(A, 10); PushEnd(B, 7)   ->  TakeEnd(7) == B, TakeEnd(10) == A
//
// Besides, the store counts how many messages were recorded per end offset
// and lists every end in push order; nothing in the decoder reads those.
//
// Protocol for one parse: Init, PushEnd/HasEnd/TakeEnd, Clear. Between Clear
// and the next Init the store is closed: HasEnd is false, TakeEnd answers
// none, counts are 0.
//
// Storage: HasEnd runs after every field of the input, so the store keeps
// no table that grows with the input on that path: the ends still pending
// (one per open message) are a small flat table that stays in cache, the
// ends ever pushed are one bit each, the ends list is a flat vector of the
// offsets (4 bytes per message opened), and the counts per end are read off
// it when asked (nothing in the decoder asks).
#pragma once

#include <cstddef>
#include <cstdint>

#include <vector>

#include "protobuf/int_table.h"
#include "protobuf/decoded_node.h"

namespace wirekit {

class NodeStore {
 public:
  NodeStore() = default;
  ~NodeStore() { Destroy(); }
  NodeStore(const NodeStore&) = delete;
  NodeStore& operator=(const NodeStore&) = delete;

  // Clears the store (when it holds an ends list) and releases its tables.
  void Destroy();

  // Opens the store for a parse: an empty ends list and two empty tables.
  void Init();
  // Makes room for the ends of a parse of `input_size` bytes from offset
  // `base` on without regrowing (a table that doubles copies itself and
  // faults in fresh pages each time): a message takes at least two bytes (tag
  // and length), and its end lies within the bytes parsed. The bits of the
  // ends pushed count from `base`, so a parse of a stretch far into a large
  // input needs no bits for what lies before it. Call after Init.
  void Reserve(std::size_t input_size, std::int32_t base = 0) {
    base_ = base;
    ends_.reserve(input_size / 2);
    pushed_bits_.reserve(input_size / 64 + 1);
  }
  // Closes both tables and releases the ends list.
  void Clear();

  // Records that a message opened inside `node` ends at `end`.
  void PushEnd(NodeId node, std::int32_t end);
  // Removes the last end of the list and answers it; 0 when there is none.
  std::int32_t PopEnd();
  // The i-th end pushed, counting from 1: an index past the last gives the
  // last, one below 1 the first; 0 when none was pushed.
  std::int32_t EndAt(std::int32_t i) const;
  // How many messages were recorded as ending at `end`; 0 when none.
  std::int32_t EndCount(std::int32_t end) const;
  // True while a message to resume in is recorded for `end`.
  bool HasEnd(std::int32_t end) const;
  // The message recorded for `end`, whose record is removed; kNoNode when
  // none is recorded.
  NodeId TakeEnd(std::int32_t end);
  // How many ends still have a message to resume in.
  std::int32_t PendingCount() const;
  // The last end pushed; 0 when there is none.
  std::int32_t LastEnd() const;

 private:
  std::vector<std::int32_t> ends_;  // every end pushed since Init, in push order
  bool open_ = false;
  IntTable node_at_end_;  // end offset -> node to resume in, while pending
  // Which ends were pushed since Init: a bit per end from base_ on, a table
  // for the others.
  bool WasPushed(std::int32_t end) const;
  void MarkPushed(std::int32_t end);
  std::vector<std::uint64_t> pushed_bits_;  // bit i: the end base_ + i
  IntTable pushed_negative_;               // the ends below base_
  std::int32_t base_ = 0;
};

}  // namespace wirekit
