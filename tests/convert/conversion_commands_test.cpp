/*
 * Checks the conversion buttons of a started in-memory window, which convert between braced
 * decimal byte lists, hex text and GBK text, and also checks the two hex helpers behind them. Each
 * click sets the input box, dispatches the button and reads the output box, and the fixture also
 * confirms the input box is left as typed. The tests cover the result of each button, the
 * byte-list error path, the window's message-processing count and exhaustive agreement between
 * DecodeHexPairs and ParseHexNumber.
 */
#include "convert/conversion_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "convert/byte_list.h"
#include "convert/conversion_texts.h"
#include "tests/support/gbk_from_utf8.h"
#include "tests/support/started_window.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

using testing::Gbk;

class ConversionButtons : public testing::StartedWindowTest {
 protected:
  // Clicks `button` with `input` in the input box; returns the output box.
  Text Click(std::string_view button, const Text& input) {
    // The input box is read back after the click, so a command that rewrote it would fail the
    // check below.
    const Text output = ClickWith(button, input);
    EXPECT_EQ(window_.GetText(kInputBox), input) << "the input box is never changed";
    return output;
  }
};

TEST_F(ConversionButtons, ConvertBetweenTheTextualForms) {
  const struct {
    std::string_view button;
    Text input;
    Text output;
  } kCases[] = {
      {kBytesToTextButton, "{65,0,66}", "AB"},  // a zero byte is dropped, not a terminator
      {kBytesToTextButton, "{214,208,206,196}", Gbk("中文")},
      {kBytesToTextButton, "{}", ""},
      {kBytesToHexButton, "{0,15,16,255}", "000F10FF"},
      {kBytesToHexButton, "{}", ""},
      {kHexToBytesButton, "414243", "{65,66,67}"},
      {kHexToBytesButton, "41 4", "{65,4}"},  // pieces "41" and " 4"
      {kHexToBytesButton, "AB CD", "{171,12,13}"},
      {kHexToBytesButton, "0x41", "{0,65}"},
      {kHexToBytesButton, "ZZ", "{0}"},
      {kHexToBytesButton, "A", "{10}"},
      {kHexToBytesButton, "", "{}"},
      {kHexToBytesButton, "ff\r\n01", "{255,0,1}"},
      {kHexToTextButton, "41004243", "ABC"},
      {kHexToTextButton, "D6D0CEC4", Gbk("中文")},
      {kTextToBytesButton, "abc", "{97,98,99}"},
      {kTextToBytesButton, "", "{}"},
      {kTextToBytesButton, Gbk("中"), "{214,208}"},
      {kTextToBytesButton, "a\r\nb", "{97,13,10,98}"},
      {kRemoveSpacesButton, Gbk("a b　c"), Gbk("ab　c")},  // only the ASCII space goes
      {kRemoveSpacesButton, " a\t b \r\n c ", "a\tb\r\nc"},
      {kRemoveSpacesButton, "   ", ""},
  };
  // Hex-to-bytes takes two raw characters per piece, non-digits included: "AB CD" gives "AB", " C"
  // and "D", so 171, 12 and 13, and "ff\r\n01" gives 255, then 0 for the line break, then 1.
  for (const auto& c : kCases) EXPECT_EQ(Click(c.button, c.input), c.output) << c.button << " " << c.input;
  EXPECT_TRUE(window_.message_boxes().empty());
}

TEST_F(ConversionButtons, RemovingSpacesEndsWhenOnlySecondBytesOfCharactersAreLeft) {
  // 0x20 as the second byte of a double-byte character is found by a search
  // for spaces but is not a space character; it stays, and the command ends.
  EXPECT_EQ(Click(kRemoveSpacesButton, "\x81 a b"), "\x81 ab");
  EXPECT_EQ(Click(kRemoveSpacesButton, "x\xFE "), "x\xFE ");
}

TEST_F(ConversionButtons, ATooLongNumberShowsTheErrorAndWritesNothing) {
  for (std::string_view button : {kBytesToTextButton, kBytesToHexButton}) {
    window_.SetText(kOutputBox, "old");
    // The output box is preset to "old" so the empty result shows that the command cleared it;
    // each click leaves one message box.
    EXPECT_EQ(Click(button, "{65,1000}"), "") << button;
  }
  ASSERT_EQ(window_.message_boxes().size(), 2u);
  // Only the second box is compared, and it must carry the byte-list error text and caption.
  EXPECT_EQ(window_.message_boxes()[1], (MessageBoxRecord{Text(kByteListErrorText), Text(kByteListErrorCaption)}));
}

TEST_F(ConversionButtons, LongConversionsLetTheWindowProcessMessagesPerByte) {
  Click(kHexToBytesButton, "41424");  // 3 bytes decoded, 3 formatted
  // The pass counter accumulates across clicks: 41424 gives three bytes (41, 42, 4), each counted
  // once when decoded and once when formatted, for 6. The two bytes of {1,2} add 2, and the two
  // bytes of 4142 add 2 more.
  EXPECT_EQ(window_.pending_message_passes(), 6);
  Click(kBytesToHexButton, "{1,2}");
  EXPECT_EQ(window_.pending_message_passes(), 8);
  Click(kHexToTextButton, "4142");
  EXPECT_EQ(window_.pending_message_passes(), 10);
}

TEST_F(ConversionButtons, EveryByteValueSurvivesHexAndBack) {
  Bytes all(256);
  for (int v = 0; v < 256; ++v) all[v] = static_cast<std::uint8_t>(v);
  const Text list = FormatByteList(all);
  const Text hex = Click(kBytesToHexButton, list);
  // Two hex digits per byte, with no separators: 256 bytes give 512 characters.
  EXPECT_EQ(hex.size(), 512u);
  EXPECT_EQ(Click(kHexToBytesButton, hex), list);
  // A double-byte character in front is one piece without digits.
  EXPECT_EQ(Click(kHexToBytesButton, Gbk("中") + hex), "{0," + list.substr(1));
}

TEST(ParseHexNumber, ReadsDigitsFromTheRightSkippingTheRest) {
  const struct {
    const char* text;
    std::uint64_t value;
  } kCases[] = {
      {"", 0},
      {"ZZ", 0},
      {"FF", 0xFF},
      {"0x1F", 0x1F},
      {"a-b", 0xAB},
      {"ffffffffffffffff", ~0ull},
      {"123456789ABCDEF01", 0x23456789ABCDEF01},  // only the last 16 digits count
      {"1 2 3", 0x123},
  };
  // Digits are taken from the right and non-digits are skipped, so "a-b" is 0xAB and "1 2 3" is
  // 0x123. A 64-bit value holds 16 digits, so the leading 1 of the 17-digit case is lost.
  for (const auto& c : kCases) EXPECT_EQ(ParseHexNumber(c.text), c.value) << c.text;
}

TEST(DecodeHexPairs, EveryPieceIsTheLowByteOfItsHexNumber) {
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    // Every one- and two-character piece, 256 plus 65536 in all, must decode to the low byte of
    // its hex number. This ties the pair decoder to ParseHexNumber for every byte value,
    // non-digits included.
    ASSERT_EQ(DecodeHexPairs(one), Bytes{static_cast<std::uint8_t>(ParseHexNumber(one))}) << first;
    for (int second = 0; second < 256; ++second) {
      const std::string piece{static_cast<char>(first), static_cast<char>(second)};
      ASSERT_EQ(DecodeHexPairs(piece), Bytes{static_cast<std::uint8_t>(ParseHexNumber(piece))})
          << first << " " << second;
    }
  }
}

}  // namespace
}  // namespace wirekit
