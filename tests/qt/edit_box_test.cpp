// The multi-line edit box with a long line kept in pieces: the text reads
// back as one line, the cuts look and edit like no character at all, and
// the window's edit boxes keep their text, CR LF, undo and one statistics
// refresh per change with a megabyte on one line.
#include "qt/edit_box.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <random>
#include <set>

#include "platform/encoding.h"
#include "qt/gbk_text.h"
#include "tests/qt/qt_application.h"
#include "tests/qt/started_qt_window.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

// Hexadecimal bytes separated by spaces, with now and then a Chinese word,
// as one line of `size` characters (fixed seed).
QString HexLine(qsizetype size) {
  std::mt19937 random(15);
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  QString line;
  while (line.size() < size) {
    line += QChar(kHex[random() % 16]);
    line += QChar(kHex[random() % 16]);
    line += random() % 64 == 0 ? QStringLiteral("中文") : QStringLiteral(" ");
  }
  line.truncate(size);
  return line;
}

class EditBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.setWordWrapMode(QTextOption::WrapAnywhere);
    box_.resize(400, 200);
    box_.show();
    box_.setFocus();
    box_.set_on_changed([this] { ++changes_; });
  }

  // The document position of a place in the text; at a cut, the end of the
  // piece before it or (`after_cut`) the start of the next.
  int Position(int place, bool after_cut = false) const {
    int text_at = 0;
    for (QTextBlock block = box_.document()->begin(); block.isValid(); block = block.next()) {
      if (block != box_.document()->begin() && !EditBox::ContinuesLine(block)) ++text_at;
      const int length = block.length() - 1;
      if (place < text_at + length || (place == text_at + length && !after_cut)) {
        return block.position() + place - text_at;
      }
      text_at += length;
    }
    return box_.document()->characterCount() - 1;
  }
  void Select(int from, int to) {
    QTextCursor cursor = box_.textCursor();
    cursor.setPosition(Position(from));
    cursor.setPosition(Position(to), QTextCursor::KeepAnchor);
    box_.setTextCursor(cursor);
  }
  // Where the first piece ends.
  int FirstCut() const { return box_.document()->begin().length() - 1; }
  // No block longer than a piece, no empty piece.
  void ExpectPiecesInBounds() const {
    for (QTextBlock block = box_.document()->begin(); block.isValid(); block = block.next()) {
      EXPECT_LE(block.length() - 1, EditBox::kPieceLength);
      if (EditBox::ContinuesLine(block)) {
        EXPECT_GT(block.length(), 1) << "empty piece " << block.blockNumber();
      }
    }
  }

  QApplication& application_ = TestApplication();  // before any widget
  EditBox box_;
  int changes_ = 0;
};

TEST_F(EditBoxTest, LongLinesReadBackWholeFromPiecesCutAtRowStarts) {
  const QString line = HexLine(3 * EditBox::kPieceLength + 777);
  struct Case {
    const char* name;
    QString text;
  };
  const Case cases[] = {
      {"short lines", QStringLiteral("ab\ncd\n")},
      {"a line of exactly a piece", HexLine(EditBox::kPieceLength)},
      {"one long line", line},
      {"long lines among short ones", QStringLiteral("x\n") + line + QStringLiteral("\n\n") + line + u'\n'},
      {"U+2028 and no-break space kept", line + QStringLiteral("\u2028\u00A0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    changes_ = 0;
    box_.SetText(c.text);
    EXPECT_EQ(box_.Text(), c.text);
    EXPECT_EQ(changes_, 1);
    EXPECT_FALSE(box_.document()->isUndoAvailable());
    for (QTextBlock block = box_.document()->begin(); block.isValid(); block = block.next()) {
      EXPECT_LE(block.length() - 1, EditBox::kPieceLength);
    }
  }

  // A cut falls where the whole line, wrapped at the box's width, starts a
  // row, so the pieces show the rows the line would; also when the text is
  // set before the box is first shown.
  EditBox box;
  box.setWordWrapMode(QTextOption::WrapAnywhere);
  box.resize(box_.size());
  box.SetText(line);
  box.show();
  QCoreApplication::processEvents();
  QTextLayout whole(line, box.document()->defaultFont());
  whole.setTextOption(box.document()->defaultTextOption());
  std::set<int> row_starts;
  whole.beginLayout();
  for (QTextLine row = whole.createLine(); row.isValid(); row = whole.createLine()) {
    row.setLineWidth(box.viewport()->width() - 2 * box.document()->documentMargin());
    row_starts.insert(row.textStart());
  }
  whole.endLayout();
  ASSERT_EQ(box.document()->blockCount(), 4);
  for (QTextBlock block = box.document()->begin().next(); block.isValid(); block = block.next()) {
    EXPECT_TRUE(EditBox::ContinuesLine(block));
    EXPECT_TRUE(row_starts.count(block.position() - block.blockNumber())) << "cut at " << block.position();
  }
}

// The cuts fall on the rows the whole line wraps into, whether the box
// counts rows (a fixed-pitch font and printable ASCII) or lays them out, at
// any width: hexadecimal, runs of spaces that hang past a row's end, a row
// of one character.
TEST_F(EditBoxTest, CutsFallOnRowStartsOfTheWholeLineAtEveryWidth) {
  std::mt19937 random(7);
  QString spaced;  // words of 1-12 characters, runs of 1-40 spaces
  while (spaced.size() < 3 * EditBox::kPieceLength) {
    spaced += QString(static_cast<qsizetype>(1 + random() % 12), QChar(static_cast<char16_t>(u'0' + random() % 10)));
    spaced += QString(static_cast<qsizetype>(1 + (random() % 8 == 0 ? random() % 40 : 0)), u' ');
  }
  const QString texts[] = {HexLine(3 * EditBox::kPieceLength + 5).remove(QStringLiteral("中文")),
                           QString(3 * EditBox::kPieceLength, u'f'), spaced,
                           QStringLiteral("  ") + HexLine(3 * EditBox::kPieceLength)};
  QFont mono(QStringLiteral("DejaVu Sans Mono"));
  mono.setPixelSize(12);
  QFont window_face(QStringLiteral("Noto Sans Mono CJK SC"));  // the window's face for 宋体 here
  window_face.setPixelSize(12);
  for (const QFont& font : {box_.font(), mono, window_face}) {
    for (int width : {8, 97, 400, 1003}) {
      for (const QString& text : texts) {
        SCOPED_TRACE(font.family().toStdString() + ", width " + std::to_string(width) + ", text " +
                     text.left(12).toStdString());
        EditBox box;
        box.setWordWrapMode(QTextOption::WrapAnywhere);
        box.setFont(font);
        box.resize(width + 60, 100);
        box.SetText(text);
        ASSERT_TRUE(box.Text() == text);
        const qreal row_width = box.contentsRect().width() - box.verticalScrollBar()->sizeHint().width() -
                                2 * box.document()->documentMargin();
        QTextLayout whole(text, box.document()->defaultFont());
        whole.setTextOption(box.document()->defaultTextOption());
        std::set<int> row_starts;
        whole.beginLayout();
        for (QTextLine row = whole.createLine(); row.isValid(); row = whole.createLine()) {
          row.setLineWidth(row_width);
          row_starts.insert(row.textStart());
        }
        whole.endLayout();
        ASSERT_GT(box.document()->blockCount(), 1);
        for (QTextBlock block = box.document()->begin().next(); block.isValid(); block = block.next()) {
          const int cut = block.position() - block.blockNumber();
          ASSERT_TRUE(row_starts.count(cut)) << "cut at " << cut;
        }
      }
    }
  }
}

TEST_F(EditBoxTest, EditsBesideACutActAsInOneLineAndUndo) {
  const QString line = HexLine(2 * EditBox::kPieceLength + 100);
  struct Case {
    const char* name;
    int from_cut;   // where the cursor is put, from the first cut
    bool after_cut;
    std::vector<int> keys;
    std::function<QString(QString, int)> expected;  // from the line and the cut's place
  };
  const Case cases[] = {
      {"Backspace at the end of a piece", 0, false, {Qt::Key_Backspace}, [](QString s, int c) { return s.remove(c - 1, 1); }},
      {"Backspace at the start of a piece", 0, true, {Qt::Key_Backspace}, [](QString s, int c) { return s.remove(c - 1, 1); }},
      {"Delete at the end of a piece", 0, false, {Qt::Key_Delete}, [](QString s, int c) { return s.remove(c, 1); }},
      {"Delete at the start of a piece", 0, true, {Qt::Key_Delete}, [](QString s, int c) { return s.remove(c, 1); }},
      {"Right steps over the cut", -1, false, {Qt::Key_Right, Qt::Key_Right, Qt::Key_X},
       [](QString s, int c) { return s.insert(c + 1, u'x'); }},
      {"Left steps over the cut", 1, false, {Qt::Key_Left, Qt::Key_Left, Qt::Key_X},
       [](QString s, int c) { return s.insert(c - 1, u'x'); }},
      {"a key typed in a piece", 5, false, {Qt::Key_X}, [](QString s, int c) { return s.insert(c + 5, u'x'); }},
      {"Enter in a piece starts a line", 5, false, {Qt::Key_Return},
       [](QString s, int c) { return s.insert(c + 5, u'\n'); }},
      {"Enter at the start of a piece", 0, true, {Qt::Key_Return},
       [](QString s, int c) { return s.insert(c, u'\n'); }},
      {"an input method's line break in a piece", 5, false, {},
       [](QString s, int c) { return s.insert(c + 5, QStringLiteral("中\n文")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box_.SetText(line);
    const int cut = FirstCut();
    if (c.keys.empty()) {  // an input method's commit
      QTextCursor cursor = box_.textCursor();
      cursor.setPosition(Position(cut + c.from_cut, c.after_cut));
      box_.setTextCursor(cursor);
      QInputMethodEvent commit;
      commit.setCommitString(QStringLiteral("中\n文"));
      changes_ = 0;
      QCoreApplication::sendEvent(&box_, &commit);
      EXPECT_EQ(box_.Text(), c.expected(line, cut));
      EXPECT_EQ(changes_, 1);
      continue;
    }
    QTextCursor cursor = box_.textCursor();
    cursor.setPosition(Position(cut + c.from_cut, c.after_cut));
    box_.setTextCursor(cursor);
    changes_ = 0;
    for (int key : c.keys) QTest::keyClick(&box_, static_cast<Qt::Key>(key));
    const QString edited = c.expected(line, cut);
    EXPECT_EQ(box_.Text(), edited);
    EXPECT_EQ(changes_, 1);
    box_.undo();
    EXPECT_EQ(box_.Text(), line);
    box_.redo();
    EXPECT_EQ(box_.Text(), edited);
    EXPECT_EQ(changes_, 3);
  }
}

// A word that runs over cuts is one word: a double click selects all of it,
// and the word-wise keys step over it whole.
TEST_F(EditBoxTest, WordsRunOnAcrossCuts) {
  QString run;
  for (int i = 0; i < 3 * EditBox::kPieceLength + 500; ++i) run += QChar(u"0123456789ABCDEF"[i % 16]);
  const QString text = QStringLiteral("ab ") + run + QStringLiteral(" cd");
  const int run_start = 3;
  const int run_end = run_start + static_cast<int>(run.size());
  const int cd = run_end + 1;
  struct Case {
    const char* name;
    int from;       // the cursor's place in the text before
    int click_at;   // double click there, or -1: press the keys
    QKeySequence::StandardKey keys;
    int anchor;     // the selection after (anchor == position: none)
    int position;
  };
  const Case cases[] = {
      {"double click in the second piece", 0, run_start + EditBox::kPieceLength + 100, {}, run_start, run_end},
      {"double click in the last piece", 0, run_end - 10, {}, run_start, run_end},
      {"next word from the run's start", run_start, -1, QKeySequence::MoveToNextWord, cd, cd},
      {"next word from inside the second piece", run_start + EditBox::kPieceLength + 5, -1,
       QKeySequence::MoveToNextWord, cd, cd},
      {"previous word from the next word", cd, -1, QKeySequence::MoveToPreviousWord, run_start, run_start},
      {"select to the next word", run_start, -1, QKeySequence::SelectNextWord, run_start, cd},
      {"select to the previous word", run_end, -1, QKeySequence::SelectPreviousWord, run_end, run_start},
  };
  box_.SetText(text);
  ASSERT_GE(box_.document()->blockCount(), 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.from, c.from);
    if (c.click_at >= 0) {
      Select(c.click_at, c.click_at);
      box_.ensureCursorVisible();
      const QPoint at = box_.cursorRect().center() + QPoint(1, 0);
      QTest::mouseClick(box_.viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(box_.viewport(), Qt::LeftButton, {}, at);
    } else {
      QTest::keySequence(&box_, QKeySequence(c.keys));
    }
    const QTextCursor cursor = box_.textCursor();
    EXPECT_EQ(cursor.anchor(), Position(c.anchor, c.anchor > run_start && c.anchor < run_end));
    EXPECT_EQ(cursor.position(), Position(c.position, c.position > run_start && c.position < run_end));
    if (c.click_at >= 0) {
      EXPECT_EQ(box_.textCursor().selectedText().remove(QChar::ParagraphSeparator), run);
    }
  }
}

// A change of width or font cuts the pieces again where the rows now start;
// the text, the selection and the changes reported stay as they were.
TEST_F(EditBoxTest, PiecesAreCutAgainWhenTheWidthOrFontChanges) {
  const QString line = HexLine(3 * EditBox::kPieceLength + 777);
  const auto cuts = [this] {
    std::vector<int> at;
    for (QTextBlock block = box_.document()->begin().next(); block.isValid(); block = block.next()) {
      at.push_back(block.position() - block.blockNumber());
    }
    return at;
  };
  const auto row_starts = [this, &line] {
    QTextLayout whole(line, box_.document()->defaultFont());
    whole.setTextOption(box_.document()->defaultTextOption());
    std::set<int> starts;
    whole.beginLayout();
    for (QTextLine row = whole.createLine(); row.isValid(); row = whole.createLine()) {
      row.setLineWidth(box_.viewport()->width() - 2 * box_.document()->documentMargin());
      starts.insert(row.textStart());
    }
    whole.endLayout();
    return starts;
  };
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"narrower", [this] { box_.resize(310, 200); }},
      {"wider", [this] { box_.resize(520, 200); }},
      {"a larger font", [this] {
         QFont font = box_.font();
         font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() + 5 : 20);
         box_.setFont(font);
       }},
  };
  box_.SetText(line);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(EditBox::kPieceLength + 10, 2 * EditBox::kPieceLength + 20);
    const std::vector<int> before = cuts();
    changes_ = 0;
    c.change();
    QCoreApplication::processEvents();
    EXPECT_NE(cuts(), before);
    const std::set<int> starts = row_starts();
    for (int cut : cuts()) EXPECT_TRUE(starts.count(cut)) << "cut at " << cut;
    EXPECT_EQ(box_.Text(), line);
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(box_.textCursor().anchor(), Position(EditBox::kPieceLength + 10));
    EXPECT_EQ(box_.textCursor().position(), Position(2 * EditBox::kPieceLength + 20));
  }
}

TEST_F(EditBoxTest, CopyCutAndPasteAcrossCutsCarryTheJoinedText) {
  const QString line = HexLine(3 * EditBox::kPieceLength);
  box_.SetText(QStringLiteral("head\n") + line);
  const int cut = 5 + box_.document()->begin().next().length() - 1;  // after "head\n" and the first piece
  Select(cut - 3, cut + 3);
  box_.copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), line.mid(cut - 5 - 3, 6));

  // A line break, every cut, and the text around them.
  Select(2, cut + EditBox::kPieceLength);
  box_.cut();
  const QString taken = QGuiApplication::clipboard()->text();
  EXPECT_EQ(taken, QStringLiteral("ad\n") + line.left(cut - 5 + EditBox::kPieceLength));
  EXPECT_EQ(box_.Text(), QStringLiteral("he") + line.mid(taken.size() - 3));
  changes_ = 0;
  box_.paste();
  EXPECT_EQ(box_.Text(), QStringLiteral("head\n") + line);
  EXPECT_EQ(changes_, 1);
  box_.undo();
  box_.undo();
  EXPECT_EQ(box_.Text(), QStringLiteral("head\n") + line);

  // A triple click in a piece selects the whole line and its line break.
  box_.SetText(QStringLiteral("head\n") + line + QStringLiteral("\ntail"));
  QTextCursor in_piece = box_.textCursor();
  in_piece.setPosition(box_.document()->findBlockByNumber(2).position() + 10);
  box_.setTextCursor(in_piece);
  box_.ensureCursorVisible();
  const QPoint at = box_.cursorRect().center();
  QTest::mouseDClick(box_.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseClick(box_.viewport(), Qt::LeftButton, {}, at);
  box_.copy();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), line + u'\n');
  box_.SetText(QStringLiteral("head\n") + line);

  // A megabyte pasted into a line goes in pieces, as one undoable change.
  const QString megabyte = HexLine(1'000'000);
  QGuiApplication::clipboard()->setText(megabyte);
  QTextCursor cursor = box_.textCursor();
  cursor.setPosition(Position(2));
  box_.setTextCursor(cursor);
  changes_ = 0;
  box_.paste();
  EXPECT_EQ(changes_, 1);
  EXPECT_EQ(box_.Text(), QStringLiteral("he") + megabyte + QStringLiteral("ad\n") + line);
  EXPECT_GT(box_.document()->blockCount(), 100);
  box_.undo();
  EXPECT_EQ(box_.Text(), QStringLiteral("head\n") + line);
}

// A selection from one line into a later one, where either end lies in a
// piece, edited as a user edits it: the box must read as a plain edit box
// holding the same text would, undo and redo included. (The document keeps
// the format of the last block a removal merges, which would make a line
// continue the one before it, or a piece start a line of its own.)
TEST_F(EditBoxTest, EditsOfASelectionAcrossLinesAndPiecesKeepTheLines) {
  const QString line = HexLine(3 * EditBox::kPieceLength + 777);
  const QString head = QStringLiteral("0A 0B 0C 0D");
  struct Span {
    const char* name;
    QString text;
    int from;  // places in the text; at a cut, the start of the piece after it when `at_piece_start`
    int to;
    bool at_piece_start = false;
  };
  box_.SetText(line);
  const int cut = FirstCut();
  const int after_head = static_cast<int>(head.size()) + 1;
  const int after_line = static_cast<int>(line.size()) + 1;
  const Span spans[] = {
      {"from a line into a later line's piece", head + u'\n' + line, 4, after_head + cut + 10},
      {"from a line's start into a later line's piece", QStringLiteral("x\n") + head + u'\n' + line, 2,
       2 + after_head + cut + 10},
      {"from a piece into a later line", line + u'\n' + head, cut + 10, after_line + 4},
      {"from a piece's start into a later line", line + u'\n' + head, cut, after_line + 4, true},
      {"from a piece's start into a later line's start", line + u'\n' + head, cut, after_line, true},
      {"from a piece's start into a later line's piece", line + u'\n' + line, cut, after_line + cut + 10, true},
  };
  struct Edit {
    const char* name;
    std::function<void(EditBox&)> apply;
    QString by;  // what replaces the selection
  };
  const Edit edits[] = {
      {"Delete", [](EditBox& box) { QTest::keyClick(&box, Qt::Key_Delete); }, {}},
      {"Backspace", [](EditBox& box) { QTest::keyClick(&box, Qt::Key_Backspace); }, {}},
      {"a key typed over it", [](EditBox& box) { QTest::keyClick(&box, Qt::Key_X); }, QStringLiteral("x")},
      {"Enter over it", [](EditBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, QStringLiteral("\n")},
      {"Ctrl+X", [](EditBox& box) { QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier); }, {}},
      {"Ctrl+V of a short text",
       [](EditBox& box) {
         QGuiApplication::clipboard()->setText(QStringLiteral("7F"));
         QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
       },
       QStringLiteral("7F")},
      {"paste of two lines",
       [](EditBox& box) {
         QGuiApplication::clipboard()->setText(QStringLiteral("1\n2"));
         box.paste();
       },
       QStringLiteral("1\n2")},
      {"an input method's text", [](EditBox& box) {
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("中"));
         QCoreApplication::sendEvent(&box, &commit);
       },
       QStringLiteral("中")},
  };
  for (const Span& span : spans) {
    for (const Edit& edit : edits) {
      SCOPED_TRACE(std::string(span.name) + ", " + edit.name);
      box_.SetText(span.text);
      QTextCursor cursor = box_.textCursor();
      cursor.setPosition(Position(span.from, span.at_piece_start));
      cursor.setPosition(Position(span.to), QTextCursor::KeepAnchor);
      box_.setTextCursor(cursor);
      changes_ = 0;
      edit.apply(box_);
      const QString edited = QString(span.text).replace(span.from, span.to - span.from, edit.by);
      EXPECT_TRUE(box_.Text() == edited) << box_.Text().size() << " characters, not " << edited.size();
      EXPECT_EQ(changes_, 1);
      box_.undo();
      EXPECT_TRUE(box_.Text() == span.text);
      box_.redo();
      EXPECT_TRUE(box_.Text() == edited);
    }
  }
}

// The offscreen platform runs no drag, so a drop a test sends comes from
// nowhere; this box takes it for a drag of its own selection when told to.
class DropBox : public EditBox {
 public:
  using EditBox::createMimeDataFromSelection;
  bool dragged_from_here = false;

 protected:
  bool DraggedFromHere(const QDropEvent&) const override { return dragged_from_here; }
};

// A drag and drop in a box holding lines and a long line in pieces: a
// selection across lines and pieces moved before it, after it, into the
// long line, onto a cut or onto itself, and text dropped from elsewhere
// while a selection stands, read as a plain edit box would read them, one
// change and one undo step each. (Moved by the editor alone, the selection
// went as a removal keeping the last block's format, so the text dropped
// before it left a line continuing the one before it, or a piece as a line
// of its own.)
TEST_F(EditBoxTest, DragAndDropKeepsTheLinesAndUndoesInOneStep) {
  DropBox box;
  box.setWordWrapMode(QTextOption::WrapAnywhere);
  box.resize(400, 200);
  box.show();
  box.set_on_changed([this] { ++changes_; });
  const QString line = HexLine(3 * EditBox::kPieceLength + 777);
  const QString text = QStringLiteral("0A 0B\nCD EF\n") + line + QStringLiteral("\n12 34");
  box.SetText(text);
  const int line_at = 12;
  const int cut = line_at + box.document()->findBlockByNumber(2).length() - 1;
  const int second_cut = cut + box.document()->findBlockByNumber(3).length() - 1;
  const int tail = line_at + static_cast<int>(line.size()) + 1;
  const QString outside = QStringLiteral("7F\n") + HexLine(EditBox::kPieceLength + 300).toLower();
  // The document position of a place of `text` in `box`, as the fixture's
  // Position does for box_.
  const auto position = [&box](int place, bool after_cut) {
    int text_at = 0;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
      if (block != box.document()->begin() && !EditBox::ContinuesLine(block)) ++text_at;
      const int length = block.length() - 1;
      if (place < text_at + length || (place == text_at + length && !after_cut)) {
        return block.position() + place - text_at;
      }
      text_at += length;
    }
    return box.document()->characterCount() - 1;
  };
  struct Case {
    const char* name;
    int from;  // the selection, places in `text`; `from` at a cut: the start of the piece after it
    int to;
    int drop;  // where the mouse lets go; at a cut: the end of the piece before it unless `drop_after_cut`
    bool drop_after_cut = false;
    bool dragged_from_here = true;  // else `outside` is dropped, the selection staying
  };
  // Each starts where a block starts: taken away as the editor takes it, a
  // line would continue the one before, or a piece become a line.
  const int line_into_piece[] = {line_at - 6, cut + 10};
  const int piece_into_line[] = {cut, tail + 2};
  const Case cases[] = {
      {"a line into a piece, moved before", line_into_piece[0], line_into_piece[1], 1},
      {"a line into a piece, moved after", line_into_piece[0], line_into_piece[1], tail + 3},
      {"a line into a piece, moved into its piece", line_into_piece[0], line_into_piece[1], cut + 5000},
      {"a line into a piece, moved onto the next cut", line_into_piece[0], line_into_piece[1], second_cut, true},
      {"a piece into a line, moved before", piece_into_line[0], piece_into_line[1], 1},
      {"a piece into a line, moved into the first piece", piece_into_line[0], piece_into_line[1], 100},
      {"a piece into a line, moved to the end", piece_into_line[0], piece_into_line[1], tail + 5},
      {"a piece into a line, moved to the end of the piece before", piece_into_line[0], piece_into_line[1], cut},
      {"a piece into a line, moved onto itself", piece_into_line[0], piece_into_line[1], cut + 3000},
      {"from outside into a piece", piece_into_line[0], piece_into_line[1], 200, false, false},
      {"from outside onto the selection", line_into_piece[0], line_into_piece[1], cut + 5, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.SetText(text);
    box.dragged_from_here = c.dragged_from_here;
    // The selection, then the view scrolled to where the mouse lets go.
    QTextCursor selection = box.textCursor();
    selection.setPosition(position(c.from, true));
    selection.setPosition(position(c.to, false), QTextCursor::KeepAnchor);
    QTextCursor drop(box.document());
    drop.setPosition(position(c.drop, c.drop_after_cut));
    box.setTextCursor(drop);
    box.ensureCursorVisible();
    const int shown = box.verticalScrollBar()->value();
    const QPoint at = box.cursorRect().center();
    box.setTextCursor(selection);
    box.verticalScrollBar()->setValue(shown);
    ASSERT_EQ(box.cursorForPosition(at).position(), drop.position());
    std::unique_ptr<QMimeData> data;
    if (c.dragged_from_here) {
      data.reset(box.createMimeDataFromSelection());
    } else {
      data = std::make_unique<QMimeData>();
      data->setText(outside);
    }
    changes_ = 0;
    // As a drag does: it enters, moves over the box and is let go.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &enter);
    QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box.viewport(), &move);
    QDropEvent let_go(QPointF(at), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    let_go.setDropAction(Qt::MoveAction);  // (a drag's default, also from another box)
    QCoreApplication::sendEvent(box.viewport(), &let_go);

    QString dropped = text;
    if (c.dragged_from_here) {
      const QString moved = text.mid(c.from, c.to - c.from);
      const int into = c.drop < c.from ? c.drop : c.drop <= c.to ? c.from : c.drop - (c.to - c.from);
      dropped.remove(c.from, c.to - c.from).insert(into, moved);
    } else {
      dropped.insert(c.drop, outside);
    }
    EXPECT_TRUE(let_go.isAccepted());
    EXPECT_TRUE(box.Text() == dropped) << box.Text().count(u'\n') + 1 << " lines, not " << dropped.count(u'\n') + 1;
    EXPECT_EQ(changes_, 1);
    box.undo();
    EXPECT_TRUE(box.Text() == text);
    box.redo();
    EXPECT_TRUE(box.Text() == dropped);
  }
}

// Replace writes again only the blocks holding what differs; the box must
// then read as after a replacement of everything, keep every piece within
// its length, leave no empty piece, and undo in one step.
TEST_F(EditBoxTest, ReplaceOfAChangedSpanReadsAsAWholeReplacementAndUndoesInOneStep) {
  const QString line = HexLine(3 * EditBox::kPieceLength + 777);
  box_.SetText(line);
  const int cut = FirstCut();
  const int second = box_.document()->begin().next().length() - 1;  // the second piece's length
  struct Case {
    const char* name;
    QString before;
    QString after;
  };
  const auto changed = [](QString text, qsizetype at, qsizetype count, const QString& by) {
    return text.replace(at, count, by);
  };
  const Case cases[] = {
      {"a value inside a piece", line, changed(line, 300, 2, QStringLiteral("7F 01"))},
      {"a value across a cut", line, changed(line, cut - 2, 5, QStringLiteral("AB CD EF"))},
      {"at the start", line, changed(line, 0, 1, QStringLiteral("F"))},
      {"at the end", line, line + QStringLiteral(" 0A")},
      {"the last characters removed", line, line.left(line.size() - 3)},
      {"a whole piece removed", line, changed(line, cut, second, {})},
      {"a piece's text removed at its start", line, changed(line, cut, 10, {})},
      {"everything", line, HexLine(EditBox::kPieceLength + 5).toLower()},
      {"into an empty box", {}, line},
      {"to nothing", line, {}},
      {"a line break into a piece, CR LF", line, changed(line, cut + 40, 0, QStringLiteral("\r\n"))},
      {"CR LF before the same line", QStringLiteral("A\n") + line, QStringLiteral("B\r\n") + line},
      {"lines around the change", QStringLiteral("x\n") + line + QStringLiteral("\n\ny"),
       QStringLiteral("x\n") + changed(line, 2 * cut, 0, QStringLiteral("12 ")) + QStringLiteral("\n\nz")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditBox whole;  // the text as a replacement of everything leaves it
    whole.SetText(c.after);
    box_.SetText(c.before);
    changes_ = 0;
    box_.Replace(c.after);
    EXPECT_TRUE(box_.Text() == whole.Text());  // (not printed: tens of thousands of characters)
    EXPECT_EQ(changes_, 1);
    ExpectPiecesInBounds();
    box_.undo();
    EXPECT_TRUE(box_.Text() == c.before);
    EXPECT_FALSE(box_.document()->isUndoAvailable());
    box_.redo();
    EXPECT_TRUE(box_.Text() == whole.Text());
  }

  // Random edits, one after another on the same box (pieces already
  // changed by earlier ones): each reads as the text it should.
  std::mt19937 random(19);
  QString text = QStringLiteral("x\n") + line;
  box_.SetText(text);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const qsizetype at = random() % (text.size() + 1);
    const qsizetype count = std::min<qsizetype>(text.size() - at, random() % 3 == 0 ? random() % 20000 : random() % 8);
    const QString by = random() % 4 == 0 ? QStringLiteral("\n0A ") : HexLine(random() % 12000).toLower();
    const QString before = text;
    text.replace(at, count, by);
    box_.Replace(text);
    ASSERT_TRUE(box_.Text() == text);
    ExpectPiecesInBounds();
    if (round % 8 == 0) {
      box_.undo();
      ASSERT_TRUE(box_.Text() == before);
      box_.redo();
    }
  }

  // The same text again: nothing to write, nothing to undo.
  box_.SetText(line);
  changes_ = 0;
  box_.Replace(line);
  EXPECT_EQ(changes_, 0);
  EXPECT_FALSE(box_.document()->isUndoAvailable());
}

// The window's boxes with a megabyte on one line: GBK with CR LF, one
// statistics refresh per change, undo.
class MegabyteLineTest : public testing::StartedQtWindowTest {
 protected:
  int TextChanges() const {
    int count = 0;
    for (const auto& [control, event] : window_->event_log()) count += control == kInputBox && event == Event::kTextChanged;
    return count;
  }
};

TEST_F(MegabyteLineTest, InputBoxKeepsTextCrLfUndoAndOneRefreshPerChange) {
  const Text line = Utf8ToGb18030(HexLine(1'000'000).toStdString()).value();
  const Text text = line + "\r\nend";
  auto* input = Widget<QPlainTextEdit>(kInputBox);
  input->setFocus();

  w().SetClipboard(text);
  input->paste();
  EXPECT_EQ(TextChanges(), 1);
  EXPECT_EQ(w().GetText(kInputBox), text);

  input->moveCursor(QTextCursor::Start);
  QTest::keyClick(input, Qt::Key_X);
  EXPECT_EQ(TextChanges(), 2);
  EXPECT_EQ(w().GetText(kInputBox), "x" + text);
  QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(TextChanges(), 3);
  EXPECT_EQ(w().GetText(kInputBox), text);

  // Replaced by a command with what differs written alone: the box reads as
  // the new text, one change, and Ctrl+Z brings the text before back.
  const Text hex = HexLine(1'000'000).replace(QStringLiteral("中文"), QStringLiteral("  ")).toStdString();
  const Text changed_line = hex.substr(0, 500'000) + "7F \xD6\xD0\r\n" + hex.substr(500'006);
  for (const Text& replaced : {changed_line + "\r\nend", hex + "\r\nen", hex + "\r\n\r\nend"}) {
    SCOPED_TRACE(replaced.substr(replaced.size() - 8));
    w().SetText(kInputBox, hex + "\r\nend");
    const int changes = TextChanges();
    w().ReplaceText(kInputBox, replaced);
    EXPECT_EQ(TextChanges(), changes + 1);
    EXPECT_TRUE(Widget<EditBox>(kInputBox)->Text() == EditTextToQString(replaced));
    input->setFocus();
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w().GetText(kInputBox) == hex + "\r\nend");
  }

  // Set by a command and appended to, then read back from the box.
  w().SetText(kOutputBox, text);
  w().AppendText(kOutputBox, "\r\n" + line);
  auto* output = Widget<QPlainTextEdit>(kOutputBox);
  output->moveCursor(QTextCursor::End);
  QTest::keyClick(output, Qt::Key_X);
  EXPECT_EQ(w().GetText(kOutputBox), text + "\r\n" + line + "x");
}

}  // namespace
}  // namespace wirekit
