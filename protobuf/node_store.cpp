#include "protobuf/node_store.h"

#include <algorithm>

namespace wirekit {

bool NodeStore::WasPushed(std::int32_t end) const {
  if (end < 0) return pushed_negative_.Find(end) != nullptr;
  const auto word = static_cast<std::size_t>(end) / 64;
  return word < pushed_bits_.size() && (pushed_bits_[word] >> (end % 64) & 1) != 0;
}

void NodeStore::MarkPushed(std::int32_t end) {
  if (end < 0) return pushed_negative_.Set(end, 1);
  const auto word = static_cast<std::size_t>(end) / 64;
  if (word >= pushed_bits_.size()) pushed_bits_.resize(std::max(word + 1, pushed_bits_.size() * 2), 0);
  pushed_bits_[word] |= std::uint64_t{1} << (end % 64);
}

void NodeStore::Destroy() {
  if (ends_ != kNoList) Clear();
  node_at_end_.Clear();
  open_ = false;
  lists_.Clear();
}

void NodeStore::Init() {
  if (ends_ != kNoList) lists_.FreeList(ends_);
  ends_ = lists_.NewList();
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
  lists_.FreeList(ends_);
  ends_ = kNoList;
}

void NodeStore::PushEnd(NodeId node, std::int32_t end) {
  if (!open_) return;
  lists_.Append(ends_, end);
  if (WasPushed(end)) return;  // the node recorded first stays
  MarkPushed(end);
  node_at_end_.Set(end, node);
}

std::int32_t NodeStore::PopEnd() { return lists_.PopLast(ends_); }

std::int32_t NodeStore::EndAt(std::int32_t i) const { return lists_.ElementAt(ends_, i); }

std::int32_t NodeStore::EndCount(std::int32_t end) const {
  if (!open_ || !WasPushed(end)) return 0;
  std::int32_t count = 0;
  std::int32_t element = ends_;
  for (std::int32_t i = lists_.ListCount(ends_); i > 0; --i) count += lists_.NextElement(element, element) == end;
  return count;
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

std::int32_t NodeStore::LastEnd() const { return lists_.LastValue(ends_); }

}  // namespace wirekit
