// The analysis strip in the desktop window: the form chosen in its list
// decides how 反序列化 reads the input box, its button and a dropped file
// decode a file, and its status line says what happened.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "qt/tree_item_model.h"
#include "tests/qt/started_qt_window.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

class AnalysisStripTest : public testing::StartedQtWindowTest {
 protected:
  QString Status() { return Widget<QLabel>(kStatusLabel)->text(); }
  QString TopItem() {
    const QAbstractItemModel* model = w().tree_model();
    return model->rowCount() == 0 ? QString() : model->index(0, 0).data().toString();
  }
  std::filesystem::path File(const std::string& content) {
    path_ = std::filesystem::temp_directory_path() / ("capture_" + std::to_string(::getpid()) + ".bin");
    std::ofstream(path_, std::ios::binary) << content;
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
  EXPECT_EQ(Status(), QStringLiteral("输入不是有效的Base64（第 2 字节）：'!' is not a base64 character"));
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

}  // namespace
}  // namespace wirekit
