#include "schema/proto_inference.h"

#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "convert/varint.h"

namespace wirekit {
namespace inference_detail {

using google::protobuf::DescriptorProto;
using google::protobuf::FieldDescriptorProto;
using google::protobuf::FileDescriptorProto;

// Wire types 0..5 by their number; 4 (end group) is never counted.
constexpr int kWireTypeCount = 6;

// An enum is guessed for at most this many distinct values, each below
// kEnumValueLimit and seen kEnumOccurrencesPerValue times on average.
constexpr std::size_t kMaxEnumValues = 8;
constexpr std::uint64_t kEnumValueLimit = 64;
constexpr std::int64_t kEnumOccurrencesPerValue = 4;
// Zigzag evidence looks at the magnitudes of the first values of a field.
constexpr std::size_t kKeptMagnitudes = 4096;
constexpr double kNearZeroShare = 0.4;
constexpr std::uint64_t kZigzagMinimum = 128;

// Seconds since 1970 from 2010 to 2050. As a float such a value is either
// above 1.2e7 or a negative number below 1e-24 in magnitude: a 32-bit field
// whose values all lie here is a time, not a float.
constexpr std::uint64_t kFirstTime = 1262304000;
constexpr std::uint64_t kLastTime = 2524608000;
// A float or double a program would plausibly send: zero, or a magnitude in
// these bounds (a small integer's bits read as a float are far below them).
constexpr double kMinFloat = 1e-7, kMaxFloat = 1e9;
constexpr double kMinDouble = 1e-12, kMaxDouble = 1e15;
// A fixed-width value whose top bit is set and whose magnitude as a signed
// number is below these is a small negative number.
constexpr std::int64_t kSmallSigned32 = std::int64_t{1} << 24;
constexpr std::int64_t kSmallSigned64 = std::int64_t{1} << 53;
// A byte string of the same length in every occurrence, at least this long,
// is an identifier or a digest rather than a packed list of varints.
constexpr std::int32_t kDigestLength = 8;

std::uint32_t LoadLittle32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint64_t LoadLittle64(const std::uint8_t* p) {
  return std::uint64_t{LoadLittle32(p)} | std::uint64_t{LoadLittle32(p + 4)} << 32;
}

// What the values of varint fields (or of a packed list's elements) say.
struct VarintEvidence {
  std::int64_t count = 0;
  bool only_0_1 = true;
  bool any_negative = false;       // a sign-extended negative number
  std::int64_t min_value = 0;      // the smallest, read as signed
  std::uint64_t max_unsigned = 0;  // the largest non-negative one
  std::vector<std::uint64_t> distinct;  // up to kMaxEnumValues + 1
  // The values read as zigzag numbers: how many are negative and positive
  // (zero counts as positive), the smallest magnitude on each side, the
  // largest, their sum, and the magnitudes of the first kKeptMagnitudes.
  std::int64_t zigzag_negatives = 0, zigzag_positives = 0;
  std::uint64_t zigzag_min_negative = UINT64_MAX, zigzag_min_positive = UINT64_MAX, zigzag_max = 0;
  double zigzag_sum = 0;
  std::vector<std::uint64_t> zigzag_magnitudes;

  void Add(std::uint64_t raw) {
    ++count;
    only_0_1 = only_0_1 && raw <= 1;
    const auto value = static_cast<std::int64_t>(raw);
    if (value < 0) {
      any_negative = true;
      min_value = std::min(min_value, value);
    } else {
      max_unsigned = std::max(max_unsigned, raw);
    }
    if (distinct.size() <= kMaxEnumValues && std::find(distinct.begin(), distinct.end(), raw) == distinct.end()) {
      distinct.push_back(raw);
    }
    const bool negative = (raw & 1) != 0;
    const std::uint64_t magnitude = negative ? (raw >> 1) + 1 : raw >> 1;
    if (negative) {
      ++zigzag_negatives;
      zigzag_min_negative = std::min(zigzag_min_negative, magnitude);
      zigzag_sum -= static_cast<double>(magnitude);
    } else {
      ++zigzag_positives;
      zigzag_min_positive = std::min(zigzag_min_positive, magnitude);
      zigzag_sum += static_cast<double>(magnitude);
    }
    zigzag_max = std::max(zigzag_max, magnitude);
    if (zigzag_magnitudes.size() < kKeptMagnitudes) zigzag_magnitudes.push_back(magnitude);
  }

  // A few small values, each seen often: the states of an enum.
  bool EnumLike() const {
    return !any_negative && distinct.size() >= 2 && distinct.size() <= kMaxEnumValues &&
           max_unsigned < kEnumValueLimit &&
           count >= kEnumOccurrencesPerValue * static_cast<std::int64_t>(distinct.size());
  }

  // Read as zigzag numbers the values gather around zero, as signed
  // quantities (deltas, offsets) do: both signs, small magnitudes on both
  // sides (identifiers or counters far from zero leave a gap there), a mean
  // near zero, and many values (kNearZeroShare) within a quarter of the
  // largest magnitude. Evenly spread numbers read as zigzag spread evenly
  // over both signs instead, a quarter of them in that band. Values below
  // kZigzagMinimum (a byte as a plain number) stay plain: small counts and
  // indexes read as zigzag gather around zero just the same, and int32 is
  // far more common than sint32.
  bool ZigzagLike() const {
    if (any_negative || max_unsigned < kZigzagMinimum || distinct.size() < 4 || zigzag_negatives == 0 ||
        zigzag_positives == 0) {
      return false;
    }
    const std::uint64_t near_zero = std::max<std::uint64_t>(2, zigzag_max / 8);
    if (zigzag_min_negative > near_zero || zigzag_min_positive > near_zero) return false;
    if (std::abs(zigzag_sum / static_cast<double>(count)) > static_cast<double>(zigzag_max) / 4) return false;
    const auto close = std::count_if(zigzag_magnitudes.begin(), zigzag_magnitudes.end(),
                                     [this](std::uint64_t m) { return m <= zigzag_max / 4; });
    return static_cast<double>(close) >= kNearZeroShare * static_cast<double>(zigzag_magnitudes.size());
  }
};

// What the values of fixed-width fields (or of a packed list's elements)
// say; Width is 4 or 8.
template <int Width>
struct FixedEvidence {
  using Unsigned = std::conditional_t<Width == 4, std::uint32_t, std::uint64_t>;
  using Signed = std::make_signed_t<Unsigned>;
  using Floating = std::conditional_t<Width == 4, float, double>;
  static constexpr double kMin = Width == 4 ? kMinFloat : kMinDouble;
  static constexpr double kMax = Width == 4 ? kMaxFloat : kMaxDouble;
  static constexpr std::int64_t kSmall = Width == 4 ? kSmallSigned32 : kSmallSigned64;

  std::int64_t count = 0;
  bool all_zero = true;
  bool all_float = true;  // every value a plausible float (or double)
  bool all_time = true;   // every value a time since 1970
  bool any_top_bit = false;
  bool all_small_signed = true;

  void Add(Unsigned bits) {
    ++count;
    all_zero = all_zero && (bits << 1) == 0;  // -0.0 too
    Floating number;
    std::memcpy(&number, &bits, sizeof number);
    const double magnitude = std::fabs(static_cast<double>(number));
    all_float = all_float && std::isfinite(magnitude) && (magnitude == 0 || (magnitude >= kMin && magnitude <= kMax));
    all_time = all_time && IsTime(bits);
    const auto value = static_cast<Signed>(bits);
    any_top_bit = any_top_bit || value < 0;
    all_small_signed = all_small_signed && value > -kSmall && value < kSmall;
  }

  // Seconds, and for 64 bits also milli-, micro- and nanoseconds.
  static bool IsTime(std::uint64_t value) {
    std::uint64_t scale = 1;
    for (int unit = 0; unit < (Width == 4 ? 1 : 4); ++unit, scale *= 1000) {
      if (value >= kFirstTime * scale && value <= kLastTime * scale) return true;
    }
    return false;
  }

  // A plausible float (double) reading: fixed-width numbers that are not
  // times and not all zero.
  bool FloatLike() const { return count > 0 && !all_time && all_float && !all_zero; }

  FieldDescriptorProto::Type Type() const {
    if (FloatLike()) return Width == 4 ? FieldDescriptorProto::TYPE_FLOAT : FieldDescriptorProto::TYPE_DOUBLE;
    if (!all_time && any_top_bit && all_small_signed) {
      return Width == 4 ? FieldDescriptorProto::TYPE_SFIXED32 : FieldDescriptorProto::TYPE_SFIXED64;
    }
    return Width == 4 ? FieldDescriptorProto::TYPE_FIXED32 : FieldDescriptorProto::TYPE_FIXED64;
  }
};

struct MessageShape;

// What the payloads of a length-delimited field say.
struct LengthEvidence {
  std::int64_t nonempty = 0;
  bool all_message = true;    // every non-empty payload parsed as a message
  bool all_printable = true;  // every non-empty payload printable UTF-8 text
  bool varint_run = true;     // every payload a run of minimal varints
  bool fixed32_run = true;    // every payload a multiple of 4 bytes
  bool fixed64_run = true;    // every payload a multiple of 8 bytes
  bool low_words_zero = true; // read as 32-bit elements, every other one is 0
  std::int32_t first_length = -1;
  bool same_length = true;
  VarintEvidence varints;
  FixedEvidence<4> fixed32s;
  FixedEvidence<8> fixed64s;
  std::unique_ptr<MessageShape> message;  // the fields of the payloads so far, while all_message

  void AddPacked(std::span<const std::uint8_t> payload) {
    const auto length = static_cast<std::int32_t>(payload.size());
    if (first_length < 0) first_length = length;
    same_length = same_length && length == first_length;
    if (varint_run) varint_run = AddVarintRun(payload);
    if (fixed32_run) {
      fixed32_run = payload.size() % 4 == 0;
      for (std::size_t i = 0; fixed32_run && i < payload.size(); i += 4) {
        const std::uint32_t element = LoadLittle32(payload.data() + i);
        fixed32s.Add(element);
        low_words_zero = low_words_zero && (i % 8 != 0 || element == 0);
      }
    }
    if (fixed64_run) {
      fixed64_run = payload.size() % 8 == 0;
      for (std::size_t i = 0; fixed64_run && i < payload.size(); i += 8) fixed64s.Add(LoadLittle64(payload.data() + i));
    }
  }

  // Minimal varints of at most ten bytes that end exactly at the payload's
  // end: what protoc writes, and reads back to the same bytes.
  bool AddVarintRun(std::span<const std::uint8_t> payload) {
    std::size_t at = 0;
    while (at < payload.size()) {
      std::size_t n = 1;
      while ((payload[at + n - 1] & kVarintContinuationBit) != 0) {
        if (n == static_cast<std::size_t>(kMaxVarintBytes) || at + n == payload.size()) return false;
        ++n;
      }
      const std::uint8_t last = payload[at + n - 1];
      if ((n > 1 && last == 0) || (n == static_cast<std::size_t>(kMaxVarintBytes) && last > 1)) return false;
      varints.Add(static_cast<std::uint64_t>(VarintValue(payload.data() + at, n)));
      at += n;
    }
    return true;
  }
};

struct FieldShape {
  std::array<std::int64_t, kWireTypeCount> wire_counts{};
  std::int64_t last_message = -1;  // the message instance last seen in
  // By wire type: occurrences in that instance, and the most in any.
  std::array<std::int32_t, kWireTypeCount> in_message{};
  std::array<std::int32_t, kWireTypeCount> max_in_message{};
  VarintEvidence varints;
  FixedEvidence<4> fixed32s;
  FixedEvidence<8> fixed64s;
  LengthEvidence lengths;
  std::unique_ptr<MessageShape> group;

  // The wire type the field is declared with: the one seen most often (the
  // lower number on a tie). A repeated number reads a length-delimited
  // occurrence as a packed list, and a parse fails where that payload is
  // not one: such a field is declared length-delimited instead, its numbers
  // left unknown rather than the whole message unreadable.
  int DeclaredWireType() const {
    const auto most = static_cast<int>(std::max_element(wire_counts.begin(), wire_counts.end()) - wire_counts.begin());
    const bool packable = static_cast<WireType>(most) == WireType::kVarint ||
                          static_cast<WireType>(most) == WireType::kFixed32 ||
                          static_cast<WireType>(most) == WireType::kFixed64;
    if (!packable || max_in_message[most] < 2 || wire_counts[static_cast<int>(WireType::kLengthDelimited)] == 0) return most;
    const bool runs = static_cast<WireType>(most) == WireType::kVarint    ? lengths.varint_run
                      : static_cast<WireType>(most) == WireType::kFixed32 ? lengths.fixed32_run
                                                                          : lengths.fixed64_run;
    return runs ? most : static_cast<int>(WireType::kLengthDelimited);
  }
};

struct MessageShape {
  std::map<std::int64_t, FieldShape> fields;  // by field number

  // The payloads agree when no field inside was seen with two wire types.
  bool Agrees() const {
    return std::all_of(fields.begin(), fields.end(), [](const auto& entry) {
      const auto& counts = entry.second.wire_counts;
      return std::count_if(counts.begin(), counts.end(), [](std::int64_t n) { return n > 0; }) <= 1;
    });
  }
  bool HasLengthDelimited() const {
    return std::any_of(fields.begin(), fields.end(), [](const auto& entry) {
      return entry.second.wire_counts[static_cast<int>(WireType::kLengthDelimited)] > 0;
    });
  }
};

// How a length-delimited field is declared.
enum class LengthKind { kMessage, kString, kPackedVarint, kPackedFixed32, kPackedFixed64, kBytes };

// `several_per_message`: some message holds the field more than once. A
// writer puts a packed list into one field, and protoc, reading two as one
// list, would write them back as one: such payloads are strings or bytes.
LengthKind ChooseLengthKind(const LengthEvidence& e, bool several_per_message) {
  if (e.nonempty == 0) return LengthKind::kBytes;
  // Printable text parses as a message now and then (" 1" is field 4 = 49);
  // a message that happens to be printable nearly always holds a string
  // field (0A 2A then 42 characters).
  if (e.all_message && e.message && e.message->Agrees() && (!e.all_printable || e.message->HasLengthDelimited())) {
    return LengthKind::kMessage;
  }
  if (e.all_printable) return LengthKind::kString;
  if (several_per_message) return LengthKind::kBytes;
  const bool floats = e.fixed32_run && (e.fixed32s.FloatLike() || e.fixed32s.all_time);
  const bool doubles = e.fixed64_run && (e.fixed64s.FloatLike() || e.fixed64s.all_time);
  // Round doubles (1.5, 100.0) read as floats are 0 and a plausible float in
  // turn; floats read as doubles take their exponent from every other float.
  if (doubles && (!floats || e.low_words_zero)) return LengthKind::kPackedFixed64;
  if (floats) return LengthKind::kPackedFixed32;
  if (e.varint_run && !(e.same_length && e.nonempty > 1 && e.first_length >= kDigestLength)) {
    return LengthKind::kPackedVarint;
  }
  return LengthKind::kBytes;
}

// The declared type of varints, and the enum values when it is an enum.
FieldDescriptorProto::Type VarintType(const VarintEvidence& e) {
  constexpr auto kInt32Max = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  if (e.only_0_1) return FieldDescriptorProto::TYPE_BOOL;
  if (e.any_negative) {
    return e.min_value >= std::numeric_limits<std::int32_t>::min() && e.max_unsigned <= kInt32Max
               ? FieldDescriptorProto::TYPE_INT32
               : FieldDescriptorProto::TYPE_INT64;
  }
  if (e.EnumLike()) return FieldDescriptorProto::TYPE_ENUM;
  if (e.ZigzagLike()) {
    return e.max_unsigned <= UINT32_MAX ? FieldDescriptorProto::TYPE_SINT32 : FieldDescriptorProto::TYPE_SINT64;
  }
  if (e.max_unsigned <= kInt32Max) return FieldDescriptorProto::TYPE_INT32;
  if (e.max_unsigned <= UINT32_MAX) return FieldDescriptorProto::TYPE_UINT32;
  return FieldDescriptorProto::TYPE_INT64;
}

std::string_view WireTypeName(int wire_type) {
  switch (static_cast<WireType>(wire_type)) {
    case WireType::kVarint: return "varint";
    case WireType::kFixed64: return "64-bit";
    case WireType::kLengthDelimited: return "length-delimited";
    case WireType::kStartGroup: return "group";
    case WireType::kFixed32: return "32-bit";
    default: return "?";
  }
}

// Builds the descriptors of one message type from its shape.
class TypeWriter {
 public:
  struct Pending {
    const MessageShape* shape;
    DescriptorProto* type;
    std::string full_name;   // with its leading dot
    std::vector<int> path;   // of the type in the file, for comments
  };

  TypeWriter(FileDescriptorProto& file, std::vector<Pending>& pending) : file_(file), pending_(pending) {}

  void Write(const Pending& message) {
    int index = 0;
    for (const auto& [number, field] : message.shape->fields) {
      WriteField(message, number, field, index++);
    }
  }

 private:
  void WriteField(const Pending& message, std::int64_t number, const FieldShape& field, int index) {
    FieldDescriptorProto* declared = message.type->add_field();
    const std::string digits = std::to_string(number);
    declared->set_name("field_" + digits);
    declared->set_number(static_cast<std::int32_t>(number));
    const int wire_type = field.DeclaredWireType();
    declared->set_label(field.max_in_message[wire_type] > 1 ? FieldDescriptorProto::LABEL_REPEATED
                                                            : FieldDescriptorProto::LABEL_OPTIONAL);
    switch (static_cast<WireType>(wire_type)) {
      case WireType::kVarint: SetVarintType(message, *declared, field.varints, digits); break;
      case WireType::kFixed64: declared->set_type(field.fixed64s.Type()); break;
      case WireType::kFixed32: declared->set_type(field.fixed32s.Type()); break;
      case WireType::kStartGroup: {
        const std::string type_name = "Group" + digits;
        declared->set_name("group" + digits);  // a group's field is its type's name in lower case
        declared->set_type(FieldDescriptorProto::TYPE_GROUP);
        Nest(message, *declared, type_name, *field.group);
        break;
      }
      default:
        SetLengthType(message, *declared, field.lengths, digits,
                      field.max_in_message[static_cast<int>(WireType::kLengthDelimited)] > 1);
        break;
    }
    Comment(message.path, {2, index}, OtherWireTypes(field, wire_type));
  }

  void SetVarintType(const Pending& message, FieldDescriptorProto& declared, const VarintEvidence& values,
                     const std::string& digits) {
    declared.set_type(VarintType(values));
    if (declared.type() != FieldDescriptorProto::TYPE_ENUM) return;
    auto* type = message.type->add_enum_type();
    type->set_name("Enum" + digits);
    std::vector<std::uint64_t> sorted = values.distinct;
    std::sort(sorted.begin(), sorted.end());
    for (const std::uint64_t value : sorted) {
      auto* entry = type->add_value();
      entry->set_name("FIELD" + digits + "_" + std::to_string(value));
      entry->set_number(static_cast<std::int32_t>(value));
    }
    declared.set_type_name(message.full_name + "." + type->name());
  }

  void SetLengthType(const Pending& message, FieldDescriptorProto& declared, const LengthEvidence& e,
                     const std::string& digits, bool several_per_message) {
    const LengthKind kind = ChooseLengthKind(e, several_per_message);
    switch (kind) {
      case LengthKind::kMessage:
        declared.set_type(FieldDescriptorProto::TYPE_MESSAGE);
        Nest(message, declared, "Field" + digits, *e.message);
        return;
      case LengthKind::kString: declared.set_type(FieldDescriptorProto::TYPE_STRING); return;
      case LengthKind::kBytes: declared.set_type(FieldDescriptorProto::TYPE_BYTES); return;
      case LengthKind::kPackedVarint: SetVarintType(message, declared, e.varints, digits); break;
      case LengthKind::kPackedFixed32: declared.set_type(e.fixed32s.Type()); break;
      case LengthKind::kPackedFixed64: declared.set_type(e.fixed64s.Type()); break;
    }
    declared.set_label(FieldDescriptorProto::LABEL_REPEATED);
    declared.mutable_options()->set_packed(true);
  }

  // Declares `shape` as the nested type `name` of `message`, the type of
  // `declared`, and queues its fields.
  void Nest(const Pending& message, FieldDescriptorProto& declared, const std::string& name,
            const MessageShape& shape) {
    const int index = message.type->nested_type_size();
    DescriptorProto* type = message.type->add_nested_type();
    type->set_name(name);
    const std::string full_name = message.full_name + "." + name;
    declared.set_type_name(full_name);
    std::vector<int> path = message.path;
    path.insert(path.end(), {3, index});
    pending_.push_back(Pending{&shape, type, full_name, std::move(path)});
  }

  // " Also seen as 32-bit (wire type 5), 1 of 3 times; as group (wire
  // type 3), 2 of 3 times." or nothing.
  static std::string OtherWireTypes(const FieldShape& field, int main) {
    std::string text;
    std::int64_t total = 0;
    for (const std::int64_t n : field.wire_counts) total += n;
    for (int wire_type = 0; wire_type < kWireTypeCount; ++wire_type) {
      const std::int64_t n = field.wire_counts[wire_type];
      if (wire_type == main || n == 0) continue;
      text += (text.empty() ? " Also seen as " : "; as ") + std::string(WireTypeName(wire_type)) + " (wire type " +
              std::to_string(wire_type) + "), " + std::to_string(n) + " of " + std::to_string(total) + " times";
    }
    return text.empty() ? text : text + ".\n";
  }

  void Comment(std::vector<int> path, std::initializer_list<int> tail, const std::string& text) {
    if (text.empty()) return;
    auto* location = file_.mutable_source_code_info()->add_location();
    path.insert(path.end(), tail);
    for (const int part : path) location->add_path(part);
    for (int i = 0; i < 3; ++i) location->add_span(0);
    location->set_leading_comments(text);
  }

  FileDescriptorProto& file_;
  std::vector<Pending>& pending_;
};

}  // namespace inference_detail

using inference_detail::FieldShape;
using inference_detail::MessageShape;

namespace {

bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierPart(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

// Every field inside parses as protoc reads it: its field number is one the
// wire format allows (a payload read with the default rules is not checked
// for that by the decoder).
bool FieldNumbersValid(const ProtobufDecoder& decoder, NodeId message) {
  for (NodeId child = decoder.Node(message).first_child; child != kNoNode; child = decoder.Node(child).next_sibling) {
    const std::int64_t number = FieldNumber(decoder.Tag(child));
    if (number < 1 || number > kMaxFieldNumber) return false;
  }
  return true;
}

}  // namespace

bool IsProtoIdentifier(std::string_view name) {
  return !name.empty() && IsIdentifierStart(name[0]) && std::all_of(name.begin(), name.end(), IsIdentifierPart);
}

bool IsProtoPackageName(std::string_view name) {
  while (true) {
    const std::size_t dot = name.find('.');
    if (!IsProtoIdentifier(name.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    name.remove_prefix(dot + 1);
  }
}

ProtoInference::ProtoInference() : root_(std::make_unique<MessageShape>()) {}
ProtoInference::~ProtoInference() = default;

std::optional<NotMessage> ProtoInference::AddSample(std::span<const std::uint8_t> message) {
  if (decoder_.Parse(message, DecodeOptions{.full = true}) == kNoNode) return *decoder_.WhyNotMessage(kRootNode);
  ++samples_;
  struct Open {
    NodeId node;
    MessageShape* shape;
    int depth;
  };
  std::vector<Open> open{{kRootNode, root_.get(), 0}};
  while (!open.empty()) {
    const Open current = open.back();
    open.pop_back();
    const std::int64_t serial = ++message_serial_;
    for (NodeId child = decoder_.Node(current.node).first_child; child != kNoNode;
         child = decoder_.Node(child).next_sibling) {
      const std::span<const std::uint8_t> tag = decoder_.Tag(child);
      FieldShape& field = current.shape->fields[FieldNumber(tag)];
      const auto wire_type = static_cast<int>(WireTypeOf(tag));
      ++field.wire_counts[wire_type];
      if (field.last_message != serial) {
        field.last_message = serial;
        field.in_message = {};
      }
      field.max_in_message[wire_type] = std::max(field.max_in_message[wire_type], ++field.in_message[wire_type]);
      const std::span<const std::uint8_t> payload = decoder_.Payload(child);
      switch (decoder_.Node(child).value.kind) {
        case NodeKind::kVarint:
          field.varints.Add(static_cast<std::uint64_t>(VarintValue(payload.data(), payload.size())));
          break;
        case NodeKind::kFixed32: field.fixed32s.Add(inference_detail::LoadLittle32(payload.data())); break;
        case NodeKind::kFixed64: field.fixed64s.Add(inference_detail::LoadLittle64(payload.data())); break;
        case NodeKind::kGroup:
          if (!field.group) field.group = std::make_unique<MessageShape>();
          open.push_back({child, field.group.get(), current.depth + 1});
          break;
        case NodeKind::kObject:
        case NodeKind::kByteArray: {
          if (payload.empty()) break;
          inference_detail::LengthEvidence& lengths = field.lengths;
          ++lengths.nonempty;
          lengths.all_printable = lengths.all_printable && IsPrintableText(payload);
          lengths.AddPacked(payload);
          const bool message = decoder_.Node(child).value.kind == NodeKind::kObject &&
                               current.depth < kMaxMessageDepth && FieldNumbersValid(decoder_, child);
          lengths.all_message = lengths.all_message && message;
          if (!lengths.all_message) {
            lengths.message.reset();
            break;
          }
          if (!lengths.message) lengths.message = std::make_unique<MessageShape>();
          open.push_back({child, lengths.message.get(), current.depth + 1});
          break;
        }
      }
    }
  }
  return std::nullopt;
}

google::protobuf::FileDescriptorProto ProtoInference::Describe(const InferenceOptions& options) const {
  using inference_detail::TypeWriter;
  google::protobuf::FileDescriptorProto file;
  file.set_name("inferred.proto");
  file.set_syntax("proto2");
  if (!options.package.empty()) file.set_package(options.package);
  auto* heading = file.mutable_source_code_info()->add_location();
  heading->add_path(google::protobuf::FileDescriptorProto::kSyntaxFieldNumber);
  for (int i = 0; i < 3; ++i) heading->add_span(0);
  heading->set_leading_comments(" Inferred from " + std::to_string(samples_) +
                                (samples_ == 1 ? " sample message.\n" : " sample messages.\n"));
  auto* root = file.add_message_type();
  root->set_name(options.type_name);
  const std::string prefix = options.package.empty() ? "" : "." + options.package;
  std::vector<TypeWriter::Pending> pending{
      {root_.get(), root, prefix + "." + options.type_name, {google::protobuf::FileDescriptorProto::kMessageTypeFieldNumber, 0}}};
  TypeWriter writer(file, pending);
  while (!pending.empty()) {
    const TypeWriter::Pending next = std::move(pending.back());
    pending.pop_back();
    writer.Write(next);
  }
  return file;
}

PrintedProto PrintProtoFile(const google::protobuf::FileDescriptorProto& file) {
  class Collector : public google::protobuf::DescriptorPool::ErrorCollector {
   public:
    void AddError(const std::string& filename, const std::string& element_name, const google::protobuf::Message*,
                  ErrorLocation, const std::string& message) override {
      errors += (element_name.empty() ? filename : element_name) + ": " + message + "\n";
    }
    std::string errors;
  };
  Collector collector;
  google::protobuf::DescriptorPool pool;
  const google::protobuf::FileDescriptor* built = pool.BuildFileCollectingErrors(file, &collector);
  if (built == nullptr) return {"", collector.errors};
  google::protobuf::DebugStringOptions options;
  options.include_comments = true;
  return {built->DebugStringWithOptions(options), ""};
}

}  // namespace wirekit
