// Decoding every wire type: fixed-width fields and groups under the wire
// format's own rules, text kept as text, and why a message is not one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/memory_window.h"
#include "app/startup.h"
#include "codegen/builder_code.h"
#include "protobuf/protobuf_decoder.h"
#include "protobuf/tree_presentation.h"
#include "tests/support/nested_message.h"
#include "tests/support/spaced_hex.h"
#include "tests/support/tree_item_texts.h"

namespace wirekit {
namespace {

using testing::FromSpaced;

constexpr DecodeOptions kFull{.full = true};

class FullDecoding : public ::testing::Test {
 protected:
  void SetUp() override { StartUp(); }
  void TearDown() override { wirekit::TearDown(); }

  // The tree view's items as indented texts, two spaces per level.
  std::vector<std::string> Lines(const Bytes& message, DecodeOptions options) {
    ProtobufDecoder decoder;
    decoder.Parse(message, options);
    MemoryWindow window;
    ShowInTree(decoder, window);
    return testing::IndentedTreeLines(window);
  }
};

TEST_F(FullDecoding, ShowsFixedWidthFieldsLittleEndianAndGroups) {
  struct Case {
    const char* input;
    std::vector<std::string> lines;
  } cases[] = {
      // The float 5.5 and the double 1.0, as their bits read little-endian.
      {"0D 00 00 B0 40", {"0D[1, fix-32-bits(5)]", "  00 00 B0 40{value: 1085276160}"}},
      {"09 00 00 00 00 00 00 F0 3F", {"09[1, fix-64-bits(1)]", "  00 00 00 00 00 00 F0 3F{value: 4607182418800017408}"}},
      {"15 FF FF FF FF", {"15[2, fix-32-bits(5)]", "  FF FF FF FF{value: -1}"}},
      {"19 FE FF FF FF FF FF FF FF", {"19[3, fix-64-bits(1)]", "  FE FF FF FF FF FF FF FF{value: -2}"}},
      // A group holds its fields directly; its end tag has no line.
      {"1B 08 01 0D 01 00 00 00 1C 20 02",
       {"1B [3, Start_group(3)]", "  08[1, Varint(0)]", "    01{value: 1}", "  0D[1, fix-32-bits(5)]",
        "    01 00 00 00{value: 1}", "20[4, Varint(0)]", "  02{value: 2}"}},
      {"0B 0C", {"0B [1, Start_group(3)]"}},  // an empty group
      // A group inside a group, then the message holding them ends together
      // with the outer one's end tag.
      {"0A 06 0B 13 08 05 14 0C",
       {"0A [1, Length_delimited(2)]", "  06 {length: 6}", "    0B [1, Start_group(3)]", "      13 [2, Start_group(3)]",
        "        08[1, Varint(0)]", "          05{value: 5}"}},
      // Printable text is read with the default rules: it stays a string.
      {"0A 14 43 41 52 44 49 4E 41 4C 49 54 59 5F 52 45 51 55 49 52 45 44",
       {"0A [1, Length_delimited(2)]", "  14 {length: 20}", "    43415244494E414C4954595F5245515549524544 {value: CARDINALITY_REQUIRED}"}},
      // A packed list is no message: field number 0.
      {"0A 05 05 00 02 00 01", {"0A [1, Length_delimited(2)]", "  05 {length: 5}", "    0500020001 {value: \x05}"}},
      {"F8 FF FF FF 0F 01", {"F8FFFFFF0F[536870911, Varint(0)]", "  01{value: 1}"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lines(FromSpaced(c.input), kFull), c.lines) << c.input;
  }
}

TEST_F(FullDecoding, IsOffByDefault) {
  for (const char* input : {"0D 00 00 B0 40", "09 00 00 00 00 00 00 F0 3F", "0B 0C"}) {
    EXPECT_EQ(Lines(FromSpaced(input), {}), std::vector<std::string>{}) << input;
  }
}

TEST(NotAMessage, RecordsTheFirstFailedCheckAndTheTagOffset) {
  struct Case {
    const char* input;
    bool full;
    const char* reason;
    std::int32_t offset;
  } cases[] = {
      {"08 01", true, nullptr, 0},  // a message: nothing recorded
      {"0D 00 00 80 3F", false, "wire type 5", 0},
      {"08 01 0B 0C", false, "wire type 3", 2},
      {"0E 00", true, "wire type 6", 0},
      {"08 01 0F", true, "wire type 7", 2},
      {"0A", false, "length beyond the end", 0},
      {"0A", true, "length beyond the end", 0},
      {"0A 05 08 01", true, "length beyond the end", 0},
      {"0A 80", true, "length beyond the end", 0},
      {"08", false, "varint beyond the end", 0},
      {"08 01 10 80", true, "varint beyond the end", 2},
      {"80 80", true, "varint beyond the end", 0},
      {"08 01 80 80 80 80 80 01 00", false, "tag longer than 5 bytes", 2},
      {"80 80 80 80 80 80 80 80 80 80 80 01 00", true, "tag longer than 5 bytes", 0},
      {"0D 00 00 80", true, "fixed field beyond the end", 0},
      {"08 01 09 00 00 00 00 00 00 00", true, "fixed field beyond the end", 2},
      {"08 01 0B 08 01", true, "group not closed", 2},
      {"0B 13 14", true, "group not closed", 0},
      {"08 01 0C", true, "end of group without its start", 2},
      {"0B 14", true, "end of group without its start", 1},
      {"05 00 02 00 01", true, "field number out of range", 0},
      {"80 80 80 80 10 00", true, "field number out of range", 0},  // 2^29
      {"08 80 80 80 80 80 80 80 80 80 80 01", true, "varint longer than 10 bytes", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ProtobufDecoder decoder;
    const NodeId root = decoder.Parse(FromSpaced(c.input), DecodeOptions{.full = c.full});
    const NotMessage* why = decoder.WhyNotMessage(kRootNode);
    if (c.reason == nullptr) {
      EXPECT_EQ(root, kRootNode);
      EXPECT_EQ(why, nullptr);
      continue;
    }
    EXPECT_EQ(root, kNoNode);
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(NotMessageReasonText(*why), c.reason);
    EXPECT_EQ(why->offset, c.offset);
  }
}

TEST(NotAMessage, IsKeptForEveryPayloadTriedAsAMessage) {
  // root.0A holds wire type 6 at byte 2 of the input; root.12 a group left
  // open at byte 6; root.1A is text, read with the default rules, whose
  // varint runs out of it at byte 11.
  const Bytes message = FromSpaced("0A 02 0E 00 12 03 0B 08 01 1A 01 68 08 01");
  ProtobufDecoder decoder;
  ASSERT_EQ(decoder.Parse(message, kFull), kRootNode);
  std::vector<std::string> seen;
  for (NodeId id = decoder.Node(kRootNode).first_child; id != kNoNode; id = decoder.Node(id).next_sibling) {
    const NotMessage* why = decoder.WhyNotMessage(id);
    if (why == nullptr) continue;
    EXPECT_EQ(why->node, id);
    seen.push_back(NotMessageReasonText(*why) + " at " + std::to_string(why->offset));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"wire type 6 at 2", "group not closed at 6", "varint beyond the end at 11"}));
  EXPECT_EQ(decoder.WhyNotMessage(kRootNode), nullptr);
}

TEST(NotAMessage, NestingDeeperThanTheLimit) {
  // Length-delimited: the payload past the limit is kept as bytes, and says
  // so at its first byte.
  const Bytes deep = testing::NestedMessage(ProtobufDecoder::kMaxMessageDepth + 1, FromSpaced("08 01"));
  for (const bool full : {false, true}) {
    ProtobufDecoder decoder;
    ASSERT_EQ(decoder.Parse(deep, DecodeOptions{.full = full}), kRootNode);
    NodeId innermost = kRootNode;
    while (decoder.Node(innermost).first_child != kNoNode) innermost = decoder.Node(innermost).first_child;
    ASSERT_EQ(decoder.Label(innermost), kLabelByteArray);
    const NotMessage* why = decoder.WhyNotMessage(innermost);
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(NotMessageReasonText(*why), "nesting deeper than 100");
    EXPECT_EQ(why->offset, decoder.Node(innermost).value.payload_offset);
  }
  // Groups have no length to fall back on: the message is not one. A
  // hundred thousand open groups must not deepen any stack.
  for (const int groups : {ProtobufDecoder::kMaxMessageDepth, ProtobufDecoder::kMaxMessageDepth + 1, 100000}) {
    Bytes message(static_cast<std::size_t>(groups), 0x0B);
    message.insert(message.end(), static_cast<std::size_t>(groups), 0x0C);
    ProtobufDecoder decoder;
    const NodeId root = decoder.Parse(message, kFull);
    if (groups <= ProtobufDecoder::kMaxMessageDepth) {
      EXPECT_EQ(root, kRootNode);
      continue;
    }
    ASSERT_EQ(root, kNoNode);
    EXPECT_EQ(NotMessageReasonText(*decoder.WhyNotMessage(kRootNode)), "nesting deeper than 100");
    EXPECT_EQ(decoder.WhyNotMessage(kRootNode)->offset, ProtobufDecoder::kMaxMessageDepth);
  }
}

TEST_F(FullDecoding, EveryPrefixOfAValidMessageDecodesWithoutHarm) {
  const Bytes message = FromSpaced(
      "08 96 01 0D 00 00 B0 40 1B 08 01 22 03 0B 0C 00 1C 2A 09 09 00 00 00 00 00 00 F0 3F 33 3B 3C 34 10 01");
  ProtobufDecoder whole;
  ASSERT_EQ(whole.Parse(message, kFull), kRootNode);
  for (std::size_t n = 0; n <= message.size(); ++n) {
    const Bytes prefix(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(n));
    ProtobufDecoder decoder;
    const NodeId root = decoder.Parse(prefix, kFull);
    EXPECT_EQ(root == kNoNode, decoder.WhyNotMessage(kRootNode) != nullptr) << n;
    MemoryWindow window;
    ShowInTree(decoder, window);
    GenerateBuilderCode(decoder);
  }
}

TEST(FullBuilderCode, WritesFixedWidthFieldsAndGroupPaths) {
  ProtobufDecoder decoder;
  ASSERT_EQ(decoder.Parse(FromSpaced("0D 00 00 B0 40 09 05 00 00 00 00 00 00 00 09 00 00 00 00 00 00 F0 3F "
                                     "1B 08 01 13 10 02 14 1C"),
                          kFull),
            kRootNode);
  const Text code = GenerateBuilderCode(decoder);
  const std::string open = "\xA1\xB0", close = "\xA1\xB1";  // “ ”
  const std::string lines = "pb.setInt (" + open + "0D" + close + ", 1085276160)\r\n" +
                            "pb.setLong (" + open + "09" + close + ", 5)\r\n" +
                            "pb.setLong_bys (" + open + "09-2" + close + ", {0,0,0,0,0,0,240,63})\r\n" +
                            "pb.setVarint (" + open + "1B.08" + close + ", 1)\r\n" +
                            "pb.setVarint (" + open + "1B.13.10" + close + ", 2)\r\n";
  ASSERT_GE(code.size(), lines.size());
  EXPECT_EQ(code.substr(code.size() - lines.size()), lines);
}

}  // namespace
}  // namespace wirekit
