/*
 * Keeps a separately chained table whose entries are allocated one by one and linked through next
 * pointers. Set looks up a present key first, and only for a new key does it grow and insert. Grow
 * relinks every entry into an array of 2n+1 buckets, while Remove and FreeEntries unlink and
 * delete entries.
 */
#include "containers/hash_table_body.h"

#include <limits>

namespace wirekit {

namespace {

constexpr std::int32_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();

}  // namespace

HashTableBody::HashTableBody(HashKind key_kind, HashKind value_kind, std::int32_t bucket_count,
                             float load_factor)
    : buckets_(static_cast<std::size_t>(bucket_count), nullptr),
      threshold_(ThresholdFor(bucket_count, load_factor)),
      load_factor_(load_factor),
      key_kind_(key_kind),
      value_kind_(value_kind) {}

HashTableBody::~HashTableBody() { FreeEntries(); }

std::int32_t HashTableBody::ThresholdFor(std::int32_t bucket_count, float load_factor) {
  // The product is taken in double so that it cannot overflow: 11 buckets at 0.75 give 8.25, which
  // truncates to 8.
  const double threshold = static_cast<double>(bucket_count) * static_cast<double>(load_factor);
  // A huge load factor would overflow the conversion; such a table never grows.
  if (threshold >= static_cast<double>(kMaxInt32)) return kMaxInt32;
  return static_cast<std::int32_t>(threshold);
}

HashEntry* HashTableBody::Find(const HashValueView& key) const { return Find(key, key.Hash()); }

HashEntry* HashTableBody::Find(const HashValueView& key, std::uint32_t hash) const {
  for (HashEntry* entry = buckets_[BucketIndex(hash, bucket_count())]; entry != nullptr;
       entry = entry->next) {
    if (entry->hash == hash && HashValueView(entry->key).Equals(key)) return entry;
  }
  return nullptr;
}

int HashTableBody::Set(const HashValueView& key, const HashValueView& value) {
  const std::uint32_t hash = key.Hash();
  if (HashEntry* entry = Find(key, hash)) {
    entry->value = HashValue(value);
    return 1;
  }
  ++modification_count_;
  // Growth comes before the insert, so with threshold 8 the ninth new key first turns 11 buckets
  // into 23, and the bucket index below is then taken from the new count.
  if (entry_count_ >= threshold_) Grow();
  HashEntry*& head = buckets_[BucketIndex(hash, bucket_count())];
  head = new HashEntry{hash, HashValue(key), HashValue(value), head};
  ++entry_count_;
  return 0;
}

void HashTableBody::Grow() {
  const std::int32_t old_count = bucket_count();
  // 2 * old_count + 1 fits in int32 only up to 1073741823 buckets; beyond that, the maximum
  // threshold stops Set from calling Grow again.
  if (old_count > (kMaxInt32 - 1) / 2) {
    threshold_ = kMaxInt32;  // the bucket count cannot double any more
    return;
  }
  const std::int32_t new_count = 2 * old_count + 1;
  std::vector<HashEntry*> grown(static_cast<std::size_t>(new_count), nullptr);
  for (HashEntry* head : buckets_) {
    for (HashEntry* entry = head; entry != nullptr;) {
      HashEntry* next = entry->next;
      HashEntry*& new_head = grown[BucketIndex(entry->hash, new_count)];
      entry->next = new_head;
      new_head = entry;
      entry = next;
    }
  }
  // After the swap, grown holds the old array, whose pointers are now stale; destroying it frees
  // no entries.
  buckets_.swap(grown);
  threshold_ = ThresholdFor(new_count, load_factor_);
  ++modification_count_;
}

bool HashTableBody::Remove(const HashValueView& key) {
  const std::uint32_t hash = key.Hash();
  // Walking the address of each link lets a head entry and an interior entry be unlinked the same
  // way.
  HashEntry** link = &buckets_[BucketIndex(hash, bucket_count())];
  for (; *link != nullptr; link = &(*link)->next) {
    HashEntry* entry = *link;
    if (entry->hash == hash && HashValueView(entry->key).Equals(key)) {
      ++modification_count_;
      *link = entry->next;
      --entry_count_;
      delete entry;
      return true;
    }
  }
  return false;
}

void HashTableBody::Clear() {
  FreeEntries();
  entry_count_ = 0;
  ++modification_count_;
}

void HashTableBody::FreeEntries() {
  // Each head is advanced through its reference, so every bucket ends null and Clear leaves an
  // empty table of the same size.
  for (HashEntry*& head : buckets_) {
    while (head != nullptr) {
      HashEntry* next = head->next;
      delete head;
      head = next;
    }
  }
}

}  // namespace wirekit
