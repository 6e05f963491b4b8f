// Inferring a .proto from samples: protoc as the peer on messages of real
// schemas, and a table of what single pieces of evidence make of a field.
#include "schema/proto_inference.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/schema/schema_files.h"
#include "tests/support/message_generator.h"
#include "tests/support/spaced_hex.h"

namespace wirekit {
namespace {

using google::protobuf::FieldDescriptor;
using testing::FromSpaced;
using testing::ProtocRun;
using testing::RunCommand;
using testing::SchemaFolder;

// Wraps a path in single quotes for the shell commands below, e.g. /tmp/x becomes '/tmp/x'.
std::string Quote(const std::string& path) { return "'" + path + "'"; }

// The inferred file for `samples`, printed; fails the test when it does not build.
std::string InferText(const std::vector<std::string>& samples, const InferenceOptions& options = {}) {
  ProtoInference inference;
  for (const std::string& sample : samples) {
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(sample.data()), sample.size());
    // AddSample returns an empty optional when it takes a sample and a refusal reason otherwise,
    // so each sample here must be accepted.
    EXPECT_FALSE(inference.AddSample(bytes).has_value());
  }
  // The text is returned even when printing reports an error, so callers go on and fail further
  // with that text.
  const PrintedProto printed = PrintProtoFile(inference.Describe(options));
  EXPECT_EQ(printed.error, "");
  return printed.text;
}

// The first line protoc's text shows an unknown field on (by its number;
// the names here are field_N), empty when there is none.
std::string UnknownFieldLine(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    // For the last line with no newline, find returns npos and the min turns it into the text's
    // end.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::size_t first = text.find_first_not_of(' ', start);
    // Known fields are printed by name (field_N), so a line whose first non-space character is a
    // digit is an unknown field; e.g. in "field_1: 5\n  7: 3\n" this returns "  7: 3". The first <
    // end check stops a blank line from taking a character of the next line.
    if (first < end && text[first] >= '0' && text[first] <= '9') return text.substr(start, end - start);
    start = end + 1;
  }
  return "";
}

// Each promise includes the ones before it: kDecodes asks only that protoc decodes,
// kNoUnknownField also wants no unknown field, kComesBack also wants the re-encoded bytes equal.
enum class Promise { kDecodes, kNoUnknownField, kComesBack };

// The promises, with protoc: it accepts the file; every sample decodes, with
// no field left unknown; and a sample protoc wrote comes back byte for byte.
void ExpectProtocAgrees(const SchemaFolder& folder, const std::string& inferred, const std::string& type,
                        const std::vector<std::string>& samples, Promise promise = Promise::kComesBack) {
  folder.Write("inferred.proto", inferred);
  const std::string protoc = "protoc -I " + Quote(folder.Path("")) + " inferred.proto";
  // The file must first compile at all; the descriptor output is thrown away and only the status
  // counts.
  ASSERT_EQ(RunCommand(protoc + " -o /dev/null 2>&1").status, 0) << inferred;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    folder.Write("sample.bin", samples[i]);
    const ProtocRun decoded = RunCommand(protoc + " --decode=" + type + " < " + Quote(folder.Path("sample.bin")));
    ASSERT_EQ(decoded.status, 0) << inferred;
    // The continue statements stop the checks at the asked promise.
    if (promise == Promise::kDecodes) continue;
    EXPECT_EQ(UnknownFieldLine(decoded.output), "") << inferred;
    if (promise == Promise::kNoUnknownField) continue;
    folder.Write("decoded.txt", decoded.output);
    // --deterministic_output makes protoc's encoding stable, so the bytes can be compared with the
    // sample protoc wrote.
    const ProtocRun again = RunCommand(protoc + " --encode=" + type + " --deterministic_output < " +
                                        Quote(folder.Path("decoded.txt")));
    ASSERT_EQ(again.status, 0);
    // On a mismatch the decoded text is shown, since the bytes themselves are binary.
    EXPECT_TRUE(again.output == samples[i]) << decoded.output;
  }
}

// Samples written by protoc from texts made by `text` (fixed seed).
std::vector<std::string> Encode(const SchemaFolder& folder, const std::string& proto, const std::string& type,
                                int count, const std::function<std::string(std::mt19937&)>& text) {
  folder.Write("schema/app.proto", proto);
  // The fixed seed gives the same sequence of texts, and so the same samples, on every run.
  std::mt19937 random(20);
  std::vector<std::string> samples;
  for (int i = 0; i < count; ++i) {
    const std::string message = text(random);
    folder.Write("message.txt", message);
    // protoc reads message.txt, rewritten for each sample, against app.proto from the schema
    // folder; a failed run is recorded but its output is still pushed.
    const ProtocRun run = RunCommand("protoc -I " + Quote(folder.Path("schema")) + " --encode=" + type +
                                      " --deterministic_output app.proto < " + Quote(folder.Path("message.txt")));
    EXPECT_EQ(run.status, 0) << message;
    samples.push_back(run.output);
  }
  return samples;
}

// uniform_int_distribution includes both ends, so Uniform(random, 0, 7) yields one of 8 values.
int Uniform(std::mt19937& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
std::int64_t Uniform64(std::mt19937& random, std::int64_t low, std::int64_t high) {
  return std::uniform_int_distribution<std::int64_t>(low, high)(random);
}

// Multi-byte UTF-8 words and ASCII words, so generated titles, nicks and tags are valid text of
// both kinds.
const char* const kWords[] = {"今天", "天气", "推荐", "热门", "北京", "视频", "hello", "world"};

std::string Words(std::mt19937& random, int count) {
  std::string out;
  // Words are joined with no separator; the index range 0..7 matches the 8 entries of kWords.
  for (int i = 0; i < count; ++i) out += kWords[Uniform(random, 0, 7)];
  return out;
}

// The feed schema mixes varints, zigzag, packed floats and fixed64, double, fixed32, an enum,
// nested messages, repeated strings and bytes, so inference meets most kinds of evidence at once.
constexpr const char* kFeedProto = R"(syntax = "proto2";
package app;
message Feed {
  enum Kind { TEXT = 0; IMAGE = 1; VIDEO = 2; AD = 3; }
  message Author { optional int64 uid = 1; optional string nick = 2; optional bool verified = 3; }
  message Item {
    optional int64 id = 1;
    optional string title = 2;
    optional Kind kind = 3;
    optional Author author = 4;
    repeated sint32 deltas = 5 [packed = true];
    repeated float scores = 6 [packed = true];
    repeated fixed64 times = 7 [packed = true];
    optional double lat = 8;
    optional fixed32 created = 9;
    repeated string tags = 10;
  }
  repeated Item items = 1;
  optional string cursor = 2;
  optional uint32 count = 3;
  optional bytes token = 4;
}
)";

// Builds one Feed in protoc's text format with 1 to 4 items; ids from 1000000000 to 999999999999
// mostly exceed the uint32 maximum 4294967295, which the declared table below expects as int64.
std::string FeedText(std::mt19937& random) {
  std::string text;
  for (int n = Uniform(random, 1, 4); n > 0; --n) {
    text += "items { id: " + std::to_string(Uniform64(random, 1000000000, 999999999999)) + " title: \"" +
            Words(random, Uniform(random, 1, 5)) + "\" kind: " + std::to_string(Uniform(random, 0, 3));
    // An author is written 9 times in 10.
    if (Uniform(random, 0, 9) > 0) {
      text += " author { uid: " + std::to_string(Uniform(random, 1, 100000000)) + " nick: \"" + Words(random, 1) +
              "\" verified: " + (Uniform(random, 0, 1) ? "true" : "false") + " }";
    }
    std::normal_distribution<double> delta(0, 300);
    // Deltas from a normal distribution around 0 with deviation 300 take both signs near zero, the
    // evidence for sint32.
    for (int k = Uniform(random, 1, 8); k > 0; --k) text += " deltas: " + std::to_string(std::lround(delta(random)));
    // Scores from -5.00 to 99.99 in hundredths; to_string prints six decimals, which protoc parses
    // as float.
    for (int k = Uniform(random, 1, 5); k > 0; --k) text += " scores: " + std::to_string(Uniform(random, -500, 9999) / 100.0);
    for (int k = Uniform(random, 1, 3); k > 0; --k) {
      // Values from 1600000000000 to 1800000000000, in the range of the "milliseconds since 1970"
      // case below, declared fixed64 here.
      text += " times: " + std::to_string(Uniform64(random, 1600000000000, 1800000000000));
    }
    // lat is present half the time, from -90.000 to 90.000.
    if (Uniform(random, 0, 1)) text += " lat: " + std::to_string(Uniform(random, -90000, 90000) / 1000.0);
    // created lies from 1600000000 to 1800000000, as in the "seconds since 1970" case.
    text += " created: " + std::to_string(Uniform64(random, 1600000000, 1800000000));
    for (int k = Uniform(random, 0, 3); k > 0; --k) text += " tags: \"" + Words(random, 1) + "\"";
    text += " }\n";
  }
  // A cursor is written 2 times in 3, while count is always written; its values 0..50 are expected
  // back as int32.
  if (Uniform(random, 0, 2)) text += "cursor: \"c" + std::to_string(Uniform(random, 0, 999999)) + "\"\n";
  text += "count: " + std::to_string(Uniform(random, 0, 50)) + "\n";
  if (Uniform(random, 0, 1)) {
    text += "token: \"";
    // Sixteen octal escapes; a first digit of 0..3 keeps each at most \377 = 255, so each is one
    // byte and the token is 16 mostly non-text bytes.
    for (int k = 0; k < 16; ++k) text += "\\" + std::to_string(Uniform(random, 0, 3)) + std::to_string(Uniform(random, 0, 7)) + std::to_string(Uniform(random, 0, 7));
    text += "\"\n";
  }
  return text;
}

// The event schema adds a map, a repeated group with an sfixed32, and an unpacked repeated uint32
// (proto2's default).
constexpr const char* kEventProto = R"(syntax = "proto2";
message Event {
  optional int32 level = 1;
  map<string, int64> counters = 2;
  repeated group Span = 3 { optional uint64 start = 4; optional sfixed32 offset = 5; optional bool ok = 6; }
  optional double ratio = 7;
  repeated uint32 ids = 8;
}
)";

std::string EventText(std::mt19937& random) {
  // Levels -5..5 include negatives, which varints sign-extend.
  std::string text = "level: " + std::to_string(Uniform(random, -5, 5)) + "\n";
  for (int n = Uniform(random, 0, 3); n > 0; --n) {
    text += "counters { key: \"k" + std::to_string(Uniform(random, 0, 99)) + "\" value: " +
            std::to_string(Uniform64(random, -100, 5000000000)) + " }\n";
  }
  for (int n = Uniform(random, 0, 3); n > 0; --n) {
    // Offsets -1000..-1 are small negatives in a fixed 32-bit field.
    text += "Span { start: " + std::to_string(Uniform64(random, 0, 4000000000)) +
            " offset: " + std::to_string(Uniform(random, -1000, -1)) + " ok: " + (Uniform(random, 0, 1) ? "true" : "false") + " }\n";
  }
  text += "ratio: " + std::to_string(Uniform(random, 1, 9999) / 1000.0) + "\n";
  for (int n = Uniform(random, 0, 4); n > 0; --n) text += "ids: " + std::to_string(Uniform(random, 0, 1 << 30)) + "\n";
  return text;
}

// Field `path` (numbers from the root down) of the file's root type.
const FieldDescriptor* FindField(const google::protobuf::FileDescriptor& file, std::vector<int> path) {
  // Starts at the file's first message type, which the test takes as the root.
  const google::protobuf::Descriptor* type = file.message_type(0);
  const FieldDescriptor* field = nullptr;
  for (const int number : path) {
    if (type == nullptr) return nullptr;
    field = type->FindFieldByNumber(number);
    if (field == nullptr) return nullptr;
    // A scalar field has no message type, so a path going past it returns nullptr at the next
    // step; e.g. {1, 4, 3} walks items, then author, then verified.
    type = field->message_type();
  }
  return field;
}

TEST(ProtoInferenceTest, ProtocAcceptsDecodesAndRewritesSamplesOfAppSchemas) {
  SchemaFolder folder;
  const std::vector<std::string> feed = Encode(folder, kFeedProto, "app.Feed", 30, FeedText);
  // The root is named Feed in package guess, so protoc is asked for guess.Feed.
  const std::string inferred = InferText(feed, {.type_name = "Feed", .package = "guess"});
  ExpectProtocAgrees(folder, inferred, "guess.Feed", feed);

  // The evidence gives the declarations back.
  google::protobuf::DescriptorPool pool;
  ProtoInference inference;
  for (const std::string& sample : feed) {
    // Samples are added again to a fresh inference so the descriptor can be built and its fields
    // inspected.
    inference.AddSample(std::span(reinterpret_cast<const std::uint8_t*>(sample.data()), sample.size()));
  }
  // Describe with default options; BuildFile returns nullptr when the pool rejects the file.
  const google::protobuf::FileDescriptor* file = pool.BuildFile(inference.Describe({}));
  ASSERT_NE(file, nullptr);
  const struct {
    std::vector<int> path;
    FieldDescriptor::Type type;
    bool repeated;
  } declared[] = {
      {{1}, FieldDescriptor::TYPE_MESSAGE, true},      {{1, 1}, FieldDescriptor::TYPE_INT64, false},
      {{1, 2}, FieldDescriptor::TYPE_STRING, false},   {{1, 3}, FieldDescriptor::TYPE_ENUM, false},
      {{1, 4, 3}, FieldDescriptor::TYPE_BOOL, false},  {{1, 5}, FieldDescriptor::TYPE_SINT32, true},
      {{1, 6}, FieldDescriptor::TYPE_FLOAT, true},     {{1, 7}, FieldDescriptor::TYPE_FIXED64, true},
      {{1, 8}, FieldDescriptor::TYPE_DOUBLE, false},   {{1, 9}, FieldDescriptor::TYPE_FIXED32, false},
      {{1, 10}, FieldDescriptor::TYPE_STRING, true},   {{2}, FieldDescriptor::TYPE_STRING, false},
      {{3}, FieldDescriptor::TYPE_INT32, false},       {{4}, FieldDescriptor::TYPE_BYTES, false},
  };
  for (const auto& d : declared) {
    const FieldDescriptor* field = FindField(*file, d.path);
    ASSERT_NE(field, nullptr) << ::testing::PrintToString(d.path);
    EXPECT_EQ(field->type_name(), FieldDescriptor::TypeName(d.type)) << ::testing::PrintToString(d.path);
    EXPECT_EQ(field->is_repeated(), d.repeated) << ::testing::PrintToString(d.path);
  }

  const std::vector<std::string> events = Encode(folder, kEventProto, "Event", 30, EventText);
  // With default options the root type is Message.
  ExpectProtocAgrees(folder, InferText(events), "Message", events);
}

TEST(ProtoInferenceTest, ProtocAgreesOnTheDescriptorsOfTheInstalledProtoFiles) {
  SchemaFolder folder;
  std::vector<std::string> samples;
  for (const char* name : {"any", "api", "descriptor", "duration", "struct", "timestamp", "type", "wrappers"}) {
    const std::string out = folder.Path(std::string(name) + ".pb");
    // Each well-known file is compiled with source info into a descriptor set, whose bytes become
    // one sample; these are deep nested messages.
    ASSERT_EQ(RunCommand("protoc -I /usr/include --include_source_info -o " + Quote(out) + " google/protobuf/" +
                         name + ".proto")
                  .status,
              0);
    samples.push_back(testing::ReadFileBytes(out));
  }
  ExpectProtocAgrees(folder, InferText(samples), "Message", samples);
}

TEST(ProtoInferenceTest, ProtocDecodesRandomMessagesOfEveryWireType) {
  SchemaFolder folder;
  // The generator is seeded with 7 so the 20 messages repeat on every run.
  testing::MessageGenerator generator(7);
  std::vector<std::string> samples;
  for (int i = 0; i < 20; ++i) {
    const Bytes message = generator.Message(0);
    samples.emplace_back(message.begin(), message.end());
  }
  // Not in number order, and fields seen with two wire types keep some
  // occurrences unknown: protoc reads each sample.
  ExpectProtocAgrees(folder, InferText(samples), "Message", samples, Promise::kDecodes);
}

std::string Sample(const std::string& spaced) {
  // Turns spaced hex into a byte string for AddSample.
  const Bytes bytes = FromSpaced(spaced);
  return std::string(bytes.begin(), bytes.end());
}

TEST(ProtoInferenceTest, EachPieceOfEvidenceDecidesTheDeclaration) {
  // A field 1 of 44 (0x2C) bytes holding a field 1 of 42 (0x2A) bytes of 'a': 2 bytes of tag and
  // length plus 42 = 44.
  const std::string printable_message = "0A 2C 0A 2A " + testing::Spaced(Bytes(42, 'a'));
  const struct Case {
    const char* evidence;
    std::vector<std::string> samples;  // spaced hex; field 1 is the one examined
    FieldDescriptor::Type type;
    bool repeated;
    bool packed;
  } cases[] = {
      {"0 and 1 only", {"08 00", "08 01", "08 01"}, FieldDescriptor::TYPE_BOOL, false, false},
      {"0, 1 and 2", {"08 00", "08 01", "08 02"}, FieldDescriptor::TYPE_INT32, false, false},
      {"few small values, often", {"08 00 08 02 08 03 08 00 08 02 08 03 08 00 08 02 08 03 08 00 08 02 08 03"},
       FieldDescriptor::TYPE_ENUM, true, false},
      {"a sign-extended negative", {"08 FF FF FF FF FF FF FF FF FF 01", "08 05"}, FieldDescriptor::TYPE_INT32, false, false},
      {"a negative below int32", {"08 80 80 80 80 F0 FF FF FF FF 01"}, FieldDescriptor::TYPE_INT64, false, false},
      {"above int32", {"08 80 80 80 80 08"}, FieldDescriptor::TYPE_UINT32, false, false},
      {"above uint32", {"08 80 80 80 80 10"}, FieldDescriptor::TYPE_INT64, false, false},
      // -1 2 -3 0 5 -8 1 300 -250 4 -2 7 as zigzag numbers
      {"zigzag around zero", {"0A 0E 01 04 05 00 0A 0F 02 D8 04 F3 03 08 03 0E"}, FieldDescriptor::TYPE_SINT32, true, true},
      // 1000 1001 ... 1011: far from zero read as zigzag numbers
      {"counters far from zero", {"0A 18 E8 07 E9 07 EA 07 EB 07 EC 07 ED 07 EE 07 EF 07 F0 07 F1 07 F2 07 F3 07"},
       FieldDescriptor::TYPE_INT32, true, true},
      {"small counts", {"0A 06 01 02 03 04 05 06", "0A 03 01 03 05"}, FieldDescriptor::TYPE_INT32, true, true},
      // protoc would write two lists of one message back as one
      {"numbers in two payloads of one message", {"0A 02 01 02 0A 01 03"}, FieldDescriptor::TYPE_BYTES, true, false},
      {"a non-minimal varint", {"0A 03 81 00 05"}, FieldDescriptor::TYPE_BYTES, false, false},
      {"one length, digests", {"0A 08 01 02 03 04 05 06 07 08", "0A 08 11 12 13 14 15 16 17 18"},
       FieldDescriptor::TYPE_BYTES, false, false},
      {"floats", {"0D 00 00 C0 3F", "0D 00 00 10 C0"}, FieldDescriptor::TYPE_FLOAT, false, false},
      {"a NaN", {"0D 00 00 C0 3F", "0D 01 00 C0 7F"}, FieldDescriptor::TYPE_FIXED32, false, false},
      {"seconds since 1970", {"0D 00 F1 53 65"}, FieldDescriptor::TYPE_FIXED32, false, false},
      {"small negatives", {"0D FF FF FF FF", "0D 05 00 00 00"}, FieldDescriptor::TYPE_SFIXED32, false, false},
      {"doubles", {"09 1F 85 EB 51 B8 1E 09 40"}, FieldDescriptor::TYPE_DOUBLE, false, false},
      {"milliseconds since 1970", {"09 00 68 E5 CF 8B 01 00 00"}, FieldDescriptor::TYPE_FIXED64, false, false},
      {"packed floats", {"0A 08 00 00 C0 3F 00 00 10 C0"}, FieldDescriptor::TYPE_FLOAT, true, true},
      {"packed round doubles", {"0A 10 00 00 00 00 00 00 F8 3F 00 00 00 00 00 00 59 40"}, FieldDescriptor::TYPE_DOUBLE, true, true},
      {"text", {"0A 06 E4 BB 8A E5 A4 A9", "0A 02 68 69"}, FieldDescriptor::TYPE_STRING, false, false},
      {"text in one sample, binary in another", {"0A 02 68 69", "0A 02 FF FE"}, FieldDescriptor::TYPE_BYTES, false, false},
      {"text that parses as a message", {"0A 02 20 31"}, FieldDescriptor::TYPE_STRING, false, false},
      {"a printable message holding text", {printable_message}, FieldDescriptor::TYPE_MESSAGE, false, false},
      {"a message in every sample", {"0A 02 08 01", "0A 03 12 01 41"}, FieldDescriptor::TYPE_MESSAGE, false, false},
      {"a message in one sample only", {"0A 02 08 01", "0A 01 FF"}, FieldDescriptor::TYPE_BYTES, false, false},
      {"messages that disagree", {"0A 02 08 01", "0A 05 0D 00 00 80 BF"}, FieldDescriptor::TYPE_BYTES, false, false},
      {"twice in one message", {"08 05 08 07", "08 09"}, FieldDescriptor::TYPE_INT32, true, false},
      {"a group", {"0B 08 01 0C", "0B 0C"}, FieldDescriptor::TYPE_GROUP, false, false},
      {"two wire types", {"08 05", "08 07", "0D 00 00 80 3F"}, FieldDescriptor::TYPE_INT32, false, false},
      // protoc reads a length-delimited occurrence of a repeated number as a packed list
      {"repeated numbers, and a list", {"08 01 08 02", "0A 02 03 04"}, FieldDescriptor::TYPE_INT32, true, false},
      {"repeated numbers, and no list", {"08 01 08 02", "0A 01 FF"}, FieldDescriptor::TYPE_BYTES, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.evidence);
    std::vector<std::string> samples;
    for (const std::string& spaced : c.samples) samples.push_back(Sample(spaced));
    // InferText checks that each sample is accepted and the file prints; its text is shown when a
    // check fails.
    const std::string text = InferText(samples);
    ProtoInference inference;
    for (const std::string& sample : samples) {
      inference.AddSample(std::span(reinterpret_cast<const std::uint8_t*>(sample.data()), sample.size()));
    }
    google::protobuf::DescriptorPool pool;
    // The case samples are built into a pool and field 1 of the root checked for type, repetition
    // and packing.
    const google::protobuf::FileDescriptor* file = pool.BuildFile(inference.Describe({}));
    ASSERT_NE(file, nullptr);
    const FieldDescriptor* field = FindField(*file, {1});
    ASSERT_NE(field, nullptr) << text;
    EXPECT_EQ(field->type(), c.type) << text;
    EXPECT_EQ(field->is_repeated(), c.repeated) << text;
    EXPECT_EQ(field->is_packed(), c.packed) << text;
  }
  // The other wire type is named in the field's comment.
  EXPECT_NE(InferText({Sample("08 05"), Sample("08 07"), Sample("0D 00 00 80 3F")})
                .find("// Also seen as 32-bit (wire type 5), 1 of 3 times.\n  optional int32 field_1 = 1;"),
            std::string::npos);
}

TEST(ProtoInferenceTest, RootNameAndPackageAreTheCallersAndBadSamplesAreRefused) {
  ProtoInference inference;
  // Tag 0x0F is field 1 with wire type 7, which the wire format does not define.
  const Bytes not_message = FromSpaced("0F 01");  // wire type 7
  const std::optional<NotMessage> why = inference.AddSample(not_message);
  ASSERT_TRUE(why.has_value());
  EXPECT_EQ(NotMessageReasonText(*why), "wire type 7");
  // A refused sample is not counted.
  EXPECT_EQ(inference.SampleCount(), 0);
  // Zero samples still print a file with the caller's root name and package and an empty message.
  EXPECT_EQ(InferText({}, {.type_name = "Feed", .package = "acme.v1"}),
            "// Inferred from 0 sample messages.\nsyntax = \"proto2\";\n\npackage acme.v1;\n\nmessage Feed {\n}\n\n");
  // Identifiers are refused when empty, starting with a digit, or holding a hyphen or a dot.
  for (const char* name : {"", "1a", "a-b", "a.b"}) EXPECT_FALSE(IsProtoIdentifier(name)) << name;
  // Package names are refused when empty, starting or ending with a dot, holding an empty part, or
  // with a part starting with a digit; dotted parts of letters, digits and underscores pass.
  for (const char* name : {"", "a.", ".a", "a..b", "a.1b"}) EXPECT_FALSE(IsProtoPackageName(name)) << name;
  EXPECT_TRUE(IsProtoPackageName("acme.feed_2.v1"));
}

}  // namespace
}  // namespace wirekit
