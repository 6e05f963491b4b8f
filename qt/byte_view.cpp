/*
 * Paints a hex dump into a scroll area. The vertical scroll bar counts rows and the horizontal one
 * counts pixels. Every row uses fixed character columns: offset, hex cells with an extra gap in
 * the middle, then text. paintEvent draws only the rows in view, first the shading from field_'s
 * tag, length and payload ranges, then the digits, then the frame around item_. OffsetAt inverts
 * the same column layout for clicks. UpdateScrollBar must run again whenever the bytes or the
 * viewport size change.
 */
#include "qt/byte_view.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "convert/hex_text.h"

namespace wirekit {
namespace {

constexpr int kOffsetDigits = 8;
// With 8 offset digits the hex starts at column 10. Each byte takes 3 columns, so kHexEnd is 58
// and the last byte occupies columns 56 and 57.
constexpr int kHexStart = kOffsetDigits + 2;     // after the offset and a gap
constexpr int kHalfRow = ByteView::kBytesPerRow / 2;
constexpr int kHexEnd = kHexStart + 3 * ByteView::kBytesPerRow;  // incl. the gap after the eighth byte
// The text part starts at column 60, and a row is 76 columns wide.
constexpr int kTextStart = kHexEnd + 2;
constexpr int kRowChars = kTextStart + ByteView::kBytesPerRow;
constexpr int kMargin = 4;  // pixels left of the offset column

// Printable ASCII only, 0x20 to 0x7E.
bool Printable(std::uint8_t b) { return b >= 0x20 && b < 0x7F; }

}  // namespace

ByteView::ByteView(QWidget* parent) : QAbstractScrollArea(parent) {
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(12);
  setFont(mono);
  const QFontMetrics metrics(mono);
  // At least 1, because OffsetAt and visible_rows divide by these.
  char_width_ = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
  line_height_ = std::max(1, metrics.height());
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setCursor(Qt::IBeamCursor);
  UpdateScrollBar();
}

void ByteView::SetBytes(std::span<const std::uint8_t> bytes) {
  bytes_ = bytes;
  has_field_ = false;
  UpdateScrollBar();
  // A new message starts at the top.
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

QSize ByteView::sizeHint() const {
  // A margin on each side, the scroll bar, and the frame on both sides.
  const int width = kMargin + kRowChars * char_width_ + kMargin + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
  return QSize(width, 12 * line_height_);
}

void ByteView::ShowField(const FieldBytes& field, ByteRange item, bool scroll) {
  field_ = field;
  item_ = item;
  has_field_ = true;
  if (!scroll) {
    viewport()->update();
    return;
  }
  // With no item, the view starts at the tag.
  const std::int64_t first = item.empty() ? field.tag : item.begin;
  // The field's last byte, never before first, so an empty field does not invert the order.
  const std::int64_t last = std::max<std::int64_t>(first, std::int64_t{field.end} - 1);
  // The whole field when it fits, else from the item's first byte on.
  if (last / kBytesPerRow - field.tag / kBytesPerRow < visible_rows()) {
    ScrollToOffset(last);
    ScrollToOffset(field.tag);
  }
  ScrollToOffset(first);
  viewport()->update();
}

void ByteView::ClearField() {
  has_field_ = false;
  viewport()->update();
}

// At least one row, even in a viewport shorter than a line.
int ByteView::visible_rows() const { return std::max(1, viewport()->height() / line_height_); }

// The scroll bar's value is a row index.
std::int64_t ByteView::first_visible_row() const { return verticalScrollBar()->value(); }

void ByteView::ScrollToOffset(std::int64_t offset) {
  // Offsets outside the bytes are ignored.
  if (offset < 0 || offset >= static_cast<std::int64_t>(bytes_.size())) return;
  const std::int64_t row = offset / kBytesPerRow;
  const std::int64_t top = first_visible_row();
  if (row < top) {
    verticalScrollBar()->setValue(static_cast<int>(row));
  } else if (row >= top + visible_rows()) {
    // Puts the row at the bottom: row 40 with 10 rows visible scrolls to top 31.
    verticalScrollBar()->setValue(static_cast<int>(row - visible_rows() + 1));
  }
}

void ByteView::UpdateScrollBar() {
  const std::int64_t rows = RowCount();
  const int page = visible_rows();
  verticalScrollBar()->setPageStep(page);
  verticalScrollBar()->setSingleStep(1);
  // The range stops so that the last page fills the viewport: 100 rows with 12 visible gives 0 to
  // 88.
  verticalScrollBar()->setRange(0, static_cast<int>(std::max<std::int64_t>(0, rows - page)));
  horizontalScrollBar()->setPageStep(viewport()->width());
  // In pixels: how much of the row's width does not fit.
  horizontalScrollBar()->setRange(0, std::max(0, kMargin + kRowChars * char_width_ - viewport()->width()));
}

void ByteView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The page size depends on the viewport's height.
  UpdateScrollBar();
}

// Bytes 8 to 15 sit one column further: byte 7 is at column 31 and byte 8 at column 35.
int ByteView::HexColumn(int byte_in_row) const { return kHexStart + 3 * byte_in_row + (byte_in_row >= kHalfRow ? 1 : 0); }

int ByteView::TextColumn(int byte_in_row) const { return kTextStart + byte_in_row; }

QColor ByteView::Shade(std::int64_t offset) const {
  if (!has_field_) return {};
  // Tag, then length, then payload; a byte outside all three gets an invalid colour.
  if (field_.TagRange().Holds(offset)) return shades_.tag;
  if (field_.LengthRange().Holds(offset)) return shades_.length;
  if (field_.PayloadRange().Holds(offset)) return shades_.payload;
  return {};
}

QRect ByteView::HexCell(std::int64_t offset) const {
  const std::int64_t row = offset / kBytesPerRow - first_visible_row();
  // Row visible_rows is allowed, for the partial row that paintEvent draws below the last full
  // one.
  if (offset < 0 || row < 0 || row > visible_rows()) return {};
  // In viewport pixels, so the horizontal scroll is subtracted.
  const int x = kMargin + HexColumn(static_cast<int>(offset % kBytesPerRow)) * char_width_ - horizontalScrollBar()->value();
  return QRect(x, static_cast<int>(row) * line_height_, 2 * char_width_, line_height_);
}

std::int64_t ByteView::OffsetAt(QPoint point) const {
  if (point.y() < 0) return -1;
  const std::int64_t row = first_visible_row() + point.y() / line_height_;
  // Undoes the margin and the horizontal scroll, giving pixels from the offset column.
  const int x = point.x() + horizontalScrollBar()->value() - kMargin;
  if (x < 0) return -1;
  const int column = x / char_width_;
  int byte = -1;
  if (column >= kTextStart && column < kTextStart + kBytesPerRow) {
    byte = column - kTextStart;
  } else if (column >= kHexStart && column < kHexEnd) {
    const int in_hex = column - kHexStart;
    // The gap after the eighth byte is one column wide.
    const int shifted = in_hex >= 3 * kHalfRow ? in_hex - 1 : in_hex;
    // Clamps to the row's last byte.
    byte = std::min(shifted / 3, kBytesPerRow - 1);
  }
  if (byte < 0) return -1;
  const std::int64_t offset = row * kBytesPerRow + byte;
  // A point past the data, for example in a short last row, is no byte.
  return offset < static_cast<std::int64_t>(bytes_.size()) ? offset : -1;
}

void ByteView::mousePressEvent(QMouseEvent* event) {
  // Other buttons keep the default handling.
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const std::int64_t offset = OffsetAt(event->position().toPoint());
  if (offset >= 0 && on_byte_clicked_) on_byte_clicked_(offset);
}

void ByteView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().base());
  // From here, x = 0 is the offset column, with the margin and the horizontal scroll applied once.
  painter.translate(kMargin - horizontalScrollBar()->value(), 0);
  const QFontMetrics metrics(font());
  const int ascent = metrics.ascent();
  const std::int64_t first = first_visible_row();
  // One extra row for the partial row at the bottom, capped by the row count.
  const std::int64_t last = std::min(RowCount(), first + visible_rows() + 1);
  const QColor offset_colour = palette().color(QPalette::PlaceholderText);
  const QColor text_colour = palette().color(QPalette::Text);

  // Eight characters with no terminator; the text is made with an explicit length.
  char line[kOffsetDigits];
  for (std::int64_t row = first; row < last; ++row) {
    const int y = static_cast<int>(row - first) * line_height_;
    const std::int64_t at = row * kBytesPerRow;
    // The last row may hold fewer than 16 bytes.
    const int count = static_cast<int>(std::min<std::int64_t>(kBytesPerRow, static_cast<std::int64_t>(bytes_.size()) - at));

    // Shaded cells first, one rectangle per run of bytes of one shade.
    for (int i = 0; i < count;) {
      const QColor shade = Shade(at + i);
      int j = i + 1;
      while (j < count && Shade(at + j) == shade) ++j;
      if (shade.isValid()) {
        const int hex_left = HexColumn(i) * char_width_;
        // Ends after the last byte's two digits, so a run across the middle covers the gap too.
        const int hex_right = (HexColumn(j - 1) + 2) * char_width_;
        painter.fillRect(QRect(hex_left, y, hex_right - hex_left, line_height_), shade);
        painter.fillRect(QRect(TextColumn(i) * char_width_, y, (j - i) * char_width_, line_height_), shade);
      }
      i = j;
    }

    // Each cell at its own column: the face's advance need not be a whole
    // number of pixels, so a whole row drawn as one string would drift away
    // from the shaded cells.
    for (int d = 0; d < kOffsetDigits; ++d) line[kOffsetDigits - 1 - d] = kUpperHexDigits[(at >> (4 * d)) & 0xF];
    // line now holds at in 8 hex digits, least significant last: at 0x1A0 gives 000001A0.
    painter.setPen(offset_colour);
    painter.drawText(0, y + ascent, QString::fromLatin1(line, kOffsetDigits));
    painter.setPen(text_colour);
    for (int i = 0; i < count; ++i) {
      const std::uint8_t b = bytes_[at + i];
      // The byte's two hex digits.
      const auto& hex = kHexPairs[b];
      const char text = Printable(b) ? static_cast<char>(b) : '.';
      painter.drawText(HexColumn(i) * char_width_, y + ascent, QString::fromLatin1(hex.data(), 2));
      painter.drawText(TextColumn(i) * char_width_, y + ascent, QString(QLatin1Char(text)));
    }
  }

  // The frame around the selected item's own bytes, row by row.
  if (has_field_ && !item_.empty()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    // The frame is clipped to the rows painted.
    const std::int64_t from = std::max<std::int64_t>(item_.begin, first * kBytesPerRow);
    const std::int64_t to = std::min<std::int64_t>(item_.end, last * kBytesPerRow);
    // Starts at the row holding from and draws one rectangle per row the item touches.
    for (std::int64_t row_start = from - from % kBytesPerRow; row_start < to; row_start += kBytesPerRow) {
      const int a = static_cast<int>(std::max<std::int64_t>(from, row_start) - row_start);
      const int b = static_cast<int>(std::min<std::int64_t>(to, row_start + kBytesPerRow) - row_start);
      const int y = static_cast<int>(row_start / kBytesPerRow - first) * line_height_;
      // The -1 and +1 put the one-pixel pen just outside the first digit, and line_height_ - 1
      // keeps the bottom edge inside the row.
      painter.drawRect(HexColumn(a) * char_width_ - 1, y, (HexColumn(b - 1) + 2 - HexColumn(a)) * char_width_ + 1,
                       line_height_ - 1);
    }
  }
}

}  // namespace wirekit
