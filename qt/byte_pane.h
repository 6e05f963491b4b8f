// BytePane: the byte pane of the protobuf page, the decoded bytes beside the
// tree.
//
// Above, a ByteView of the message with the selected item's field lit up;
// below, the selected value's readings (see protobuf/readings.h), one row
// each, "as" and value, and for a byte array that failed as a message, one
// line saying why. A reading is copied with a double-click or the row's
// context menu; the copy goes through the callback the window gives (its
// clipboard operation), with the whole value even where the row shows it cut.
//
// Readings are computed when a value is shown, for that value only; a row
// shows at most kShownValueBytes of a value. The pane keeps views of the
// bytes it was given: the caller keeps them alive until the next SetBytes.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "protobuf/readings.h"
#include "window/tree_bytes.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace wirekit {

class ByteView;

class BytePane : public QWidget {
 public:
  // Enough for a row of any width; a longer value is cut and marked "…".
  static constexpr std::size_t kShownValueBytes = 4096;

  explicit BytePane(QWidget* parent = nullptr);

  // Shows a new message: nothing lit, no readings.
  void SetBytes(std::span<const std::uint8_t> bytes);
  // Lights up a field and frames the item (see ByteView::ShowField; with
  // `scroll` false the view stays where it is); shows the readings of the
  // value of `kind` at `value` (none: no readings) and the note (GBK; empty:
  // no note line).
  void ShowItem(const FieldBytes& field, ByteRange item, const ValueKind* kind, ByteRange value, std::string_view note,
                bool scroll = true);
  // Nothing selected: nothing lit, no readings, no note.
  void ClearItem();

  // The rows as shown: the reading's name in the window's words and its
  // value (GBK, cut values ending in "…").
  int ReadingCount() const;
  Text ReadingName(int row) const;
  Text ReadingShown(int row) const;
  // Copies the whole value of row `row` through the copy callback.
  void CopyReading(int row);
  Text note() const;

  ByteView* byte_view() const { return view_; }
  QTreeWidget* readings_list() const { return list_; }

  // Receives a GBK text to put on the clipboard.
  void set_on_copy(std::function<void(std::string_view)> callback) { on_copy_ = std::move(callback); }
  // Called with the offset of a clicked byte.
  void set_on_byte_clicked(std::function<void(std::int64_t)> callback);

 private:
  void ShowContextMenu(const QPoint& at);

  ByteView* view_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLabel* note_ = nullptr;
  // The value whose readings are listed, to compute a whole one for a copy.
  ValueKind kind_ = ValueKind::kByteArray;
  ByteRange value_;
  std::vector<Reading> shown_;
  std::function<void(std::string_view)> on_copy_;
};

}  // namespace wirekit
