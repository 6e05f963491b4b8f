/*
 * Pairs one HashTableBody with an atomic reference count; New hands out the first reference, and
 * the Release that brings the count to zero deletes the handle and so the body.
 */
#include "containers/table_handle.h"

namespace wirekit {

TableHandle::TableHandle(HashKind key_kind, HashKind value_kind, std::int32_t bucket_count,
                         float load_factor)
    : body_(key_kind, value_kind, bucket_count, load_factor) {}

TableHandle* TableHandle::New(HashKind key_kind, HashKind value_kind, std::int32_t bucket_count,
                              float load_factor) {
  return new TableHandle(key_kind, value_kind, bucket_count, load_factor);
}

std::int32_t TableHandle::QueryInterface(const void* /*interface_id*/, void** out) {
  if (out != nullptr) *out = this;
  return 0;
}

std::int32_t TableHandle::AddRef() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }

std::int32_t TableHandle::Release() {
  // acq_rel makes the writes of the other holders visible to the thread that deletes the handle.
  const std::int32_t count = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) delete this;
  return count;
}

}  // namespace wirekit
