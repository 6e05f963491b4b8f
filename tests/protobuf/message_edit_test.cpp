// ReplaceInMessage: a field's bytes replaced or deleted, every enclosing
// length rewritten; protoc --decode_raw reads every result.
#include "protobuf/message_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/protoc_run.h"
#include "tests/support/spaced_hex.h"

namespace wirekit {
namespace {

using testing::DecodeRaw;
using testing::FromSpaced;
using testing::Spaced;

// A length varint of `value` written in `size` bytes (at least the fewest),
// built here without the code under test.
Bytes LengthOf(std::uint64_t value, int size) {
  Bytes out;
  for (int i = 0; i < size; ++i) {
    out.push_back(static_cast<std::uint8_t>((value & 0x7F) | (i + 1 < size ? 0x80 : 0)));
    value >>= 7;
  }
  return out;
}

// Field 1 { field 2 { field 3: STRING, field 15: pad2 }, field 15: pad1 }:
// each length written in the given number of bytes. Also says where the
// three length varints and the string stand.
struct Nested {
  Bytes bytes;
  std::vector<ByteRange> lengths;  // outermost first
  ByteRange string;
};

Nested Build(std::size_t string_size, const int sizes[3], std::size_t pad2, std::size_t pad1) {
  const Bytes string(string_size, 'g');  // wire type 7: protoc keeps it a string
  const auto pad = [](std::size_t n) {
    Bytes field = {0x7A};  // 15: LEN
    const Bytes length = LengthOf(n, 1 + (n >= 128) + (n >= 16384) + (n >= 2097152));
    field.insert(field.end(), length.begin(), length.end());
    field.insert(field.end(), n, 'o');
    return field;
  };
  const Bytes pad2_field = pad(pad2);
  const Bytes pad1_field = pad(pad1);
  const std::size_t payload3 = string_size;
  const std::size_t payload2 = 1 + sizes[2] + payload3 + pad2_field.size();
  const std::size_t payload1 = 1 + sizes[1] + payload2 + pad1_field.size();
  Nested n;
  const auto open = [&n](std::uint8_t tag, std::size_t payload, int size) {
    n.bytes.push_back(tag);
    const auto begin = static_cast<std::int32_t>(n.bytes.size());
    const Bytes length = LengthOf(payload, size);
    n.bytes.insert(n.bytes.end(), length.begin(), length.end());
    n.lengths.push_back({begin, static_cast<std::int32_t>(n.bytes.size())});
  };
  open(0x0A, payload1, sizes[0]);
  open(0x12, payload2, sizes[1]);
  open(0x1A, payload3, sizes[2]);
  n.string = {static_cast<std::int32_t>(n.bytes.size()), static_cast<std::int32_t>(n.bytes.size() + string_size)};
  n.bytes.insert(n.bytes.end(), string.begin(), string.end());
  n.bytes.insert(n.bytes.end(), pad2_field.begin(), pad2_field.end());
  n.bytes.insert(n.bytes.end(), pad1_field.begin(), pad1_field.end());
  return n;
}

// A string three levels deep grows; the lengths' sizes before and after
// (outermost first) say which lengths grow a byte and which keep their extra
// bytes. The pads put the enclosing payloads right at a varint's limit.
TEST(ReplaceInMessage, AStringThreeLevelsDeepGrowsEveryEnclosingLength) {
  struct Case {
    const char* what;
    std::size_t from, to, pad2, pad1;
    int before[3], after[3];
  } cases[] = {
      // 127 -> 128; the middle payload 16383 -> 16385, the outer 2097151 -> 2097154.
      {"127 to 128, every length a byte longer", 127, 128, 16383 - 129 - 3, 2097151 - 16386 - 4, {3, 2, 1}, {4, 3, 2}},
      // 16383 -> 16384; the outer length written with an extra byte that
      // its new value still fits in, the middle one crossing 2^21.
      {"16383 to 16384, extra bytes kept", 16383, 16384, 2097151 - 16386 - 4, 10, {5, 3, 2}, {5, 4, 3}},
      // Grown a lot: an outer length written in two bytes for a small value
      // no longer fits in them and takes the fewest bytes.
      {"3 to 20000, extra bytes outgrown", 3, 20000, 0, 0, {2, 2, 1}, {3, 3, 3}},
      // Shrunk: the fewest bytes again, but a length with extra bytes keeps its size.
      {"200 to 1, lengths shrink", 200, 1, 0, 0, {3, 2, 2}, {3, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Nested before = Build(c.from, c.before, c.pad2, c.pad1);
    const Nested expected = Build(c.to, c.after, c.pad2, c.pad1);
    const Bytes string(c.to, 'g');
    const std::optional<Bytes> after = ReplaceInMessage(before.bytes, before.string, before.lengths, string);
    ASSERT_TRUE(after.has_value());
    ASSERT_EQ(after->size(), expected.bytes.size());
    EXPECT_TRUE(*after == expected.bytes) << Spaced(Bytes(after->begin(), after->begin() + 16));

    const testing::ProtocRun run = DecodeRaw(*after);
    ASSERT_EQ(run.status, 0) << run.output.substr(0, 200);
    EXPECT_NE(run.output.find("1 {\n  2 {\n    3: \"" + std::string(c.to, 'g') + "\"\n"), std::string::npos);
  }
}

// Deletion, a group emptied and a packed list's element, in small messages.
TEST(ReplaceInMessage, DeletesEmptiesGroupsAndChangesPackedElements) {
  struct Case {
    const char* what;
    const char* message;
    ByteRange range;
    std::vector<ByteRange> lengths;
    const char* replacement;
    const char* expected;
    const char* protoc;  // what protoc --decode_raw prints of it
  } cases[] = {
      {"a field deleted", "08 96 01 12 06 1A 02 61 62 18 07", {5, 9}, {{4, 5}}, "", "08 96 01 12 02 18 07",
       "1: 150\n2 {\n  3: 7\n}\n"},
      {"a top-level field deleted", "08 96 01 18 07", {0, 3}, {}, "", "18 07", "3: 7\n"},
      // 1 { 2 { 1: 1 2: 2 } } with group 2: the group has no length, field 1's does.
      {"a group emptied", "0A 08 13 08 01 10 02 14 20 05", {3, 7}, {{1, 2}}, "", "0A 04 13 14 20 05",
       "1 {\n  2 {\n  }\n  4: 5\n}\n"},
      {"a field deleted from a group", "0A 08 13 08 01 10 02 14 20 05", {5, 7}, {{1, 2}}, "",
       "0A 06 13 08 01 14 20 05", "1 {\n  2 {\n    1: 1\n  }\n  4: 5\n}\n"},
      // 1 { 4: [1, 150] packed }: the element 01 becomes 300 (AC 02).
      {"a packed element changed", "0A 05 22 03 01 96 01", {4, 5}, {{1, 2}, {3, 4}}, "AC 02",
       "0A 06 22 04 AC 02 96 01", "1 {\n  4: \"\\254\\002\\226\\001\"\n}\n"},
      {"an over-long length kept", "0A 83 00 08 96 01", {4, 6}, {{1, 3}}, "01", "0A 82 00 08 01", "1 {\n  1: 1\n}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Bytes> after =
        ReplaceInMessage(FromSpaced(c.message), c.range, c.lengths, FromSpaced(c.replacement));
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(Spaced(*after), c.expected);
    const testing::ProtocRun run = DecodeRaw(*after);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, c.protoc);
  }
}

TEST(ReplaceInMessage, RangesThatDoNotFitTogetherGiveNothing) {
  struct Case {
    const char* what;
    const char* message;
    ByteRange range;
    std::vector<ByteRange> lengths;
    bool fits;
  } cases[] = {
      {"control: fits", "0A 05 12 03 61 62 63", {4, 7}, {{1, 2}, {3, 4}}, true},
      {"range past the end", "0A 05 12 03 61 62 63", {4, 8}, {{1, 2}}, false},
      {"range backwards", "0A 05 12 03 61 62 63", {5, 4}, {}, false},
      {"length after the range", "0A 05 12 03 61 62 63", {2, 4}, {{3, 4}}, false},
      {"payload ends before the range", "0A 02 08 01 12 01 61", {6, 7}, {{1, 2}}, false},
      {"length beyond the message", "0A 09 12 03 61 62 63", {4, 7}, {{1, 2}}, false},
      {"not a varint", "0A 05 12 03 61 62 63", {4, 7}, {{0, 2}}, false},
      {"lengths overlap", "0A 05 12 03 61 62 63", {4, 7}, {{1, 4}, {3, 4}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReplaceInMessage(FromSpaced(c.message), c.range, c.lengths, FromSpaced("78")).has_value(), c.fits);
  }
}

}  // namespace
}  // namespace wirekit
