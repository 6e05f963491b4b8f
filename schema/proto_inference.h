// ProtoInference: one .proto (proto2) that describes every sample message it
// was given, inferred from what the samples hold.
//
// Each sample is decoded with every wire type (ProtobufDecoder, full rules),
// and every field adds its evidence to the field of the same number in the
// same place: the root message, or the message type of an enclosing field.
// The type a field is declared with is the one that evidence of all samples
// supports best:
//
//   varint       bool (0 and 1 only); int32 or int64 for sign-extended
//                negatives; an enum declaring every value seen (a few small
//                values, each seen often); sint32/sint64 (values that read as
//                zigzag numbers spread around zero); else int32, uint32 or
//                int64, the smallest that holds every value
//   32-bit       fixed32 for seconds since 1970 (2010..2050), float when every
//                value is a plausible float, sfixed32 for small negatives,
//                else fixed32
//   64-bit       the same with double, fixed64 (timestamps in s, ms, us, ns
//                among them) and sfixed64
//   length-      a message when every occurrence parses as one under the
//   delimited    wire format's rules and the occurrences agree on the wire
//                type of each field inside; a string when every occurrence is
//                printable UTF-8 text; a packed list when every occurrence is
//                a clean run of plausible elements (minimal varints, floats or
//                doubles, timestamps); else bytes
//   group        a group, its fields inferred like a message's
//
// `repeated` marks a field seen twice in one message, and every packed list.
// A field seen with two wire types is declared with the more frequent one and
// its comment names the other; those occurrences stay unknown to the schema.
// A length-delimited field nested deeper than kMaxMessageDepth is bytes.
//
// The guarantees, for the samples given: the file builds in a descriptor pool
// (so protoc accepts its printed form); every sample parses with the root type
// with no unknown field but the second wire types'; and a sample written as
// protoc writes it (fields in number order, minimal varints) is written back
// byte for byte after a parse with the root type. Floats and doubles are
// therefore never chosen for a NaN (its bits would not come back), enums
// declare every value seen, and a packed list of varints needs minimal ones.
//
// Costs: one decode per sample and a walk over its fields with an explicit
// stack; the evidence kept per field is a few counters and flags, not the
// values (an enum keeps up to nine distinct values).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <google/protobuf/descriptor.pb.h>

#include "protobuf/protobuf_decoder.h"

namespace wirekit {
namespace inference_detail {
struct MessageShape;
}

struct InferenceOptions {
  std::string type_name = "Message";  // the root message type
  std::string package;                // none when empty
};

// True for a protobuf identifier: a letter or '_', then letters, digits, '_'.
bool IsProtoIdentifier(std::string_view name);
// True for identifiers joined by single dots ("acme.feed.v1").
bool IsProtoPackageName(std::string_view name);

class ProtoInference {
 public:
  // Deepest level, below the root, at which a field is still declared as a
  // message: protoc reads messages up to a hundred levels deep.
  static constexpr int kMaxMessageDepth = 64;

  ProtoInference();
  ~ProtoInference();
  ProtoInference(const ProtoInference&) = delete;
  ProtoInference& operator=(const ProtoInference&) = delete;

  // Adds the evidence of one sample. Answers nothing when the sample is a
  // message under the wire format's rules, and why it is not one otherwise
  // (it is then not counted). An empty sample is a message with no field.
  std::optional<NotMessage> AddSample(std::span<const std::uint8_t> message);

  std::int64_t SampleCount() const { return samples_; }

  // The file that describes every sample added so far: the root type, its
  // nested message, group and enum types, comments (a first one naming the
  // number of samples) as source code info. Field names are field_N, nested
  // types FieldN / GroupN / EnumN, enum values FIELDN_V.
  // REQUIRES: IsProtoIdentifier(options.type_name); the package empty or
  // IsProtoPackageName(options.package).
  google::protobuf::FileDescriptorProto Describe(const InferenceOptions& options) const;

 private:
  ProtobufDecoder decoder_;
  std::unique_ptr<inference_detail::MessageShape> root_;  // the fields of the root type
  std::int64_t samples_ = 0;
  std::int64_t message_serial_ = 0;  // tells one message instance from the next
};

// The file printed by the protobuf library's printer, comments included.
// `error` holds the pool's complaint (one line per problem, "NAME: MESSAGE")
// and `text` is empty when the file does not build.
struct PrintedProto {
  std::string text;
  std::string error;
};
PrintedProto PrintProtoFile(const google::protobuf::FileDescriptorProto& file);

}  // namespace wirekit
