/*
 * Checks the conversions between the window's GBK byte texts and Qt's Unicode strings. Texts
 * round-trip through GB18030 in both directions. Bytes or characters that cannot convert are
 * replaced rather than dropped. The edit boxes' CR LF line breaks outside become Qt's newlines
 * inside. ChangedSpan finds the one span an edit replaced and reports it in the converted
 * QString's positions, so a box can apply it to the text it already holds.
 */
#include "qt/gbk_text.h"

#include <gtest/gtest.h>

namespace wirekit {
namespace {

// One row of the round-trip table: each side must convert into the other, and the name labels a
// failing row.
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
  // Each case is checked in both directions, so a conversion that works only one way still fails.
  for (const auto& c : cases) {
    EXPECT_EQ(GbkToQString(c.gbk), c.unicode) << c.name;
    EXPECT_EQ(QStringToGbk(c.unicode), c.gbk) << c.name;
  }
}

TEST(GbkText, BadInputIsReplacedNotDropped) {
  // A byte that starts no valid sequence becomes one U+FFFD, and the neighbouring characters
  // survive. So does a lead byte whose trail byte is missing at the end. Going the other way, an
  // unpaired surrogate becomes a question mark.
  EXPECT_EQ(GbkToQString("a\xFF" "b"), QStringLiteral("a\uFFFD" "b"));
  EXPECT_EQ(GbkToQString("a\xD6"), QStringLiteral("a\uFFFD"));  // a lead byte cut off at the end
  const QChar lone_surrogate(0xD800);
  EXPECT_EQ(QStringToGbk(QStringLiteral("a") + lone_surrogate + QStringLiteral("b")), "a?b");
}

TEST(GbkText, EditBoxesUseCrLfOutsideAndNewlinesInside) {
  // Each CR LF becomes one newline, and back again. Two in a row stay two, so an empty line
  // survives the round trip.
  EXPECT_EQ(EditTextToQString("a\r\n\xD6\xD0\r\n\r\nb"), QStringLiteral("a\n中\n\nb"));
  EXPECT_EQ(QStringToEditText(QStringLiteral("a\n中\n\nb")), "a\r\n\xD6\xD0\r\n\r\nb");
  // What a text document hands out between paragraphs and within a line.
  EXPECT_EQ(QStringToEditText(QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + QStringLiteral("b") +
                              QChar(QChar::LineSeparator) + QStringLiteral("c")),
            "a\r\nb\r\nc");
}

// The span a box replaces, found on the GBK texts: applied to the old text
// in the widget's characters it must give the new text.
TEST(GbkText, ChangedSpanOfEditTextsInWidgetCharacters) {
  struct Case {
    const char* name;
    std::string_view old_text, new_text;
    qsizetype from, to;
    std::string_view text;
  };
  // from and to count QString characters of the converted old text, not bytes. A CR LF pair is one
  // character, so 2..3 covers it whole. A two-byte GBK character is also one character, so 3..5
  // covers it and the space after it.
  const Case cases[] = {
      {"a value", "0A 01 02", "0A 7F 02", 3, 5, "7F"},
      {"grown", "08 01", "08 96 01", 3, 3, "96 "},
      {"the same", "08 01", "08 01", 0, 0, ""},
      {"after CR LF lines", "ab\r\ncd\r\nef", "ab\r\ncd\r\nXf", 6, 7, "X"},
      {"a CR LF stays whole", "ab\r\ncd", "ab\ncd", 2, 3, "\n"},
      {"a CR LF stays whole, removed", "ab\r\ncd", "abcd", 2, 3, ""},
      {"a CR LF added", "abcd", "ab\r\ncd", 2, 2, "\r\n"},
      {"Chinese in the span", "0A \xD6\xD0 0B", "0A \xCE\xC4 0B", 3, 5, "\xCE\xC4 "},
      {"a GBK trail byte in ASCII's range", "x\x81\x40y", "x\x82\x40y", 1, 2, "\x82\x40"},
      {"everything", "01", "\xD6\xD0", 0, 2, "\xD6\xD0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<EditTextChange> change = ChangedSpan(c.old_text, c.new_text);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->from, c.from);
    EXPECT_EQ(change->to, c.to);
    EXPECT_EQ(change->text, c.text);
    // The span must rebuild the converted new text from the converted old text, the way a box
    // applies it.
    QString applied = EditTextToQString(c.old_text);
    applied.replace(change->from, change->to - change->from, EditTextToQString(change->text));
    EXPECT_EQ(applied, EditTextToQString(c.new_text));
  }
  // Unchanged text that is not ASCII: the places would need the conversion.
  EXPECT_FALSE(ChangedSpan("\xD6\xD0 01", "\xD6\xD0 02").has_value());
  EXPECT_FALSE(ChangedSpan("01 \xD6\xD0", "02 \xD6\xD0").has_value());
  // Even a longer unchanged ASCII run before the non-ASCII text does not give a span back.
  EXPECT_FALSE(ChangedSpan("0A 0B 0C \xD6\xD0 01", "0A 0B 0C \xD6\xD0 02").has_value());
}

}  // namespace
}  // namespace wirekit
