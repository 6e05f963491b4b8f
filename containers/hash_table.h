// HashTable: a keyed container of integers, Texts or Bytes.
//
// Nothing in the program calls it now: the decoder and the node store, its
// first users, keep flat tables of their own (IntTable, OccurrenceCounter)
// that cost no allocation per entry. It stays as the system's keyed container
// with the whole of its public interface, tested in
// tests/containers/hash_table_test.cpp.
//
// A separately chained hash table whose keys are all of one HashKind and whose
// values are all of one HashKind, both chosen by Create. The table keeps its
// own copies of what it stores; every result that is a Text or Bytes is a
// fresh copy owned by the caller.
//
// An instance either holds a table (through a reference-counted TableHandle)
// or is *empty*: never created, closed, or moved from. Clone makes another
// instance sharing the same table; changes through one are seen through all,
// and the table lives until the last of them closes it or is destroyed.
//
// Keys and values are passed as HashValueViews, so integers, string_views,
// Texts, Bytes and HashValues can be passed as they are, and a lookup copies
// nothing. A key or value whose kind is not the table's is refused: Set
// answers kSetFailed, lookups answer as for an absent key.
//
// Growth: when a new key arrives and the entry count has reached the threshold
// (bucket count x load factor, truncated), the bucket count becomes 2n + 1
// before the key is inserted. With the defaults the bucket counts run 11, 23,
// 47, 95, ... with thresholds 8, 17, 35, 71, ..., so the 9th, 18th, 36th
// distinct key grows the table. The table never shrinks; Clear keeps its size.
//
// Enumeration order (Keys, KeysOf, Values, ContainsValue, Serialize, ForEach,
// ToText): bucket 0 upward, each chain from the most recently inserted (or,
// by growth, moved) entry. Growth reverses the order of keys that share a
// bucket before and after it.
//
// Not safe for concurrent use; only the reference count is atomic.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "containers/hash_kind.h"
#include "containers/hash_value.h"
#include "containers/hash_value_view.h"
#include "containers/table_handle.h"
#include "platform/text.h"

namespace wirekit {

class HashTable {
 public:
  static constexpr std::int32_t kDefaultBucketCount = 11;
  static constexpr float kDefaultLoadFactor = 0.75f;

  // Results of Set.
  static constexpr int kSetFailed = -1;    // empty instance, or a key or value of another kind
  static constexpr int kSetInserted = 0;   // the key was new
  static constexpr int kSetReplaced = 1;   // the key was present; only its value changed

  // Separators of ToText's styles.
  static constexpr int kStyleCookie = 1;   // "a=1; b=2; "
  static constexpr int kStyleForm = 2;     // "a=1&b=2&"
  static constexpr int kStyleLines = 3;    // "a: 1\r\nb: 2\r\n"

  // An empty instance.
  HashTable() = default;
  // Drops this instance's reference, as Close does.
  ~HashTable();
  HashTable(HashTable&& other) noexcept;
  HashTable& operator=(HashTable&& other) noexcept;
  // Sharing is explicit: use Clone.
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;

  // A new instance with the same kinds sharing this instance's table (one more
  // reference); an empty instance when this one is empty.
  HashTable Clone() const;

  // The handle of the table, for generic object references (QueryInterface,
  // AddRef, Release); null for an empty instance.
  TableHandle* handle() const { return handle_; }

  // Drops this instance's reference; the instance is empty afterwards. Other
  // instances sharing the table keep it. Does nothing on an empty instance.
  void Close();

  // Gives the instance a new, empty table and drops its reference to the
  // previous one. Returns false, leaving the previous table and the recorded
  // kinds as they were, when a kind is not one of the three, the bucket count
  // is 0 or negative, the load factor is not greater than 1e-7 (NaN included),
  // or memory runs out.
  bool Create(HashKind key_kind, HashKind value_kind, std::int32_t bucket_count = kDefaultBucketCount,
              float load_factor = kDefaultLoadFactor);

  // Replaces the table by one built from a blob made by Serialize: bucket count
  // = stored entry count + 11, the default load factor, every stored pair
  // inserted in stored order as by Set; the instance takes the blob's kinds.
  // Returns false and changes nothing when the blob is not such a blob (too
  // short, no "hash" mark, unknown kinds, a count, offset or length that does
  // not fit in the blob, a Text without its terminating zero).
  bool Load(const Bytes& blob);

  bool IsCreated() const { return handle_ != nullptr; }
  // The number of entries; 0 for an empty instance.
  std::int32_t Count() const;

  // Stores a copy of `value` under `key`: kSetReplaced when the key was present
  // (its old value is dropped; entry and modification counts stay), else
  // kSetInserted. kSetFailed for an empty instance or mismatched kinds.
  int Set(const HashValueView& key, const HashValueView& value);

  // A copy of the value stored under `key`. For an absent key, an empty
  // instance or a key of another kind: the integer 0 for an integer-valued
  // table, else an absent Text or Bytes. A stored 0 and an absent key look the
  // same; ask ContainsKey when the difference matters.
  HashValue Get(const HashValueView& key) const;
  // The integer stored under `key`; 0 when the key is absent, the instance is
  // empty or the values are not integers. Allocates nothing.
  std::int32_t GetInt(const HashValueView& key) const;

  // True when some entry's value equals `value`.
  bool ContainsValue(const HashValueView& value) const;
  bool ContainsKey(const HashValueView& key) const;
  // True when an entry was removed; false when the key is absent or the
  // instance is empty.
  bool Remove(const HashValueView& key);

  // Replaces `list` by copies of every key in enumeration order and returns the
  // entry count. An empty instance returns 0 and leaves `list` unchanged.
  std::int32_t Keys(std::vector<HashValue>& list) const;
  // The same as plain integers, for an integer-keyed table, and as Texts, for
  // a Text-keyed table (an absent key gives an empty Text). Any other table
  // returns 0 and leaves `list` unchanged.
  std::int32_t Keys(std::vector<std::int32_t>& list) const;
  std::int32_t Keys(std::vector<Text>& list) const;
  // Like Keys, only the keys whose value equals `value`; returns their number.
  std::int32_t KeysOf(const HashValueView& value, std::vector<HashValue>& list) const;
  // Like Keys, with copies of the values.
  std::int32_t Values(std::vector<HashValue>& list) const;

  // Removes every entry; keeps the bucket count, the threshold and the kinds.
  void Clear();

  // "hash", the key kind, the value kind and the entry count (32-bit little
  // endian each), then per entry in enumeration order two 32-bit slots (key,
  // value), then a data area. An integer sits in its slot; a Text (with a
  // terminating zero) or a Bytes (with its 8-byte header: 1, length) is copied
  // to the data area and its slot holds its offset from the blob's start; an
  // absent Text or Bytes has the offset 0. Empty for an empty instance. A Text
  // holding a zero byte comes back from Load cut at that byte.
  Bytes Serialize() const;

  // Calls routine(key, value) for each entry in enumeration order and stops at
  // the first non-zero result, which it returns; 0 when every call returned 0
  // or the instance is empty. The views are valid during the call only. A
  // routine may change the table: when it adds, removes or clears entries (of
  // this table, through any instance) the walk ends after that call.
  std::int32_t ForEach(const std::function<std::int32_t(const HashValueView& key,
                                                        const HashValueView& value)>& routine) const;

  // Every entry in enumeration order as key, key separator, value, pair
  // separator (also after the last pair), in the separators of `style`
  // (kStyleCookie "=" "; ", kStyleForm "=" "&", kStyleLines ": " "\r\n").
  // Integers are written in decimal, Texts and Bytes as their bytes, absent
  // ones as nothing. Empty for an empty instance or another style.
  Text ToText(int style) const;

  // The kinds given to the last successful Create (or Load); integer kinds for
  // an instance that was never created.
  HashKind key_kind() const { return key_kind_; }
  HashKind value_kind() const { return value_kind_; }
  // The table's bucket count, growth threshold and modification count (bumped
  // by every insertion of a new key, removal, Clear and growth); 0 for an
  // empty instance.
  std::int32_t bucket_count() const;
  std::int32_t threshold() const;
  std::int32_t modification_count() const;

 private:
  // Drops the current reference (if any) and takes over `handle`.
  void Adopt(TableHandle* handle);
  // The body when the instance holds a table, else null.
  const HashTableBody* body() const { return handle_ == nullptr ? nullptr : &handle_->body(); }
  HashTableBody* body() { return handle_ == nullptr ? nullptr : &handle_->body(); }
  // The body when it holds a table whose key kind is `kind`, else null.
  const HashTableBody* BodyForKey(HashKind kind) const;

  TableHandle* handle_ = nullptr;
  HashKind key_kind_ = HashKind::kInt32;
  HashKind value_kind_ = HashKind::kInt32;
};

}  // namespace wirekit
