/*
 * Reads the input box's byte list, decodes it as one varint and writes its value as signed decimal
 * into the output box.
 */
#include "convert/bytes_to_number.h"

#include <string>

#include "convert/byte_list.h"
#include "convert/varint.h"
#include "window/control_names.h"

namespace wirekit {

void ByteToint(Window& window) {
  const Bytes bytes = ParseByteListOrReport(window, window.GetText(kInputBox));
  std::int32_t position = 1;
  window.SetText(kOutputBox, std::to_string(DecodeVarint(bytes, position)));
}

}  // namespace wirekit
