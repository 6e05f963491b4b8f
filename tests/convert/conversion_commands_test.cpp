#include "convert/conversion_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "convert/byte_list.h"
#include "convert/conversion_texts.h"
#include "platform/encoding.h"

namespace wirekit {
namespace {

Text Gbk(std::string_view utf8) { return Utf8ToGb18030(utf8).value(); }

class ConversionButtons : public ::testing::Test {
 protected:
  void SetUp() override { StartUp(); }
  void TearDown() override { wirekit::TearDown(); }

  // Clicks `button` with `input` in the input box; returns the output box.
  Text Click(std::string_view button, const Text& input) {
    window_.SetText("编辑框_输入", input);
    EXPECT_TRUE(Dispatch(window_, button, Event::kClicked)) << button;
    EXPECT_EQ(window_.GetText("编辑框_输入"), input) << "the input box is never changed";
    return window_.GetText("编辑框_输出");
  }

  MemoryWindow window_;
};

TEST_F(ConversionButtons, ConvertBetweenTheTextualForms) {
  const struct {
    const char* button;
    Text input;
    Text output;
  } kCases[] = {
      {"按钮_字节转文本", "{65,0,66}", "AB"},  // a zero byte is dropped, not a terminator
      {"按钮_字节转文本", "{214,208,206,196}", Gbk("中文")},
      {"按钮_字节转文本", "{}", ""},
      {"按钮_字节转16进制", "{0,15,16,255}", "000F10FF"},
      {"按钮_字节转16进制", "{}", ""},
      {"按钮_16进制转字节集", "414243", "{65,66,67}"},
      {"按钮_16进制转字节集", "41 4", "{65,4}"},  // pieces "41" and " 4"
      {"按钮_16进制转字节集", "AB CD", "{171,12,13}"},
      {"按钮_16进制转字节集", "0x41", "{0,65}"},
      {"按钮_16进制转字节集", "ZZ", "{0}"},
      {"按钮_16进制转字节集", "A", "{10}"},
      {"按钮_16进制转字节集", "", "{}"},
      {"按钮_16进制转字节集", "ff\r\n01", "{255,0,1}"},
      {"按钮1", "41004243", "ABC"},
      {"按钮1", "D6D0CEC4", Gbk("中文")},
      {"按钮5", "abc", "{97,98,99}"},
      {"按钮5", "", "{}"},
      {"按钮5", Gbk("中"), "{214,208}"},
      {"按钮5", "a\r\nb", "{97,13,10,98}"},
      {"按钮2", Gbk("a b　c"), Gbk("ab　c")},  // only the ASCII space goes
      {"按钮2", " a\t b \r\n c ", "a\tb\r\nc"},
      {"按钮2", "   ", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(Click(c.button, c.input), c.output) << c.button << " " << c.input;
  EXPECT_TRUE(window_.message_boxes().empty());
}

TEST_F(ConversionButtons, RemovingSpacesEndsWhenOnlySecondBytesOfCharactersAreLeft) {
  // 0x20 as the second byte of a double-byte character is found by a search
  // for spaces but is not a space character; it stays, and the command ends.
  EXPECT_EQ(Click("按钮2", "\x81 a b"), "\x81 ab");
  EXPECT_EQ(Click("按钮2", "x\xFE "), "x\xFE ");
}

TEST_F(ConversionButtons, ATooLongNumberShowsTheErrorAndWritesNothing) {
  for (const char* button : {"按钮_字节转文本", "按钮_字节转16进制"}) {
    window_.SetText("编辑框_输出", "old");
    EXPECT_EQ(Click(button, "{65,1000}"), "") << button;
  }
  ASSERT_EQ(window_.message_boxes().size(), 2u);
  EXPECT_EQ(window_.message_boxes()[1], (MessageBoxRecord{"error", Gbk("信息：")}));
}

TEST_F(ConversionButtons, LongConversionsLetTheWindowProcessMessagesPerByte) {
  Click("按钮_16进制转字节集", "41424");  // 3 bytes decoded, 3 formatted
  EXPECT_EQ(window_.pending_message_passes(), 6);
  Click("按钮_字节转16进制", "{1,2}");
  EXPECT_EQ(window_.pending_message_passes(), 8);
  Click("按钮1", "4142");
  EXPECT_EQ(window_.pending_message_passes(), 10);
}

TEST_F(ConversionButtons, EveryByteValueSurvivesHexAndBack) {
  Bytes all(256);
  for (int v = 0; v < 256; ++v) all[v] = static_cast<std::uint8_t>(v);
  const Text list = FormatByteList(all);
  const Text hex = Click("按钮_字节转16进制", list);
  EXPECT_EQ(hex.size(), 512u);
  EXPECT_EQ(Click("按钮_16进制转字节集", hex), list);
  // A double-byte character in front is one piece without digits.
  EXPECT_EQ(Click("按钮_16进制转字节集", Gbk("中") + hex), "{0," + list.substr(1));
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
  for (const auto& c : kCases) EXPECT_EQ(ParseHexNumber(c.text), c.value) << c.text;
}

TEST(DecodeHexPairs, EveryPieceIsTheLowByteOfItsHexNumber) {
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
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
