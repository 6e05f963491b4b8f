/*
 * Builds the byte pane: a ByteView above, a two-column readings list below, and a note label that
 * stays hidden while empty. ShowItem lights the field in the view and fills the list from
 * ReadingsOf, capped at kShownValueBytes. It keeps the value's kind and range and the readings
 * shown, so that CopyReading can compute a cut row whole. Double-clicks and the context menu both
 * end in CopyReading, which hands text to on_copy_. SetBytes clears the item, because the range
 * kept refers to the old bytes.
 */
#include "qt/byte_pane.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "qt/byte_view.h"
#include "qt/gbk_text.h"

namespace wirekit {
namespace {

// GBK "…": the mark of a value shown cut.
constexpr std::string_view kCutMark = "\xA1\xAD";
// Captions, UTF-8: 复制 (copy), 读作 (read as), 值 (value).
constexpr const char* kCopyCaption = "复制";
constexpr const char* kAsHeader = "读作";
constexpr const char* kValueHeader = "值";

}  // namespace

BytePane::BytePane(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  view_ = new ByteView(this);
  view_->setObjectName(QStringLiteral("byte_view"));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("readings"));
  list_->setColumnCount(2);
  list_->setHeaderLabels({QString::fromUtf8(kAsHeader), QString::fromUtf8(kValueHeader)});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->header()->setStretchLastSection(true);
  list_->setColumnWidth(0, 96);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("not_message"));
  note_->setTextFormat(Qt::PlainText);
  note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  note_->hide();
  // The stretch factors give the view three parts to the list's one; the note line takes only its
  // own height.
  layout->addWidget(view_, 3);
  layout->addWidget(list_, 1);
  layout->addWidget(note_);

  // The clicked row's index selects the reading to copy.
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { CopyReading(list_->indexOfTopLevelItem(item)); });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { ShowContextMenu(at); });
}

void BytePane::set_on_byte_clicked(std::function<void(std::int64_t)> callback) {
  view_->set_on_byte_clicked(std::move(callback));
}

void BytePane::SetBytes(std::span<const std::uint8_t> bytes) {
  view_->SetBytes(bytes);
  // The lit field and the readings hold offsets into the old bytes.
  ClearItem();
}

void BytePane::ClearItem() {
  view_->ClearField();
  list_->clear();
  shown_.clear();
  note_->clear();
  note_->hide();
}

void BytePane::ShowItem(const FieldBytes& field, ByteRange item, const ValueKind* kind, ByteRange value,
                        std::string_view note, bool scroll) {
  view_->ShowField(field, item, scroll);
  list_->clear();
  shown_.clear();
  const auto bytes = view_->bytes();
  // Readings are listed only for a kind and a value range that lies within the bytes; otherwise
  // the field is still lit and the list stays empty.
  if (kind != nullptr && value.begin >= 0 && value.end <= static_cast<std::int64_t>(bytes.size())) {
    kind_ = *kind;
    value_ = value;
    // Each reading covers at most kShownValueBytes, with cut set when the value was longer.
    shown_ = ReadingsOf(kind_, bytes.subspan(value.begin, value.end - value.begin), kShownValueBytes);
    for (const Reading& reading : shown_) {
      auto* row = new QTreeWidgetItem(list_);
      const std::string_view name = ReadingNameInChinese(reading.as);
      row->setText(0, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
      // One line per row: line breaks of a text show as spaces.
      QString shown = GbkToQString(reading.cut ? reading.value + Text(kCutMark) : reading.value);
      for (QChar& c : shown) {
        if (c == u'\n' || c == u'\r') c = u' ';
      }
      row->setText(1, shown);
    }
  }
  note_->setText(GbkToQString(note));
  // An empty note hides the line.
  note_->setVisible(!note.empty());
}

int BytePane::ReadingCount() const { return static_cast<int>(shown_.size()); }

Text BytePane::ReadingName(int row) const {
  if (row < 0 || row >= ReadingCount()) return {};
  // The name is read back from the row, so it is the window's words as shown.
  return QStringToGbk(readings_list()->topLevelItem(row)->text(0));
}

Text BytePane::ReadingShown(int row) const {
  if (row < 0 || row >= ReadingCount()) return {};
  // Unlike the row, line breaks stay in.
  return shown_[row].cut ? shown_[row].value + Text(kCutMark) : shown_[row].value;
}

Text BytePane::note() const { return QStringToGbk(note_->text()); }

void BytePane::CopyReading(int row) {
  if (row < 0 || row >= ReadingCount() || !on_copy_) return;
  // An uncut reading is already the whole value.
  if (!shown_[row].cut) {
    on_copy_(shown_[row].value);
    return;
  }
  // The row shows a part: the whole value is computed again, once, for the copy.
  const auto bytes = view_->bytes().subspan(value_.begin, value_.end - value_.begin);
  // Unlimited this time, and matched by the reading's kind. If none matches, nothing is copied.
  // value_ is still valid here, because SetBytes empties shown_ and the range guard above then
  // refuses.
  for (const Reading& reading : ReadingsOf(kind_, bytes)) {
    if (reading.as == shown_[row].as) {
      on_copy_(reading.value);
      return;
    }
  }
}

void BytePane::ShowContextMenu(const QPoint& at) {
  QTreeWidgetItem* item = list_->itemAt(at);
  // A click outside the rows opens no menu.
  if (item == nullptr) return;
  const int row = list_->indexOfTopLevelItem(item);
  QMenu menu(this);
  QAction* copy = menu.addAction(QString::fromUtf8(kCopyCaption));
  connect(copy, &QAction::triggered, this, [this, row] { CopyReading(row); });
  // Runs modally, and the menu is destroyed on return.
  menu.exec(list_->viewport()->mapToGlobal(at));
}

}  // namespace wirekit
