// EditBox: the window's multi-line edit box, a QPlainTextEdit whose document
// never holds a very long paragraph.
//
// The plain-text editor lays out and shapes a whole paragraph again after
// every change to it, so a keystroke in a megabyte of hexadecimal pasted as
// one line used to cost a sixth of a second. Here a line longer than
// kPieceLength characters is kept as several blocks ("pieces"): every block
// but the first of a line carries a block format property saying that it
// continues the line before it, and the box's text joins such blocks without
// a line break. A keystroke then lays out one piece.
//
// Pieces are cut where the wrapped line starts a new row at the box's width,
// so a long line looks as it would as one paragraph; an edit inside a piece
// re-wraps that piece only. The cut between two pieces is not a character:
// the arrow keys step over it as one position, Backspace and Delete remove
// the character beside it, Enter (or an input method's line break) inside a
// piece starts a real line, and a copy
// (or drag) of a selection across it carries the joined text, and a triple
// click selects the whole line. A double click selects the whole word across
// cuts, and the word-wise keys step over whole words. Undo and redo
// restore block formats with the text, so they keep pieces and lines apart.
// When the width or the font changes, the pieces are cut again where the rows
// now start.
//
// Read and write the box's text through Text/SetText/Append, never through
// toPlainText/setPlainText (which see the pieces as lines and would lay out
// a long line whole).
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPoint>
#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <vector>

class QTextBlock;

namespace wirekit {

class EditBox : public QPlainTextEdit {
 public:
  // About 1.5 ms of layout a keystroke; a line shorter than this is one
  // paragraph, exactly as in a plain QPlainTextEdit.
  static constexpr int kPieceLength = 8192;

  explicit EditBox(QWidget* parent = nullptr);

  // The text with "\n" between lines (pieces joined), as the document holds
  // it otherwise (U+2028 and non-breaking spaces kept).
  QString Text() const;
  // Replaces the text as setPlainText does (undo history cleared, cursor at
  // the start), its long lines in pieces.
  void SetText(const QString& text);
  // Inserts `text` at the end as one undoable edit, its long lines in pieces.
  void Append(QStringView text);
  // Replaces the whole text as one undoable edit (undo brings the text
  // before back), its long lines in pieces, the cursor after what changed.
  // Only the blocks holding what differs are written again, so writing back
  // a long text with one value changed is quick; the same text changes
  // nothing (no undo step).
  void Replace(QStringView text);
  // Replaces the characters between the places `from` <= `to` of Text() by
  // `text` in the same way (one undoable edit, only the blocks holding the
  // span written again, the cursor after the new text). A "\r" ending
  // `text` is a line break of its own.
  void ReplaceSpan(qsizetype from, qsizetype to, QStringView text);

  // Called once per change of the text: an edit, a paste, an undo, SetText,
  // Append.
  void set_on_changed(std::function<void()> callback) { on_changed_ = std::move(callback); }

  // Whether `block` continues the line of the block before it.
  static bool ContinuesLine(const QTextBlock& block);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;
  void insertFromMimeData(const QMimeData* source) override;
  // Whether the text `event` drops was dragged out of this box (its
  // selection, still selected while the mouse holds it): a move of it takes
  // the selection away from where it was. The editor's own test: the drag
  // started in the viewport.
  virtual bool DraggedFromHere(const QDropEvent& event) const;

 private:
  // False when no block of the document continues a line.
  bool MayHavePieces() const;
  // The width rows wrap at.
  qreal RowWidth() const;
  // Where a line longer than kPieceLength is cut: offsets of row starts at
  // the box's current width, each piece at most kPieceLength long.
  std::vector<int> PieceCuts(QStringView line) const;
  // Whether the rows of `line` can be counted rather than laid out: rows
  // that wrap anywhere, a line of printable ASCII and a font that gives all
  // of it one width. Fills row_fit_.
  bool CountRows(QStringView line, qreal width) const;
  // Inserts `text` at `cursor`: its line breaks ("\r\n", "\r", "\n",
  // U+2029) start real lines and its long lines go in pieces.
  void InsertText(QTextCursor& cursor, QStringView text) const;
  // The text between two document positions, pieces joined, as a copy of a
  // selection gives it (line and paragraph separators as "\n",
  // non-breaking spaces as spaces).
  QString CopiedText(int from, int to) const;
  // Whether the document positions `a` < `b` are the two sides of cuts
  // between pieces (the same place in the text).
  bool SamePlace(int a, int b) const;
  void Changed();
  void KeyPress(QKeyEvent* event);
  void InputMethod(QInputMethodEvent* event);
  void InsertFromMimeData(const QMimeData* source);
  // Takes `cursor`'s selection away, leaving the block where it started
  // with that block's format (a line, or a piece continuing one): the
  // document gives the block left the format of the last block removed.
  void RemoveSelection(QTextCursor& cursor) const;
  // Whether `selection` runs from one block into another of a box that may
  // hold pieces: an edit that takes it away must mend the lines.
  bool SpansBlocks(const QTextCursor& selection) const;
  // A drag of the selection dropped at `to` (viewport coordinates) in this
  // box, moving it: the selection goes as a removal that keeps the first
  // block's format, the text goes in at `to` with its lines and pieces as a
  // paste's do, in one undo step. (The editor's own move would leave a line
  // continuing the one before it, or a piece as a line of its own, when the
  // text goes in before the selection.)
  void MoveSelection(QPoint to, const QMimeData* source);
  // Runs a user's edit of the current selection (a key, a paste, a drop, an
  // input method's text, a menu's cut or delete). A selection over several
  // blocks that starts where a block starts leaves the document with the
  // last block's format where the first one's was: a line would continue
  // the one before it, or a piece start a line of its own. The first block's
  // format is put back in the same undo step, and the change reported once,
  // with that done.
  template <typename Edit>
  void EditSelection(Edit edit);
  // A document position as a place in the text (cuts are no characters),
  // and back (a place at a cut: the end of the piece before it).
  int TextPlace(int position) const;
  int DocumentPosition(int place) const;
  // After a change of width or font: the long lines are cut again where
  // their rows now start, the text, the selection and the first row shown
  // kept (the undo history is not: it holds the old pieces).
  void ScheduleCutAgain();
  void CutAgain();
  // Whether the cut before `next` (a block continuing a line) lies inside a
  // word: word characters on both sides.
  bool WordCrossesCut(const QTextBlock& next) const;
  // After a word-wise step: goes on while it stopped at a cut inside a word.
  void ContinueWordMove(bool forward, QTextCursor::MoveMode mode);
  // Extends the selected word over the pieces it goes on in.
  void SelectWordAcrossCuts();

  std::function<void()> on_changed_;
  QElapsedTimer since_double_click_;  // a press soon after is a triple click
  QPoint double_click_at_;
  mutable QString text_;  // what Text() last returned, its buffer reused
  bool quiet_ = false;
  int holding_ = 0;            // inside EditSelection: changes are reported at its end
  bool held_change_ = false;
  bool cutting_again_ = false;        // no change of the text to report
  bool cut_again_scheduled_ = false;
  mutable qreal cut_width_ = -1;      // the row width and font the pieces were last cut for
  mutable QFont cut_font_;
  // For CountRows: how many characters fit in a row ending in each printable
  // ASCII character, at this width and font.
  mutable std::array<int, 0x5F> row_fit_{};
  mutable qreal row_fit_width_ = -1;
  mutable QFont row_fit_font_;  // inside an edit made of several: one change is reported at its end
};

}  // namespace wirekit
