// The protobuf page's commands with the analysis strip's choice of form, and
// a file opened on the window, through the in-memory window.
#include "protobuf/input_box_message.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>

#include "protobuf/protobuf_commands.h"
#include "tests/support/file_contents.h"
#include "tests/support/gbk_from_utf8.h"
#include "tests/support/gzip_data.h"
#include "tests/support/started_window.h"
#include "tests/support/tree_item_texts.h"

namespace wirekit {
namespace {

using testing::Gbk;

class InputFormChoiceTest : public testing::StartedWindowTest {
 protected:
  // The tree's texts, one per item.
  std::vector<Text> Tree() { return testing::TreeItemTexts(window_); }
  std::vector<Text> TreeOfHex(std::string_view hex) {
    MemoryWindow fresh;
    fresh.SetText(kInputBox, hex);
    Deserialise(fresh);
    return testing::TreeItemTexts(fresh);
  }
  std::filesystem::path File(const std::string& name, const std::string& content) {
    files_.push_back(testing::TempFile(name, content));
    return files_.back();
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
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("gRPC 第 1 帧（第 0 字节）：长度 9 超出了数据末尾"));
}

// The window has no switch for inflating: a compressed frame is inflated,
// and gzip data that does not inflate says why in the frame's words.
TEST_F(InputFormChoiceTest, CompressedFramesAreInflated) {
  const auto frame = [](std::uint8_t flag, const std::string& payload) {
    std::string bytes(1, static_cast<char>(flag));
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(payload.size() >> shift);
    return bytes + payload;
  };
  const auto hex = [](const std::string& bytes) {
    return Text(WriteInputForm({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, InputForm::kHex));
  };
  window_.SetChoice(kInputFormList, kGrpcFramesChoice);
  window_.SetText(kInputBox, hex(frame(0, "\x08\x01") + frame(1, testing::Gzip("\x08\x96\x01"))));
  ASSERT_TRUE(Click(kDeserialiseButton));
  const std::vector<Text> second = TreeOfHex("089601");
  ASSERT_EQ(window_.TreeItemCount(), 2 + static_cast<int>(TreeOfHex("0801").size() + second.size()));
  EXPECT_EQ(window_.TreeItemText(window_.TreeItemCount() - 1), second.back());
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("自动识别为 十六进制"));

  const std::string gzip = testing::Gzip("\x08\x96\x01");
  window_.SetText(kInputBox, hex(frame(0, "") + frame(1, gzip.substr(0, gzip.size() - 4))));
  ASSERT_TRUE(Click(kDeserialiseButton));
  EXPECT_EQ(window_.TreeItemCount(), 0);
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("gRPC 第 2 帧的 gzip 数据无效：数据提前结束"));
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
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("输入不是有效的Base64（第 2 字节）：“!”不是 Base64 字符"));

  // Generating code from it leaves the clipboard alone.
  window_.SetClipboard("before");
  ASSERT_TRUE(Click(kMenuGenerateCode));
  EXPECT_EQ(window_.clipboard(), Text("before"));

  // 自动 names the form it detected; offsets count the UTF-8 bytes of the text.
  window_.SetChoice(kInputFormList, 4);  // 字节集
  window_.SetText(kInputBox, Gbk("{中,1234}"));
  ASSERT_TRUE(Click(kDeserialiseButton));
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("输入不是有效的字节集（第 5 字节）：数字不能有四位或更多位"));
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
  EXPECT_EQ(window_.GetText(kStatusLabel), Gbk("无法读取文件：/nonexistent/capture.bin：文件不存在"));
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

// Whether `text` (GBK) says something in Chinese and no English word: runs
// of three or more ASCII letters are names only (gzip, gRPC, Base64, URL, MiB).
bool SaysItInChinese(const Text& text) {
  bool chinese = false;
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const auto c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    if (std::isalpha(c) != 0) {
      word += static_cast<char>(c);
      continue;
    }
    if (word.size() >= 3 && word != "gzip" && word != "gRPC" && word != "Base" && word != "URL" && word != "MiB") {
      return false;
    }
    word.clear();
    if (c >= 0x80) {
      chinese = true;
      ++i;  // the second byte of a GBK character may be a letter
    }
  }
  return chinese;
}

// Every fault of the input, of gzip and of reading a file has a Chinese
// sentence in the window.
TEST(InputReasons, EveryFaultIsSaidInChinese) {
  const auto said = [](const MessageInputError& error) {
    const Text sentence = DescribeInputErrorForWindow(error);
    EXPECT_TRUE(SaysItInChinese(sentence)) << static_cast<int>(error.fault) << ": " << sentence;
  };
  for (int f = 0; f < kInputFaultCount; ++f) {
    MessageInputError error;
    error.fault = InputFault(f);
    error.value = 'q';
    said(error);
  }
  for (int f = 0; f < kBase64FaultCount; ++f) {
    MessageInputError error;
    error.base64.fault = Base64Fault(f);
    error.base64.byte = 0xE4;
    said(error);
  }
  for (int f = 1; f < kInflateFaultCount; ++f) {
    MessageInputError error;
    error.kind = MessageInputError::Kind::kGzip;
    error.fault = InputFault::kGzip;
    error.inflate = InflateFault(f);
    said(error);
  }
  for (int f = 1; f < kFileFaultCount; ++f) {
    FileBytes file;
    file.fault = FileFault(f);
    file.system_error = f == 1 ? EXDEV : 0;
    EXPECT_TRUE(SaysItInChinese(FileReasonInChinese(file))) << f << ": " << FileReasonInChinese(file);
  }
}

// The faults as real input gives them: the values they name, and zlib's
// words sorted into header, check and data.
TEST(InputReasons, RealFaultsNameWhatTheyFound) {
  std::string bad_check = testing::Gzip("\x08\x01");
  bad_check[bad_check.size() - 8] ^= 1;  // the CRC-32 in the trailer
  std::string truncated = testing::Gzip("\x08\x01");
  truncated.resize(truncated.size() - 1);
  const struct {
    std::string input;
    InputOptions options;
    std::string said;  // UTF-8
  } cases[] = {
      {"CJ\xE4\xB8\xAD", {.form = InputForm::kBase64}, "输入不是有效的Base64（第 2 字节）：字节 E4 不是 Base64 字符"},
      {"CJYB-_+/", {.form = InputForm::kBase64},
       "输入不是有效的Base64（第 6 字节）：“+”与第 4 字节混用了 URL 安全字母表和标准字母表"},
      {"CJY=A", {.form = InputForm::kBase64}, "输入不是有效的Base64（第 4 字节）：填充之后还有“A”"},
      {"ab\\q", {.form = InputForm::kEscaped}, "输入不是有效的转义字符串（第 2 字节）：不认识的转义 \\q"},
      {"a\\\xE4\xB8\xAD", {.form = InputForm::kEscaped},
       "输入不是有效的转义字符串（第 1 字节）：不认识的转义：反斜杠后面是字节 E4"},
      {"\x08\x01", {.form = InputForm::kBinary, .gunzip = true}, "gzip 数据无效：头部无效"},
      {bad_check, {.form = InputForm::kBinary, .gunzip = true}, "gzip 数据无效：校验和不符"},
      {truncated, {.form = InputForm::kBinary, .gunzip = true}, "gzip 数据无效：数据提前结束"},
      {std::string("\x05\0\0\0\0", 5), {.form = InputForm::kBinary, .grpc = true},
       "gRPC 第 1 帧（第 0 字节）：标志 5 无效（只有 0 和 1）"},
  };
  for (const auto& c : cases) {
    const MessageInput input =
        PrepareMessageInput({reinterpret_cast<const std::uint8_t*>(c.input.data()), c.input.size()}, c.options);
    ASSERT_TRUE(input.error()) << c.said;
    EXPECT_EQ(DescribeInputErrorForWindow(*input.error()), Gbk(c.said));
  }
}

}  // namespace
}  // namespace wirekit
