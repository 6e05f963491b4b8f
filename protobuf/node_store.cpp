/*
 * Tracks the ends of open nested messages: PushEnd appends every end to ends_ and records a node
 * only for an end not pushed since Init, marked as a bit from base_ up or in a table below it;
 * HasEnd and TakeEnd read and remove that record.
 */
#include "protobuf/node_store.h"

#include <algorithm>

namespace wirekit {

// The 64-bit difference keeps end - base_ from overflowing; with base_ 0, end 130 lands in word 2,
// bit 2. A word past the vector was never marked.
bool NodeStore::WasPushed(std::int32_t end) const {
  if (end < base_) return pushed_negative_.Find(end) != nullptr;
  const auto bit = static_cast<std::size_t>(std::int64_t{end} - base_);
  const auto word = bit / 64;
  return word < pushed_bits_.size() && (pushed_bits_[word] >> (bit % 64) & 1) != 0;
}

void NodeStore::MarkPushed(std::int32_t end) {
  if (end < base_) return pushed_negative_.Set(end, 1);
  const auto bit = static_cast<std::size_t>(std::int64_t{end} - base_);
  const auto word = bit / 64;
  // Grows to at least double, but not past the capacity Reserve set when that suffices: size 6,
  // capacity 10, word 6 gives max(7, 12) = 12, cut to 10.
  if (word >= pushed_bits_.size()) {
    std::size_t grown = std::max(word + 1, pushed_bits_.size() * 2);
    if (word < pushed_bits_.capacity()) grown = std::min(grown, pushed_bits_.capacity());  // stay in the room reserved
    pushed_bits_.resize(grown, 0);
  }
  pushed_bits_[word] |= std::uint64_t{1} << (bit % 64);
}

void NodeStore::Destroy() {
  if (open_) Clear();
  node_at_end_.Clear();
  open_ = false;
  std::vector<std::int32_t>().swap(ends_);
}

// Releasing the bits' memory here is why Reserve must come after Init.
void NodeStore::Init() {
  base_ = 0;
  ends_.clear();
  node_at_end_.Clear();
  std::vector<std::uint64_t>().swap(pushed_bits_);
  pushed_negative_.Clear();
  open_ = true;
}

void NodeStore::Clear() {
  node_at_end_.Clear();
  std::vector<std::uint64_t>().swap(pushed_bits_);
  pushed_negative_.Clear();
  open_ = false;
  std::vector<std::int32_t>().swap(ends_);
}

// Every push goes on the ends list, duplicates too; the pushed bit outlives TakeEnd, so an end
// taken is not recorded again before the next Init.
void NodeStore::PushEnd(NodeId node, std::int32_t end) {
  if (!open_) return;
  ends_.push_back(end);
  if (WasPushed(end)) return;  // the node recorded first stays
  MarkPushed(end);
  node_at_end_.Set(end, node);
}

std::int32_t NodeStore::PopEnd() {
  if (ends_.empty()) return 0;
  const std::int32_t end = ends_.back();
  ends_.pop_back();
  return end;
}

std::int32_t NodeStore::EndAt(std::int32_t i) const {
  if (ends_.empty()) return 0;
  if (i >= static_cast<std::int32_t>(ends_.size())) return ends_.back();
  return i < 1 ? ends_.front() : ends_[static_cast<std::size_t>(i - 1)];
}

std::int32_t NodeStore::EndCount(std::int32_t end) const {
  if (!open_ || !WasPushed(end)) return 0;
  return static_cast<std::int32_t>(std::count(ends_.begin(), ends_.end(), end));
}

bool NodeStore::HasEnd(std::int32_t end) const { return node_at_end_.Find(end) != nullptr; }

NodeId NodeStore::TakeEnd(std::int32_t end) {
  const std::int32_t* node = node_at_end_.Find(end);
  if (node == nullptr) return kNoNode;
  const NodeId taken = *node;
  node_at_end_.Remove(end);
  return taken;
}

std::int32_t NodeStore::PendingCount() const { return static_cast<std::int32_t>(node_at_end_.Count()); }

std::int32_t NodeStore::LastEnd() const { return ends_.empty() ? 0 : ends_.back(); }

}  // namespace wirekit
