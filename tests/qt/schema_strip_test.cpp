// The strip's 结构 in the desktop window: 载入.proto… loads files with their
// imports, the list offers their message types after 无, and the files and
// the chosen type come back in the next window; a file that does not parse
// is said on the status line, until a load succeeds, and changes nothing;
// remembered files that no longer load are said and forgotten.
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <filesystem>

#include "qt/schema_strip.h"
#include "tests/qt/started_qt_window.h"
#include "tests/schema/schema_files.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

class SchemaStripTest : public testing::StartedQtWindowTest {
 protected:
  QStringList Entries() {
    QStringList entries;
    auto* list = Widget<QComboBox>(kSchemaTypeList);
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
  }
  testing::SchemaFolder folder_;
};

TEST_F(SchemaStripTest, LoadedTypesAreOfferedAndTheChoiceComesBackInTheNextWindow) {
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("无")});
  folder_.Write("common/geo.proto", "syntax = \"proto2\"; package app.geo; message Point { optional sint32 x = 1; }");
  const std::string feed = folder_.Write(
      "feed.proto",
      "syntax = \"proto2\"; package app; import \"common/geo.proto\";\n"
      "message Feed { message Item { optional geo.Point at = 1; } repeated Item items = 1; }");
  w().set_schema_choice({feed});
  Click(kLoadSchemaButton);
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("无"), QStringLiteral("app.Feed"), QStringLiteral("app.Feed.Item")}));
  EXPECT_EQ(w().schema_strip().ChosenType(), nullptr);
  Widget<QComboBox>(kSchemaTypeList)->setCurrentIndex(2);
  ASSERT_NE(w().schema_strip().ChosenType(), nullptr);
  EXPECT_EQ(w().schema_strip().ChosenType()->full_name(), "app.Feed.Item");

  // A file that does not parse: the status line says where, the list stays.
  w().set_schema_choice({folder_.Write("broken.proto", "syntax = \"proto2\";\nmessage {")});
  Click(kLoadSchemaButton);
  EXPECT_TRUE(Widget<QLabel>(kStatusLabel)->text().startsWith(QStringLiteral("结构载入失败：broken.proto:2:")))
      << Widget<QLabel>(kStatusLabel)->text().toStdString();
  EXPECT_EQ(Entries().size(), 3);

  window_ = std::make_unique<QtWindow>();
  window_->set_test_mode(true);
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("无"), QStringLiteral("app.Feed"), QStringLiteral("app.Feed.Item")}));
  EXPECT_EQ(Widget<QComboBox>(kSchemaTypeList)->currentText(), QStringLiteral("app.Feed.Item"));
  EXPECT_EQ(w().schema_strip().files(), std::vector<std::string>{feed});
}

// With 无 chosen a load decodes nothing again: a failure said before is
// taken back by the load that succeeds.
TEST_F(SchemaStripTest, ALoadThatSucceedsTakesAFailureBack) {
  w().SetText(kInputBox, "08 01");
  Click(kDeserialiseButton);
  w().set_schema_choice({folder_.Write("broken.proto", "syntax = \"proto2\";\nmessage {")});
  Click(kLoadSchemaButton);
  // Said in Chinese, where the compiler wrote "Expected message name.".
  ASSERT_EQ(Widget<QLabel>(kStatusLabel)->text(), QStringLiteral("结构载入失败：broken.proto:2:9: 此处应为消息名"));
  w().set_schema_choice({folder_.Write("fine.proto", "syntax = \"proto2\"; message Fine {}")});
  Click(kLoadSchemaButton);
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("无"), QStringLiteral("Fine")}));
  EXPECT_EQ(Widget<QLabel>(kStatusLabel)->text(), QString());
}

// An import written from a root folder above the file's own (protoc -I
// protos) is found without include folders, as the window has none.
TEST_F(SchemaStripTest, ImportsWrittenFromAFolderAboveAreFound) {
  folder_.Write("protos/common/id.proto", "syntax = \"proto2\"; package common; message Id { optional int64 v = 1; }");
  w().set_schema_choice({folder_.Write("protos/app/user.proto",
                                       "syntax = \"proto2\"; package app; import \"common/id.proto\";\n"
                                       "message User { optional common.Id id = 1; }")});
  Click(kLoadSchemaButton);
  EXPECT_EQ(Widget<QLabel>(kStatusLabel)->text(), QString());
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("无"), QStringLiteral("app.User")}));
}

// Remembered files deleted or broken since the last run: the others load,
// the status line says which were forgotten and why, and they stay forgotten.
TEST_F(SchemaStripTest, RememberedFilesThatNoLongerLoadAreSaidAndForgotten) {
  const std::string kept = folder_.Write("kept.proto", "syntax = \"proto2\"; message Kept { optional int32 a = 1; }");
  const std::string gone = folder_.Write("gone.proto", "syntax = \"proto2\"; message Gone { optional int32 a = 1; }");
  const std::string broken = folder_.Write("broken.proto", "syntax = \"proto2\"; message Broken { optional int32 a = 1; }");
  w().set_schema_choice({gone, kept, broken});
  Click(kLoadSchemaButton);
  Widget<QComboBox>(kSchemaTypeList)->setCurrentText(QStringLiteral("Kept"));
  std::filesystem::remove(gone);
  folder_.Write("broken.proto", "syntax = \"proto2\";\nmessage {");

  window_ = std::make_unique<QtWindow>();
  window_->set_test_mode(true);
  EXPECT_EQ(Entries(), (QStringList{QStringLiteral("无"), QStringLiteral("Kept")}));
  EXPECT_EQ(Widget<QComboBox>(kSchemaTypeList)->currentText(), QStringLiteral("Kept"));
  const QString status = Widget<QLabel>(kStatusLabel)->text();
  EXPECT_TRUE(status.startsWith(QStringLiteral("上次载入的结构文件已不存在，不再载入：") + QString::fromStdString(gone) +
                                QStringLiteral("；未能载入，不再载入：broken.proto:2:")))
      << status.toStdString();

  window_ = std::make_unique<QtWindow>();
  window_->set_test_mode(true);
  EXPECT_EQ(w().schema_strip().files(), std::vector<std::string>{kept});
  EXPECT_EQ(Widget<QLabel>(kStatusLabel)->text(), QString());
}

// Types of one package share a beginning longer than the list is wide: the
// list shows each chosen type's own end, and its tool tip the whole name.
TEST_F(SchemaStripTest, ALongTypeNameShowsItsEndAndWholeInTheToolTip) {
  w().set_schema_choice(
      {folder_.Write("feed.proto", "syntax = \"proto2\"; package acme.feed.v1; message Item {} message Feed {}")});
  Click(kLoadSchemaButton);
  auto* list = Widget<QComboBox>(kSchemaTypeList);
  list->setCurrentText(QStringLiteral("acme.feed.v1.Item"));
  const QImage item = list->grab().toImage();
  EXPECT_EQ(list->toolTip(), QStringLiteral("acme.feed.v1.Item"));
  list->setCurrentText(QStringLiteral("acme.feed.v1.Feed"));
  EXPECT_NE(list->grab().toImage(), item);
  list->setCurrentIndex(0);
  EXPECT_EQ(list->toolTip(), QString());
}

TEST_F(SchemaStripTest, InferredTypesGoToTheUsersOwnFileWhichProtocAccepts) {
  QStandardPaths::setTestModeEnabled(true);
  const std::string own = SchemaStrip::UserSchemaPath();
  std::filesystem::remove(own);
  // 1: {1: 150, 2: "hi"}, 2: 1
  w().SetText(kInputBox, "0A 07 08 96 01 12 02 68 69 10 01");
  Click(kDeserialiseButton);
  w().set_menu_choice("推断结构");
  w().PopupMenu();
  EXPECT_EQ(Widget<QComboBox>(kSchemaTypeList)->currentText(), QStringLiteral("Message"));
  const google::protobuf::Descriptor* type = w().schema_strip().ChosenType();
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->FindFieldByNumber(1), nullptr);
  EXPECT_NE(type->FindFieldByNumber(1)->message_type(), nullptr);
  EXPECT_EQ(type->FindFieldByNumber(2)->type(), google::protobuf::FieldDescriptor::TYPE_BOOL);
  const std::filesystem::path path(own);
  EXPECT_EQ(testing::RunCommand("protoc -I '" + path.parent_path().string() + "' user.proto -o /dev/null").status, 0);

  // A second type beside the first, in a file a person may have edited.
  testing::RunCommand("sed -i '1i // my notes' '" + own + "'");
  w().PopupMenu();
  EXPECT_EQ(Widget<QComboBox>(kSchemaTypeList)->currentText(), QStringLiteral("Message2"));
  const std::string text = testing::RunCommand("cat '" + own + "'").output;
  EXPECT_NE(text.find("message Message {"), std::string::npos) << text;
  EXPECT_NE(text.find("message Message2 {"), std::string::npos) << text;

  window_ = std::make_unique<QtWindow>();
  window_->set_test_mode(true);
  EXPECT_EQ(Widget<QComboBox>(kSchemaTypeList)->currentText(), QStringLiteral("Message2"));
  w().set_export_choice(folder_.Path("exported.proto"));
  w().set_menu_choice("导出.proto…");
  w().PopupMenu();
  EXPECT_EQ(testing::RunCommand("cat '" + folder_.Path("exported.proto") + "'").output, text);
  EXPECT_EQ(Widget<QLabel>(kStatusLabel)->text(),
            QStringLiteral("已导出到 ") + QString::fromStdString(folder_.Path("exported.proto")));
  // Exported onto the file itself, named another way: it stays whole.
  w().set_export_choice((path.parent_path() / "." / "user.proto").string());
  w().PopupMenu();
  EXPECT_EQ(testing::RunCommand("cat '" + own + "'").output, text);
  // A place that cannot be written: said in Chinese, why included; nothing else changes.
  const struct {
    std::string target;
    const char* why;
  } kRefused[] = {{folder_.Path("no/such/folder/exported.proto"), "文件夹不存在"}, {folder_.Path(""), "这是一个文件夹"}};
  for (const auto& refused : kRefused) {
    w().set_export_choice(refused.target);
    w().PopupMenu();
    EXPECT_EQ(Widget<QLabel>(kStatusLabel)->text(), QStringLiteral("导出失败：不能写入 %1（%2）")
                                                        .arg(QString::fromStdString(refused.target), QString::fromUtf8(refused.why)));
  }
  EXPECT_EQ(testing::RunCommand("cat '" + own + "'").output, text);
  std::filesystem::remove(own);
}

}  // namespace
}  // namespace wirekit
