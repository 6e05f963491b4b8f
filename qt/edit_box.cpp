#include "qt/edit_box.h"

#include <QApplication>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <array>

namespace wirekit {
namespace {

// The block format property of a piece that continues the line before it.
constexpr int kContinuesLine = QTextFormat::UserProperty + 1;

// How far past kPieceLength a cut is looked for: more than a row of any box.
constexpr int kCutSlack = 1024;

// Calls `line(segment)` for each line of `text` and `line_break()` between
// lines, taking "\r\n", "\r", "\n" and U+2029 as line breaks as the document
// does when text is inserted.
bool IsLineBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; }

template <typename Line, typename Break>
void ForEachLine(QStringView text, Line line, Break line_break) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!IsLineBreak(text[i])) continue;
    line(text.mid(start, i - start));
    const qsizetype length = (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
    line_break(text.mid(i, length));
    i += length - 1;
    start = i + 1;
  }
  line(text.mid(start));
}

bool HasLongLine(QStringView text) {
  bool long_line = false;
  ForEachLine(
      text, [&](QStringView line) { long_line = long_line || line.size() > EditBox::kPieceLength; },
      [](QStringView) {});
  return long_line;
}

bool IsStepOverText(const QKeyEvent* event) {
  for (QKeySequence::StandardKey key :
       {QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar, QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar, QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
        QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord}) {
    if (event->matches(key)) return true;
  }
  return false;
}

// Characters a word is made of, for the word-wise keys and the double click
// across cuts: a run of hexadecimal or base64 letters and digits is one word.
bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

EditBox::EditBox(QWidget* parent) : QPlainTextEdit(parent) {
  connect(this, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
}

bool EditBox::ContinuesLine(const QTextBlock& block) { return block.blockFormat().boolProperty(kContinuesLine); }

void EditBox::Changed() {
  if (holding_ > 0) {
    held_change_ = true;
    return;
  }
  if (!quiet_ && !cutting_again_ && on_changed_) on_changed_();
}

int EditBox::TextPlace(int position) const {
  int continuing = 0;
  for (QTextBlock block = document()->begin().next(); block.isValid() && block.position() <= position;
       block = block.next()) {
    if (ContinuesLine(block)) ++continuing;
  }
  return position - continuing;
}

int EditBox::DocumentPosition(int place) const {
  int continuing = 0;
  for (QTextBlock block = document()->begin().next(); block.isValid() && block.position() - continuing <= place;
       block = block.next()) {
    // A place at a cut is the end of the piece before it.
    if (ContinuesLine(block)) ++continuing;
  }
  return place + continuing;
}

void EditBox::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  ScheduleCutAgain();
}

void EditBox::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) ScheduleCutAgain();
}

void EditBox::ScheduleCutAgain() {
  if (cut_again_scheduled_ || cut_width_ < 0) return;
  cut_again_scheduled_ = true;
  // Once the resizing (or the change of font) has settled.
  QTimer::singleShot(0, this, [this] {
    cut_again_scheduled_ = false;
    CutAgain();
  });
}

void EditBox::CutAgain() {
  if ((RowWidth() == cut_width_ && document()->defaultFont() == cut_font_) || !MayHavePieces()) return;
  const int anchor = TextPlace(textCursor().anchor());
  const int position = TextPlace(textCursor().position());
  const int top = TextPlace(cursorForPosition(QPoint(0, 0)).position());
  cutting_again_ = true;
  SetText(Text());
  cutting_again_ = false;
  QTextCursor cursor = textCursor();
  cursor.setPosition(DocumentPosition(top));
  setTextCursor(cursor);
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  ensureCursorVisible();  // the first row shown before is at the top again
  cursor.setPosition(DocumentPosition(anchor));
  cursor.setPosition(DocumentPosition(position), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

QString EditBox::Text() const {
  const QTextDocument* doc = document();
  if (!MayHavePieces()) {
    QString text = doc->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
  }
  // Written into the buffer of the last call (free again once the caller
  // has let go of it): a megabyte written into fresh memory costs more in
  // page faults than in copying.
  text_.resize(0);
  text_.reserve(doc->characterCount());
  int format = -1;  // blocks share a few formats: each is looked at once
  bool continues = false;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    if (block.blockFormatIndex() != format) {
      format = block.blockFormatIndex();
      continues = ContinuesLine(block);
    }
    if (block != doc->begin() && !continues) text_ += u'\n';
    text_ += block.text();
  }
  return text_;
}

bool EditBox::MayHavePieces() const {
  // The document keeps every format it was given, so this is a quick
  // answer for a box that never held a long line.
  const QList<QTextFormat> formats = document()->allFormats();
  return std::any_of(formats.begin(), formats.end(), [](const QTextFormat& format) {
    return format.isBlockFormat() && format.boolProperty(kContinuesLine);
  });
}

qreal EditBox::RowWidth() const {
  // A box holding a long line shows its vertical scroll bar. Taken from the
  // frame, the width is right before the box is first shown too.
  const int viewport_width = contentsRect().width() - verticalScrollBar()->sizeHint().width();
  return viewport_width - 2 * document()->documentMargin();
}

std::vector<int> EditBox::PieceCuts(QStringView line) const {
  std::vector<int> cuts;
  if (line.size() <= kPieceLength) return cuts;
  // Wrapping fills each row from its start, so a piece that starts where a
  // row of the whole line starts wraps into the same rows.
  QTextLayout layout;
  layout.setFont(document()->defaultFont());
  layout.setTextOption(document()->defaultTextOption());
  const qreal width = RowWidth();
  cut_width_ = width;
  cut_font_ = document()->defaultFont();
  // The last row start within a piece's length from `start`, found by
  // laying the rows out.
  const auto laid_out_cut = [&](qsizetype start) {
    layout.setText(line.mid(start, std::min<qsizetype>(line.size() - start, kPieceLength + kCutSlack)).toString());
    layout.beginLayout();
    qsizetype cut = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
      row.setLineWidth(width);
      if (row.textStart() > kPieceLength) break;
      cut = row.textStart();
    }
    layout.endLayout();
    return cut;
  };
  const bool can_count = CountRows(line, width);
  // The same, counted: a row takes characters while the next one fits
  // (spaces always do: they may run past the width).
  const auto counted_cut = [&](qsizetype start) {
    qsizetype cut = 0;
    qsizetype at = start;
    while (at < line.size()) {
      int count = 0;  // characters in the row so far
      while (at < line.size() &&
             (count == 0 || line[at] == u' ' || count < row_fit_[line[at].unicode() - 0x20])) {
        ++at;
        ++count;
      }
      if (at >= line.size() || at - start > kPieceLength) break;
      cut = at - start;
    }
    return cut;
  };
  // Counting is trusted once it agrees with the layout on the first piece.
  const bool count = can_count && counted_cut(0) == laid_out_cut(0);
  qsizetype start = 0;
  while (line.size() - start > kPieceLength) {
    qsizetype cut = count ? counted_cut(start) : laid_out_cut(start);
    if (cut == 0) {  // rows longer than a piece: any place but inside a surrogate pair
      cut = kPieceLength;
      if (line[start + cut - 1].isHighSurrogate()) --cut;
    }
    start += cut;
    cuts.push_back(static_cast<int>(start));
  }
  return cuts;
}

bool EditBox::CountRows(QStringView line, qreal width) const {
  if (document()->defaultTextOption().wrapMode() != QTextOption::WrapAnywhere) return false;
  if (!std::all_of(line.begin(), line.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; })) {
    return false;
  }
  const QFont font = document()->defaultFont();
  if (width == row_fit_width_ && font == row_fit_font_) return row_fit_[0] > 0;
  row_fit_width_ = width;
  row_fit_font_ = font;
  row_fit_.fill(0);
  // Every printable ASCII character as wide as the others, also side by
  // side (no kerning).
  const QFontMetricsF metrics(font);
  const qreal advance = metrics.horizontalAdvance(u'0');
  QString printable;
  for (char16_t c = 0x20; c < 0x7F; ++c) {
    if (metrics.horizontalAdvance(QChar(c)) != advance) return false;
    printable += QChar(c);
  }
  if (advance <= 0 || metrics.horizontalAdvance(printable) != advance * printable.size()) return false;
  // How many characters fit in a row when the last is c: the layout lets
  // a glyph that overhangs its advance on the right end a row only where
  // the overhang fits too.
  std::array<int, 0x5F> fit{};
  fit[0] = 1;  // (spaces are not asked for: they always fit)
  for (char16_t c = 0x21; c < 0x7F; ++c) {
    QTextLayout layout(QString(static_cast<qsizetype>(width / advance) + 16, QChar(c)), font);
    layout.setTextOption(document()->defaultTextOption());
    layout.beginLayout();
    QTextLine row = layout.createLine();
    row.setLineWidth(width);
    fit[c - 0x20] = row.textLength();
    layout.endLayout();
  }
  row_fit_ = fit;
  return true;
}

void EditBox::InsertText(QTextCursor& cursor, QStringView text) const {
  QTextBlockFormat line_format = cursor.blockFormat();
  line_format.clearProperty(kContinuesLine);
  QTextBlockFormat piece_format = line_format;
  piece_format.setProperty(kContinuesLine, true);
  ForEachLine(
      text,
      [&](QStringView line) {
        qsizetype from = 0;
        for (int cut : PieceCuts(line)) {
          cursor.insertText(line.mid(from, cut - from).toString());
          cursor.insertBlock(piece_format);
          from = cut;
        }
        cursor.insertText(line.mid(from).toString());
      },
      [&](QStringView) { cursor.insertBlock(line_format); });
}

void EditBox::SetText(const QString& text) {
  // The document is first given every piece as a line of its own (so it
  // never lays out a long line whole), then the pieces are marked as
  // continuing their lines, outside the undo history.
  QString shown;
  std::vector<std::pair<int, int>> continuing;  // first and last block number of each run of pieces
  int block = 0;
  const bool any_long = HasLongLine(text);
  if (any_long) {
    shown.reserve(text.size() + text.size() / kPieceLength + 1);
    ForEachLine(
        QStringView(text),
        [&](QStringView line) {
          const std::vector<int> cuts = PieceCuts(line);
          qsizetype from = 0;
          for (int cut : cuts) {
            shown += line.mid(from, cut - from);
            shown += u'\n';
            from = cut;
          }
          shown += line.mid(from);
          if (!cuts.empty()) continuing.emplace_back(block + 1, block + static_cast<int>(cuts.size()));
          block += static_cast<int>(cuts.size());
        },
        [&](QStringView line_break) {
          shown += line_break;
          ++block;
        });
  }
  quiet_ = true;
  setPlainText(any_long ? shown : text);
  if (!continuing.empty()) {
    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QTextBlockFormat piece;
    piece.setProperty(kContinuesLine, true);
    for (const auto& [first, last] : continuing) {
      cursor.setPosition(doc->findBlockByNumber(first).position());
      cursor.setPosition(doc->findBlockByNumber(last).position(), QTextCursor::KeepAnchor);
      cursor.mergeBlockFormat(piece);
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
  }
  quiet_ = false;
  Changed();
}

void EditBox::Append(QStringView text) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  InsertText(cursor, text);
  cursor.endEditBlock();
}

void EditBox::Replace(QStringView text) {
  qsizetype prefix = 0, old_end = 0, new_end = 0;
  {
    const QString old = Text();
    if (old == text) return;  // nothing changes
    prefix = std::mismatch(old.begin(), old.end(), text.begin(), text.end()).first - old.begin();
    const auto suffix = std::mismatch(old.rbegin(), old.rend() - prefix, text.rbegin(), text.rend() - prefix);
    old_end = suffix.first.base() - old.begin();
    new_end = suffix.second.base() - text.begin();
  }
  // The box's text breaks lines with "\n" only: a "\r\n" of the new text
  // stays whole in the span (a "\r" alone there would be a line break).
  if (new_end > 0 && new_end < text.size() && text[new_end - 1] == u'\r' && text[new_end] == u'\n') {
    ++old_end;
    ++new_end;
  }
  ReplaceSpan(prefix, old_end, text.sliced(prefix, new_end - prefix));
}

void EditBox::ReplaceSpan(qsizetype from, qsizetype to, QStringView text) {
  // The span grows to whole blocks, so its new text starts where a piece
  // (or a line) starts, a row start, and is cut into pieces from there; the
  // blocks outside it stay as they are.
  const QTextDocument* doc = document();
  const int begin = DocumentPosition(static_cast<int>(from));
  const int end = DocumentPosition(static_cast<int>(to));
  QTextBlock first = doc->findBlock(begin);
  QTextBlock last = doc->findBlock(end);
  QString head = first.text().left(begin - first.position());
  QString tail = last.text().mid(end - last.position());
  // A span left empty inside a line would leave an empty piece: it takes in
  // the piece before or after it.
  while (head.isEmpty() && text.isEmpty() && tail.isEmpty()) {
    if (ContinuesLine(first)) {
      first = first.previous();
      head = first.text();
    } else if (ContinuesLine(last.next())) {
      last = last.next();
      tail = last.text();
    } else {
      break;
    }
  }
  QTextCursor cursor(document());
  cursor.setPosition(first.position());
  cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
  cursor.beginEditBlock();
  RemoveSelection(cursor);
  QString span;
  span.reserve(head.size() + text.size() + tail.size());
  span.append(head).append(text).append(tail);
  InsertText(cursor, span);
  cursor.endEditBlock();
  cursor.setPosition(DocumentPosition(static_cast<int>(from + text.size())));
  setTextCursor(cursor);
}

void EditBox::RemoveSelection(QTextCursor& cursor) const {
  const QTextBlockFormat first_format = document()->findBlock(cursor.selectionStart()).blockFormat();
  cursor.removeSelectedText();
  if (cursor.blockFormat() != first_format) cursor.setBlockFormat(first_format);
}

bool EditBox::SpansBlocks(const QTextCursor& selection) const {
  return selection.hasSelection() &&
         !document()->findBlock(selection.selectionStart()).contains(selection.selectionEnd()) && MayHavePieces();
}

template <typename Edit>
void EditBox::EditSelection(Edit edit) {
  const QTextCursor selection = textCursor();
  if (!SpansBlocks(selection)) {
    edit();
    return;
  }
  const bool continues = ContinuesLine(document()->findBlock(selection.selectionStart()));
  // Stays where the selection started, before whatever goes in there.
  QTextCursor start(document());
  start.setPosition(selection.selectionStart());
  start.setKeepPositionOnInsert(true);
  ++holding_;
  const int from = selection.selectionStart();
  edit();
  // Only an edit that took the selection away, and nothing before it (not
  // an undo, not a drop further up), is mended.
  const bool replaced = !selection.hasSelection() && start.position() == from;
  const QTextBlock block = start.block();
  if (replaced && ContinuesLine(block) != continues && (block != document()->begin() || !continues)) {
    QTextBlockFormat format = block.blockFormat();
    if (continues) {
      format.setProperty(kContinuesLine, true);
    } else {
      format.clearProperty(kContinuesLine);
    }
    QTextCursor cursor(block);  // (`start` may select what went in after it)
    cursor.joinPreviousEditBlock();
    cursor.setBlockFormat(format);
    cursor.endEditBlock();
  }
  if (--holding_ == 0 && held_change_) {
    held_change_ = false;
    Changed();
  }
}

bool EditBox::SamePlace(int a, int b) const {
  QTextBlock block = document()->findBlock(a);
  int at = a;
  while (at < b) {
    if (at != block.position() + block.length() - 1) return false;
    block = block.next();
    if (!block.isValid() || !ContinuesLine(block)) return false;
    at = block.position();
  }
  return at == b;
}

bool EditBox::WordCrossesCut(const QTextBlock& next) const {
  if (!next.isValid() || !ContinuesLine(next) || next.length() < 2) return false;
  const QTextBlock before = next.previous();
  if (before.length() < 2) return false;
  return IsWordCharacter(document()->characterAt(next.position() - 2)) &&
         IsWordCharacter(document()->characterAt(next.position()));
}

void EditBox::ContinueWordMove(bool forward, QTextCursor::MoveMode mode) {
  QTextCursor cursor = textCursor();
  bool moved = false;
  for (;;) {
    if (forward && cursor.atBlockEnd() && WordCrossesCut(cursor.block().next())) {
      cursor.setPosition(cursor.block().next().position(), mode);
      cursor.movePosition(QTextCursor::NextWord, mode);
    } else if (!forward && cursor.atBlockStart() && WordCrossesCut(cursor.block())) {
      cursor.setPosition(cursor.block().position() - 1, mode);
      cursor.movePosition(QTextCursor::PreviousWord, mode);
    } else {
      break;
    }
    moved = true;
  }
  if (!moved) return;
  setTextCursor(cursor);
  ensureCursorVisible();
}

void EditBox::SelectWordAcrossCuts() {
  QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return;
  QTextDocument* document = this->document();
  int start = cursor.selectionStart();
  int end = cursor.selectionEnd();
  for (QTextBlock block = document->findBlock(start); start == block.position() && WordCrossesCut(block);
       block = document->findBlock(start)) {
    const QTextBlock before = block.previous();
    const QString text = before.text();
    int from = static_cast<int>(text.size());
    while (from > 0 && IsWordCharacter(text[from - 1])) --from;
    start = before.position() + from;
  }
  for (QTextBlock block = document->findBlock(end);
       end == block.position() + block.length() - 1 && WordCrossesCut(block.next());
       block = document->findBlock(end)) {
    const QTextBlock after = block.next();
    const QString text = after.text();
    int to = 0;
    while (to < text.size() && IsWordCharacter(text[to])) ++to;
    end = after.position() + to;
  }
  if (start == cursor.selectionStart() && end == cursor.selectionEnd()) return;
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void EditBox::keyPressEvent(QKeyEvent* event) {
  if (isReadOnly() || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
    KeyPress(event);
  } else {
    EditSelection([&] { KeyPress(event); });
  }
}

void EditBox::KeyPress(QKeyEvent* event) {
  QTextCursor cursor = textCursor();
  if (!isReadOnly()) {
    // Enter inside a piece, or over a selection that ends in one, starts a
    // real line: the document would give the new block the piece's format.
    const QTextBlock first = document()->findBlock(cursor.selectionStart());
    if (event->matches(QKeySequence::InsertParagraphSeparator) &&
        (ContinuesLine(first) || SpansBlocks(cursor))) {
      cursor.beginEditBlock();
      cursor.removeSelectedText();
      QTextBlockFormat line_format = cursor.blockFormat();
      line_format.clearProperty(kContinuesLine);
      cursor.insertBlock(line_format);
      cursor.endEditBlock();
      setTextCursor(cursor);
      ensureCursorVisible();
      event->accept();
      return;
    }
    // A deletion beside a cut removes the character on its other side, not
    // the cut.
    const bool backward = event->key() == Qt::Key_Backspace || event->matches(QKeySequence::DeleteStartOfWord);
    const bool forward = event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord) ||
                         event->matches(QKeySequence::DeleteEndOfLine);
    if ((backward || forward) && !cursor.hasSelection()) {
      const int at = cursor.position();
      while (backward && cursor.atBlockStart() && ContinuesLine(cursor.block())) {
        cursor.setPosition(cursor.position() - 1);
      }
      while (forward && cursor.atBlockEnd() && ContinuesLine(cursor.block().next())) {
        cursor.setPosition(cursor.position() + 1);
      }
      if (cursor.position() != at) setTextCursor(cursor);
    }
  }
  const int before = textCursor().position();
  QPlainTextEdit::keyPressEvent(event);
  if (!IsStepOverText(event)) return;
  // A step that only crossed a cut goes on: the cut is no character.
  constexpr int kMaxSteps = 8;
  for (int step = 0; step < kMaxSteps; ++step) {
    const int after = textCursor().position();
    if (after == before || !SamePlace(std::min(before, after), std::max(before, after))) break;
    QPlainTextEdit::keyPressEvent(event);
  }
  // A word-wise step that stopped at a cut inside a word goes on to the
  // word's end (or start) in the pieces after (or before) it.
  const bool select = event->matches(QKeySequence::SelectNextWord) || event->matches(QKeySequence::SelectPreviousWord);
  const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
  if (event->matches(QKeySequence::MoveToNextWord) || event->matches(QKeySequence::SelectNextWord)) {
    ContinueWordMove(true, mode);
  } else if (event->matches(QKeySequence::MoveToPreviousWord) || event->matches(QKeySequence::SelectPreviousWord)) {
    ContinueWordMove(false, mode);
  }
}

void EditBox::inputMethodEvent(QInputMethodEvent* event) {
  EditSelection([&] { InputMethod(event); });
}

void EditBox::dropEvent(QDropEvent* event) {
  if (event->dropAction() == Qt::MoveAction && !isReadOnly() && DraggedFromHere(*event) &&
      SpansBlocks(textCursor()) && canInsertFromMimeData(event->mimeData())) {
    MoveSelection(event->position().toPoint(), event->mimeData());
    event->acceptProposedAction();
    // Ends the drag over the box as the editor's own drop does (no drop
    // caret left, no scrolling).
    QDragLeaveEvent leave;
    QPlainTextEdit::dragLeaveEvent(&leave);
    return;
  }
  EditSelection([&] { QPlainTextEdit::dropEvent(event); });
}

bool EditBox::DraggedFromHere(const QDropEvent& event) const { return event.source() == viewport(); }

void EditBox::MoveSelection(QPoint to, const QMimeData* source) {
  QTextCursor selection = textCursor();
  // Found before the selection goes, so it stays on the same text.
  QTextCursor insertion = cursorForPosition(to);
  insertion.beginEditBlock();
  RemoveSelection(selection);
  InsertText(insertion, source->hasText() ? source->text() : QString());
  insertion.endEditBlock();
  // (Not while the edit is open: the box would paint the old selection
  // with the layout of text no longer there.)
  setTextCursor(insertion);
  ensureCursorVisible();
}

void EditBox::contextMenuEvent(QContextMenuEvent* event) {
  EditSelection([&] { QPlainTextEdit::contextMenuEvent(event); });
}

void EditBox::InputMethod(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  QTextCursor cursor = textCursor();
  const bool line_break = std::any_of(commit.begin(), commit.end(), IsLineBreak);
  if (isReadOnly() || !line_break || !ContinuesLine(document()->findBlock(cursor.selectionStart()))) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  // The document would give the lines the piece's format: the committed
  // text goes in as a paste does, the rest of the event to the editor; one
  // change in all.
  quiet_ = true;
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  InsertText(cursor, commit);
  cursor.endEditBlock();
  setTextCursor(cursor);
  QInputMethodEvent rest(event->preeditString(), event->attributes());
  QPlainTextEdit::inputMethodEvent(&rest);
  quiet_ = false;
  Changed();
}

void EditBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  // The editor selected the word within one piece; it may go on in others.
  if (event->button() == Qt::LeftButton && MayHavePieces()) SelectWordAcrossCuts();
  since_double_click_.start();
  double_click_at_ = event->position().toPoint();
}

void EditBox::mousePressEvent(QMouseEvent* event) {
  const bool triple = event->button() == Qt::LeftButton && since_double_click_.isValid() &&
                      since_double_click_.elapsed() < QApplication::doubleClickInterval() &&
                      (event->position().toPoint() - double_click_at_).manhattanLength() <
                          QApplication::startDragDistance();
  QPlainTextEdit::mousePressEvent(event);
  QTextCursor cursor = textCursor();
  if (!triple || !cursor.hasSelection()) return;
  // The editor selected the block under the mouse and its line break; the
  // line may go on in other pieces.
  QTextBlock first = document()->findBlock(cursor.selectionStart());
  if (cursor.selectionStart() != first.position()) return;
  while (ContinuesLine(first)) first = first.previous();
  QTextBlock last = document()->findBlock(cursor.selectionStart());
  while (ContinuesLine(last.next())) last = last.next();
  cursor.setPosition(first.position());
  cursor.setPosition(std::min(last.position() + last.length(), document()->characterCount() - 1),
                     QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

QString EditBox::CopiedText(int from, int to) const {
  QString text;
  for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
       block = block.next()) {
    const int separator = block.position() - 1;
    if (separator >= from && separator < to && !ContinuesLine(block)) text += u'\n';
    const int start = std::max(from, block.position());
    const int end = std::min(to, block.position() + block.length() - 1);
    if (end > start) text += block.text().mid(start - block.position(), end - start);
  }
  for (QChar& c : text) {
    if (c == QChar::LineSeparator) c = u'\n';
    if (c == QChar::Nbsp) c = u' ';
  }
  return text;
}

QMimeData* EditBox::createMimeDataFromSelection() const {
  const QTextCursor cursor = textCursor();
  const int from = cursor.selectionStart();
  const int to = cursor.selectionEnd();
  bool across_cut = false;
  for (QTextBlock block = document()->findBlock(from).next(); block.isValid() && block.position() <= to;
       block = block.next()) {
    across_cut = across_cut || ContinuesLine(block);
  }
  if (!across_cut) return QPlainTextEdit::createMimeDataFromSelection();
  auto* data = new QMimeData;
  data->setText(CopiedText(from, to));
  return data;
}

void EditBox::insertFromMimeData(const QMimeData* source) {
  EditSelection([&] { InsertFromMimeData(source); });
}

void EditBox::InsertFromMimeData(const QMimeData* source) {
  QTextCursor cursor = textCursor();
  const QString text = source != nullptr && source->hasText() ? source->text() : QString();
  const bool any_long = HasLongLine(text);
  if (!any_long && !ContinuesLine(document()->findBlock(cursor.selectionStart()))) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  cursor.beginEditBlock();
  cursor.removeSelectedText();
  InsertText(cursor, text);
  cursor.endEditBlock();
  setTextCursor(cursor);
  ensureCursorVisible();
}

}  // namespace wirekit
