// The analysis strip in the desktop window: the form chosen in its list
// decides how 反序列化 reads the input box, its button and a dropped file
// decode a file, and its status line says what happened.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <filesystem>

#include "qt/tree_item_model.h"
#include "qt/tree_view.h"
#include "tests/qt/started_qt_window.h"
#include "tests/support/file_contents.h"
#include "tests/support/gbk_from_utf8.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

using testing::Gbk;

class AnalysisStripTest : public testing::StartedQtWindowTest {
 protected:
  QString Status() { return Widget<QLabel>(kStatusLabel)->text(); }
  QString TopItem() {
    const QAbstractItemModel* model = w().tree_model();
    return model->rowCount() == 0 ? QString() : model->index(0, 0).data().toString();
  }
  std::filesystem::path File(const std::string& content) {
    path_ = testing::TempFile("capture.bin", content);
    return path_;
  }
  void Drop(QWidget* target, const std::filesystem::path& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
    data.setText(QStringLiteral("file name as text"));
    // As a drag does: entering is asked first, then the drop is delivered.
    QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(target->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
  }
  void TearDown() override {
    if (!path_.empty()) std::filesystem::remove(path_);
    StartedQtWindowTest::TearDown();
  }
  std::filesystem::path path_;
};

TEST_F(AnalysisStripTest, TheChosenFormReadsTheInputBox) {
  auto* forms = Widget<QComboBox>(kInputFormList);
  ASSERT_NE(forms, nullptr);
  EXPECT_EQ(forms->currentText(), QStringLiteral("十六进制"));
  forms->setCurrentIndex(2);  // Base64
  Widget<QPlainTextEdit>(kInputBox)->setPlainText(QStringLiteral("CJYB"));
  Click(kDeserialiseButton);
  EXPECT_EQ(TopItem(), QStringLiteral("08[1, Varint(0)]"));
  EXPECT_EQ(Status(), QString());

  Widget<QPlainTextEdit>(kInputBox)->setPlainText(QStringLiteral("CJ!B"));
  Click(kDeserialiseButton);
  EXPECT_EQ(w().tree_model()->rowCount(), 0);
  EXPECT_EQ(Status(), QStringLiteral("输入不是有效的Base64（第 2 字节）：“!”不是 Base64 字符"));
}

TEST_F(AnalysisStripTest, TheOpenFileButtonAndADropDecodeTheFile) {
  const auto path = File(std::string("\x08\x96\x01", 3));
  const QString named = QStringLiteral("文件 ") + QString::fromStdString(path.filename().string()) +
                        QStringLiteral("：3 字节");
  w().SelectPage(0);
  w().set_file_choice(path.string());
  Click(kOpenFileButton);
  EXPECT_EQ(TopItem(), QStringLiteral("08[1, Varint(0)]"));
  EXPECT_EQ(w().current_page(), 1);
  EXPECT_EQ(Status(), named);
  EXPECT_EQ(Widget<QPlainTextEdit>(kInputBox)->toPlainText(), QString());  // no hex put into the box

  w().set_file_choice("");  // the dialog cancelled: nothing happens
  w().TreeClear();
  Click(kOpenFileButton);
  EXPECT_EQ(w().tree_model()->rowCount(), 0);

  // Dropped on the input box, the file is opened, not pasted as text.
  w().SelectPage(0);
  auto* input = Widget<QPlainTextEdit>(kInputBox);
  w().SetText(kStatusLabel, "");
  Drop(input->viewport(), path);
  EXPECT_EQ(TopItem(), QStringLiteral("08[1, Varint(0)]"));
  EXPECT_EQ(input->toPlainText(), QString());
  EXPECT_EQ(Status(), named);

  // Dropped anywhere else on the window.
  w().TreeClear();
  w().SetText(kStatusLabel, "");
  Drop(&w(), path);
  EXPECT_EQ(TopItem(), QStringLiteral("08[1, Varint(0)]"));
  EXPECT_EQ(Status(), named);
}

// Choosing another form or 全部类型 decodes again what the tree shows: the
// input box, or the file last opened.
TEST_F(AnalysisStripTest, ChangingTheWayOfReadingDecodesAgain) {
  auto* forms = Widget<QComboBox>(kInputFormList);
  auto* input = Widget<QPlainTextEdit>(kInputBox);
  forms->setCurrentIndex(0);  // nothing decoded yet: nothing happens
  EXPECT_EQ(w().tree_model()->rowCount(), 0);

  input->setPlainText(QStringLiteral("CJYB"));
  Click(kDeserialiseButton);  // as hex: nothing of it is a message
  forms->setCurrentIndex(2);  // Base64
  EXPECT_EQ(TopItem(), QStringLiteral("08[1, Varint(0)]"));
  forms->setCurrentIndex(1);  // 自动
  EXPECT_EQ(Status(), QStringLiteral("自动识别为 Base64"));

  w().set_file_choice(File(std::string("\x08\x96\x01", 3)).string());
  Click(kOpenFileButton);
  w().SetText(kStatusLabel, "");
  w().SelectPage(1);
  QTest::mouseClick(Widget<QCheckBox>(kFullDecodingBox), Qt::LeftButton);
  EXPECT_TRUE(Status().startsWith(QStringLiteral("文件 ")));  // the file, not the input box
  EXPECT_EQ(TopItem(), QStringLiteral("08[1, Varint(0)]"));
}

// The status line lies over the bottom of the tree's rows, shown only while it
// has text; the mouse reaches the rows under it; a text wider than the line is
// drawn elided and shown whole as its tool tip.
TEST_F(AnalysisStripTest, TheStatusLineLiesOverTheTreeWhileItHasText) {
  w().SelectPage(1);
  auto* status = Widget<QLabel>(kStatusLabel);
  QWidget* rows = w().tree_view()->viewport();
  const auto on_rows = [&](QPoint at) { return rows->mapFromGlobal(status->mapToGlobal(at)); };
  EXPECT_FALSE(status->isVisible());

  w().SetText(kStatusLabel, Gbk("文件 a.bin：3 字节"));
  EXPECT_TRUE(status->isVisible());
  const QRect place(on_rows(QPoint(0, 0)), status->size());
  EXPECT_EQ(place.bottom(), rows->height() - 1);
  EXPECT_EQ(place.left(), 0);
  EXPECT_EQ(place.width(), rows->width());
  EXPECT_EQ(status->toolTip(), QString());
  EXPECT_EQ(w().childAt(status->mapTo(&w(), status->rect().center())), rows);

  const QString whole = QStringLiteral("不是消息：") + QString(200, QChar(u'长'));
  w().SetText(kStatusLabel, Gbk(whole.toStdString()));
  EXPECT_EQ(status->text(), whole);
  EXPECT_EQ(status->toolTip(), whole);
  // A text that fits again: no tool tip.
  w().SetText(kStatusLabel, Gbk("不是消息：短"));
  EXPECT_EQ(status->toolTip(), QString());

  // It follows the tree's bottom as the window grows.
  w().resize(w().size() + QSize(0, 100));
  EXPECT_EQ(on_rows(QPoint(0, status->height())).y(), rows->height());

  w().SetText(kStatusLabel, "");
  EXPECT_FALSE(status->isVisible());
}

}  // namespace
}  // namespace wirekit
