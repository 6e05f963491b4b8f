// Byte ranges of the tree's items, as properties over generated messages: a
// header holds its children, siblings do not overlap, the top-level headers of
// a message tile it, and every byte finds the deepest item holding it.
#include "protobuf/item_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/memory_window.h"
#include "app/startup.h"
#include "protobuf/protobuf_commands.h"
#include "tests/support/spaced_hex.h"

namespace wirekit {
namespace {

void PutVarint(Bytes& out, std::uint64_t value) {
  for (; value >= 0x80; value >>= 7) out.push_back(static_cast<std::uint8_t>(value | 0x80));
  out.push_back(static_cast<std::uint8_t>(value));
}

// A random message of varints, byte strings and nested messages, at most
// `depth` levels deep. Byte strings are random, so some decode as messages
// and some do not.
Bytes RandomMessage(std::mt19937& random, int depth) {
  Bytes out;
  const int fields = std::uniform_int_distribution<int>(1, 6)(random);
  for (int f = 0; f < fields; ++f) {
    const std::uint64_t number = std::uniform_int_distribution<std::uint64_t>(1, 3000)(random);
    switch (std::uniform_int_distribution<int>(0, depth > 0 ? 2 : 1)(random)) {
      case 0: {
        PutVarint(out, number << 3);
        const int bits = std::uniform_int_distribution<int>(0, 64)(random);
        PutVarint(out, bits == 64 ? random() | (std::uint64_t{random()} << 32) : random() >> (32 - bits / 2));
        break;
      }
      case 1: {
        PutVarint(out, number << 3 | 2);
        Bytes payload(std::uniform_int_distribution<int>(0, 12)(random));
        for (auto& b : payload) b = static_cast<std::uint8_t>(random());
        PutVarint(out, payload.size());
        out.insert(out.end(), payload.begin(), payload.end());
        break;
      }
      default: {
        PutVarint(out, number << 3 | 2);
        const Bytes inner = RandomMessage(random, depth - 1);
        PutVarint(out, inner.size());
        out.insert(out.end(), inner.begin(), inner.end());
      }
    }
  }
  return out;
}

class ItemBytesProperties : public ::testing::Test {
 protected:
  void SetUp() override { StartUp(); }
  void TearDown() override { wirekit::TearDown(); }
  MemoryWindow window_;
};

TEST_F(ItemBytesProperties, RangesNestTileAndFindTheirItems) {
  std::mt19937 random(20261212);  // fixed: a failure names its message
  for (int round = 0; round < 300; ++round) {
    const Bytes message = RandomMessage(random, 3);
    SCOPED_TRACE("message " + testing::Spaced(message));
    DeserialiseBytes(window_, message, nullptr);
    const TreeBytes& record = window_.tree_bytes();
    const int count = window_.TreeItemCount();
    ASSERT_GT(count, 0);
    ASSERT_EQ(record.ItemCount(), count);
    EXPECT_EQ(record.message, message);

    std::int32_t tiled = 0;
    std::int32_t last_start = 0;
    for (int i = 0; i < count; ++i) {
      const ByteRange range = record.ItemRange(i);
      ASSERT_LE(range.begin, range.end) << "item " << i;
      ASSERT_LE(range.end, static_cast<std::int32_t>(message.size())) << "item " << i;
      // What DeepestItemAt relies on.
      EXPECT_GE(range.begin, last_start) << "item " << i;
      last_start = range.begin;

      const int parent = window_.TreeParent(i);
      if (parent == -1) {
        EXPECT_EQ(range.begin, tiled) << "top-level item " << i;
        tiled = range.end;
      } else if (window_.TreeItemValue(parent) == kItemHeader) {
        const ByteRange outer = record.ItemRange(parent);
        EXPECT_TRUE(outer.begin <= range.begin && range.end <= outer.end) << "item " << i << " in header " << parent;
      }
    }
    EXPECT_EQ(tiled, static_cast<std::int32_t>(message.size()));

    // Siblings, in order, end before the next begins.
    for (int i = 0; i < count; ++i) {
      int previous_end = -1;
      for (int c = i + 1; c < count && window_.TreeDepth(c) > window_.TreeDepth(i); ++c) {
        if (window_.TreeParent(c) != i) continue;
        EXPECT_GE(record.ItemRange(c).begin, previous_end) << "child " << c << " of " << i;
        previous_end = record.ItemRange(c).end;
      }
    }

    // Every byte: an item that holds it, none of whose children does.
    for (std::int64_t offset = 0; offset < static_cast<std::int64_t>(message.size()); ++offset) {
      const int item = record.DeepestItemAt(offset);
      ASSERT_NE(item, -1) << "byte " << offset;
      EXPECT_TRUE(record.ItemRange(item).Holds(offset)) << "byte " << offset;
      for (int c = item + 1; c < count && window_.TreeDepth(c) > window_.TreeDepth(item); ++c) {
        EXPECT_FALSE(window_.TreeParent(c) == item && record.ItemRange(c).Holds(offset)) << "byte " << offset;
      }
    }
    EXPECT_EQ(record.DeepestItemAt(static_cast<std::int64_t>(message.size())), -1);
  }
}

// The parts of one field of each kind, and the value a value line reads.
TEST_F(ItemBytesProperties, FieldsSplitIntoTagLengthAndPayload) {
  // 08 96 01 | 12 00 | 1A 02 08 01 | A2 06 04 FF FF FF FF (field 100, not a message)
  const Bytes message = testing::FromSpaced("08 96 01 12 00 1A 02 08 01 A2 06 04 FF FF FF FF");
  DeserialiseBytes(window_, message, nullptr);
  const TreeBytes& record = window_.tree_bytes();
  struct Row {
    int item;
    FieldBytes field;
    ByteRange range;
  } rows[] = {
      {0, {0, 1, 1, 3}, {0, 3}},     {1, {0, 1, 1, 3}, {1, 3}},      // varint: header, value
      {2, {3, 4, 5, 5}, {3, 5}},     {3, {3, 4, 5, 5}, {4, 5}},      // empty byte array: header, length
      {4, {5, 6, 7, 9}, {5, 9}},     {5, {5, 6, 7, 9}, {6, 7}},      // message: header, length
      {6, {7, 8, 8, 9}, {7, 9}},     {7, {7, 8, 8, 9}, {8, 9}},      //   its varint
      {8, {9, 11, 12, 16}, {9, 16}}, {10, {9, 11, 12, 16}, {12, 16}},  // byte array: header, content
  };
  ASSERT_EQ(record.ItemCount(), 11);
  for (const Row& row : rows) {
    EXPECT_EQ(record.fields[row.item], row.field) << "item " << row.item;
    EXPECT_EQ(record.ItemRange(row.item), row.range) << "item " << row.item;
  }
  EXPECT_EQ(ItemReadings(record, 1, window_.TreeItemValue(1)).at(0).value, "150");
  EXPECT_EQ(ItemReadings(record, 10, window_.TreeItemValue(10)).at(0).as, "packed-float");
  EXPECT_TRUE(ItemReadings(record, 0, window_.TreeItemValue(0)).empty());
}

// Every wire type: a group's header runs to the end of its end tag; the
// fixed-width values read little-endian.
TEST_F(ItemBytesProperties, GroupsAndFixedWidthFieldsWithEveryWireType) {
  // 0B (08 01) 0C | 15 00 00 B0 40 | 19 00 00 00 00 00 00 F0 3F
  const Bytes message = testing::FromSpaced("0B 08 01 0C 15 00 00 B0 40 19 00 00 00 00 00 00 F0 3F");
  ProtobufDecoder decoder;
  ASSERT_NE(decoder.Parse(message, DecodeOptions{.full = true}), kNoNode);
  window_.Message()->Take(CurrentMessage::Source::kBytes, message);
  TreeBytes& record = window_.Message()->TreeToFill();
  ItemBytesRecorder recorder(decoder, record, nullptr);
  ShowInTree(decoder, window_, &recorder);
  ASSERT_EQ(record.ItemCount(), 7);
  EXPECT_EQ(record.ItemRange(0), (ByteRange{0, 4}));  // the group, end tag included
  EXPECT_EQ(record.ItemRange(1), (ByteRange{1, 3}));
  EXPECT_EQ(record.ItemRange(3), (ByteRange{4, 9}));
  EXPECT_EQ(record.ItemRange(4), (ByteRange{5, 9}));
  EXPECT_EQ(record.ItemRange(6), (ByteRange{10, 18}));
  EXPECT_EQ(record.DeepestItemAt(3), 0);  // the end tag belongs to the group
  EXPECT_EQ(ItemReadings(record, 4, window_.TreeItemValue(4)).at(1).value, "5.5");
  EXPECT_EQ(ItemReadings(record, 6, window_.TreeItemValue(6)).at(1).value, "1");
}

// A byte array that was tried as a message keeps the reason it is not one,
// at an offset in the whole input.
TEST_F(ItemBytesProperties, ByteArraysKeepWhyTheyAreNotMessages) {
  DeserialiseBytes(window_, testing::FromSpaced("08 01 12 02 0A 05"), nullptr);
  const TreeBytes& record = window_.tree_bytes();
  ASSERT_EQ(record.ItemCount(), 5);
  const TreeBytes::NotMessage* why = record.NotMessageOf(4);
  ASSERT_NE(why, nullptr);
  EXPECT_EQ(why->reason, "length beyond the end");
  EXPECT_EQ(why->offset, 4);
  EXPECT_EQ(record.NotMessageOf(1), nullptr);
}

}  // namespace
}  // namespace wirekit
