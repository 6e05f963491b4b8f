// protoc --decode_raw as the reference for what a message holds: messages of
// every wire type, and a real one (the descriptor set of the .proto files
// that come with libprotobuf-dev), decoded with every wire type by wirekit
// and by protoc, must give the same fields: numbers, nesting, varint values,
// fixed values and byte payloads.
//
// Two differences are by design and are the only ones allowed: a payload
// that is printable text stays a string here where protoc may read a message
// (or a group of fixed fields) in it; and a tag longer than 5 bytes or above
// 2^32 - 1, which protoc reads modulo 2^32, is refused here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "convert/varint.h"
#include "platform/encoding.h"
#include "protobuf/protobuf_decoder.h"
#include "tests/support/message_generator.h"
#include "tests/support/protoc_run.h"

namespace wirekit {
namespace {

using testing::MessageGenerator;

// One field as both sides describe it.
struct Field {
  enum Kind { kVarint, kFixed32, kFixed64, kBytes, kNested } kind = kVarint;
  std::uint64_t number = 0;
  std::uint64_t value = 0;   // varint and fixed values
  std::string bytes;         // kBytes
  std::vector<Field> fields; // kNested: a message or a group
  NodeId node = kNoNode;     // wirekit's side: the node
};

// --- protoc's side -----------------------------------------------------------

using testing::DecodeRaw;
using testing::ProtocRun;
using testing::RunCommand;
using testing::PeerFile;

// Reads protoc's text ("1: 150", "2: \"a\"", "3: 0x40b00000", "4 {" ... "}").
// Answers false on a line it does not know.
bool ParseProtocText(const std::string& text, std::vector<Field>& top) {
  std::vector<std::vector<Field>*> open = {&top};
  for (std::string_view line : testing::ProtocLines(text)) {
    if (line == "}") {
      if (open.size() < 2) return false;
      open.pop_back();
      continue;
    }
    Field field;
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0) return false;
    field.number = std::stoull(std::string(line.substr(0, digits)));
    const std::string_view rest = line.substr(digits);
    if (rest == " {") {
      field.kind = Field::kNested;
      open.back()->push_back(std::move(field));
      open.push_back(&open.back()->back().fields);
      continue;
    }
    if (!rest.starts_with(": ")) return false;
    const std::string_view value = rest.substr(2);
    if (value.starts_with("\"")) {
      field.kind = Field::kBytes;
      field.bytes = testing::ProtocUnescape(value.substr(1, value.size() - 2));
    } else if (value.starts_with("0x")) {
      field.kind = value.size() == 2 + 8 ? Field::kFixed32 : Field::kFixed64;
      field.value = std::stoull(std::string(value.substr(2)), nullptr, 16);
    } else {
      field.kind = Field::kVarint;
      field.value = std::stoull(std::string(value));
    }
    open.back()->push_back(std::move(field));
  }
  return open.size() == 1;
}

// --- wirekit's side ----------------------------------------------------------

std::vector<Field> FieldsOf(const ProtobufDecoder& decoder, NodeId parent) {
  std::vector<Field> fields;
  for (NodeId id = decoder.Node(parent).first_child; id != kNoNode; id = decoder.Node(id).next_sibling) {
    Field field;
    field.node = id;
    field.number = static_cast<std::uint64_t>(FieldNumber(decoder.Tag(id)));
    const auto payload = decoder.Payload(id);
    switch (decoder.Node(id).value.kind) {
      case NodeKind::kVarint:
        field.kind = Field::kVarint;
        field.value = static_cast<std::uint64_t>(VarintValue(payload.data(), payload.size()));
        break;
      case NodeKind::kFixed32:
      case NodeKind::kFixed64:
        field.kind = payload.size() == 4 ? Field::kFixed32 : Field::kFixed64;
        field.value = LittleEndianValue(payload);
        break;
      case NodeKind::kByteArray:
        field.kind = Field::kBytes;
        field.bytes.assign(payload.begin(), payload.end());
        break;
      case NodeKind::kObject:
      case NodeKind::kGroup:
        field.kind = Field::kNested;
        field.fields = FieldsOf(decoder, id);
        break;
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

// Printable text as the decoder keeps it: valid UTF-8 with no control
// character but tab, CR and LF.
bool IsPrintableText(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F) return false;
    if (b == 0xC2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) <= 0x9F) return false;
  }
  return IsValidUtf8(bytes);
}

// The tag the decoder refused where protoc reads it modulo 2^32.
bool RefusedLongTag(const ProtobufDecoder& decoder, NodeId node) {
  const NotMessage* why = decoder.WhyNotMessage(node);
  if (why == nullptr) return false;
  if (why->reason == NotMessageReason::kTagTooLong) return true;
  if (why->reason != NotMessageReason::kFieldNumberOutOfRange) return false;
  const Bytes tag_bytes(decoder.Payload(node).begin() + (why->offset - decoder.Node(node).value.payload_offset),
                        decoder.Payload(node).end());
  return static_cast<std::uint64_t>(VarintValue(tag_bytes.data(), std::min<std::size_t>(tag_bytes.size(), 5))) >
         0xFFFFFFFFull;
}

struct Comparison {
  std::string first_difference;  // empty: the same, up to the allowed differences
  int text_kept = 0;             // allowed: printable text that protoc read as a message
  int long_tags = 0;             // allowed: a tag protoc reads modulo 2^32
};

// Compares level by level with an explicit list of pending pairs.
Comparison Compare(const ProtobufDecoder& decoder, const std::vector<Field>& ours, const std::vector<Field>& theirs) {
  Comparison result;
  struct Pending {
    const std::vector<Field>* ours;
    const std::vector<Field>* theirs;
    std::string path;
  };
  std::vector<Pending> pending = {{&ours, &theirs, ""}};
  while (!pending.empty() && result.first_difference.empty()) {
    const Pending p = pending.back();
    pending.pop_back();
    if (p.ours->size() != p.theirs->size()) {
      result.first_difference = p.path + ": " + std::to_string(p.ours->size()) + " fields, protoc " +
                                std::to_string(p.theirs->size());
      break;
    }
    for (std::size_t i = 0; i < p.ours->size(); ++i) {
      const Field& a = (*p.ours)[i];
      const Field& b = (*p.theirs)[i];
      const std::string path = p.path + "/" + std::to_string(i) + ":" + std::to_string(b.number);
      if (a.number != b.number) {
        result.first_difference = path + ": field number " + std::to_string(a.number);
        break;
      }
      if (a.kind == Field::kBytes && b.kind == Field::kNested) {
        if (IsPrintableText(a.bytes)) {
          ++result.text_kept;
          continue;
        }
        if (RefusedLongTag(decoder, a.node)) {
          ++result.long_tags;
          continue;
        }
      }
      if (a.kind != b.kind || a.value != b.value || a.bytes != b.bytes) {
        result.first_difference = path + ": kind " + std::to_string(a.kind) + " value " + std::to_string(a.value) +
                                  ", protoc kind " + std::to_string(b.kind) + " value " + std::to_string(b.value);
        break;
      }
      if (a.kind == Field::kNested) pending.push_back({&a.fields, &b.fields, path});
    }
  }
  return result;
}

Comparison CompareWithProtoc(const Bytes& message) {
  const ProtocRun run = DecodeRaw(message);
  Comparison result;
  std::vector<Field> theirs;
  if (run.status != 0 || !ParseProtocText(run.output, theirs)) {
    result.first_difference = "protoc: " + run.output.substr(0, 200);
    return result;
  }
  ProtobufDecoder decoder;
  if (decoder.Parse(message, DecodeOptions{.full = true}) == kNoNode) {
    result.first_difference = "not a message: " + NotMessageReasonText(*decoder.WhyNotMessage(kRootNode));
    return result;
  }
  return Compare(decoder, FieldsOf(decoder, kRootNode), theirs);
}

class ProtocPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunCommand("protoc --version").status, 0) << "protoc is missing: scripts/setup.sh installs protobuf-compiler";
  }
};

TEST_F(ProtocPeer, MessagesOfEveryWireTypeHoldWhatProtocReads) {
  MessageGenerator generator(20261212);
  int text_kept = 0;
  for (int i = 0; i < 150; ++i) {
    const Bytes message = generator.Message(0);
    const Comparison comparison = CompareWithProtoc(message);
    ASSERT_EQ(comparison.first_difference, "") << "message " << i;
    EXPECT_EQ(comparison.long_tags, 0) << "message " << i;  // the generator writes no such tag
    text_kept += comparison.text_kept;
  }
  EXPECT_GT(text_kept, 0);  // CARDINALITY_REQUIRED and its like
}

TEST_F(ProtocPeer, TagsProtocReadsModulo2To32AreTheOnlyOtherDifference) {
  // A payload whose tag is six bytes long, and one whose 5-byte tag is
  // 2^32 + 8: protoc reads both as field 1, wirekit keeps them as bytes.
  for (const Bytes& payload : {Bytes{0x88, 0x80, 0x80, 0x80, 0x80, 0x00, 0x01}, Bytes{0x88, 0x80, 0x80, 0x80, 0x10, 0x01}}) {
    Bytes message = {0x0A, static_cast<std::uint8_t>(payload.size())};
    message.insert(message.end(), payload.begin(), payload.end());
    const Comparison comparison = CompareWithProtoc(message);
    EXPECT_EQ(comparison.first_difference, "");
    EXPECT_EQ(comparison.long_tags, 1);
  }
}

TEST_F(ProtocPeer, TheDescriptorSetOfTheInstalledProtoFiles) {
  PeerFile set;
  const ProtocRun made =
      RunCommand("cd /usr/include && protoc --descriptor_set_out=" + set.path() + " google/protobuf/*.proto 2>&1");
  ASSERT_EQ(made.status, 0) << made.output << "(scripts/setup.sh installs libprotobuf-dev)";
  std::ifstream file(set.path(), std::ios::binary);
  const Bytes message((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(message.size(), 10000u);
  const Comparison comparison = CompareWithProtoc(message);
  EXPECT_EQ(comparison.first_difference, "");
  EXPECT_GT(comparison.text_kept, 0);
}

}  // namespace
}  // namespace wirekit
