// A message decoded a stretch of top-level fields at a time must give, node
// for node (names and their occurrence numbers included), the tree a parse
// of the whole message gives; and the pass over
// the top level alone must decide "message or not, and why" exactly as that
// parse does. Checked on random messages of every wire type, and on the
// same messages with a byte changed or cut short (most of them still
// messages, many not), under both decodings.
#include "protobuf/message_pieces.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "protobuf/protobuf_decoder.h"
#include "tests/support/decoded_tree_text.h"
#include "tests/support/message_generator.h"

namespace wirekit {
namespace {

std::string Verdict(const ProtobufDecoder& decoder, NodeId root) {
  if (root != kNoNode) return "message";
  const NotMessage* why = decoder.WhyNotMessage(kRootNode);
  return why == nullptr ? "no reason" : NotMessageReasonText(*why) + " @" + std::to_string(why->offset);
}

// Many top-level fields: several generated messages one after another.
Bytes TopLevelRun(testing::MessageGenerator& generator) {
  Bytes message;
  for (int k = 0; k < 6; ++k) {
    const Bytes part = generator.Message(0);
    message.insert(message.end(), part.begin(), part.end());
  }
  return message;
}

TEST(MessagePieces, PiecesDecodeAsTheWholeMessageAndTheTopLevelPassJudgesAsItDoes) {
  testing::MessageGenerator generator(20261213);
  std::mt19937 random(20261213);  // fixed: a failure names its message
  int messages = 0;
  int not_messages = 0;
  for (int i = 0; i < 1000; ++i) {
    Bytes message = TopLevelRun(generator);
    if (i % 4 == 1) message[random() % message.size()] = static_cast<std::uint8_t>(random());
    // A varint that no longer ends where it did runs on into what follows.
    if (i % 8 == 5) message[random() % message.size()] |= 0x80;
    if (i % 4 == 2) message.resize(random() % message.size());
    if (i % 4 == 3) message.push_back(static_cast<std::uint8_t>(random()));
    for (const bool full : {false, true}) {
      const DecodeOptions options{.full = full};
      SCOPED_TRACE("message " + std::to_string(i) + (full ? ", every wire type" : ""));
      ProtobufDecoder whole;
      const NodeId root = whole.ParseInPlace(message, options);
      ProtobufDecoder top_level;
      ASSERT_EQ(Verdict(top_level, top_level.ParseTopLevelInPlace(message, options)), Verdict(whole, root));
      // Forgetting each field once it is heard of judges the same.
      std::vector<std::int32_t> starts;
      const NodeId heard = top_level.ParseTopLevelInPlace(message, options, [&](std::int32_t s) { starts.push_back(s); });
      ASSERT_EQ(Verdict(top_level, heard), Verdict(whole, root));
      if (root == kNoNode) {
        ++not_messages;
        continue;
      }
      ++messages;
      std::vector<std::int32_t> fields;
      for (NodeId f = whole.Node(kRootNode).first_child; f != kNoNode; f = whole.Node(f).next_sibling) {
        fields.push_back(whole.Node(f).value.tag_offset);
      }
      ASSERT_EQ(starts, fields);
      const std::string expected = testing::DecodedTreeText(whole);
      for (const std::size_t piece_bytes : {std::size_t{1}, std::size_t{29}, message.size()}) {
        const MessagePieces pieces = CutIntoPieces(message, options, piece_bytes);
        ASSERT_FALSE(pieces.not_message);
        ASSERT_EQ(pieces.bounds.front(), 0);
        ASSERT_EQ(pieces.bounds.back(), static_cast<std::int32_t>(message.size()));
        std::string joined;
        ProtobufDecoder decoder;  // reused from piece to piece, as the printing does
        for (std::size_t k = 0; k < pieces.count(); ++k) {
          ASSERT_EQ(ParsePiece(decoder, message, pieces, k, options), kRootNode);
          joined += testing::DecodedTreeText(decoder);
        }
        ASSERT_EQ(joined, expected) << "pieces of " << piece_bytes << " bytes";
      }
    }
  }
  // Both outcomes were tried often.
  EXPECT_GT(messages, 100);
  EXPECT_GT(not_messages, 100);
}

TEST(MessagePieces, CutsAtTopLevelFieldsOnly) {
  // 08 96 01 | 12 03 0A 01 41 | 1A 00: the nested field 0A is no place to cut.
  const Bytes message = {0x08, 0x96, 0x01, 0x12, 0x03, 0x0A, 0x01, 0x41, 0x1A, 0x00};
  EXPECT_EQ(CutIntoPieces(message, {}, 5).bounds, (std::vector<std::int32_t>{0, 8, 10}));
  EXPECT_EQ(CutIntoPieces(message, {}, 1).bounds, (std::vector<std::int32_t>{0, 3, 8, 10}));
  EXPECT_EQ(CutIntoPieces(message, {}, 100).bounds, (std::vector<std::int32_t>{0, 10}));
  // A group is one top-level field with everything up to its end tag.
  const Bytes group = {0x0B, 0x08, 0x01, 0x08, 0x02, 0x0C, 0x10, 0x03};
  EXPECT_EQ(CutIntoPieces(group, {.full = true}, 1).bounds, (std::vector<std::int32_t>{0, 6, 8}));
  // Not a message: why, and no pieces.
  const MessagePieces refused = CutIntoPieces(Bytes{0x08, 0x01, 0x0F}, {}, 1);
  ASSERT_TRUE(refused.not_message);
  EXPECT_EQ(NotMessageReasonText(*refused.not_message), "wire type 7");
  EXPECT_EQ(refused.not_message->offset, 2);
  EXPECT_EQ(refused.count(), 0u);
}

TEST(MessagePieces, APieceNamesItsFieldsAsTheWholeParseDoes) {
  // 08 01 | 10 02 | 08 03 | 08 04: a piece per field; the last two pieces'
  // fields are the second and third 08 of the message, not each the first
  // of its piece.
  const Bytes message = {0x08, 0x01, 0x10, 0x02, 0x08, 0x03, 0x08, 0x04};
  const MessagePieces pieces = CutIntoPieces(message, {}, 1);
  ASSERT_EQ(pieces.count(), 4u);
  std::vector<std::string> names;
  ProtobufDecoder decoder;
  for (std::size_t k = 0; k < pieces.count(); ++k) {
    ASSERT_EQ(ParsePiece(decoder, message, pieces, k, {}), kRootNode);
    names.push_back(decoder.UniqueName(decoder.Node(kRootNode).first_child));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"root.08", "root.10", "root.08-2", "root.08-3"}));
}

TEST(MessagePieces, AStretchEndsWhereItsFieldsDoNotWhereTheInputDoes) {
  // 0A 02 08 96 | 08 01: inside the first field, the varint 96 runs on into
  // the next field, so that payload is not a message. Read as a stretch of
  // its own, a varint cut short by the end of the input would be kept: the
  // stretch must still see the input going on.
  const Bytes message = {0x0A, 0x02, 0x08, 0x96, 0x08, 0x01};
  for (const bool full : {false, true}) {
    ProtobufDecoder whole;
    ASSERT_EQ(whole.ParseInPlace(message, {.full = full}), kRootNode);
    ProtobufDecoder piece;
    ASSERT_EQ(piece.ParseRangeInPlace(message, 0, 4, {.full = full}), kRootNode);
    const NodeId field = piece.Node(kRootNode).first_child;
    EXPECT_EQ(piece.Label(field), kLabelByteArray) << full;
    EXPECT_EQ(whole.Label(whole.Node(kRootNode).first_child), kLabelByteArray) << full;
  }
}

}  // namespace
}  // namespace wirekit
