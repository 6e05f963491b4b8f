// 读作 and 命名 in the desktop window: the choice goes into the user's own
// schema file, the type is chosen and the tree decoded again with it, and it
// stays for the next message and the next window; a name refused changes
// nothing, and a type of a file the user loaded is changed in that file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>

#include "qt/schema_strip.h"
#include "tests/qt/started_qt_window.h"
#include "tests/schema/schema_files.h"
#include "tests/support/gbk_from_utf8.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

using testing::Gbk;

// 1: "hi" (which reads as a message, {13: 105}), 2: 1, 2: 0
constexpr std::string_view kHex = "0A 02 68 69 10 01 10 00";

class ReadAsTest : public testing::StartedQtWindowTest {
 protected:
  void SetUp() override {
    // The user's own file goes into a folder of this test.
    QStandardPaths::setTestModeEnabled(false);
    setenv("XDG_DATA_HOME", data_.path().toLocal8Bit().constData(), 1);
    StartedQtWindowTest::SetUp();
    Decode(kHex);
  }
  void Decode(std::string_view hex) {
    w().SetText(kInputBox, hex);
    Click(kDeserialiseButton);
  }
  bool Shows(std::string_view part) {
    for (int i = 0; i < w().TreeItemCount(); ++i) {
      if (w().TreeItemText(i).find(part) != std::string::npos) return true;
    }
    return false;
  }
  // The popup menu on the item, `caption` chosen in it.
  void Choose(int item, std::string_view caption) {
    w().SelectTreeItem(item);
    w().set_menu_choice(caption);
    w().RunEvent(kTreeView, Event::kRightButtonPressed);
  }
  void Restart() {
    window_ = std::make_unique<QtWindow>();
    window_->set_test_mode(true);
    window_->show();
  }
  std::string UserFile() { return testing::ReadFileBytes(SchemaStrip::UserSchemaPath()); }
  QString Chosen() { return Widget<QComboBox>(kSchemaTypeList)->currentText(); }

  QTemporaryDir data_;
};

TEST_F(ReadAsTest, ReadAsStringOnAFieldShownAsAMessageSticks) {
  ASSERT_TRUE(Shows("69{value: 105}"));  // 68 69 shown as a message
  Choose(Item("0A"), "string");
  // The entries of a field header: the edits, then 读作 with what fits its wire type, 命名….
  EXPECT_EQ(w().last_popup_entries().mid(3),
            (QStringList{"-", "删除字段", "复制为文本", "读作 ▸ string", "读作 ▸ bytes", "读作 ▸ message",
                         "读作 ▸ 打包 varint", "读作 ▸ 打包 sint32", "读作 ▸ 打包 sint64",
                         "读作 ▸ 打包 fixed32", "读作 ▸ 打包 float", "读作 ▸ 打包 fixed64",
                         "读作 ▸ 打包 double", "命名…", "推断结构"}));
  EXPECT_NE(UserFile().find("message Message {\n  optional string field_1 = 1;\n}"), std::string::npos) << UserFile();
  EXPECT_EQ(Chosen(), "Message");
  EXPECT_TRUE(Shows("field_1 (string)"));
  EXPECT_FALSE(Shows("69{value: 105}"));
  const std::filesystem::path own(SchemaStrip::UserSchemaPath());
  EXPECT_EQ(testing::RunCommand("protoc -I '" + own.parent_path().string() + "' user.proto -o /dev/null").status, 0);

  // The next message with that type, and the next window, read it as a string too.
  Decode("0A 02 68 6A");
  EXPECT_TRUE(Shows("field_1 (string)"));
  Restart();
  EXPECT_EQ(Chosen(), "Message");
  Decode(kHex);
  EXPECT_TRUE(Shows("field_1 (string)"));
  EXPECT_FALSE(Shows("69{value: 105}"));

  // A varint's header offers the varint readings; the field occurs twice.
  Choose(Item("10"), "bool");
  EXPECT_EQ(w().last_popup_entries().filter("读作"),
            (QStringList{"读作 ▸ int64", "读作 ▸ uint64", "读作 ▸ sint64", "读作 ▸ bool"}));
  EXPECT_NE(UserFile().find("repeated bool field_2 = 2;"), std::string::npos) << UserFile();
  EXPECT_TRUE(Shows("field_2 (bool)"));
}

TEST_F(ReadAsTest, NamesShowInTheTreeAndTheFileAndARefusedOneChangesNothing) {
  // Field 13 inside field 1: field 1 is declared as a message to hold it.
  w().set_dialog_answers({Gbk("user id"), Gbk("count")});
  Choose(Item("68"), "命名…");
  ASSERT_EQ(w().dialogs().size(), 1u);
  EXPECT_EQ(w().dialogs()[0].errors.size(), 1u);
  EXPECT_TRUE(w().dialogs()[0].errors[0].starts_with(Gbk("名字无效：user id")));
  EXPECT_NE(UserFile().find("optional int64 count = 13;"), std::string::npos) << UserFile();
  EXPECT_NE(UserFile().find("optional .Message.Field1 field_1 = 1;"), std::string::npos) << UserFile();
  EXPECT_EQ(Chosen(), "Message");
  EXPECT_TRUE(Shows("count (int64)"));

  // A name the type uses already: the dialog says so and is cancelled; nothing changes.
  const std::string before = UserFile();
  w().set_dialog_answers({Gbk("field_1")});
  Choose(Item("10"), "命名…");
  ASSERT_EQ(w().dialogs().size(), 2u);
  EXPECT_EQ(w().dialogs()[1].errors, std::vector<Text>{Gbk("名字 field_1 在 Message 中已被使用")});
  EXPECT_EQ(UserFile(), before);
  EXPECT_TRUE(Shows("count (int64)"));

  // A type of a file the user loaded is written there, its text kept around the field.
  testing::SchemaFolder folder;
  const std::string mine = folder.Write("mine.proto", "syntax = \"proto2\";\n// mine\nmessage Mine { optional int64 n = 2; }\n");
  w().set_schema_choice({mine});
  Click(kLoadSchemaButton);
  w().schema_strip().Choose("Mine");
  w().set_dialog_answers({Gbk("count")});
  Choose(Item("10"), "命名…");
  ASSERT_EQ(w().dialogs().size(), 3u);
  EXPECT_EQ(w().dialogs()[2].offered, "n");
  EXPECT_EQ(testing::ReadFileBytes(mine), "syntax = \"proto2\";\n// mine\nmessage Mine { repeated int64 count = 2; }\n");
  EXPECT_EQ(Chosen(), "Mine");
  EXPECT_TRUE(Shows("count (int64)"));
  EXPECT_EQ(UserFile(), before);
}

}  // namespace
}  // namespace wirekit
