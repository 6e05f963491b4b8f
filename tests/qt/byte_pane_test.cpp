// The byte pane on the offscreen platform: the hex view's rows and cells,
// lighting a field up and scrolling to it, clicks on bytes, the readings
// list and its copies.
#include "qt/byte_pane.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "qt/byte_view.h"
#include "tests/qt/qt_application.h"
#include "tests/support/gbk_from_utf8.h"

namespace wirekit {
namespace {

using testing::Gbk;

class BytePaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    pane_holder_ = std::make_unique<BytePane>();
    pane().resize(600, 400);
    pane().show();
    pane().set_on_copy([this](std::string_view text) { copies_.emplace_back(text); });
  }

  BytePane& pane() { return *pane_holder_; }

  std::unique_ptr<BytePane> pane_holder_;  // made in SetUp, once the application exists
  std::vector<Text> copies_;
};

TEST_F(BytePaneTest, AClickOnAByteReportsItsOffsetInBothColumns) {
  Bytes bytes(100);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  pane().SetBytes(bytes);
  std::vector<std::int64_t> clicked;
  pane().set_on_byte_clicked([&](std::int64_t offset) { clicked.push_back(offset); });
  ByteView* view = pane().byte_view();

  for (std::int64_t offset : {0, 7, 8, 15, 16, 99}) {
    const QRect cell = view->HexCell(offset);
    ASSERT_FALSE(cell.isEmpty()) << offset;
    EXPECT_EQ(view->OffsetAt(cell.center()), offset);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  }
  EXPECT_EQ(clicked, (std::vector<std::int64_t>{0, 7, 8, 15, 16, 99}));
  // Past the last byte, and left of the hex columns, is no byte.
  EXPECT_EQ(view->OffsetAt(view->HexCell(99).center() + QPoint(3 * view->HexCell(99).width(), 0)), -1);
  EXPECT_EQ(view->OffsetAt(QPoint(1, 1)), -1);
}

TEST_F(BytePaneTest, AFieldFarDownAFiftyMegabyteMessageIsScrolledIntoView) {
  const Bytes big(50u << 20, 0x41);
  pane().SetBytes(big);
  ByteView* view = pane().byte_view();
  EXPECT_EQ(view->first_visible_row(), 0);

  const FieldBytes field{40000000, 40000001, 40000003, 40000010};
  pane().ShowItem(field, field.PayloadRange(), nullptr, {}, "");
  const std::int64_t row = field.payload / ByteView::kBytesPerRow;
  EXPECT_LE(view->first_visible_row(), field.tag / ByteView::kBytesPerRow);
  EXPECT_GT(view->first_visible_row() + view->visible_rows(), row);
  EXPECT_FALSE(view->HexCell(field.payload).isEmpty());

  // To the very end, and painted there.
  view->ScrollToOffset(static_cast<std::int64_t>(big.size()) - 1);
  EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
  EXPECT_FALSE(view->HexCell(static_cast<std::int64_t>(big.size()) - 1).isEmpty());
  QPixmap shot = view->viewport()->grab();
  EXPECT_FALSE(shot.isNull());
}

TEST_F(BytePaneTest, TagLengthAndPayloadTakeThreeShades) {
  // 0A 03 08 96 01: a message field holding a varint.
  const Bytes bytes{0x0A, 0x03, 0x08, 0x96, 0x01, 0x10, 0x01};
  pane().SetBytes(bytes);
  const FieldBytes field{0, 1, 2, 5};
  pane().ShowItem(field, field.Whole(), nullptr, {}, "");
  ByteView* view = pane().byte_view();
  const QImage image = view->viewport()->grab().toImage();
  auto colour_at = [&](std::int64_t offset) {
    const QRect cell = view->HexCell(offset);
    return image.pixelColor(cell.left() + 1, cell.top() + 1);
  };
  EXPECT_EQ(colour_at(0), view->shades().tag);
  EXPECT_EQ(colour_at(1), view->shades().length);
  EXPECT_EQ(colour_at(2), view->shades().payload);
  EXPECT_EQ(colour_at(4), view->shades().payload);
  EXPECT_NE(colour_at(5), view->shades().payload);  // the next field is not lit
  EXPECT_NE(view->shades().tag, view->shades().length);
  EXPECT_NE(view->shades().length, view->shades().payload);
}

TEST_F(BytePaneTest, ReadingsAreListedAndCopiedWhole) {
  // A byte array of 3000 one-byte varints: its packed-varint reading is
  // longer than a row shows.
  Bytes bytes(3000, 0x01);
  pane().SetBytes(bytes);
  const ValueKind kind = ValueKind::kByteArray;
  const FieldBytes field{0, 0, 0, 3000};
  pane().ShowItem(field, field.PayloadRange(), &kind, field.PayloadRange(),
                 "\xB2\xBB\xCA\xC7\xCF\xFB\xCF\xA2");  // 不是消息
  ASSERT_EQ(pane().ReadingCount(), 4);
  EXPECT_EQ(pane().ReadingName(1), Gbk("打包变长整数"));
  EXPECT_EQ(pane().readings_list()->topLevelItemCount(), 4);
  EXPECT_LE(pane().ReadingShown(1).size(), BytePane::kShownValueBytes + 2);
  EXPECT_EQ(pane().note(), "\xB2\xBB\xCA\xC7\xCF\xFB\xCF\xA2");

  // A double-click on the row copies the whole value.
  QTreeWidget* list = pane().readings_list();
  const QRect row = list->visualItemRect(list->topLevelItem(1));
  // (The view takes a double-click only on the item the first click pressed.)
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
  ASSERT_EQ(copies_.size(), 1u);
  EXPECT_EQ(copies_[0].size(), 2 * 3000u - 1);

  // A value without readings clears the list and the note.
  const ValueKind fixed = ValueKind::kFixed32;
  pane().ShowItem(field, field.PayloadRange(), &fixed, ByteRange{0, 3}, "");
  EXPECT_EQ(pane().ReadingCount(), 0);
  EXPECT_EQ(pane().note(), "");
}

}  // namespace
}  // namespace wirekit
