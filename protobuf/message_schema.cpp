/*
 * Builds and queries a flat schema model. AddType, AddField and AddEnum fill it, and Finish must
 * run before any lookup. Finish regroups the fields by type and then by number, gives each type
 * its slice of fields, and builds a by-number table when the numbers are small. Find uses that
 * table, or a binary search through FindSorted. Free functions map declared types to wire types,
 * check packed runs, and format declared scalar values.
 */
#include "protobuf/message_schema.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "protobuf/readings.h"
#include "protobuf/text_append.h"

namespace wirekit {
namespace {

// A type whose highest field number is below this gets a table by number;
// others are searched.
constexpr std::int64_t kDenseNumbers = 1024;

}  // namespace

WireType ElementWireType(FieldType type) {
  switch (type) {
    case FieldType::kDouble:
    case FieldType::kFixed64:
    case FieldType::kSfixed64: return WireType::kFixed64;
    case FieldType::kFloat:
    case FieldType::kFixed32:
    case FieldType::kSfixed32: return WireType::kFixed32;
    case FieldType::kString:
    case FieldType::kBytes:
    case FieldType::kMessage: return WireType::kLengthDelimited;
    case FieldType::kGroup: return WireType::kStartGroup;
    // Every other type here, such as the int, uint and sint types, bool and enum, is read as a
    // varint.
    default: return WireType::kVarint;
  }
}

int PackedElementWidth(FieldType type) {
  switch (ElementWireType(type)) {
    case WireType::kVarint: return 0;
    case WireType::kFixed32: return static_cast<int>(kFixed32Bytes);
    case WireType::kFixed64: return static_cast<int>(kFixed64Bytes);
    // Length-delimited and group types cannot be packed.
    default: return -1;
  }
}

bool IsPackedRun(FieldType type, std::span<const std::uint8_t> payload) {
  const int width = PackedElementWidth(type);
  // Any multiple of the width fits, an empty payload included.
  if (width > 0) return payload.size() % static_cast<std::size_t>(width) == 0;
  if (width < 0) return false;
  // The run resets after each byte without a continuation bit, so it must be zero at the end: 96
  // 01 05 passes, while a trailing 96 or an eleven-byte varint fails.
  std::size_t run = 0;  // bytes of the varint being read
  for (const std::uint8_t b : payload) {
    if (++run > static_cast<std::size_t>(kMaxVarintBytes)) return false;
    if ((b & kVarintContinuationBit) == 0) run = 0;
  }
  return run == 0;
}

std::int32_t MessageSchema::AddType(std::string full_name) {
  SchemaMessageType type;
  type.full_name = std::move(full_name);
  types_.push_back(std::move(type));
  return static_cast<std::int32_t>(types_.size() - 1);
}

void MessageSchema::AddField(std::int32_t type, SchemaField field) {
  fields_.push_back(std::move(field));
  field_types_.push_back(type);
}

std::int32_t MessageSchema::AddEnum(SchemaEnum enum_type) {
  // The sort is stable, so unique keeps the first name added for a repeated number, and
  // EnumValueName can binary-search the values.
  std::stable_sort(enum_type.values.begin(), enum_type.values.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  enum_type.values.erase(std::unique(enum_type.values.begin(), enum_type.values.end(),
                                     [](const auto& a, const auto& b) { return a.first == b.first; }),
                         enum_type.values.end());
  enums_.push_back(std::move(enum_type));
  return static_cast<std::int32_t>(enums_.size() - 1);
}

void MessageSchema::Finish() {
  // Fields grouped by type, then by number; a field's index changes, so the
  // filling order is forgotten here.
  std::vector<std::int32_t> order(fields_.size());
  std::iota(order.begin(), order.end(), 0);
  // Being stable keeps the filling order among fields with the same type and number.
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    if (field_types_[a] != field_types_[b]) return field_types_[a] < field_types_[b];
    return fields_[a].number < fields_[b].number;
  });
  std::vector<SchemaField> sorted;
  sorted.reserve(fields_.size());
  for (std::int32_t i : order) sorted.push_back(std::move(fields_[i]));
  std::vector<std::int32_t> sorted_types;
  for (std::int32_t i : order) sorted_types.push_back(field_types_[i]);
  fields_ = std::move(sorted);
  field_types_.clear();

  std::size_t at = 0;
  for (std::size_t t = 0; t < types_.size(); ++t) {
    SchemaMessageType& type = types_[t];
    type.first_field = static_cast<std::int32_t>(at);
    while (at < sorted_types.size() && sorted_types[at] == static_cast<std::int32_t>(t)) ++at;
    type.end_field = static_cast<std::int32_t>(at);
    type.by_number.clear();
    // The slice is sorted by number, so its last field holds the highest number; a type without
    // fields gets a one-entry table.
    const std::int64_t highest = type.end_field > type.first_field ? fields_[type.end_field - 1].number : 0;
    if (highest < kDenseNumbers) {
      type.by_number.assign(static_cast<std::size_t>(highest) + 1, kNoSchemaIndex);
      // Fields 1 and 2 give a table of size 3 whose entry 0 stays kNoSchemaIndex; with a highest
      // number of 1024 or more, no table is built and Find falls back to FindSorted.
      for (std::int32_t f = type.first_field; f < type.end_field; ++f) type.by_number[fields_[f].number] = f;
    }
  }
}

std::int32_t MessageSchema::FindSorted(const SchemaMessageType& type, std::uint64_t number) const {
  const auto begin = fields_.begin() + type.first_field;
  const auto end = fields_.begin() + type.end_field;
  const auto it = std::lower_bound(begin, end, number, [](const SchemaField& f, std::uint64_t n) {
    return static_cast<std::uint64_t>(f.number) < n;
  });
  return it != end && static_cast<std::uint64_t>(it->number) == number ? static_cast<std::int32_t>(it - fields_.begin())
                                                                        : kNoSchemaIndex;
}

std::int32_t MessageSchema::FindType(std::string_view full_name) const {
  // A linear scan that returns the first type of that name.
  for (std::size_t t = 0; t < types_.size(); ++t) {
    if (types_[t].full_name == full_name) return static_cast<std::int32_t>(t);
  }
  return kNoSchemaIndex;
}

WireFit MessageSchema::FitOf(const SchemaField& field, WireType wire_type) {
  // A repeated string or message matches here first, so kPacked only applies to the varint and
  // fixed-width types that PackedElementWidth allows.
  if (wire_type == ElementWireType(field.type)) return WireFit::kAsDeclared;
  if (field.repeated && wire_type == WireType::kLengthDelimited && PackedElementWidth(field.type) >= 0) {
    return WireFit::kPacked;
  }
  return WireFit::kNone;
}

std::string_view MessageSchema::EnumValueName(std::int32_t enum_type, std::int32_t number) const {
  const auto& values = enums_[enum_type].values;
  const auto it = std::lower_bound(values.begin(), values.end(), number,
                                   [](const auto& value, std::int32_t n) { return value.first < n; });
  return it != values.end() && it->first == number ? std::string_view(it->second) : std::string_view();
}

void AppendDeclaredValue(const MessageSchema& schema, const SchemaField& field, std::span<const std::uint8_t> payload,
                         Text& out) {
  const bool varint = ElementWireType(field.type) == WireType::kVarint;
  // Varint types read their varint, and fixed-width types read little-endian.
  const std::uint64_t bits =
      varint ? static_cast<std::uint64_t>(VarintValue(payload.data(), payload.size())) : LittleEndianValue(payload);
  // 32-bit types use the low half, so an int32 of -1, written as a ten-byte varint of all ones,
  // still reads as -1.
  const auto low32 = static_cast<std::uint32_t>(bits);
  switch (field.type) {
    case FieldType::kInt64:
    case FieldType::kSfixed64: AppendDecimal(out, static_cast<std::int64_t>(bits)); return;
    case FieldType::kInt32:
    case FieldType::kSfixed32: AppendDecimal(out, static_cast<std::int32_t>(low32)); return;
    // Zigzag is decoded on the low 32 bits: 3 gives -2.
    case FieldType::kSint32: AppendDecimal(out, static_cast<std::int32_t>(ZigZagDecoded(low32))); return;
    case FieldType::kSint64: AppendDecimal(out, ZigZagDecoded(bits)); return;
    case FieldType::kUint32:
    case FieldType::kFixed32: AppendDecimal(out, low32); return;
    case FieldType::kUint64:
    case FieldType::kFixed64: AppendUnsignedDecimal(out, bits); return;
    case FieldType::kBool: out += bits != 0 ? "true" : "false"; return;
    case FieldType::kFloat: out += FloatText(std::bit_cast<float>(low32)); return;
    case FieldType::kDouble: out += DoubleText(std::bit_cast<double>(bits)); return;
    // A named value prints as "NAME (N)", for example "X (2)", and an unnamed one as just N.
    case FieldType::kEnum: {
      const auto number = static_cast<std::int32_t>(low32);
      const std::string_view name = schema.EnumValueName(field.enum_type, number);
      if (!name.empty()) {
        out += name;
        out += " (";
      }
      AppendDecimal(out, number);
      if (!name.empty()) out += ")";
      return;
    }
    // String, bytes, message and group fields append nothing.
    default: return;
  }
}

}  // namespace wirekit
