/*
 * Copies the input box's text into the output box as 64-byte lines, each ending in CR LF.
 */
#include "convert/key_splitting.h"

#include "platform/text.h"
#include "window/control_names.h"

namespace wirekit {

void SplitPublicKey(Window& window) {
  const Text key = window.GetText(kInputBox);
  Text line;
  // Room for a full line plus its CR LF, so each assign and append reuses one buffer.
  line.reserve(kKeyLineLength + 2);
  for (std::size_t at = 0;; at += kKeyLineLength) {
    line.assign(key, at, kKeyLineLength);
    line += "\r\n";
    window.AppendText(kOutputBox, line);
    if (key.size() - at < kKeyLineLength) break;  // that was the last, shorter line
  }
}

}  // namespace wirekit
