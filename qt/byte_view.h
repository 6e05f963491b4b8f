// ByteView: a hex view of the decoded message, the upper half of the byte
// pane.
//
// Each row shows an offset (8 hex digits), 16 bytes in hex (a wider gap after
// the eighth) and the same bytes as text: printable ASCII as itself, any other
// byte as ".". Only the rows inside the viewport are painted, from the bytes
// where they lie, so a message of 50 MB scrolls as cheaply as one of 50 bytes;
// nothing is built per byte or per row up front.
//
// One field can be lit up: its tag, length and payload each in a shade of
// its own (FieldShades), and the part the selected tree item stands for
// framed. A click on a byte reports its offset.
//
// The view does not own the bytes: SetBytes takes a view, and the caller
// keeps the bytes alive and unchanged until the next SetBytes.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <cstdint>
#include <functional>
#include <span>

#include "window/tree_bytes.h"

namespace wirekit {

class ByteView : public QAbstractScrollArea {
 public:
  static constexpr int kBytesPerRow = 16;

  // The background of each part of a lit field.
  struct FieldShades {
    QColor tag{0xB3, 0xD4, 0xFC};
    QColor length{0xFF, 0xDC, 0xA8};
    QColor payload{0xC6, 0xEB, 0xC4};
  };

  explicit ByteView(QWidget* parent = nullptr);

  // Shows `bytes` from the top, nothing lit.
  void SetBytes(std::span<const std::uint8_t> bytes);
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  // Lights `field` up and frames `item` (empty: no frame), then, with
  // `scroll`, scrolls so that the item's first byte, and as much of the field
  // as fits, are in view.
  void ShowField(const FieldBytes& field, ByteRange item, bool scroll = true);
  void ClearField();
  const FieldBytes& field() const { return field_; }
  bool has_field() const { return has_field_; }

  // Scrolls the row of `offset` into view, changing nothing when it is
  // already visible.
  void ScrollToOffset(std::int64_t offset);
  // The first row in view.
  std::int64_t first_visible_row() const;
  int visible_rows() const;

  // The offset of the byte under a point of the viewport (hex or text
  // column), or -1.
  std::int64_t OffsetAt(QPoint point) const;
  // Where a byte's hex cell lies in the viewport (empty when out of view).
  QRect HexCell(std::int64_t offset) const;

  // Called with the offset of a byte that was clicked.
  void set_on_byte_clicked(std::function<void(std::int64_t)> callback) { on_byte_clicked_ = std::move(callback); }

  const FieldShades& shades() const { return shades_; }

  // Wide enough for a whole row and the scroll bar.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::int64_t RowCount() const { return (static_cast<std::int64_t>(bytes_.size()) + kBytesPerRow - 1) / kBytesPerRow; }
  void UpdateScrollBar();
  // Column positions, in characters, of a row's parts.
  int HexColumn(int byte_in_row) const;
  int TextColumn(int byte_in_row) const;
  // The background of the byte at `offset`, or an invalid colour.
  QColor Shade(std::int64_t offset) const;

  std::span<const std::uint8_t> bytes_;
  FieldBytes field_;
  ByteRange item_;
  bool has_field_ = false;
  FieldShades shades_;
  int char_width_ = 8;
  int line_height_ = 16;
  std::function<void(std::int64_t)> on_byte_clicked_;
};

}  // namespace wirekit
