// MessageSchema: the message types of a schema, as the decoder and the tree
// need them to name fields and read their values.
//
// It is plain data: message types, each with its fields sorted by number, and
// enums with their values. The schema library fills one from a descriptor
// pool (.proto files); this layer knows nothing of where it came from. Types,
// fields and enums are referred to by index; a field's index is global (one
// flat list for the whole schema), so a decoded node can name its declaration
// with one number.
//
//   message Point { sint32 x = 1; repeated float ys = 2; }
//   -> type 0 "Point", fields {1 "x" kSint32}, {2 "ys" kFloat repeated}
//   Find(0, 2) -> field "ys"; FitOf(ys, LEN) -> kPacked; FitOf(ys, I32) -> kAsDeclared
//
// A filled schema is not changed any more and may be read from several
// threads at once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/varint.h"
#include "platform/text.h"

namespace wirekit {

// The declared type of a field, numbered as the descriptor format numbers them.
enum class FieldType : std::uint8_t {
  kDouble = 1,
  kFloat = 2,
  kInt64 = 3,
  kUint64 = 4,
  kInt32 = 5,
  kFixed64 = 6,
  kFixed32 = 7,
  kBool = 8,
  kString = 9,
  kGroup = 10,
  kMessage = 11,
  kBytes = 12,
  kUint32 = 13,
  kEnum = 14,
  kSfixed32 = 15,
  kSfixed64 = 16,
  kSint32 = 17,
  kSint64 = 18,
};

inline constexpr std::int32_t kNoSchemaIndex = -1;

struct SchemaField {
  std::int32_t number = 0;
  FieldType type = FieldType::kInt32;
  bool repeated = false;
  std::int32_t message_type = kNoSchemaIndex;  // kMessage, kGroup: the type's index
  std::int32_t enum_type = kNoSchemaIndex;     // kEnum: the enum's index
  std::string name;       // as protoc names it (a group: its type's name in lower case)
  std::string type_name;  // "int32", "pkg.Msg", "map<string, int32>"
};

struct SchemaMessageType {
  std::string full_name;  // without a leading dot
  std::int32_t first_field = 0;  // its fields: [first_field, end_field) of fields(), by number
  std::int32_t end_field = 0;
  std::vector<std::int32_t> by_number;  // number -> field index, when numbers are small
};

struct SchemaEnum {
  std::string full_name;
  std::vector<std::pair<std::int32_t, std::string>> values;  // by number; the first name of a number
};

// How a field on the wire fits its declaration.
enum class WireFit : std::uint8_t {
  kNone,        // undeclared, or another wire type: decoded without the schema
  kAsDeclared,  // read as declared (one element of a repeated scalar included)
  kPacked,      // a length-delimited run of elements, if the payload is one
};

// The wire type of one value of a declared type.
WireType ElementWireType(FieldType type);
// Elements of a packed list of this type: 0 for a varint type, else the width;
// -1 for a type that cannot be packed.
int PackedElementWidth(FieldType type);
// Whether `payload` is a whole run of elements of `type` (PackedElementWidth
// not -1): complete varints of at most 10 bytes, or a multiple of the width.
bool IsPackedRun(FieldType type, std::span<const std::uint8_t> payload);

// Calls f(offset, element) for each element of a packed run, in order.
// REQUIRES: IsPackedRun(type, payload).
template <typename F>
void ForEachPackedElement(FieldType type, std::span<const std::uint8_t> payload, F&& f) {
  const int width = PackedElementWidth(type);
  for (std::size_t at = 0; at < payload.size();) {
    std::size_t size = static_cast<std::size_t>(width);
    if (width == 0) {
      size = 1;
      while ((payload[at + size - 1] & kVarintContinuationBit) != 0) ++size;
    }
    f(at, payload.subspan(at, size));
    at += size;
  }
}

// The signed value of a zigzag-encoded one (sint32, sint64): 3 -> -2.
constexpr std::int64_t ZigZagDecoded(std::uint64_t value) {
  return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

class MessageSchema {
 public:
  // Filling. Fields are added to the type last added, in any order;
  // Finish sorts them and builds the lookups. REQUIRES: Finish before Find.
  std::int32_t AddType(std::string full_name);
  void AddField(std::int32_t type, SchemaField field);
  std::int32_t AddEnum(SchemaEnum enum_type);
  void Finish();

  // The type called `full_name`, or kNoSchemaIndex.
  std::int32_t FindType(std::string_view full_name) const;
  // The field `number` of `type`, or kNoSchemaIndex.
  std::int32_t Find(std::int32_t type, std::uint64_t number) const {
    const SchemaMessageType& t = types_[type];
    if (number < t.by_number.size()) return t.by_number[number];
    if (!t.by_number.empty()) return kNoSchemaIndex;
    return FindSorted(t, number);
  }
  static WireFit FitOf(const SchemaField& field, WireType wire_type);

  const std::vector<SchemaMessageType>& types() const { return types_; }
  const std::vector<SchemaField>& fields() const { return fields_; }
  const std::vector<SchemaEnum>& enums() const { return enums_; }
  const SchemaField& field(std::int32_t index) const { return fields_[index]; }
  // The name of `number` in the enum, or empty.
  std::string_view EnumValueName(std::int32_t enum_type, std::int32_t number) const;

 private:
  std::int32_t FindSorted(const SchemaMessageType& type, std::uint64_t number) const;

  std::vector<SchemaMessageType> types_;
  std::vector<SchemaField> fields_;
  std::vector<std::int32_t> field_types_;  // while filling: the type of each field
  std::vector<SchemaEnum> enums_;
};

// The value of a declared scalar as the tree shows it: signed or unsigned
// decimal, true/false, an enum's "NAME (N)" or N, a float as std::to_chars
// writes it. `payload` is the varint's bytes or the fixed-width bytes.
// REQUIRES: the field is a scalar that is neither string, bytes, message nor
// group, and the payload is of its wire type.
void AppendDeclaredValue(const MessageSchema& schema, const SchemaField& field, std::span<const std::uint8_t> payload,
                         Text& out);

}  // namespace wirekit
