// The protobuf page's commands with the analysis strip's choice of form, and
// a file opened on the window, through the in-memory window.
#include "protobuf/input_box_message.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/encoding.h"
#include "protobuf/protobuf_commands.h"
#include "tests/support/gzip_data.h"
#include "tests/support/started_window.h"

namespace wirekit {
namespace {

Text Gbk(std::string_view utf8) { return Utf8ToGb18030(utf8).value(); }

class InputFormChoiceTest : public testing::StartedWindowTest {
 protected:
  // The tree's texts, one per item.
  std::vector<Text> Tree() {
    std::vector<Text> items;
    for (int i = 0; i < window_.TreeItemCount(); ++i) items.push_back(window_.TreeItemText(i));
    return items;
  }
  std::vector<Text> TreeOfHex(std::string_view hex) {
    MemoryWindow fresh;
    fresh.SetText(kInputBox, hex);
    Deserialise(fresh);
    std::vector<Text> items;
    for (int i = 0; i < fresh.TreeItemCount(); ++i) items.push_back(fresh.TreeItemText(i));
    return items;
  }
  std::filesystem::path File(const std::string& name, const std::string& content) {
    const auto path = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::ofstream(path, std::ios::binary) << content;
    files_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const auto& path : files_) std::filesystem::remove(path);
    StartedWindowTest::TearDown();
  }
  std::vector<std::filesystem::path> files_;
};

constexpr std::string_view kHex = "08 96 01 22 03 E4 B8 AD";  // 1: 150, 4: "中"

TEST_F(InputFormChoiceTest, EveryFormDecodesTheSameTree) {
  const std::vector<Text> expected = TreeOfHex(kHex);
  ASSERT_EQ(expected.size(), 5u);
  const struct {
    int choice;
    std::string input;   // UTF-8, as typed
    std::string status;  // UTF-8: 自动 names the form it recognised
  } cases[] = {
      {0, std::string(kHex), ""},
      {1, "CJYBIgPkuK0=", "自动识别为 Base64"},
      {2, "CJYBIgPkuK0=", ""},
      {3, "\\b\\226\\001\"\\003中", ""},
      {4, "{8,150,1,34,3,228,184,173}", ""},
      {1, "{8,150,1,34,3,228,184,173}", "自动识别为 字节集"},
      {1, std::string(kHex), "自动识别为 十六进制"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    window_.SetChoice(kInputFormList, c.choice);
    window_.SetText(kStatusLabel, "old");
    window_.SetText(kInputBox, Gbk(c.input));
    ASSERT_TRUE(Click(kDeserialiseButton));
    EXPECT_EQ(Tree(), expected);
    EXPECT_EQ(window_.GetText(kStatusLabel), Gbk(c.status));  // every decode clears it first
    ASSERT_TRUE(Click(kMenuGenerateCode));
    const Text code = window_.clipboard().value_or(Text());
    MemoryWindow hex;
    hex.SetText(kInputBox, kHex);
    Dispatch(hex, kMenuGenerateCode, Event::kSelected);
    EXPECT_EQ(code, hex.clipboard());
  }
}

// Bytes that are no message: the status line says so, after the form the
// text was read in when that was not hex.
TEST_F(InputFormChoiceTest, NotAMessageSaysTheFormItWasReadIn) {
  const struct {
    int choice;
    std::string input;
    std::string status;
  } cases[] = {
      {0, "0F", "不是消息：不支持的线类型 7，在第 0 字节"},
      {2, "Dw==", "按 Base64 读取：不是消息：不支持的线类型 7，在第 0 字节"},
      {3, "\\017", "按 转义字符串 读取：不是消息：不支持的线类型 7，在第 0 字节"},
      {1, "0F", "自动识别为 十六进制：不是消息：不支持的线类型 7，在第 0 字节"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    window_.SetChoice(kInputFormList, c.choice);
    window_.SetText(kInputBox, Gbk(c.input));
    ASSERT_TRUE(Click(kDeserialiseButton));
    EXPECT_EQ(window_.GetText(kStatusLabel), Gbk(c.status));
  }
}

// gRPC帧: one top-level item per frame, the frame's tree below it, or why it
// is not a message.
TEST_F(InputFormChoiceTest, GrpcFramesShowOneItemEach) {
  window_.SetChoice(kInputFormList, kGrpcFramesChoice);
  window_.SetText(kInputBox, "00 00000003 089601  00 00000001 0F  00 00000000");
  ASSERT_TRUE(Click(kDeserialiseButton));
  const std::vector<Text> frame = TreeOfHex("089601");
  std::vector<Text> expected = {"# message 1 of 3: 3 bytes"};
  expected.insert(expected.end(), frame.begin(), frame.end());
  expected.push_back("# message 2 of 3: 1 bytes");
  expected.push_back(Gbk("不是消息：不支持的线类型 7，在第 0 字节"));
  expected.push_back("# message 3 of 3: 0 bytes");
  EXPECT_EQ(Tree(), expected);
  const int second = 1 + static_cast<int>(frame.size());
  EXPECT_EQ(window_.TreeParent(0), -1);
  EXPECT_EQ(window_.TreeParent(1), 0);
  EXPECT_EQ(window_.TreeParent(second), -1);
  EXPECT_EQ(window_.TreeParent(second + 1), second);
  EXPECT_EQ(window_.TreeParent(second + 2), -1);

  window_.SetText(kInputBox, "00 00000009 08");  // a frame longer than the input
  ASSERT_TRUE(Click(kDeserialiseButton));
  EXPECT_EQ(window_.TreeItemCount(), 0);
  EXPECT_NE(window_.GetText(kStatusLabel), "");
}

// The frames are no one message: what was decoded before is current no
// more, so nothing edits, copies or shows its bytes on a frame's lines.
TEST_F(InputFormChoiceTest, GrpcFramesLeaveNoCurrentMessageBehind) {
  window_.SetText(kInputBox, "0A 02 08 01");
  ASSERT_TRUE(Click(kDeserialiseButton));
  window_.SetChoice(kInputFormList, kGrpcFramesChoice);
  window_.SetText(kInputBox, "00 00000003 089601");
  ASSERT_TRUE(Click(kDeserialiseButton));
  EXPECT_EQ(window_.Message()->source(), CurrentMessage::Source::kNone);
  EXPECT_TRUE(window_.Message()->bytes().empty());
  window_.TreeSelect(1);
  PopupTreeMenu(window_);
  EXPECT_TRUE(window_.popup_extra_items().empty());
}

TEST_F(InputFormChoiceTest, RefusedInputEmptiesTheTreeAndSaysWhyOnTheStatusLine) {
  window_.SetText(kInputBox, kHex);
  ASSERT_TRUE(Click(kDeserialiseButton));
  ASSERT_GT(window_.TreeItemCount(), 0);
  window_.SelectPage(0);

  window_.SetChoice(kInputFormList, 2);  // Base64
  window_.SetText(kInputBox, "CJ!B");
  ASSERT_TRUE(Click(kDeserialiseButton));
  EXPECT_EQ(window_.TreeItemCount(), 0);
  EXPECT_EQ(window_.current_page(), 1);
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("输入不是有效的Base64（第 2 字节）：'!' is not a base64 character"));

  // Generating code from it leaves the clipboard alone.
  window_.SetClipboard("before");
  ASSERT_TRUE(Click(kMenuGenerateCode));
  EXPECT_EQ(window_.clipboard(), Text("before"));

  // 自动 names the form it detected; offsets count the UTF-8 bytes of the text.
  window_.SetChoice(kInputFormList, 4);  // 字节集
  window_.SetText(kInputBox, Gbk("{中,1234}"));
  ASSERT_TRUE(Click(kDeserialiseButton));
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("输入不是有效的字节集（第 5 字节）：a number of four or more digits"));
}

TEST_F(InputFormChoiceTest, AFileIsDecodedWithoutTouchingTheInputBox) {
  const std::string message("\x08\x96\x01\x22\x03\xE4\xB8\xAD", 8);
  window_.SetText(kInputBox, "kept");
  const auto path = File("capture.bin", message);
  DeserialiseFile(window_, path.string());
  EXPECT_EQ(Tree(), TreeOfHex(kHex));
  EXPECT_EQ(window_.current_page(), 1);
  EXPECT_EQ(window_.GetText(kInputBox), "kept");
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("文件 " + path.filename().string() + "：8 字节"));

  // Gzip data is inflated first.
  const std::string gzip = testing::Gzip(message);
  const auto gz = File("capture.bin.gz", gzip);
  window_.TreeClear();
  DeserialiseFile(window_, gz.string());
  EXPECT_EQ(Tree(), TreeOfHex(kHex));
  EXPECT_EQ(window_.GetText(kStatusLabel),
            Gbk("文件 " + gz.filename().string() + "：" + std::to_string(gzip.size()) + " 字节，解压后 8 字节"));

  DeserialiseFile(window_, "/nonexistent/capture.bin");
  EXPECT_EQ(window_.TreeItemCount(), 0);
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("无法读取文件：/nonexistent/capture.bin: No such file or directory"));
}

// The message a file brought is the current one: builder code describes the
// file, not the input box's old text; a decode of the box takes over again.
TEST_F(InputFormChoiceTest, BuilderCodeDescribesTheFileLastOpened) {
  window_.SetText(kInputBox, "08 01");
  ASSERT_TRUE(Click(kDeserialiseButton));
  DeserialiseFile(window_, File("abc.bin", "\x12\x03" "abc").string());
  ASSERT_TRUE(Click(kMenuGenerateCode));
  const Text code = window_.clipboard().value_or(Text());
  EXPECT_NE(code.find("pb.setStr (\xA1\xB0" "12\xA1\xB1, \"abc\")"), std::string::npos) << code;
  EXPECT_EQ(code.find("pb.setVarint"), std::string::npos) << code;

  ASSERT_TRUE(Click(kDeserialiseButton));
  ASSERT_TRUE(Click(kMenuGenerateCode));
  EXPECT_NE(window_.clipboard()->find("pb.setVarint (\xA1\xB0" "08\xA1\xB1, 1)"), std::string::npos);
}

}  // namespace
}  // namespace wirekit
