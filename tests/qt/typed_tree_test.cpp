// The type chosen in the strip's 结构 decodes the window's message: the tree
// names fields and reads values by their declared types, line for line as
// `wirekit-cli decode --proto --type` prints them, 生成代码 names the fields
// as `codegen --proto --type` does, and 无 gives the tree without a schema
// back. 推断结构 describes the message the tree shows, wherever it came from.
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QStandardPaths>
#include <filesystem>
#include <string>

#include "platform/encoding.h"
#include "protobuf/input_box_message.h"
#include "qt/schema_strip.h"
#include "qt/tree_item_model.h"
#include "qt/tree_view.h"
#include "tests/cli/cli_runner.h"
#include "tests/qt/started_qt_window.h"
#include "tests/schema/schema_files.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

// An order: a nested repeated type, packed floats, an enum, a fixed64.
constexpr char kOrderProto[] =
    "syntax = \"proto2\";\n"
    "package shop;\n"
    "enum State { NEW = 0; PAID = 1; }\n"
    "message Line { optional string sku = 1; optional sint32 delta = 2; }\n"
    "message Order {\n"
    "  optional uint64 id = 1;\n"
    "  repeated Line lines = 2;\n"
    "  repeated float prices = 3 [packed = true];\n"
    "  optional State state = 4;\n"
    "  optional fixed64 at = 5;\n"
    "}\n";
// id 1001, lines [{sku "ab", delta -2}], prices [1.5], state PAID, and an
// undeclared field 99: a message without a schema too.
constexpr char kOrder[] = "08 E9 07 12 06 0A 02 61 62 10 03 1A 04 00 00 C0 3F 20 01 98 06 01";

class TypedTreeTest : public testing::StartedQtWindowTest {
 protected:
  // The tree as wirekit-cli prints it: UTF-8, two spaces a level.
  std::string TreeText() {
    std::string text;
    for (int item = 0; item < w().TreeItemCount(); ++item) {
      int depth = 0;
      for (int up = w().TreeParent(item); up != -1; up = w().TreeParent(up)) ++depth;
      text += std::string(2 * depth, ' ') + Gb18030ToUtf8(w().TreeItemText(item)).value() + "\n";
    }
    return text;
  }
  void Choose(const char* type) {
    auto* list = Widget<QComboBox>(kSchemaTypeList);
    const int index = list->findText(QString::fromUtf8(type));
    ASSERT_GE(index, 0) << type;
    list->setCurrentIndex(index);
  }
  void Deserialise(const std::string& hex) {
    w().SetText(kInputBox, hex);
    Click(kDeserialiseButton);
  }
  testing::SchemaFolder folder_;
};

TEST_F(TypedTreeTest, TheChosenTypeDecodesAsTheCliDoesAndNoneGivesTheTreeWithoutASchemaBack) {
  const std::string proto = folder_.Write("order.proto", kOrderProto);
  const std::string typed = "--proto " + proto + " --type shop.Order '" + kOrder + "'";
  const auto cli_tree = testing::RunCli("decode " + typed);
  ASSERT_EQ(cli_tree.status, 0) << cli_tree.err;
  const auto cli_code = testing::RunCli("codegen " + typed);
  ASSERT_EQ(cli_code.status, 0) << cli_code.err;
  ASSERT_NE(cli_tree.out.find("lines (shop.Line)"), std::string::npos) << cli_tree.out;
  ASSERT_NE(cli_tree.out.find("{value: -2}"), std::string::npos) << cli_tree.out;

  Deserialise(kOrder);
  const std::string plain = TreeText();
  ASSERT_NE(plain.find("12 [2, Length_delimited(2)]\n"), std::string::npos) << plain;
  w().set_schema_choice({proto});
  Click(kLoadSchemaButton);
  EXPECT_EQ(TreeText(), plain) << "loading files chooses no type";

  // Field 2 collapsed and field 3's content selected stay so in the new tree.
  const auto item_of = [this](const std::string& utf8) {
    for (int item = 0; item < w().TreeItemCount(); ++item) {
      if (w().TreeItemText(item) == Utf8ToGb18030(utf8).value()) return item;
    }
    return -1;
  };
  const auto collapse = [this](int item) {
    w().tree_view()->collapse(w().tree_model()->IndexOfId(w().tree_model()->items().IdAt(item)));
  };
  collapse(item_of("12 [2, Length_delimited(2)]"));
  w().SelectTreeItem(item_of("0000C03F"));

  Choose("shop.Order");
  EXPECT_EQ(TreeText(), cli_tree.out);
  EXPECT_FALSE(w().TreeIsExpanded(item_of("12 [2, Length_delimited(2)]  lines (shop.Line)")));
  EXPECT_TRUE(w().TreeIsExpanded(item_of("1A [3, Length_delimited(2)]  prices (float)")));
  EXPECT_EQ(w().TreeCurrentItem(), item_of("00 00 C0 3F{value: 1.5}"));
  w().RunEvent(kMenuGenerateCode, Event::kSelected);
  ASSERT_TRUE(w().clipboard().has_value());
  // The window's clipboard breaks lines with CR LF, the terminal with LF.
  std::string code = Gb18030ToUtf8(*w().clipboard()).value();
  for (auto at = code.find("\r\n"); at != std::string::npos; at = code.find("\r\n", at)) code.erase(at, 1);
  EXPECT_EQ(code, cli_code.out);

  Choose("无");
  EXPECT_EQ(TreeText(), plain);

  // The same type from files loaded again: their new names show at once.
  Choose("shop.Order");
  std::string renamed = kOrderProto;
  renamed.replace(renamed.find("sku"), 3, "code");
  folder_.Write("order.proto", renamed);
  Click(kLoadSchemaButton);
  EXPECT_NE(TreeText().find("code (string)"), std::string::npos) << TreeText();
  folder_.Write("order.proto", kOrderProto);
  Click(kLoadSchemaButton);

  // The next window decodes with the type chosen in this one.
  window_ = std::make_unique<QtWindow>();
  window_->set_test_mode(true);
  Deserialise(kOrder);
  EXPECT_EQ(TreeText(), cli_tree.out);
}

TEST_F(TypedTreeTest, InferringDescribesTheOpenedFileAndItsTreeTakesTheNewType) {
  QStandardPaths::setTestModeEnabled(true);
  const std::string own = SchemaStrip::UserSchemaPath();
  std::filesystem::remove(own);
  // The input box holds another message than the file: 1: 1.
  w().SetText(kInputBox, "08 01");
  // 1: "hi", 2: 150
  w().set_file_choice(folder_.Write("sample.bin", testing::FromHex("0A 02 68 69 10 96 01")));
  Click(kOpenFileButton);

  // Chosen from the tree's popup menu, inside the right-click's command.
  w().set_menu_choice("推断结构");
  w().RunEvent(kTreeView, Event::kRightButtonPressed);
  const google::protobuf::Descriptor* type = w().schema_strip().ChosenType();
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->FindFieldByNumber(1), nullptr);
  EXPECT_EQ(type->FindFieldByNumber(1)->type(), google::protobuf::FieldDescriptor::TYPE_STRING);
  EXPECT_EQ(type->FindFieldByNumber(2)->type(), google::protobuf::FieldDescriptor::TYPE_INT32);
  EXPECT_EQ(TreeText(),
            "0A [1, Length_delimited(2)]  field_1 (string)\n  02 {length: 2}\n    6869 {value: hi}\n"
            "10[2, Varint(0)]  field_2 (int32)\n  96 01{value: 150}\n");
  std::filesystem::remove(own);
}

// gRPC frames are no one message: each frame is a sample, as for
// wirekit-cli infer --grpc, so a field seen in one frame only is declared,
// and the frames decode again with the new type. Frames that are not
// messages are left out; when no frame is one, the status line says which.
TEST_F(TypedTreeTest, InferringFromGrpcFramesDescribesEveryFrame) {
  QStandardPaths::setTestModeEnabled(true);
  const std::string own = SchemaStrip::UserSchemaPath();
  std::filesystem::remove(own);
  w().SetChoice(kInputFormList, kGrpcFramesChoice);
  // 1: 150 | 2: "hi" | not a message (wire type 7)
  Deserialise("00 00000003 089601  00 00000004 12026869  00 00000001 0F");
  w().set_menu_choice("推断结构");
  w().RunEvent(kTreeView, Event::kRightButtonPressed);
  const google::protobuf::Descriptor* type = w().schema_strip().ChosenType();
  ASSERT_NE(type, nullptr) << Gb18030ToUtf8(w().GetText(kStatusLabel)).value_or("");
  ASSERT_NE(type->FindFieldByNumber(1), nullptr);
  ASSERT_NE(type->FindFieldByNumber(2), nullptr);
  EXPECT_EQ(type->FindFieldByNumber(1)->type(), google::protobuf::FieldDescriptor::TYPE_INT32);
  EXPECT_EQ(type->FindFieldByNumber(2)->type(), google::protobuf::FieldDescriptor::TYPE_STRING);
  const std::string tree = TreeText();
  EXPECT_NE(tree.find("# message 1 of 3: 3 bytes\n  08[1, Varint(0)]  field_1 (int32)\n"), std::string::npos) << tree;
  EXPECT_NE(tree.find("field_2 (string)"), std::string::npos) << tree;

  Choose("无");
  std::filesystem::remove(own);
  Deserialise("00 00000001 0F  00 00000002 0A05");
  w().RunEvent(kTreeView, Event::kRightButtonPressed);
  EXPECT_EQ(w().schema_strip().ChosenType(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(own));
  EXPECT_EQ(Gb18030ToUtf8(w().GetText(kStatusLabel)).value(),
            "推断结构失败：第 1 帧（共 2 帧）不是消息：不支持的线类型 7，在第 0 字节");
}

}  // namespace
}  // namespace wirekit
