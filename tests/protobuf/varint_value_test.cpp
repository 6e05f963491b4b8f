/*
 * Checks VarintValue against hand-written byte strings and against a local encoder. It takes the
 * low seven bits of each given byte, lowest group first, ignores the continuation bits, and keeps
 * only the low 64 bits as a signed value.
 */
#include "protobuf/varint_value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/spaced_hex.h"

namespace wirekit {
namespace {

using testing::FromSpaced;

// A tenth byte lands at bit 63 and only its lowest bit is kept. So 01 there makes the value
// negative, 7F gives the same INT64_MIN, and an eleventh byte lands past bit 63 entirely.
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
    EXPECT_EQ(VarintValue(FromSpaced(c.bytes)), c.value);
  }
}

TEST(VarintValue, InvertsTheWireEncodingOfEverySignedValue) {
  // Writes the two's-complement bits seven at a time, with the continuation bit set on every byte
  // but the last, so any negative value takes ten bytes.
  auto encode = [](std::int64_t value) {
    auto rest = static_cast<std::uint64_t>(value);
    Bytes out;
    while (rest >= 0x80) {
      out.push_back(static_cast<std::uint8_t>(rest | 0x80));
      rest >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(rest));
    return out;
  };
  for (std::int64_t value : {std::int64_t{0}, std::int64_t{1}, std::int64_t{300}, std::int64_t{1} << 35,
                             (std::int64_t{1} << 53) + 1, INT64_MAX, std::int64_t{-1}, std::int64_t{-150},
                             INT64_MIN}) {
    EXPECT_EQ(VarintValue(encode(value)), value) << value;
  }
}

// Only the given count of bytes is read. One byte of 96 01 gives 0x16 even though its continuation
// bit is set, and a null pointer with count zero gives 0.
TEST(VarintValue, CountsOnlyTheGivenNumberOfBytes) {
  const Bytes bytes = FromSpaced("96 01 05");
  EXPECT_EQ(VarintValue(bytes.data(), 1), 0x16);
  EXPECT_EQ(VarintValue(bytes.data(), 2), 150);
  EXPECT_EQ(VarintValue(nullptr, 0), 0);
}

}  // namespace
}  // namespace wirekit
