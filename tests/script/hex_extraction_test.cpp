#include "script/hex_extraction.h"

#include <gtest/gtest.h>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "tests/support/started_window.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

TEST(HexExtractionTest, TakesStandAlonePairsOnly) {
  const struct {
    const char* input;
    std::string_view expected;
  } cases[] = {
      {"12 34 AB", "1234AB"},
      {"0x12, 0x34", "1234"},                     // the x breaks the run
      {"1234", ""},                               // one run of two pairs: skipped
      {"0010  48 65 6c 6c 6f", "48656c6c6f"},     // the offset column goes, case stays
      {"123", "12"},
      {"12345", ""},
      {"cafe be", "be"},
      {"AB\r\ncd\r\n", "ABcd"},
      {"\xD6\xD0" "12\xCE\xC4" "ab", "12ab"},    // between Chinese characters
      {"\x81" "AB", kNoMatchText},                // 0x81 0x41 is one character, not "A"
      {"xyz 1 2", kNoMatchText},
      {"", kNoMatchText},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractHexPairs(c.input), c.expected) << c.input;
  }
}

using HexExtractionCommandTest = testing::StartedWindowTest;

TEST_F(HexExtractionCommandTest, ButtonWritesTheOutputBox) {
  window_.SetText(kInputBox, "00000000  de ad be ef");
  window_.SetText(kOutputBox, "old");
  ASSERT_TRUE(Click(kExtractHexButton));
  EXPECT_EQ(window_.GetText(kOutputBox), "deadbeef");
  EXPECT_TRUE(window_.message_boxes().empty());

  window_.SetText(kInputBox, "no digits here");
  ASSERT_TRUE(Click(kExtractHexButton));
  EXPECT_EQ(window_.GetText(kOutputBox), kNoMatchText);
}

}  // namespace
}  // namespace wirekit
