/*
 * Writes schema-declared fields by their declared types for the disassembler's hook. Choose first
 * asks Declared for the declaration, walking the field's number path from the root type through
 * message or group fields and checking that the declaration's wire type fits how the field was
 * read. Any declared field gets its name as the comment. The value is written only when every
 * token written gives back exactly the field's bytes. Otherwise the text is cut back to where it
 * started, so the disassembler's own writing stays. The helpers keep no state.
 */
#include "protoscope/typed_text.h"

#include <bit>
#include <cmath>

#include "convert/varint.h"
#include "platform/encoding.h"
#include "protobuf/text_append.h"

namespace wirekit {
namespace {

// The wire type the disassembler read the field as; every kind but the three scalars and group
// counts as length-delimited.
WireType WireTypeOfKind(NodeKind kind) {
  switch (kind) {
    case NodeKind::kVarint: return WireType::kVarint;
    case NodeKind::kFixed32: return WireType::kFixed32;
    case NodeKind::kFixed64: return WireType::kFixed64;
    case NodeKind::kGroup: return WireType::kStartGroup;
    default: return WireType::kLengthDelimited;
  }
}

// Seven value bits per byte, and zero still takes one byte: 300 has bit width 9, so (9 + 6) / 7 =
// 2 bytes.
int ShortestVarintSize(std::uint64_t value) { return value == 0 ? 1 : (std::bit_width(value) + 6) / 7; }

// True only when the last byte ends the varint, no byte is redundant, and a varint of the full
// kMaxVarintBytes ends in 0 or 1. For example, 0x80 0x00 is 0 in two bytes where one suffices, so
// it is false.
bool IsMinimalVarint(std::span<const std::uint8_t> varint) {
  return !varint.empty() && (varint.back() & kVarintContinuationBit) == 0 &&
         static_cast<int>(varint.size()) == ShortestVarintSize(static_cast<std::uint64_t>(VarintValue(varint.data(), varint.size()))) &&
         (varint.size() < static_cast<std::size_t>(kMaxVarintBytes) || varint.back() <= 1);
}

// One scalar's token by its declared type; false when the type has no token
// of its own for these bytes (the disassembler's writing is kept).
bool AppendScalar(Text& out, FieldType type, std::span<const std::uint8_t> payload) {
  switch (ElementWireType(type)) {
    case WireType::kVarint: {
      // A redundant varint's token would assemble to fewer bytes.
      if (!IsMinimalVarint(payload)) return false;
      const auto bits = static_cast<std::uint64_t>(VarintValue(payload.data(), payload.size()));
      if (type == FieldType::kSint32 || type == FieldType::kSint64) {
        // Zigzag bits 5 decode to -3, written "-3z".
        AppendDecimal(out, ZigZagDecoded(bits));
        out.push_back('z');
        return true;
      }
      if (type == FieldType::kBool) {
        // No true/false token gives back a varint of 2 or more.
        if (bits > 1) return false;
        out += bits == 1 ? "true" : "false";
        return true;
      }
      if (type == FieldType::kUint32 || type == FieldType::kUint64) {
        AppendUnsignedDecimal(out, bits);  // as the tree shows it; the same varint
      } else {
        // Read as signed, so all-ones bits are written -1.
        AppendDecimal(out, static_cast<std::int64_t>(bits));
      }
      return true;
    }
    case WireType::kFixed32: {
      const auto bits = static_cast<std::uint32_t>(LittleEndianValue(payload));
      if (type == FieldType::kFloat) {
        const float value = std::bit_cast<float>(bits);
        // A NaN has no token here, so its payload bits keep the disassembler's writing.
        if (std::isnan(value)) return false;
        AppendFloatToken(out, value);
        return true;
      }
      // Only sfixed32 is sign-extended: bits 0xFFFFFFD6 give -42i32; every other 4-byte type is
      // written 0 to 4294967295.
      AppendDecimal(out, type == FieldType::kSfixed32 ? std::int64_t{static_cast<std::int32_t>(bits)} : std::int64_t{bits});
      out += "i32";
      return true;
    }
    case WireType::kFixed64: {
      const std::uint64_t bits = LittleEndianValue(payload);
      if (type == FieldType::kDouble) {
        const double value = std::bit_cast<double>(bits);
        if (std::isnan(value)) return false;
        AppendDoubleToken(out, value);
        return true;
      }
      // fixed64 is unsigned; any other 8-byte type is read as signed.
      if (type == FieldType::kFixed64) {
        AppendUnsignedDecimal(out, bits);
      } else {
        AppendDecimal(out, static_cast<std::int64_t>(bits));
      }
      out += "i64";
      return true;
    }
    // Groups and length-delimited types have no scalar token.
    default: return false;
  }
}

// A packed list's elements, separated by spaces; false (nothing kept) when
// one has no token of its own. Over-long varint elements keep long-form.
bool AppendPacked(Text& out, FieldType type, std::span<const std::uint8_t> payload) {
  // Where this list began, so that one failed element undoes every element already written.
  const std::size_t start = out.size();
  bool written = true;
  ForEachPackedElement(type, payload, [&](std::size_t at, std::span<const std::uint8_t> element) {
    // After a failure, the remaining elements are skipped.
    if (!written) return;
    if (at > 0) out.push_back(' ');
    // A width of 0 marks varint elements, the only ones that can be redundant.
    if (PackedElementWidth(type) == 0 && !IsMinimalVarint(element)) {
      // An over-long element keeps its length as long-form, where an integer token gives it back.
      const auto value = static_cast<std::uint64_t>(VarintValue(element.data(), element.size()));
      // A full-length element must end in 0 or 1 to be given back.
      written = element.size() < static_cast<std::size_t>(kMaxVarintBytes) || element.back() <= 1;
      // The long-form count is the extra bytes beyond the shortest: 0x81 0x80 0x00 is 1 in three
      // bytes against one, so long-form 2, then "1".
      AppendLongFormToken(out, static_cast<int>(element.size()) - ShortestVarintSize(value));
      AppendDecimal(out, static_cast<std::int64_t>(value));
    } else {
      written = AppendScalar(out, type, element);
    }
  });
  // Nothing partial is kept.
  if (!written) out.resize(start);
  return written;
}

}  // namespace

// Each number but the last must name a message or group field, whose message_type is searched for
// the next number. For {3, 1}, field 3 of the root type must be a message, and field 1 is looked
// up in that message's type.
const SchemaField* TypedText::Declared(const DisassembledField& field) const {
  std::int32_t type = type_;
  const SchemaField* declared = nullptr;
  for (std::size_t i = 0; i < field.numbers.size(); ++i) {
    if (i > 0) {
      // Here declared is set, because the previous pass returned if the lookup failed.
      if (declared->type != FieldType::kMessage && declared->type != FieldType::kGroup) return nullptr;
      type = declared->message_type;
    }
    const std::int32_t index = schema_.Find(type, field.numbers[i]);
    if (index == kNoSchemaIndex) return nullptr;
    declared = &schema_.field(index);
  }
  // An empty number path declares nothing.
  if (declared == nullptr) return nullptr;
  const WireFit fit = MessageSchema::FitOf(*declared, WireTypeOfKind(field.kind));
  if (fit == WireFit::kNone) return nullptr;
  // A packed fit also needs the payload to split into whole elements.
  if (fit == WireFit::kPacked && !IsPackedRun(declared->type, field.payload)) return nullptr;
  return declared;
}

// The comment is set even when no value is written, so the line still ends with the name.
DisassemblyHook::Choice TypedText::Choose(const DisassembledField& field, Text& value) const {
  Choice choice;
  const SchemaField* declared = Declared(field);
  if (declared == nullptr) return choice;
  choice.comment = declared->name;
  const std::size_t start = value.size();
  if (field.kind == NodeKind::kVarint || field.kind == NodeKind::kFixed32 || field.kind == NodeKind::kFixed64) {
    // On a varint, only these types have their own token; other varints keep the disassembler's
    // integer. Any fixed32 or fixed64 field is tried.
    if (declared->type == FieldType::kSint32 || declared->type == FieldType::kSint64 ||
        declared->type == FieldType::kBool || declared->type == FieldType::kUint32 ||
        declared->type == FieldType::kUint64 || declared->type == FieldType::kFloat ||
        declared->type == FieldType::kDouble || field.kind != NodeKind::kVarint) {
      choice.value_written = AppendScalar(value, declared->type, field.payload);
    }
  } else if (field.kind != NodeKind::kGroup && field.length_long_form >= 0) {
    // Length-delimited: the value is the braces with what they hold.
    AppendLongFormToken(value, field.length_long_form);
    // A negative length_long_form means no long-form gives back the length, so nothing is tried.
    // Otherwise the long-form prefix comes before the brace.
    value.push_back('{');
    const std::string_view chars(reinterpret_cast<const char*>(field.payload.data()), field.payload.size());
    if (declared->type == FieldType::kString && IsValidUtf8(chars)) {
      AppendStringToken(value, field.payload);
      choice.value_written = true;
    } else if (declared->type == FieldType::kBytes) {
      AppendHexToken(value, field.payload);
      choice.value_written = true;
    } else if (PackedElementWidth(declared->type) >= 0) {
      choice.value_written = AppendPacked(value, declared->type, field.payload);
    }
    value.push_back('}');
  }
  // Cuts the long-form token and the braces as well, for example for a message field.
  if (!choice.value_written) value.resize(start);
  return choice;
}

}  // namespace wirekit
