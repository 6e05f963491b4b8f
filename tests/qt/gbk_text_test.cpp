#include "qt/gbk_text.h"

#include <gtest/gtest.h>

namespace wirekit {
namespace {

struct RoundTrip {
  const char* name;
  Text gbk;
  QString unicode;
};

TEST(GbkText, ConvertsBothWaysThroughGb18030) {
  const RoundTrip cases[] = {
      {"ascii", "08 96 01", QStringLiteral("08 96 01")},
      {"empty", "", QString()},
      {"gbk", "\xD6\xD0\xCE\xC4 md5\xA3\xBA", QStringLiteral("中文 md5：")},
      {"outside gbk, four-byte gb18030", "\x94\x39\xFC\x36", QString::fromUtf8("\xF0\x9F\x98\x80")},
      {"euro sign, single byte 80 in cp936 is not gb18030", "\xA2\xE3", QStringLiteral("€")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GbkToQString(c.gbk), c.unicode) << c.name;
    EXPECT_EQ(QStringToGbk(c.unicode), c.gbk) << c.name;
  }
}

TEST(GbkText, BadInputIsReplacedNotDropped) {
  EXPECT_EQ(GbkToQString("a\xFF" "b"), QStringLiteral("a\uFFFD" "b"));
  EXPECT_EQ(GbkToQString("a\xD6"), QStringLiteral("a\uFFFD"));  // a lead byte cut off at the end
  const QChar lone_surrogate(0xD800);
  EXPECT_EQ(QStringToGbk(QStringLiteral("a") + lone_surrogate + QStringLiteral("b")), "a?b");
}

TEST(GbkText, EditBoxesUseCrLfOutsideAndNewlinesInside) {
  EXPECT_EQ(EditTextToQString("a\r\n\xD6\xD0\r\n\r\nb"), QStringLiteral("a\n中\n\nb"));
  EXPECT_EQ(QStringToEditText(QStringLiteral("a\n中\n\nb")), "a\r\n\xD6\xD0\r\n\r\nb");
  // What a text document hands out between paragraphs and within a line.
  EXPECT_EQ(QStringToEditText(QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b") +
                              QChar(QChar::LineSeparator) + QStringLiteral("c")),
            "a\r\nb\r\nc");
}

}  // namespace
}  // namespace wirekit
