#include "protobuf/protobuf_decoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "protobuf/text_append.h"
#include "tests/support/hex_bytes.h"

namespace wirekit {
namespace {

using testing::Hex;

// The tree as "name LABEL payload-hex" lines in depth-first order.
std::string Dump(const ProtobufDecoder& decoder) {
  std::string out;
  std::function<void(NodeId)> visit = [&](NodeId id) {
    if (id != kRootNode) {
      out += decoder.UniqueName(id) + " " + std::string(decoder.Label(id)) + " ";
      AppendHex(out, decoder.Payload(id));
      out += "\n";
    }
    for (NodeId child = decoder.Node(id).first_child; child != kNoNode; child = decoder.Node(child).next_sibling) {
      visit(child);
    }
  };
  if (decoder.root() != kNoNode) visit(decoder.root());
  return out;
}

// Wraps `inner` in `levels` messages of field 1, written outside in.
Bytes Nest(const Bytes& inner, int levels) {
  std::vector<std::size_t> lengths = {inner.size()};  // lengths[i]: content of the i-th level from inside
  auto varint_size = [](std::size_t n) { std::size_t k = 1; while (n >= 0x80) { n >>= 7; ++k; } return k; };
  for (int i = 1; i < levels; ++i) lengths.push_back(1 + varint_size(lengths.back()) + lengths.back());
  Bytes out;
  for (int i = levels - 1; i >= 0; --i) {
    out.push_back(0x0A);
    std::size_t n = lengths[i];
    do {
      out.push_back(static_cast<std::uint8_t>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0)));
      n >>= 7;
    } while (n != 0);
  }
  out.insert(out.end(), inner.begin(), inner.end());
  return out;
}

TEST(ProtobufDecoder, DecodesTheTreeAndNamesEveryField) {
  struct Case {
    const char* input;
    const char* tree;  // nullptr: not a message
  } cases[] = {
      {"08 96 01", "root.08 VARINT 9601\n"},
      {"0A 03 08 96 01", "root.0A OBJECT 089601\nroot.0A.08 VARINT 9601\n"},
      // 6C has wire type 4: the nested message turns back into bytes.
      {"12 05 68 65 6C 6C 6F", "root.12 BYTEARRAY 68656C6C6F\n"},
      {"08 96", "root.08 VARINT 96\n"},  // cut short by the end: kept
      {"0A 00 08 01", "root.0A BYTEARRAY \nroot.08 VARINT 01\n"},
      {"08 01 08 02", "root.08 VARINT 01\nroot.08-2 VARINT 02\n"},
      {"0A 02 08 01 0A 02 08 02",
       "root.0A OBJECT 0801\nroot.0A.08 VARINT 01\nroot.0A-2 OBJECT 0802\nroot.0A-2.08 VARINT 02\n"},
      // Two messages end at 6; decoding resumes in the root.
      {"0A 04 12 02 08 01 10 05",
       "root.0A OBJECT 12020801\nroot.0A.12 OBJECT 0801\nroot.0A.12.08 VARINT 01\nroot.10 VARINT 05\n"},
      // A varint running past its message's end, then a sibling.
      {"0A 01 88 10 01", "root.0A BYTEARRAY 88\nroot.10 VARINT 01\n"},
      // A non-canonical tag keeps its own bytes in the name.
      {"88 00 01 08 02", "root.8800 VARINT 01\nroot.08 VARINT 02\n"},
      {"", ""},
      {"0D 00 00 80 3F", nullptr},       // fixed 32-bit at the top
      {"08", nullptr},                   // varint missing
      {"0A 05 08 01", nullptr},          // length beyond the input
      {"80 80 80 80 80 01 08 01", nullptr},  // tag of 6 bytes
      {"0A", nullptr},
  };
  for (const auto& c : cases) {
    ProtobufDecoder decoder;
    const NodeId root = decoder.Parse(Hex(c.input));
    if (c.tree == nullptr) {
      EXPECT_EQ(root, kNoNode) << c.input;
      EXPECT_EQ(decoder.root(), kNoNode) << c.input;
    } else {
      ASSERT_EQ(root, kRootNode) << c.input;
      EXPECT_EQ(Dump(decoder), c.tree) << c.input;
    }
  }
}

TEST(ProtobufDecoder, NodeRecordsLocateTheirPayloads) {
  ProtobufDecoder decoder;
  ASSERT_EQ(decoder.Parse(Hex("0A 03 08 96 01")), kRootNode);
  const DecodedNode& message = decoder.Node(1);
  EXPECT_EQ(message.start(), 2);
  EXPECT_EQ(message.value.payload_length, 3);
  EXPECT_EQ(message.parent, kRootNode);
  EXPECT_EQ(FieldNumber(decoder.Tag(1)), 1);
  const DecodedNode& varint = decoder.Node(2);
  EXPECT_EQ(varint.start(), 0);
  EXPECT_EQ(varint.value.kind, NodeKind::kVarint);
  EXPECT_EQ(varint.first_child, kNoNode);
  EXPECT_EQ(message.first_child, 2);
  EXPECT_EQ(varint.next_sibling, kNoNode);
  EXPECT_EQ(decoder.Node(kRootNode).value.payload_length, 5);
}

TEST(ProtobufDecoder, PathLookupsFindEveryRegisteredField) {
  ProtobufDecoder decoder;
  // root.0A turns into bytes (wire type 5 inside); its field 08 stays registered.
  ASSERT_EQ(decoder.Parse(Hex("08 01 08 96 01 0A 03 08 07 0D 12 02 10 2A")), kRootNode);
  EXPECT_EQ(decoder.RegisteredNameCount(), 6);
  EXPECT_TRUE(decoder.HasPath("08"));
  EXPECT_TRUE(decoder.HasPath("08-1"));
  EXPECT_TRUE(decoder.HasPath("08-2"));
  EXPECT_FALSE(decoder.HasPath("08-3"));
  EXPECT_EQ(decoder.VarintAt("08-2"), 150);
  EXPECT_EQ(decoder.OccurrenceAt("08"), 2);
  EXPECT_EQ(decoder.OccurrenceAt("08-2"), 2);
  EXPECT_TRUE(decoder.HasPath("0A.08"));
  EXPECT_EQ(decoder.VarintAt("0A.08"), 7);
  EXPECT_EQ(decoder.PayloadAt("12.10"), Hex("2A"));
  EXPECT_EQ(decoder.PayloadAt("12"), Hex("10 2A"));
  EXPECT_EQ(decoder.PayloadAt("13"), Bytes());
  EXPECT_EQ(decoder.VarintAt("nothing"), 0);
  EXPECT_FALSE(decoder.HasPath(""));
}

TEST(ProtobufDecoder, EveryPrefixOfAValidMessageDecodesSafely) {
  const Bytes message = Hex(
      "08 96 01 12 0E 0A 05 68 65 6C 6C 6F 10 FF FF FF FF 0F 22 00 1A 06 E4 BD A0 E5 A5 BD"
      "2A 0B 0A 09 08 FF FF FF FF FF FF FF FF 7F 30 01");
  for (std::size_t n = 0; n <= message.size(); ++n) {
    ProtobufDecoder decoder;
    const NodeId root = decoder.Parse(std::span(message).first(n));
    // Read where it lies, from a buffer that ends with the prefix: the same
    // tree, and no read past the end.
    const Bytes prefix(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(n));
    ProtobufDecoder in_place;
    EXPECT_EQ(in_place.ParseInPlace(prefix), root) << n;
    EXPECT_EQ(Dump(in_place), Dump(decoder)) << n;
    if (root == kNoNode) continue;
    // Every node lies inside its parent and agrees with its kind.
    for (NodeId id = 1; id < decoder.NodeCount(); ++id) {
      const DecodedNode& node = decoder.Node(id);
      const DecodedNode& parent = decoder.Node(node.parent);
      const std::int64_t begin = node.parent == kRootNode ? 0 : parent.value.payload_offset;
      const std::int64_t end = begin + parent.value.payload_length;
      EXPECT_EQ(node.first_child != kNoNode, node.value.kind == NodeKind::kObject) << n;
      EXPECT_GE(node.value.payload_offset, begin) << n;
      EXPECT_LE(node.value.payload_offset + node.value.payload_length, end) << n;
    }
  }
}

TEST(ProtobufDecoder, NestingBeyondTheLimitStaysBytes) {
  const Bytes deepest = Hex("08 01");
  for (int levels : {ProtobufDecoder::kMaxMessageDepth, ProtobufDecoder::kMaxMessageDepth + 1}) {
    Bytes input = Nest(deepest, levels);
    input.insert(input.end(), {0x10, 0x05});  // a sibling after the nest
    ProtobufDecoder decoder;
    ASSERT_EQ(decoder.Parse(input), kRootNode);
    NodeId id = kRootNode;
    int depth = 0;
    while (decoder.Node(id).first_child != kNoNode && decoder.Label(decoder.Node(id).first_child) == "OBJECT") {
      id = decoder.Node(id).first_child;
      ++depth;
    }
    EXPECT_EQ(depth, ProtobufDecoder::kMaxMessageDepth);
    const NodeId below = decoder.Node(id).first_child;
    if (levels == ProtobufDecoder::kMaxMessageDepth) {
      EXPECT_EQ(decoder.Label(below), "VARINT");
    } else {
      EXPECT_EQ(decoder.Label(below), "BYTEARRAY");
      EXPECT_EQ(Bytes(decoder.Payload(below).begin(), decoder.Payload(below).end()), deepest);
    }
    EXPECT_EQ(decoder.VarintAt("10"), 5);
  }
}

TEST(ProtobufDecoder, HundredThousandLevelsDecodeWithinBoundedWork) {
  const Bytes input = Nest(Hex("08 01"), 100000);
  ProtobufDecoder decoder;
  ASSERT_EQ(decoder.Parse(input), kRootNode);
  EXPECT_EQ(decoder.NodeCount(), 1 + ProtobufDecoder::kMaxMessageDepth + 1);
}

}  // namespace
}  // namespace wirekit
