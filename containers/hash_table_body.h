// HashTableBody: the storage of one HashTable, shared by every HashTable
// instance that holds the same TableHandle. Not part of the public interface.
//
// A separately chained table: `buckets` holds the head of each chain, each
// HashEntry keeps the full 32-bit hash of its key so that lookups compare
// hashes before keys and growth never rehashes. Entries are allocated one by
// one and are relinked, never reallocated, when the table grows.
//
// Enumeration order (everything that lists or visits entries follows it):
// bucket 0 upward, each chain from its head, which is the entry inserted or
// moved into that bucket most recently.
//
// The body has no lock; it is meant for one thread.
#pragma once

#include <cstdint>
#include <vector>

#include "containers/hash_kind.h"
#include "containers/hash_value.h"
#include "containers/hash_value_view.h"

namespace wirekit {

struct HashEntry {
  std::uint32_t hash = 0;  // of the key, before reduction to a bucket index
  HashValue key;
  HashValue value;
  HashEntry* next = nullptr;
};

class HashTableBody {
 public:
  // REQUIRES: both kinds valid, bucket_count > 0, load_factor > 1e-7.
  // Throws std::bad_alloc when the bucket array cannot be allocated.
  HashTableBody(HashKind key_kind, HashKind value_kind, std::int32_t bucket_count, float load_factor);
  ~HashTableBody();
  HashTableBody(const HashTableBody&) = delete;
  HashTableBody& operator=(const HashTableBody&) = delete;

  // (hash AND 0x7FFFFFFF) mod bucket_count. REQUIRES: bucket_count > 0.
  static std::int32_t BucketIndex(std::uint32_t hash, std::int32_t bucket_count) {
    return static_cast<std::int32_t>((hash & 0x7FFFFFFFu) % static_cast<std::uint32_t>(bucket_count));
  }
  // bucket_count * load_factor truncated toward zero, at most INT32_MAX.
  static std::int32_t ThresholdFor(std::int32_t bucket_count, float load_factor);

  // The entry whose key equals `key`, or null. REQUIRES: key of the key kind.
  HashEntry* Find(const HashValueView& key) const;
  // Replaces the value of a present key (returns 1) or inserts a new entry at
  // the head of its chain, growing first when the entry count has reached the
  // threshold (returns 0). REQUIRES: key and value of the table's kinds.
  int Set(const HashValueView& key, const HashValueView& value);
  // Unlinks and frees the entry of `key`; false when there is none.
  bool Remove(const HashValueView& key);
  // Frees every entry; keeps the bucket count and the threshold.
  void Clear();

  // Calls visit(const HashEntry&) for every entry in enumeration order.
  template <typename Visit>
  void ForEachEntry(Visit&& visit) const {
    for (const HashEntry* head : buckets_) {
      for (const HashEntry* entry = head; entry != nullptr; entry = entry->next) visit(*entry);
    }
  }

  HashKind key_kind() const { return key_kind_; }
  HashKind value_kind() const { return value_kind_; }
  std::int32_t bucket_count() const { return static_cast<std::int32_t>(buckets_.size()); }
  std::int32_t entry_count() const { return entry_count_; }
  std::int32_t threshold() const { return threshold_; }
  std::int32_t modification_count() const { return modification_count_; }
  // The head of the chain of bucket `index`. REQUIRES: 0 <= index < bucket_count().
  const HashEntry* bucket(std::int32_t index) const { return buckets_[index]; }

 private:
  HashEntry* Find(const HashValueView& key, std::uint32_t hash) const;
  // Doubles the bucket count plus one, moving every entry in enumeration order
  // to the head of its new chain.
  void Grow();
  void FreeEntries();

  std::vector<HashEntry*> buckets_;
  std::int32_t entry_count_ = 0;
  std::int32_t threshold_ = 0;
  float load_factor_;
  // Bumped by every insertion of a new key, removal, Clear and growth; a value
  // change of a present key leaves it alone.
  std::int32_t modification_count_ = 0;
  HashKind key_kind_;
  HashKind value_kind_;
};

}  // namespace wirekit
