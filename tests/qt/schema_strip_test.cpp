// The strip's 结构 in the desktop window: 载入.proto… loads files with their
// imports, the list offers their message types after 无, and the files and
// the chosen type come back in the next window; a file that does not parse
// is said on the status line and changes nothing.
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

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

}  // namespace
}  // namespace wirekit
