#include "convert/hex_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace wirekit {
namespace {

// Every length from empty across the inline/out-of-line boundary and the
// sixteen-byte blocks of the vectorised encoder, appended after text that is
// already there: the appenders add exactly the pairs, and nothing else.
TEST(HexText, AppendersAddThePairsAfterWhatIsThere) {
  for (std::size_t n = 0; n <= 40; ++n) {
    SCOPED_TRACE(n);
    Bytes bytes(n);
    std::string plain, spaced;
    for (std::size_t i = 0; i < n; ++i) {
      bytes[i] = static_cast<std::uint8_t>(0xF7 * i + 0x0A);
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
      plain += pair;
      spaced += (i == 0 ? "" : " ") + std::string(pair);
    }
    Text out = "x:";
    AppendHex(out, bytes);
    EXPECT_EQ(out, "x:" + plain);
    out = "x:";
    AppendSpacedHex(out, bytes);
    EXPECT_EQ(out, "x:" + spaced);
  }
}

TEST(HexText, DigitValuesAndDigitTest) {
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<std::uint8_t>(c);
    const char* at = c == 0 ? nullptr : std::strchr("0123456789abcdefABCDEF", c);
    EXPECT_EQ(IsHexDigit(byte), at != nullptr) << c;
    if (at == nullptr) EXPECT_EQ(kHexDigitValue[byte], 0) << c;
  }
  EXPECT_EQ(kHexDigitValue['7'], 7);
  EXPECT_EQ(kHexDigitValue['b'], 11);
  EXPECT_EQ(kHexDigitValue['F'], 15);
}

}  // namespace
}  // namespace wirekit
