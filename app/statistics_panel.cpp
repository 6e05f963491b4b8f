#include "app/statistics_panel.h"

#include <string>
#include <string_view>

#include "convert/byte_list.h"
#include "platform/md5.h"

namespace wirekit {
namespace {

constexpr std::string_view kInput = "编辑框_输入";
constexpr std::string_view kLengthLabel = "标签1";
constexpr std::string_view kByteCountLabel = "标签2";
constexpr std::string_view kMd5Label = "标签_md5";
constexpr std::string_view kSecondMd5Label = "标签_2次md5";

// Caption prefixes in GBK; "：" is the full-width colon A3 BA.
constexpr std::string_view kLengthPrefix = "\xCE\xC4\xB1\xBE\xB3\xA4\xB6\xC8\xA3\xBA";     // 文本长度：
constexpr std::string_view kByteCountPrefix = "\xD7\xD6\xBD\xDA\xB3\xA4\xB6\xC8\xA3\xBA";  // 字节长度：
constexpr std::string_view kMd5Prefix = "md5\xA3\xBA";                                    // md5：
constexpr std::string_view kSecondMd5Prefix = "2\xB4\xCEmd5\xA3\xBA";                     // 2次md5：

Text Caption(std::string_view prefix, std::string_view value) {
  Text caption;
  caption.reserve(prefix.size() + value.size());
  caption.append(prefix).append(value);
  return caption;
}

}  // namespace

void RefreshStatistics(Window& window) {
  // The input is read once: nothing between the steps below lets the window
  // run another event, so every further read would give the same text.
  const Text input = window.GetText(kInput);
  window.SetText(kLengthLabel, Caption(kLengthPrefix, std::to_string(input.size())));
  window.SetText(kMd5Label, Caption(kMd5Prefix, Md5Hex(input)));
  // The second digest is of the caption as the label shows it, prefix included.
  window.SetText(kSecondMd5Label, Caption(kSecondMd5Prefix, Md5Hex(window.GetText(kMd5Label))));
  if (input.find(',') == Text::npos) return;
  const ByteListCount bytes = CountByteList(input);
  if (bytes.number_too_long) ShowByteListError(window);
  window.SetText(kByteCountLabel, Caption(kByteCountPrefix, std::to_string(bytes.count)));
}

}  // namespace wirekit
