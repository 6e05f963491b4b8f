// TableHandle: the reference-counted owner of one HashTableBody.
//
// Every HashTable instance that holds a table holds one reference to its
// handle; Clone adds one, Close and destruction drop one, and the table body
// with all its entries is freed together with the handle when the last
// reference is released. The handle has the three operations of a generic
// object reference (QueryInterface, AddRef, Release) so that such references
// can hold it. Only the count is atomic: the body itself is for one thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "containers/hash_kind.h"
#include "containers/hash_table_body.h"

namespace wirekit {

class TableHandle {
 public:
  // A handle with reference count 1 owning a new, empty body. The caller owns
  // that reference. REQUIRES: as HashTableBody's constructor.
  // Throws std::bad_alloc when the body cannot be allocated.
  static TableHandle* New(HashKind key_kind, HashKind value_kind, std::int32_t bucket_count,
                          float load_factor);

  TableHandle(const TableHandle&) = delete;
  TableHandle& operator=(const TableHandle&) = delete;

  // Stores this handle in *out for any interface id and returns 0. It does
  // not add a reference: a caller that keeps the pointer calls AddRef.
  std::int32_t QueryInterface(const void* interface_id, void** out);
  // Adds a reference; returns the new count.
  std::int32_t AddRef();
  // Drops a reference; returns the new count. At 0 the body and the handle are
  // freed, and the handle must not be used again.
  std::int32_t Release();

  std::int32_t reference_count() const { return count_.load(std::memory_order_acquire); }
  HashTableBody& body() { return body_; }
  const HashTableBody& body() const { return body_; }

 private:
  TableHandle(HashKind key_kind, HashKind value_kind, std::int32_t bucket_count, float load_factor);
  ~TableHandle() = default;

  std::atomic<std::int32_t> count_{1};
  HashTableBody body_;
};

}  // namespace wirekit
