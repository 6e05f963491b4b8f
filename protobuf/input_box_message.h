// The message of the protobuf page's commands, as the analysis strip asks
// for it: the input box read in the form chosen in the list 组合框_输入形式,
// or a file opened or dropped on the window.
//
// With 十六进制 (the first entry, the default) the input box is read exactly
// as the window always has; the other forms read the box's text as UTF-8
// (see input_forms.h), so error offsets count UTF-8 bytes of the text.
// Whatever is refused is said on the status line 标签_状态, never in a
// message box.
#pragma once

#include <string>
#include <vector>

#include "platform/file_bytes.h"
#include "protobuf/input_forms.h"
#include "window/window.h"

namespace wirekit {

// The input and the messages read from it. Not movable: the messages may
// point into the input it holds.
class InputBoxMessage {
 public:
  InputBoxMessage() = default;
  InputBoxMessage(const InputBoxMessage&) = delete;
  InputBoxMessage& operator=(const InputBoxMessage&) = delete;

  // Reads the input box in the chosen form. False when the form refuses it;
  // the status line then says why ("输入不是有效的Base64（第 12 字节）").
  bool ReadInputBox(Window& window);

  // Reads the file at `path` (bytes as they are; gzip data is inflated).
  // False when it cannot be read or inflated, with the reason on the status
  // line; on success the status line names the file and its size.
  bool ReadFile(Window& window, const std::string& path);

  // The message. REQUIRES: a Read* call returned true.
  std::span<const std::uint8_t> message() const { return input_.messages().front(); }
  // With gRPC帧 chosen: the frames' messages, one each; else the message.
  const std::vector<std::span<const std::uint8_t>>& messages() const { return input_.messages(); }
  bool grpc() const { return grpc_; }

  // What the status line says of the form the input box was read in, to
  // stand before what became of the message (GBK): with 自动 the form it
  // recognised ("自动识别为 Base64", followed by "：" when `failed`); with
  // another form than hex, only when the message failed ("按 Base64 读取：").
  // Empty otherwise.
  Text FormStatus(bool failed) const;

 private:
  InputForm chosen_ = InputForm::kHex;
  bool grpc_ = false;
  std::string text_;
  FileBytes file_;
  MessageInput input_;
};

// The entry of 组合框_输入形式 that reads gRPC frames (the text's form recognised).
inline constexpr int kGrpcFramesChoice = 5;

// The caption of a form as the list 组合框_输入形式 shows it; 二进制 for binary.
std::string_view InputFormCaption(InputForm form);

// The status line's text for an input refused (GBK):
// "输入不是有效的Base64（第 2 字节）：“!”不是 Base64 字符".
Text DescribeInputErrorForWindow(const MessageInputError& error);

// Why an input was refused, as the window says it (GBK), without the form
// and offset that DescribeInputErrorForWindow puts before a form's reason:
// "“!”不是 Base64 字符", "gzip 数据无效：数据提前结束".
Text InputReasonInChinese(const MessageInputError& error);
// Why a file was not read (GBK): "文件不存在".
Text FileReasonInChinese(const FileBytes& file);

}  // namespace wirekit
