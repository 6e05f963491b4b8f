#include "protobuf/node_store.h"

namespace wirekit {

void NodeStore::Destroy() {
  if (ends_ != kNoList) Clear();
  node_at_end_.Close();
  end_count_.Close();
  lists_.Clear();
}

void NodeStore::Init() {
  if (ends_ != kNoList) lists_.FreeList(ends_);
  ends_ = lists_.NewList();
  node_at_end_.Create(HashKind::kInt32, HashKind::kInt32);
  end_count_.Create(HashKind::kInt32, HashKind::kInt32);
}

void NodeStore::Clear() {
  node_at_end_.Close();
  end_count_.Close();
  lists_.FreeList(ends_);
  ends_ = kNoList;
}

void NodeStore::PushEnd(NodeId node, std::int32_t end) {
  lists_.Append(ends_, end);
  if (end_count_.ContainsKey(end)) {
    end_count_.Set(end, end_count_.GetInt(end) + 1);
    return;
  }
  end_count_.Set(end, 1);
  node_at_end_.Set(end, node);
}

std::int32_t NodeStore::PopEnd() { return lists_.PopLast(ends_); }

std::int32_t NodeStore::EndAt(std::int32_t i) const { return lists_.ElementAt(ends_, i); }

std::int32_t NodeStore::EndCount(std::int32_t end) const { return end_count_.GetInt(end); }

bool NodeStore::HasEnd(std::int32_t end) const { return node_at_end_.ContainsKey(end); }

NodeId NodeStore::TakeEnd(std::int32_t end) {
  if (!node_at_end_.ContainsKey(end)) return kNoNode;
  const NodeId node = node_at_end_.GetInt(end);
  node_at_end_.Remove(end);
  return node;
}

std::int32_t NodeStore::PendingCount() const { return node_at_end_.Count(); }

std::int32_t NodeStore::LastEnd() const { return lists_.LastValue(ends_); }

}  // namespace wirekit
