#include "app/statistics_panel.h"

#include <string>
#include <string_view>

#include "convert/byte_list.h"
#include "platform/md5.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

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
  const Text input = window.GetText(kInputBox);
  window.SetText(kTextLengthLabel, Caption(kTextLengthPrefix, std::to_string(input.size())));
  window.SetText(kMd5Label, Caption(kMd5Prefix, Md5Hex(input)));
  // The second digest is of the caption as the label shows it, prefix included.
  window.SetText(kSecondMd5Label, Caption(kSecondMd5Prefix, Md5Hex(window.GetText(kMd5Label))));
  if (input.find(',') == Text::npos) return;
  const ByteListCount bytes = CountByteList(input);
  if (bytes.number_too_long) ShowByteListError(window);
  window.SetText(kByteLengthLabel, Caption(kByteLengthPrefix, std::to_string(bytes.count)));
}

}  // namespace wirekit
