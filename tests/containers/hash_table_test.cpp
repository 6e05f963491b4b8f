/*
 * Tests HashTable, a chained hash table whose keys and values are 32-bit integers, texts or byte
 * arrays, and HashValueView, which hashes and compares single values. The tests build tables with
 * Create, fill them with Set, and read them back through Get, Keys, Values and ForEach, checking
 * bucket placement, enumeration order, growth thresholds and the modification count. Later cases
 * cover handles shared by Clone with reference counting and Close, the arguments Create refuses,
 * the ToText styles, and the blob that Serialize writes and Load reads back.
 */
#include "containers/hash_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace wirekit {

// Lets a failing comparison of HashValues show the values.
void PrintTo(const HashValue& value, std::ostream* out) {
  // Absent texts and bytes print as markers so that failure output tells them apart from empty
  // ones; byte arrays print only their length.
  switch (value.kind()) {
    case HashKind::kInt32:
      *out << value.AsInt();
      break;
    case HashKind::kText:
      *out << (value.absent() ? "<absent text>" : "\"" + value.AsText() + "\"");
      break;
    case HashKind::kBytes:
      *out << (value.absent() ? "<absent bytes>" : "bytes[" + std::to_string(value.AsBytes().size()) + "]");
      break;
  }
}

namespace {

using Ints = std::vector<std::int32_t>;

// Integer keys and integer values with the default size; a failed Create is reported, but the
// table is still returned.
HashTable NewIntTable() {
  HashTable table;
  EXPECT_TRUE(table.Create(HashKind::kInt32, HashKind::kInt32));
  return table;
}

// Keys fills a vector of the element type given; a vector whose type does not match the key kind
// is left as it was.
Ints IntKeys(const HashTable& table) {
  Ints keys;
  table.Keys(keys);
  return keys;
}

std::vector<HashValue> AllKeys(const HashTable& table) {
  std::vector<HashValue> keys;
  table.Keys(keys);
  return keys;
}

TEST(HashValueView, HashOfEachKind) {
  // Golden values worked from h = h * 31 + byte, last byte first.
  const struct {
    const char* name;
    HashValue value;
    std::uint32_t hash;
  } cases[] = {
      {"text abc: c, b, a", "abc", 98274},
      {"empty text", "", 0},
      {"absent text", HashValue::Absent(HashKind::kText), 0},
      {"int -1 is itself", -1, 0xFFFFFFFFu},
      {"empty bytes", Bytes{}, 0},
      {"3 bytes hash only 01 00 00 of the header", Bytes{'x', 'y', 'z'}, 1},
      {"5 bytes hash 01 00 00 00 05", Bytes(5, 0xEE), 4617606},
      {"10 bytes hash the header and 'AB'", ToBytes("ABCDEFGHIJ"), 2698789962u},
      {"absent bytes", HashValue::Absent(HashKind::kBytes), 0},
  };
  // A worked text case: "abc" starts with c (99), then 99 * 31 + 98 = 3167, then 3167 * 31 + 97 =
  // 98274. For five bytes the header is read from the end: 5, 155, 4805, 148955, 4617606.
  for (const auto& c : cases) EXPECT_EQ(HashValueView(c.value).Hash(), c.hash) << c.name;
}

TEST(HashValueView, EqualityPerKind) {
  const Bytes nine = ToBytes("123456789");
  // Text is compared by its viewed characters only, so the two-character view of abX equals ab. A
  // null pointer makes an absent text, which equals only another absent text.
  EXPECT_TRUE(HashValueView("ab").Equals(std::string_view("abX", 2)));
  EXPECT_FALSE(HashValueView("").Equals(HashValueView::Absent(HashKind::kText)));
  EXPECT_TRUE(HashValueView(nullptr).Equals(HashValueView::Absent(HashKind::kText)));
  EXPECT_FALSE(HashValueView(Bytes{}).Equals(HashValueView::Absent(HashKind::kBytes)));
  EXPECT_TRUE(HashValueView(nine).Equals(ToBytes("123456789")));
  EXPECT_FALSE(HashValueView(nine).Equals(ToBytes("12345678")));
  EXPECT_FALSE(HashValueView(0).Equals(HashValueView::Absent(HashKind::kText)));
  // A text and a byte array with the same content still differ.
  EXPECT_FALSE(HashValueView("1").Equals(ToBytes("1")));  // kinds differ
}

TEST(HashTable, KeysAreFiledByHashAndEnumeratedByBucketThenNewestFirst) {
  // Default table, 11 buckets. -1 lands in bucket 0x7FFFFFFF mod 11 = 1, beside
  // 1 (inserted later, so ahead of it) and before 2; "abc" (98274) and "ab"
  // (3135) land in bucket 0, "ba" in 3, "b" in 10.
  const struct {
    const char* name;
    HashKind kind;
    std::vector<HashValue> inserted;
    std::vector<HashValue> enumerated;
  } cases[] = {
      {"integers", HashKind::kInt32, {10, -1, 0, 1, 2}, {0, 1, -1, 2, 10}},
      {"texts", HashKind::kText, {"b", "abc", "ba", "ab"}, {"ab", "abc", "ba", "b"}},
  };
  for (const auto& c : cases) {
    HashTable table;
    ASSERT_TRUE(table.Create(c.kind, HashKind::kInt32));
    // Every key in a case is distinct, so every Set must insert.
    for (const auto& key : c.inserted) EXPECT_EQ(table.Set(key, 1), HashTable::kSetInserted) << c.name;
    EXPECT_EQ(table.bucket_count(), 11) << c.name;
    EXPECT_EQ(AllKeys(table), c.enumerated) << c.name;
  }
}

TEST(HashTable, GrowsBeforeInsertingTheKeyThatReachesTheThreshold) {
  // Bucket counts run 11, 23, 47, 95, each twice the last plus one, and each threshold is the
  // bucket count times 0.75 truncated: 8, 17, 35, 71. The table grows when an insert finds the
  // count already at the threshold, so at 9 keys there are 9 inserts plus 1 growth, giving 10
  // modifications.
  const struct {
    int keys;
    std::int32_t buckets;
    std::int32_t threshold;
    std::int32_t modifications;  // one per new key, one per growth
  } rows[] = {
      {0, 11, 8, 0},  {8, 11, 8, 8},    {9, 23, 17, 10},  {17, 23, 17, 18},
      {18, 47, 35, 20}, {35, 47, 35, 37}, {36, 95, 71, 39},
  };
  HashTable table = NewIntTable();
  int inserted = 0;
  for (const auto& row : rows) {
    // Keys are multiples of 7, and each stores its own index; after every growth the final loop
    // reads each one back.
    for (; inserted < row.keys; ++inserted) ASSERT_EQ(table.Set(inserted * 7, inserted), HashTable::kSetInserted);
    EXPECT_EQ(table.Count(), row.keys);
    EXPECT_EQ(table.bucket_count(), row.buckets) << "after " << row.keys << " keys";
    EXPECT_EQ(table.threshold(), row.threshold) << "after " << row.keys << " keys";
    EXPECT_EQ(table.modification_count(), row.modifications) << "after " << row.keys << " keys";
  }
  for (int key = 0; key < inserted; ++key) EXPECT_EQ(table.GetInt(key * 7), key);
}

TEST(HashTable, GrowthReversesKeysThatShareABucketBeforeAndAfter) {
  // 0, 253 and 506 share bucket 0 of 11 and of 23. Growth walks the old chain
  // from its head and puts each entry at the head of its new chain.
  HashTable table = NewIntTable();
  for (int key : {0, 253, 506, 1, 2, 3, 4, 5}) table.Set(key, 0);
  // Before growth the chain of bucket 0 is newest first: 506, 253, 0.
  EXPECT_EQ(IntKeys(table), (Ints{506, 253, 0, 1, 2, 3, 4, 5}));
  // The ninth key finds the count at the threshold of 8, so the table grows to 23 buckets before 6
  // is added, and the shared chain comes out reversed.
  table.Set(6, 0);
  EXPECT_EQ(table.bucket_count(), 23);
  EXPECT_EQ(IntKeys(table), (Ints{0, 253, 506, 1, 2, 3, 4, 5, 6}));
}

TEST(HashTable, SetInsertsOrReplaces) {
  HashTable table = NewIntTable();
  EXPECT_EQ(table.Set(5, 50), HashTable::kSetInserted);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.modification_count(), 1);

  // Replacing a value leaves both the count and the modification count unchanged; only new keys
  // and growth raise the modification count.
  EXPECT_EQ(table.Set(5, 51), HashTable::kSetReplaced);
  EXPECT_EQ(table.GetInt(5), 51);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(table.modification_count(), 1);

  // A key or value of the wrong kind is refused and changes nothing.
  EXPECT_EQ(table.Set("5", 1), HashTable::kSetFailed);       // key of another kind
  EXPECT_EQ(table.Set(6, ToBytes("1")), HashTable::kSetFailed);  // value of another kind
  EXPECT_EQ(table.Count(), 1);

  // A table that was never created refuses Set, and its reads act as if it were empty: Get gives
  // integer 0.
  HashTable empty;
  EXPECT_EQ(empty.Set(5, 50), HashTable::kSetFailed);
  EXPECT_EQ(empty.Get(5), HashValue(0));
  EXPECT_FALSE(empty.ContainsKey(5));
  EXPECT_FALSE(empty.Remove(5));
  EXPECT_EQ(empty.Count(), 0);
}

TEST(HashTable, AbsentKeyReadsAsZeroOrAbsentValue) {
  HashTable ints = NewIntTable();
  // A missing key reads as the zero of the value kind: integer 0 here, an absent text for a
  // text-valued table.
  ints.Set(1, 0);
  EXPECT_EQ(ints.Get(1), HashValue(0));
  EXPECT_EQ(ints.Get(2), HashValue(0));  // same as a stored 0 ...
  EXPECT_TRUE(ints.ContainsKey(1));      // ... which only ContainsKey tells apart
  EXPECT_FALSE(ints.ContainsKey(2));

  HashTable texts;
  ASSERT_TRUE(texts.Create(HashKind::kInt32, HashKind::kText));
  texts.Set(1, "one");
  EXPECT_EQ(texts.Get(1), HashValue("one"));
  EXPECT_TRUE(texts.Get(2).absent());
  EXPECT_EQ(texts.Get(2).kind(), HashKind::kText);
  // GetInt on a table of text values gives 0 even for a stored key.
  EXPECT_EQ(texts.GetInt(1), 0);
}

TEST(HashTable, TextAndBytesKeysCompareFullyAfterEqualHashes) {
  HashTable texts;
  ASSERT_TRUE(texts.Create(HashKind::kText, HashKind::kInt32));
  texts.Set("", 1);
  texts.Set(nullptr, 2);  // an absent text hashes like "" but is another key
  const std::string label = "root.08-1";
  texts.Set(label, 3);
  EXPECT_EQ(texts.Count(), 3);
  EXPECT_EQ(texts.GetInt(""), 1);
  EXPECT_EQ(texts.GetInt(HashValueView::Absent(HashKind::kText)), 2);
  // A substring view finds the stored nine-character key, so lookup depends only on the characters
  // viewed.
  EXPECT_EQ(texts.GetInt(std::string_view("root.08-1-2").substr(0, 9)), 3);
  // A prefix of a stored key is a different key.
  EXPECT_FALSE(texts.ContainsKey(std::string_view("root.08")));

  // Two 9-byte strings that differ only in their last byte hash alike.
  HashTable bytes;
  ASSERT_TRUE(bytes.Create(HashKind::kBytes, HashKind::kInt32));
  const Bytes a = ToBytes("123456789");
  const Bytes b = ToBytes("12345678X");
  ASSERT_EQ(HashValueView(a).Hash(), HashValueView(b).Hash());
  EXPECT_EQ(bytes.Set(a, 1), HashTable::kSetInserted);
  EXPECT_EQ(bytes.Set(b, 2), HashTable::kSetInserted);
  EXPECT_EQ(bytes.GetInt(a), 1);
  EXPECT_EQ(bytes.GetInt(b), 2);
  // Removing one of two colliding keys leaves the other reachable in the same chain.
  EXPECT_TRUE(bytes.Remove(a));
  EXPECT_EQ(bytes.GetInt(b), 2);
  EXPECT_FALSE(bytes.ContainsKey(a));
}

TEST(HashTable, RemoveUnlinksFromAnyPlaceInTheChain) {
  // 0, 11, 22, 33 share bucket 0; the chain runs 33, 22, 11, 0.
  const struct {
    std::int32_t removed;
    Ints left;
  } cases[] = {{33, {22, 11, 0}}, {11, {33, 22, 0}}, {0, {33, 22, 11}}};
  for (const auto& c : cases) {
    HashTable table = NewIntTable();
    for (int key : {0, 11, 22, 33}) table.Set(key, key + 100);
    EXPECT_TRUE(table.Remove(c.removed));
    EXPECT_EQ(IntKeys(table), c.left) << "removed " << c.removed;
    // Four inserts and one successful Remove give 5.
    EXPECT_EQ(table.modification_count(), 5);
    EXPECT_FALSE(table.ContainsKey(c.removed));
    for (std::int32_t key : c.left) EXPECT_EQ(table.GetInt(key), key + 100);
  }
}

TEST(HashTable, RemoveOfAnAbsentKeyChangesNothing) {
  HashTable table = NewIntTable();
  table.Set(0, 1);
  table.Set(11, 2);
  EXPECT_FALSE(table.Remove(22));  // same bucket, not there
  EXPECT_FALSE(table.Remove(1));
  EXPECT_EQ(table.Count(), 2);
  // A Remove that finds nothing does not count as a modification.
  EXPECT_EQ(table.modification_count(), 2);
  EXPECT_EQ(IntKeys(table), (Ints{11, 0}));
}

TEST(HashTable, ClearKeepsTheGrownSize) {
  HashTable table = NewIntTable();
  // Nine keys pass the first threshold, so the table has grown to 23 buckets.
  for (int key = 0; key < 9; ++key) table.Set(key, key);
  ASSERT_EQ(table.bucket_count(), 23);
  const std::int32_t modifications = table.modification_count();

  // Clear drops every entry but keeps the grown buckets and threshold, and it counts as one
  // modification; after it, 17 keys fit and the 18th forces growth to 47.
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.bucket_count(), 23);
  EXPECT_EQ(table.threshold(), 17);
  EXPECT_EQ(table.modification_count(), modifications + 1);
  EXPECT_FALSE(table.ContainsKey(3));
  EXPECT_TRUE(IntKeys(table).empty());

  for (int key = 0; key < 17; ++key) table.Set(key, key);
  EXPECT_EQ(table.bucket_count(), 23);
  table.Set(17, 17);
  EXPECT_EQ(table.bucket_count(), 47);
}

TEST(HashTable, ClonesShareOneTableUntilTheLastCloses) {
  HashTable first = NewIntTable();
  // Clone shares the handle and raises its reference count; a change through one instance is seen
  // through the other.
  HashTable second = first.Clone();
  ASSERT_EQ(first.handle(), second.handle());
  EXPECT_EQ(first.handle()->reference_count(), 2);

  second.Set(1, 10);
  EXPECT_EQ(first.GetInt(1), 10);

  // Close drops only this instance's reference and leaves it empty; the clone keeps the table.
  first.Close();
  EXPECT_FALSE(first.IsCreated());
  EXPECT_EQ(first.Set(2, 20), HashTable::kSetFailed);
  EXPECT_EQ(second.handle()->reference_count(), 1);
  EXPECT_EQ(second.Set(2, 20), HashTable::kSetInserted);
  EXPECT_EQ(IntKeys(second), (Ints{1, 2}));

  // The last Close frees the table (the leak checker of the sanitizer build
  // notices when it does not).
  second.Close();
  EXPECT_FALSE(second.IsCreated());
  EXPECT_EQ(second.handle(), nullptr);
}

TEST(HashTable, HandleCountsGenericReferences) {
  HashTable table = NewIntTable();
  TableHandle* handle = table.handle();
  void* out = nullptr;
  // QueryInterface with a null id still returns 0 and hands back the handle itself.
  EXPECT_EQ(handle->QueryInterface(nullptr, &out), 0);
  EXPECT_EQ(out, handle);
  EXPECT_EQ(handle->reference_count(), 1);  // QueryInterface adds no reference
  // AddRef returns the new count; this extra reference outlives the instance's own.
  EXPECT_EQ(handle->AddRef(), 2);
  table.Close();
  table.Set(1, 1);  // the closed instance cannot reach the table ...
  EXPECT_EQ(handle->body().entry_count(), 0);  // ... which the extra reference keeps alive
  // Release returns the references left; at 0 the table is freed.
  EXPECT_EQ(handle->Release(), 0);
}

TEST(HashTable, CloseOfAnEmptyInstanceDoesNothing) {
  HashTable never_created;
  // Closing an instance that never held a table does nothing, even twice.
  never_created.Close();
  never_created.Close();
  EXPECT_FALSE(never_created.IsCreated());

  HashTable table = NewIntTable();
  HashTable moved = std::move(table);
  // A moved-from instance is empty, so its Close leaves the moved-to table's single reference
  // alone.
  table.Close();  // moved from: empty
  EXPECT_TRUE(moved.IsCreated());
  EXPECT_EQ(moved.handle()->reference_count(), 1);
  HashTable clone_of_empty = never_created.Clone();
  EXPECT_FALSE(clone_of_empty.IsCreated());
}

TEST(HashTable, CreateRefusesBadArgumentsAndKeepsThePreviousTable) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The kinds are plain integers so the cases can pass a value that names no kind: 10 makes text
  // keys here, and 4 is refused.
  const struct {
    const char* name;
    std::int32_t key_kind;
    std::int32_t bucket_count;
    float load_factor;
    bool created;
  } cases[] = {
      {"text keys, defaults", 10, 11, 0.75f, true},
      {"one bucket", 10, 1, 2e-7f, true},
      {"negative bucket count", 10, -1, 0.75f, false},
      {"no buckets", 10, 0, 0.75f, false},
      {"load factor 1e-7", 10, 11, 1e-7f, false},
      {"load factor 0", 10, 11, 0.0f, false},
      {"negative load factor", 10, 11, -0.75f, false},
      {"load factor NaN", 10, 11, nan, false},
      {"unknown kind", 4, 11, 0.75f, false},
  };
  for (const auto& c : cases) {
    HashTable table = NewIntTable();
    table.Set(7, 70);
    TableHandle* previous = table.handle();
    // A refused Create keeps the earlier handle, kind and contents; an accepted one gives an empty
    // table with the requested bucket count. A bucket count below 1, or a load factor of 1e-7 or
    // smaller, negative or NaN, is refused; 2e-7 is the smallest shown to pass.
    EXPECT_EQ(table.Create(static_cast<HashKind>(c.key_kind), HashKind::kInt32, c.bucket_count, c.load_factor),
              c.created)
        << c.name;
    if (c.created) {
      EXPECT_EQ(table.key_kind(), HashKind::kText) << c.name;
      EXPECT_EQ(table.Count(), 0) << c.name;
      EXPECT_EQ(table.bucket_count(), c.bucket_count) << c.name;
    } else {
      EXPECT_EQ(table.handle(), previous) << c.name;
      EXPECT_EQ(table.key_kind(), HashKind::kInt32) << c.name;
      EXPECT_EQ(table.GetInt(7), 70) << c.name;
    }
  }
}

TEST(HashTable, CreateThresholdIsTruncatedAndRecreateLeavesClonesTheOldTable) {
  HashTable table;
  ASSERT_TRUE(table.Create(HashKind::kInt32, HashKind::kInt32, 10, 0.55f));
  // 10 * 0.55 = 5.5, truncated to 5.
  EXPECT_EQ(table.threshold(), 5);
  ASSERT_TRUE(table.Create(HashKind::kInt32, HashKind::kInt32, 3, 1e30f));
  // 3 * 1e30 is beyond the int32 range, so the threshold stops at its maximum.
  EXPECT_EQ(table.threshold(), std::numeric_limits<std::int32_t>::max());

  table.Set(1, 1);
  HashTable clone = table.Clone();
  // Create on an instance that holds a table drops its reference, so the clone is left alone with
  // the old table and its one entry.
  ASSERT_TRUE(table.Create(HashKind::kInt32, HashKind::kInt32));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(clone.GetInt(1), 1);
  EXPECT_EQ(clone.handle()->reference_count(), 1);
}

TEST(HashTable, ListingOperationsFollowEnumerationOrder) {
  HashTable table = NewIntTable();
  // With 11 buckets 12 falls in bucket 1 with 1; 1 is newer, so it comes first.
  for (auto [key, value] : {std::pair{12, 1}, {1, 2}, {2, 1}, {0, 3}}) table.Set(key, value);
  // Buckets: 0 holds 0; 1 holds 12 then 1 (1 is newer); 2 holds 2.
  EXPECT_EQ(IntKeys(table), (Ints{0, 1, 12, 2}));

  std::vector<HashValue> list = {99};
  // Values replaces what the list held (the 99 is gone) and returns the number written, in key
  // order: 0, 1, 12, 2 give 3, 2, 1, 1.
  EXPECT_EQ(table.Values(list), 4);
  EXPECT_EQ(list, (std::vector<HashValue>{3, 2, 1, 1}));
  // KeysOf lists the keys whose value equals the one given, in enumeration order.
  EXPECT_EQ(table.KeysOf(1, list), 2);
  EXPECT_EQ(list, (std::vector<HashValue>{12, 2}));
  EXPECT_TRUE(table.ContainsValue(3));
  EXPECT_FALSE(table.ContainsValue(4));

  Ints visited;
  // ForEach calls the routine for each entry in order until it returns nonzero, then returns that
  // value: keys 0 and 1 give 0, and key 12 has value 1, so the walk stops with 40 + 12 = 52 and
  // never reaches 2.
  const std::int32_t result = table.ForEach([&](const HashValueView& key, const HashValueView& value) {
    visited.push_back(key.AsInt());
    return value.AsInt() == 1 ? 40 + key.AsInt() : 0;
  });
  EXPECT_EQ(result, 52);
  EXPECT_EQ(visited, (Ints{0, 1, 12}));

  std::vector<Text> text_keys = {"kept"};
  EXPECT_EQ(table.Keys(text_keys), 0);  // integer keys: not a list of texts
  EXPECT_EQ(text_keys, (std::vector<Text>{"kept"}));
  HashTable empty;
  Ints int_keys = {5};
  // A table never created also returns 0 and leaves the list as it was.
  EXPECT_EQ(empty.Keys(int_keys), 0);
  EXPECT_EQ(int_keys, (Ints{5}));
}

TEST(HashTable, ForEachStopsWhenTheRoutineChangesTheTable) {
  HashTable table = NewIntTable();
  for (int key = 0; key < 8; ++key) table.Set(key, key);
  int calls = 0;
  // The routine removes its key and closes the table; ForEach is expected to stop after that first
  // call and return 0.
  EXPECT_EQ(table.ForEach([&](const HashValueView& key, const HashValueView&) {
              ++calls;
              table.Remove(key);
              table.Close();
              return 0;
            }),
            0);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(table.IsCreated());
}

// Cookie style writes key=value; with a space, form style key=value&, line style key: value with
// CR LF, and each style ends with its separator. An unknown style gives empty text, and byte
// values are written as their characters with no escaping.
TEST(HashTable, ToTextStyles) {
  HashTable ints = NewIntTable();
  ints.Set(2, -20);
  ints.Set(1, 10);
  HashTable texts;
  ASSERT_TRUE(texts.Create(HashKind::kText, HashKind::kBytes));
  texts.Set("a", ToBytes("x y"));
  const struct {
    const HashTable* table;
    int style;
    Text text;
  } cases[] = {
      {&ints, HashTable::kStyleCookie, "1=10; 2=-20; "},
      {&ints, HashTable::kStyleForm, "1=10&2=-20&"},
      {&ints, HashTable::kStyleLines, "1: 10\r\n2: -20\r\n"},
      {&ints, 4, ""},
      {&texts, HashTable::kStyleForm, "a=x y&"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.table->ToText(c.style), c.text) << "style " << c.style;
}

// The mark hash, then each word as four bytes low byte first, then the raw data.
Bytes Blob(std::initializer_list<std::uint32_t> words, std::string_view data = {}) {
  Bytes blob = ToBytes("hash");
  for (std::uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) blob.push_back(static_cast<std::uint8_t>(word >> shift));
  }
  blob.insert(blob.end(), data.begin(), data.end());
  return blob;
}

TEST(HashTable, SerializeLaysOutSlotsAndData) {
  HashTable ints = NewIntTable();
  ints.Set(5, -2);
  // The two 3s are the kinds of an integer table, then the count 1, then the key 5 and the value
  // -2 held directly in their slots.
  EXPECT_EQ(ints.Serialize(), Blob({3, 3, 1, 5, 0xFFFFFFFE}));

  HashTable mixed;
  ASSERT_TRUE(mixed.Create(HashKind::kText, HashKind::kBytes));
  mixed.Set("ab", Bytes{0xC1});
  // Data starts after 16 header bytes and 8 slot bytes: "ab\0" at 24, then the
  // bytes block (1, length 1, C1) at 27.
  EXPECT_EQ(mixed.Serialize(), Blob({10, 11, 1, 24, 27}, std::string_view("ab\0\1\0\0\0\1\0\0\0\xC1", 12)));
  // A table never created serializes to no bytes at all.
  EXPECT_TRUE(HashTable().Serialize().empty());
}

TEST(HashTable, LoadRestoresWhatSerializeWrote) {
  HashTable original;
  ASSERT_TRUE(original.Create(HashKind::kText, HashKind::kBytes));
  original.Set("", Bytes{});
  original.Set(nullptr, ToBytes("absent key"));
  original.Set("none", HashValueView::Absent(HashKind::kBytes));
  // 23 keys in all: the empty text, the absent text, none with an absent value, and key0 to key19
  // with arrays of 0 to 19 bytes.
  for (int i = 0; i < 20; ++i) original.Set("key" + std::to_string(i), Bytes(i, static_cast<std::uint8_t>(i)));

  HashTable loaded = NewIntTable();
  // Load replaces the integer table, taking both kinds from the blob.
  ASSERT_TRUE(loaded.Load(original.Serialize()));
  EXPECT_EQ(loaded.key_kind(), HashKind::kText);
  EXPECT_EQ(loaded.value_kind(), HashKind::kBytes);
  EXPECT_EQ(loaded.Count(), original.Count());
  // Load sizes the table as the count plus 11 buckets, here 34.
  EXPECT_EQ(loaded.bucket_count(), original.Count() + 11);
  for (const HashValue& key : AllKeys(original)) EXPECT_EQ(loaded.Get(key), original.Get(key));
  EXPECT_TRUE(loaded.Get("none").absent());
  // Load keeps absent values apart from empty ones.
  EXPECT_FALSE(loaded.Get("").absent());
}

TEST(HashTable, LoadRefusesWhatSerializeCannotHaveWritten) {
  const struct {
    const char* name;
    Bytes blob;
  } cases[] = {
      {"too short", Bytes(ToBytes("hash\3\0\0\0\3\0\0"))},
      {"no mark", [] { Bytes b = Blob({3, 3, 0}); b[0] = 'H'; return b; }()},
      {"unknown key kind", Blob({4, 3, 0})},
      {"negative count", Blob({3, 3, 0xFFFFFFFF})},
      {"more slots than bytes", Blob({3, 3, 2, 1, 1, 2})},
      {"text beyond the blob", Blob({10, 3, 1, 99, 0})},
      {"text without its zero", Blob({10, 3, 1, 24, 0}, "ab")},
      {"bytes header cut", Blob({3, 11, 1, 0, 24}, "\1\0\0\0")},
      {"bytes longer than the blob", Blob({3, 11, 1, 0, 24}, std::string_view("\1\0\0\0\5\0\0\0ab", 10))},
  };
  // Each refused blob leaves the earlier table and its entry untouched.
  for (const auto& c : cases) {
    HashTable table = NewIntTable();
    table.Set(1, 2);
    EXPECT_FALSE(table.Load(c.blob)) << c.name;
    EXPECT_EQ(table.GetInt(1), 2) << c.name;
    EXPECT_EQ(table.Count(), 1) << c.name;
  }
  HashTable control;  // a well-formed blob of the same shape loads
  // An integer key of 7 held in its slot, and a bytes block at offset 24 holding 1, the length 2
  // and ab.
  EXPECT_TRUE(control.Load(Blob({3, 11, 1, 7, 24}, std::string_view("\1\0\0\0\2\0\0\0ab", 10))));
  EXPECT_EQ(control.Get(7), HashValue(ToBytes("ab")));
}

}  // namespace
}  // namespace wirekit
