// The window's sentences for an input it cannot read: a form that refuses the
// text, gzip data that does not inflate, gRPC frames that do not split, a file
// that cannot be read. wirekit-cli words the same faults in English
// (InputReasonInEnglish, InflateReasonInEnglish, FileBytes::error); each table
// here switches over every fault, so a fault added without its Chinese
// sentence does not compile quietly (-Wswitch), and the tests ask each fault.
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/hex_text.h"
#include "platform/encoding.h"
#include "protobuf/input_box_message.h"

namespace wirekit {
namespace {

// The sentences are UTF-8 here; every character of them is a GBK character.
Text Gbk(std::string_view utf8) { return Utf8ToGb18030(utf8).value_or(std::string()); }

// A byte of the input as the sentences name it: “!” for printable ASCII,
// "字节 E4" for any other (followed by a space where words follow it).
bool Printable(std::uint8_t c) { return c >= 0x20 && c < 0x7F; }
std::string NamedByte(std::uint8_t c) {
  if (Printable(c)) return std::string("“") + static_cast<char>(c) + "”";
  return std::string("字节 ") + kUpperHexDigits[c >> 4] + kUpperHexDigits[c & 15];
}
std::string Subject(std::uint8_t c) { return NamedByte(c) + (Printable(c) ? "" : " "); }

std::string Base64Reason(const StrictBase64Error& error) {
  switch (error.fault) {
    case Base64Fault::kNotBase64Character: return Subject(error.byte) + "不是 Base64 字符";
    case Base64Fault::kMixedAlphabets:
      return Subject(error.byte) + "与第 " + std::to_string(error.alphabet_at) +
             " 字节混用了 URL 安全字母表和标准字母表";
    case Base64Fault::kLoneLastCharacter: return "最后一组只有一个字符，构不成字节";
    case Base64Fault::kPadBeyondGroup: return "“=”超出了最后一组";
    case Base64Fault::kAfterPadding: return "填充之后还有" + NamedByte(error.byte);
    case Base64Fault::kIncompletePadding: return "填充没有补全最后一组";
  }
  return {};
}

std::string InflateReason(InflateFault fault, std::size_t cap) {
  switch (fault) {
    case InflateFault::kNone: return {};
    case InflateFault::kCannotStart: return "无法开始解压";
    case InflateFault::kOutOfMemory: return "内存不足";
    case InflateFault::kTooLarge: return "解压后超过 " + std::to_string(cap >> 20) + " MiB";
    case InflateFault::kBytesAfterEnd: return "gzip 数据结束后还有多余的字节";
    case InflateFault::kEndsEarly: return "数据提前结束";
    case InflateFault::kBadHeader: return "头部无效";
    case InflateFault::kBadCheck: return "校验和不符";
    case InflateFault::kCorrupt: return "压缩数据已损坏";
  }
  return {};
}

std::string SystemReason(int system_error) {
  switch (system_error) {
    case ENOENT: return "文件不存在";
    case EACCES:
    case EPERM: return "没有读取权限";
    case EISDIR: return "这是一个文件夹";
    case ENOTDIR: return "路径中有一段不是文件夹";
    case ENAMETOOLONG: return "路径太长";
    case ELOOP: return "符号链接太多";
    case EIO: return "输入输出错误";
    default: return "系统错误（错误号 " + std::to_string(system_error) + "）";
  }
}

}  // namespace

Text InputReasonInChinese(const MessageInputError& error) {
  const std::string frame =
      "gRPC 第 " + std::to_string(error.frame) + " 帧（第 " + std::to_string(error.offset) + " 字节）：";
  switch (error.fault) {
    case InputFault::kBase64: return Gbk(Base64Reason(error.base64));
    case InputFault::kBackslashAtEnd: return Gbk("文本以反斜杠结尾");
    case InputFault::kBadHexEscape: return Gbk("\\x 后面要跟两个十六进制数字");
    case InputFault::kUnknownEscape: {
      const auto e = static_cast<std::uint8_t>(error.value);
      if (Printable(e)) return Gbk(std::string("不认识的转义 \\") + static_cast<char>(e));
      return Gbk("不认识的转义：反斜杠后面是" + NamedByte(e));
    }
    case InputFault::kOctalEscapeTooLarge: return Gbk("八进制转义超过 \\377");
    case InputFault::kNumberTooLong: return Gbk("数字不能有四位或更多位");
    case InputFault::kGzip:
      return Gbk((error.frame == 0 ? std::string("gzip 数据无效：")
                                   : "gRPC 第 " + std::to_string(error.frame) + " 帧的 gzip 数据无效：") +
                 InflateReason(error.inflate, error.cap));
    case InputFault::kFrameHeaderPastEnd: return Gbk(frame + "5 字节的帧头超出了数据末尾");
    case InputFault::kFrameBadFlag: return Gbk(frame + "标志 " + std::to_string(error.value) + " 无效（只有 0 和 1）");
    case InputFault::kFrameLengthPastEnd: return Gbk(frame + "长度 " + std::to_string(error.value) + " 超出了数据末尾");
    case InputFault::kFrameCompressed: return Gbk(frame + "帧已压缩（标志 1）");
  }
  return {};
}

Text FileReasonInChinese(const FileBytes& file) {
  switch (file.fault) {
    case FileFault::kNone: return {};
    case FileFault::kSystem: return Gbk(SystemReason(file.system_error));
    case FileFault::kOutOfMemory: return Gbk("内存不足");
    case FileFault::kShrank:
      return Gbk("读取时文件变小了（打开时 " + std::to_string(file.expected) + " 字节，读到 " +
                 std::to_string(file.got) + " 字节）");
  }
  return {};
}

}  // namespace wirekit
