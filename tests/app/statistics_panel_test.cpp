/*
 * Drives the statistics labels through text-changed events on a started window. Edit writes GBK
 * text into the input box and dispatches the event; Label reads a label back. The tests show four
 * expectations. Before any edit, the labels hold only their captions. After each edit, they show
 * the length and MD5 of the GBK bytes. The byte count is refreshed only while the input holds an
 * ASCII comma. Each edit that contains a number too long adds a message box.
 */
#include "app/statistics_panel.h"

#include <gtest/gtest.h>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "tests/support/gbk_from_utf8.h"
#include "tests/support/started_window.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

using testing::Gbk;

class StatisticsPanel : public testing::StartedWindowTest {
 protected:
  // Types `utf8` into the input box, as the text-changed event reports it.
  void Edit(std::string_view utf8) {
    window_.SetText(kInputBox, Gbk(utf8));
    ASSERT_TRUE(Dispatch(window_, kInputBox, Event::kTextChanged));
  }
  Text Label(std::string_view name) { return window_.GetText(name); }
};

TEST_F(StatisticsPanel, ShowsBareCaptionsUntilTheFirstEdit) {
  EXPECT_EQ(Label(kTextLengthLabel), Gbk("文本长度："));
  EXPECT_EQ(Label(kByteLengthLabel), Gbk("字节长度："));
  EXPECT_EQ(Label(kMd5Label), Gbk("md5："));
  EXPECT_EQ(Label(kSecondMd5Label), Gbk("2次md5："));
}

TEST_F(StatisticsPanel, LengthAndDigestsOfTheGbkBytes) {
  const struct {
    const char* input;
    const char* length;
    const char* md5;
    const char* second_md5;  // digest of the whole md5 caption, prefix included
  } kCases[] = {
      {"", "文本长度：0", "md5：d41d8cd98f00b204e9800998ecf8427e", "2次md5：bc5bd50acc9aa64eb51c2ae4776651cf"},
      {"abc", "文本长度：3", "md5：900150983cd24fb0d6963f7d28e17f72", "2次md5：e51b3151c991e05ef29db5cd7f31c7dc"},
      {"中文", "文本长度：4", "md5：bcce109775e8e1972e9f5fcda3e12895", nullptr},
  };
  // 中文 is four bytes in GBK, so the length counts bytes, not characters; its second digest is not
  // checked.
  for (const auto& c : kCases) {
    Edit(c.input);
    EXPECT_EQ(Label(kTextLengthLabel), Gbk(c.length)) << c.input;
    EXPECT_EQ(Label(kMd5Label), Gbk(c.md5)) << c.input;
    if (c.second_md5) {
      EXPECT_EQ(Label(kSecondMd5Label), Gbk(c.second_md5)) << c.input;
    }
    EXPECT_EQ(Label(kByteLengthLabel), Gbk("字节长度：")) << c.input;  // no comma: never refreshed
  }
  EXPECT_TRUE(window_.message_boxes().empty());
}

TEST_F(StatisticsPanel, ByteCountIsRefreshedOnlyWhileAnAsciiCommaIsThere) {
  Edit("{1,2,3}");
  EXPECT_EQ(Label(kByteLengthLabel), Gbk("字节长度：3"));
  // With no ASCII comma, the count of 3 stays from the previous edit, while the text length moves
  // on to 7.
  Edit("{1 2 3}");
  EXPECT_EQ(Label(kByteLengthLabel), Gbk("字节长度：3"));
  EXPECT_EQ(Label(kTextLengthLabel), Gbk("文本长度：7"));
  // A full-width comma is not an ASCII comma, so the count still reads 3.
  Edit("1，2");  // full-width comma
  EXPECT_EQ(Label(kByteLengthLabel), Gbk("字节长度：3"));
  Edit("{4,5}");
  EXPECT_EQ(Label(kByteLengthLabel), Gbk("字节长度：2"));
}

TEST_F(StatisticsPanel, ANumberTooLongShowsTheErrorAfterEveryEdit) {
  // 2000 is the number too long, so the count becomes 0 and one box appears. The next bad edit
  // adds a second box rather than replacing the first.
  Edit("{1,2000}");
  EXPECT_EQ(Label(kByteLengthLabel), Gbk("字节长度：0"));
  ASSERT_EQ(window_.message_boxes().size(), 1u);
  EXPECT_EQ(window_.message_boxes()[0], (MessageBoxRecord{Text(kByteListErrorText), Text(kByteListErrorCaption)}));
  Edit("{1,2000,3}");
  EXPECT_EQ(window_.message_boxes().size(), 2u);
  EXPECT_EQ(Label(kTextLengthLabel), Gbk("文本长度：10"));
}

}  // namespace
}  // namespace wirekit
