/*
 * Checks the varint helpers. VarintValue sums the seven-bit groups of the given bytes without
 * looking at continuation bits, and AppendVarint writes the shortest encoding after existing
 * bytes. DecodeVarint reads from the first byte until a byte without a continuation bit or the end
 * of input, and it reports the count of bytes consumed. The last test pins where the two decoders
 * part after the tenth byte.
 */
#include "convert/varint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/spaced_hex.h"

namespace wirekit {
namespace {

using testing::FromSpaced;

TEST(VarintValue, ExactLow64BitsOfTheGivenBytes) {
  struct Case { const char* bytes; std::int64_t value; };
  const Case cases[] = {
      {"", 0},
      {"00", 0},
      {"96 01", 150},
      {"FF", 127},                                               // continuation bit ignored
      {"80 01", 128},
      {"FF FF FF FF 0F", 4294967295},
      {"81 80 80 80 80 80 80 10", 9007199254740993},             // 2^53 + 1, no rounding
      {"FF FF FF FF FF FF FF FF 7F", 9223372036854775807},       // 2^63 - 1
      {"FF FF FF FF FF FF FF FF FF 01", -1},
      {"FE FF FF FF FF FF FF FF FF 01", -2},
      {"80 80 80 80 80 80 80 80 80 01", INT64_MIN},
      {"80 80 80 80 80 80 80 80 80 7F", INT64_MIN},              // bits past 63 dropped
      {"80 80 80 80 80 80 80 80 80 80 01", 0},                   // an eleventh byte adds nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Worked case: 96 01 gives 0x16 plus 1 shifted by 7, so 22 + 128 = 150. FF alone is 127
    // because its continuation bit is simply masked off.
    EXPECT_EQ(VarintValue(FromSpaced(c.bytes)), c.value);
  }
}

TEST(AppendVarint, WritesTheShortestEncoding) {
  struct Case { std::uint64_t value; const char* bytes; } cases[] = {
      {0, "00"}, {127, "7F"}, {128, "80 01"}, {300, "AC 02"},
      {~std::uint64_t{0}, "FF FF FF FF FF FF FF FF FF 01"}};
  for (const auto& c : cases) {
    Bytes out{0x55};
    AppendVarint(out, c.value);
    // The leading 0x55 checks that the encoding is appended after existing bytes, not written over
    // them.
    EXPECT_EQ(out, FromSpaced(std::string("55 ") + c.bytes)) << c.value;
  }
}

TEST(VarintValue, InvertsTheWireEncodingOfEverySignedValue) {
  auto encode = [](std::int64_t value) {
    Bytes out;
    AppendVarint(out, static_cast<std::uint64_t>(value));
    return out;
  };
  for (std::int64_t value : {std::int64_t{0}, std::int64_t{1}, std::int64_t{300}, std::int64_t{1} << 35,
                             (std::int64_t{1} << 53) + 1, INT64_MAX, std::int64_t{-1}, std::int64_t{-150},
                             INT64_MIN}) {
    // Negative values are cast to unsigned before encoding, so they take all ten bytes and must
    // come back through bit 63.
    EXPECT_EQ(VarintValue(encode(value)), value) << value;
  }
}

TEST(VarintValue, CountsOnlyTheGivenNumberOfBytes) {
  const Bytes bytes = FromSpaced("96 01 05");
  // With a length of 1 only 0x96 is read, giving its low seven bits, 0x16. A null pointer with
  // length 0 gives 0.
  EXPECT_EQ(VarintValue(bytes.data(), 1), 0x16);
  EXPECT_EQ(VarintValue(bytes.data(), 2), 150);
  EXPECT_EQ(VarintValue(nullptr, 0), 0);
}

TEST(DecodeVarint, StartsAtTheFirstByteAndReportsWhatItConsumed) {
  const Bytes bytes{0xAC, 0x02, 0x05};
  std::int32_t position = 2;
  // The incoming position is not used as a start offset; it is overwritten with the number of
  // bytes consumed, here 2 for AC 02.
  EXPECT_EQ(DecodeVarint(bytes, position), 300);
  EXPECT_EQ(position, 2);
  position = 1;
  EXPECT_EQ(DecodeVarint(Bytes{0x80, 0x80}, position), 0);
  // Input that ends while a continuation bit is still set stops at the end and reports every byte
  // as consumed.
  EXPECT_EQ(position, 2);
  position = 7;
  EXPECT_EQ(DecodeVarint(Bytes{}, position), 0);
  EXPECT_EQ(position, 7);  // empty input leaves it alone
  // Fifty bytes 0x81 are read to their end: a 1 at every shift 0, 7 ... 56,
  // and bit 63 from the tenth byte on.
  Bytes long_run(50, 0x81);
  long_run.push_back(0x00);
  position = 1;
  EXPECT_EQ(DecodeVarint(long_run, position), static_cast<std::int64_t>(0x8102040810204081ull));
  EXPECT_EQ(position, 51);
}

// The two decoders agree up to ten bytes; past the tenth VarintValue drops
// the groups and DecodeVarint keeps ORing their lowest bit into bit 63.
TEST(VarintDecoders, DifferOnlyPastTheTenthByte) {
  struct Case { const char* bytes; std::int64_t value; std::int64_t decoded; } cases[] = {
      {"96 01", 150, 150},
      {"FF FF FF FF FF FF FF FF FF 01", -1, -1},
      {"80 80 80 80 80 80 80 80 80 01", INT64_MIN, INT64_MIN},
      {"80 80 80 80 80 80 80 80 80 80 01", 0, INT64_MIN},
      {"FF FF FF FF FF FF FF FF FF 80 01", INT64_MAX, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Bytes bytes = FromSpaced(c.bytes);
    std::int32_t position = 0;
    EXPECT_EQ(VarintValue(bytes), c.value);
    EXPECT_EQ(DecodeVarint(bytes, position), c.decoded);
    // Every case is read to its last byte, so both decoders see the same input and differ only in
    // the value they return.
    EXPECT_EQ(position, static_cast<std::int32_t>(bytes.size()));
  }
}

}  // namespace
}  // namespace wirekit
