#include "protobuf/input_box_message.h"

#include <span>
#include <string_view>

#include "platform/encoding.h"
#include "platform/gzip_inflater.h"
#include "protobuf/protobuf_commands.h"
#include "window/control_names.h"
#include "window/window_description.h"

namespace wirekit {
namespace {

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Window texts are GBK; the sentences below are UTF-8 in this file and every
// character of them is a GBK character.
Text Gbk(std::string_view utf8) { return Utf8ToGb18030(utf8).value_or(Text(utf8)); }

// A file name, shown as GBK; bytes that are no UTF-8 text stay.
Text GbkOrAsIs(std::string_view utf8) { return Utf8ToGb18030(utf8).value_or(Text(utf8)); }

}  // namespace

std::string_view InputFormCaption(InputForm form) {
  const auto entries = ListEntries(kInputFormList);
  const auto index = static_cast<std::size_t>(form);
  if (form != InputForm::kBinary && index < entries.size()) return entries[index];
  return "二进制";
}

Text InputBoxMessage::FormStatus(bool failed) const {
  if (chosen_ == InputForm::kAuto) {
    return Gbk("自动识别为 " + std::string(InputFormCaption(input_.form())) + (failed ? "：" : ""));
  }
  if (!failed || chosen_ == InputForm::kHex) return {};
  return Gbk("按 " + std::string(InputFormCaption(chosen_)) + " 读取：");
}

Text DescribeInputErrorForWindow(const MessageInputError& error) {
  if (error.kind != MessageInputError::Kind::kForm) return InputReasonInChinese(error);
  return Gbk("输入不是有效的" + std::string(InputFormCaption(error.form)) + "（第 " + std::to_string(error.offset) +
             " 字节）：") +
         InputReasonInChinese(error);
}

bool InputBoxMessage::ReadInputBox(Window& window) {
  InputOptions options;
  const int choice = window.GetChoice(kInputFormList);
  grpc_ = options.grpc = choice == kGrpcFramesChoice;
  // The window has no switch for inflating: a compressed frame (flag 1) is
  // inflated as gzip, as auto detection inflates gzip data by itself.
  options.gunzip = grpc_;
  options.form = grpc_ ? InputForm::kAuto : InputFormOfChoice(choice);
  chosen_ = options.form;
  text_ = window.GetText(kInputBox);
  if (options.form != InputForm::kHex) {
    // The other forms read text as UTF-8; the box holds GBK.
    if (std::optional<std::string> utf8 = Gb18030ToUtf8(text_)) text_ = std::move(*utf8);
  }
  input_ = PrepareMessageInput(AsBytes(text_), options);
  if (input_.error()) {
    window.SetText(kStatusLabel, DescribeInputErrorForWindow(*input_.error()));
    return false;
  }
  return true;
}

bool InputBoxMessage::ReadFile(Window& window, const std::string& path) {
  file_ = ReadFileBytes(path);
  if (!file_.ok()) {
    window.SetText(kStatusLabel, Gbk("无法读取文件：") + GbkOrAsIs(path) + Gbk("：") + FileReasonInChinese(file_));
    return false;
  }
  InputOptions options;
  options.form = InputForm::kBinary;
  options.gunzip = LooksLikeGzip(file_.bytes.bytes());
  input_ = PrepareMessageInput(file_.bytes.bytes(), options);
  if (input_.error()) {
    window.SetText(kStatusLabel, DescribeInputErrorForWindow(*input_.error()));
    return false;
  }
  const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
  Text status = Gbk("文件 ") + GbkOrAsIs(name) + Gbk("：" + std::to_string(file_.bytes.size()) + " 字节");
  if (options.gunzip) status += Gbk("，解压后 " + std::to_string(message().size()) + " 字节");
  window.SetText(kStatusLabel, status);
  return true;
}

}  // namespace wirekit
