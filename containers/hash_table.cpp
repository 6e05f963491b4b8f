/*
 * Implements HashTable as a thin owner of a reference-counted TableHandle. Most calls fetch the
 * handle's body, check that the instance holds a table and that the argument's kind matches, then
 * hand the work to the body's Set, Find, Remove or ForEachEntry. Create and Load build a new
 * handle completely before Adopt swaps it in, so a failure leaves the old table and the recorded
 * kinds untouched. Serialize writes a 16-byte header, a fixed array of key/value slots and a data
 * area appended behind them, and Load reads that layout back, checking every offset against the
 * blob before copying. ForEach holds its own reference and watches the modification count, so a
 * routine that changes or closes the table ends the walk.
 */
#include "containers/hash_table.h"

#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace wirekit {

namespace {

constexpr char kBlobMark[4] = {'h', 'a', 's', 'h'};
// Four 4-byte fields, so entry i's key slot starts at 16 + 8i and its value slot 4 bytes later.
constexpr std::size_t kBlobHeaderSize = 16;  // mark, key kind, value kind, entry count
constexpr std::size_t kSlotSize = 4;
// A Bytes record is a 32-bit 1 and a 32-bit length, so the content of a record at offset o starts
// at o + 8.
constexpr std::size_t kBytesHeaderSize = 8;  // 1, then the length
// Create refuses a load factor that is not strictly above this, and its test is written so that
// NaN, which compares false, is refused too.
constexpr float kMinLoadFactor = 1e-7f;

// Least significant byte first: 10 becomes 0A 00 00 00.
void AppendUint32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Overwrites four bytes that must already exist; Serialize sizes the slot array before filling it.
void PutUint32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Little-endian read of four bytes; each caller has already checked that at + 4 lies inside the
// blob.
std::uint32_t ReadUint32(const Bytes& blob, std::size_t at) {
  return static_cast<std::uint32_t>(blob[at]) | static_cast<std::uint32_t>(blob[at + 1]) << 8 |
         static_cast<std::uint32_t>(blob[at + 2]) << 16 | static_cast<std::uint32_t>(blob[at + 3]) << 24;
}

// Appends a Text or Bytes to the data area of a blob and returns the slot that
// refers to it; an integer is its own slot.
std::uint32_t SerializeInto(Bytes& blob, const HashValue& value) {
  // The integer is its own slot, reinterpreted as unsigned, so -1 is stored as FFFFFFFF and cast
  // back by DeserializeSlot.
  if (value.kind() == HashKind::kInt32) return static_cast<std::uint32_t>(value.AsInt());
  // Offset 0 lies inside the header and can never hold data, so it marks an absent Text or Bytes.
  if (value.absent()) return 0;
  // The offset is taken before appending, so the slot points at the record's first byte.
  const auto offset = static_cast<std::uint32_t>(blob.size());
  if (value.kind() == HashKind::kText) {
    blob.insert(blob.end(), value.AsText().begin(), value.AsText().end());
    blob.push_back(0);
  } else {
    AppendUint32(blob, 1);
    AppendUint32(blob, static_cast<std::uint32_t>(value.AsBytes().size()));
    blob.insert(blob.end(), value.AsBytes().begin(), value.AsBytes().end());
  }
  return offset;
}

// Sets `out` to the value of `kind` that a slot of a blob stands for; false
// when the slot refers outside the blob.
bool DeserializeSlot(const Bytes& blob, HashKind kind, std::uint32_t slot, HashValue& out) {
  if (kind == HashKind::kInt32) {
    out = static_cast<std::int32_t>(slot);
    return true;
  }
  if (slot == 0) {
    out = HashValue::Absent(kind);
    return true;
  }
  const std::size_t offset = slot;
  // An offset at or past the end refers to nothing.
  if (offset >= blob.size()) return false;
  if (kind == HashKind::kText) {
    const auto* begin = blob.data() + offset;
    // The Text runs to the first zero byte within the blob; without one the slot is refused.
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(begin, 0, blob.size() - offset));
    if (end == nullptr) return false;
    out = Text(begin, end);
    return true;
  }
  // Comparing the bytes left after the offset avoids adding to the offset before the check.
  if (blob.size() - offset < kBytesHeaderSize) return false;
  const std::size_t length = ReadUint32(blob, offset + 4);
  const std::size_t content = offset + kBytesHeaderSize;
  if (blob.size() - content < length) return false;
  out = Bytes(blob.begin() + content, blob.begin() + content + length);
  return true;
}

// Integers go out in decimal; Texts and Bytes are appended byte for byte.
void AppendForText(Text& out, const HashValue& value) {
  switch (value.kind()) {
    case HashKind::kInt32:
      out += std::to_string(value.AsInt());
      break;
    case HashKind::kText:
      out += value.AsText();
      break;
    case HashKind::kBytes:
      out += AsView(value.AsBytes());
      break;
  }
}

}  // namespace

HashTable::~HashTable() { Close(); }

// The moved-from instance is left empty; its kinds are copied as they are.
HashTable::HashTable(HashTable&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), key_kind_(other.key_kind_), value_kind_(other.value_kind_) {}

HashTable& HashTable::operator=(HashTable&& other) noexcept {
  if (this != &other) {
    // The other instance ends empty, and this one's previous reference is dropped by Adopt.
    Adopt(std::exchange(other.handle_, nullptr));
    key_kind_ = other.key_kind_;
    value_kind_ = other.value_kind_;
  }
  return *this;
}

HashTable HashTable::Clone() const {
  HashTable clone;
  // The extra reference belongs to the clone, so each instance's Close or destructor releases
  // exactly one.
  if (handle_ != nullptr) handle_->AddRef();
  clone.handle_ = handle_;
  clone.key_kind_ = key_kind_;
  clone.value_kind_ = value_kind_;
  return clone;
}

void HashTable::Close() { Adopt(nullptr); }

void HashTable::Adopt(TableHandle* handle) {
  // The member is switched before Release runs, so it never points at a handle that is being
  // released.
  TableHandle* previous = std::exchange(handle_, handle);
  if (previous != nullptr) previous->Release();
}

bool HashTable::Create(HashKind key_kind, HashKind value_kind, std::int32_t bucket_count, float load_factor) {
  // A bucket count of 0 would leave no bucket to file a key in.
  if (!IsHashKind(static_cast<std::int32_t>(key_kind)) || !IsHashKind(static_cast<std::int32_t>(value_kind)) ||
      bucket_count <= 0 || !(load_factor > kMinLoadFactor)) {
    return false;
  }
  // TableHandle::New may throw bad_alloc; catching it lets Create answer false with the previous
  // table still adopted.
  TableHandle* handle = nullptr;
  try {
    handle = TableHandle::New(key_kind, value_kind, bucket_count, load_factor);
  } catch (const std::bad_alloc&) {
    return false;
  }
  Adopt(handle);
  key_kind_ = key_kind;
  value_kind_ = value_kind;
  return true;
}

bool HashTable::Load(const Bytes& blob) {
  if (blob.size() < kBlobHeaderSize || std::memcmp(blob.data(), kBlobMark, sizeof kBlobMark) != 0) return false;
  const auto key_code = static_cast<std::int32_t>(ReadUint32(blob, 4));
  const auto value_code = static_cast<std::int32_t>(ReadUint32(blob, 8));
  const auto count = static_cast<std::int32_t>(ReadUint32(blob, 12));
  // The count must leave room for count + 11 buckets in an int32 and for its slots in the blob: a
  // 40-byte blob has room for (40 - 16) / 8 = 3 entries.
  if (!IsHashKind(key_code) || !IsHashKind(value_code) || count < 0 ||
      count > std::numeric_limits<std::int32_t>::max() - kDefaultBucketCount ||
      (blob.size() - kBlobHeaderSize) / (2 * kSlotSize) < static_cast<std::size_t>(count)) {
    return false;
  }
  const auto key_kind = static_cast<HashKind>(key_code);
  const auto value_kind = static_cast<HashKind>(value_code);
  TableHandle* handle = nullptr;
  try {
    // Buckets = stored entries + 11, e.g. 16 for a 5-entry blob.
    handle = TableHandle::New(key_kind, value_kind, count + kDefaultBucketCount, kDefaultLoadFactor);
  } catch (const std::bad_alloc&) {
    return false;
  }
  bool loaded = true;
  try {
    // Stops at the first slot that fails; the partly filled handle is released below, so the
    // instance keeps its previous table.
    for (std::int32_t i = 0; loaded && i < count; ++i) {
      const std::size_t slot = kBlobHeaderSize + 2 * kSlotSize * static_cast<std::size_t>(i);
      HashValue key;
      HashValue value;
      loaded = DeserializeSlot(blob, key_kind, ReadUint32(blob, slot), key) &&
               DeserializeSlot(blob, value_kind, ReadUint32(blob, slot + kSlotSize), value);
      // Inserted as by Set, so a key stored twice keeps its later value.
      if (loaded) handle->body().Set(key, value);
    }
  } catch (const std::bad_alloc&) {
    loaded = false;
  }
  if (!loaded) {
    handle->Release();
    return false;
  }
  Adopt(handle);
  key_kind_ = key_kind;
  value_kind_ = value_kind;
  return true;
}

std::int32_t HashTable::Count() const { return body() == nullptr ? 0 : body()->entry_count(); }

int HashTable::Set(const HashValueView& key, const HashValueView& value) {
  HashTableBody* table = body();
  if (table == nullptr || key.kind() != table->key_kind() || value.kind() != table->value_kind()) {
    return kSetFailed;
  }
  // The body answers 1 when the key was already present.
  return table->Set(key, value) == 1 ? kSetReplaced : kSetInserted;
}

// A key of the wrong kind is treated as no table, so every lookup answers as for an absent key.
const HashTableBody* HashTable::BodyForKey(HashKind kind) const {
  const HashTableBody* table = body();
  return table != nullptr && table->key_kind() == kind ? table : nullptr;
}

HashValue HashTable::Get(const HashValueView& key) const {
  const HashTableBody* table = BodyForKey(key.kind());
  const HashEntry* entry = table == nullptr ? nullptr : table->Find(key);
  // With no usable table, the value kind recorded by the last Create or Load chooses the absent
  // value.
  if (entry == nullptr) return HashValue::Absent(table == nullptr ? value_kind_ : table->value_kind());
  return entry->value;
}

std::int32_t HashTable::GetInt(const HashValueView& key) const {
  const HashTableBody* table = BodyForKey(key.kind());
  const HashEntry* entry = table == nullptr ? nullptr : table->Find(key);
  return entry == nullptr ? 0 : entry->value.AsInt();
}

bool HashTable::ContainsValue(const HashValueView& value) const {
  const HashTableBody* table = body();
  if (table == nullptr || table->value_kind() != value.kind()) return false;
  bool found = false;
  // ForEachEntry has no early exit, so every entry is visited even after a match.
  table->ForEachEntry([&](const HashEntry& entry) { found = found || HashValueView(entry.value).Equals(value); });
  return found;
}

bool HashTable::ContainsKey(const HashValueView& key) const {
  const HashTableBody* table = BodyForKey(key.kind());
  return table != nullptr && table->Find(key) != nullptr;
}

bool HashTable::Remove(const HashValueView& key) {
  HashTableBody* table = body();
  return table != nullptr && table->key_kind() == key.kind() && table->Remove(key);
}

std::int32_t HashTable::Keys(std::vector<HashValue>& list) const {
  const HashTableBody* table = body();
  if (table == nullptr) return 0;
  std::vector<HashValue> keys;
  // The list is replaced only after every key is copied, so an allocation failure leaves the
  // caller's list as it was.
  keys.reserve(static_cast<std::size_t>(table->entry_count()));
  table->ForEachEntry([&](const HashEntry& entry) { keys.push_back(entry.key); });
  list = std::move(keys);
  return table->entry_count();
}

std::int32_t HashTable::Keys(std::vector<std::int32_t>& list) const {
  const HashTableBody* table = BodyForKey(HashKind::kInt32);
  if (table == nullptr) return 0;
  std::vector<std::int32_t> keys;
  keys.reserve(static_cast<std::size_t>(table->entry_count()));
  table->ForEachEntry([&](const HashEntry& entry) { keys.push_back(entry.key.AsInt()); });
  list = std::move(keys);
  return table->entry_count();
}

std::int32_t HashTable::Keys(std::vector<Text>& list) const {
  const HashTableBody* table = BodyForKey(HashKind::kText);
  if (table == nullptr) return 0;
  std::vector<Text> keys;
  keys.reserve(static_cast<std::size_t>(table->entry_count()));
  table->ForEachEntry([&](const HashEntry& entry) { keys.push_back(entry.key.AsText()); });
  list = std::move(keys);
  return table->entry_count();
}

std::int32_t HashTable::KeysOf(const HashValueView& value, std::vector<HashValue>& list) const {
  const HashTableBody* table = body();
  if (table == nullptr) return 0;
  std::vector<HashValue> keys;
  table->ForEachEntry([&](const HashEntry& entry) {
    if (HashValueView(entry.value).Equals(value)) keys.push_back(entry.key);
  });
  list = std::move(keys);
  // Unlike Keys, the count is that of the matches, not of the entries.
  return static_cast<std::int32_t>(list.size());
}

std::int32_t HashTable::Values(std::vector<HashValue>& list) const {
  const HashTableBody* table = body();
  if (table == nullptr) return 0;
  std::vector<HashValue> values;
  values.reserve(static_cast<std::size_t>(table->entry_count()));
  table->ForEachEntry([&](const HashEntry& entry) { values.push_back(entry.value); });
  list = std::move(values);
  return table->entry_count();
}

void HashTable::Clear() {
  if (HashTableBody* table = body()) table->Clear();
}

Bytes HashTable::Serialize() const {
  const HashTableBody* table = body();
  if (table == nullptr) return {};
  Bytes blob(kBlobMark, kBlobMark + sizeof kBlobMark);
  AppendUint32(blob, static_cast<std::uint32_t>(table->key_kind()));
  AppendUint32(blob, static_cast<std::uint32_t>(table->value_kind()));
  AppendUint32(blob, static_cast<std::uint32_t>(table->entry_count()));
  // Slots are addressed by index, not pointer, because each SerializeInto append may reallocate
  // the blob; with 2 entries the data area starts at 16 + 16 = 32.
  std::size_t slot = blob.size();
  blob.resize(blob.size() + 2 * kSlotSize * static_cast<std::size_t>(table->entry_count()));
  table->ForEachEntry([&](const HashEntry& entry) {
    PutUint32(blob, slot, SerializeInto(blob, entry.key));
    PutUint32(blob, slot + kSlotSize, SerializeInto(blob, entry.value));
    slot += 2 * kSlotSize;
  });
  return blob;
}

std::int32_t HashTable::ForEach(
    const std::function<std::int32_t(const HashValueView& key, const HashValueView& value)>& routine) const {
  if (handle_ == nullptr) return 0;
  // The routine may close this instance or change the table; our own reference
  // keeps the body alive, and a changed modification count means the chains we
  // are walking may have been relinked or freed.
  TableHandle* handle = handle_;
  handle->AddRef();
  const HashTableBody& table = handle->body();
  const std::int32_t modifications = table.modification_count();
  std::int32_t result = 0;
  // An earlier non-zero result ends the walk before the next bucket.
  for (std::int32_t index = 0; result == 0 && index < table.bucket_count(); ++index) {
    for (const HashEntry* entry = table.bucket(index); entry != nullptr; entry = entry->next) {
      result = routine(entry->key, entry->value);
      if (result != 0 || table.modification_count() != modifications) break;
    }
    if (table.modification_count() != modifications) break;
  }
  // If the routine closed every other instance, this release frees the table.
  handle->Release();
  return result;
}

Text HashTable::ToText(int style) const {
  const HashTableBody* table = body();
  if (table == nullptr) return {};
  std::string_view key_separator;
  std::string_view pair_separator;
  switch (style) {
    case kStyleCookie:
      key_separator = "=";
      pair_separator = "; ";
      break;
    case kStyleForm:
      key_separator = "=";
      pair_separator = "&";
      break;
    case kStyleLines:
      key_separator = ": ";
      pair_separator = "\r\n";
      break;
    default:
      // An unknown style gives empty text even for a table with entries.
      return {};
  }
  Text text;
  table->ForEachEntry([&](const HashEntry& entry) {
    AppendForText(text, entry.key);
    text += key_separator;
    AppendForText(text, entry.value);
    // The pair separator follows every pair, the last one included.
    text += pair_separator;
  });
  return text;
}

std::int32_t HashTable::bucket_count() const { return body() == nullptr ? 0 : body()->bucket_count(); }

std::int32_t HashTable::threshold() const { return body() == nullptr ? 0 : body()->threshold(); }

std::int32_t HashTable::modification_count() const {
  return body() == nullptr ? 0 : body()->modification_count();
}

}  // namespace wirekit
