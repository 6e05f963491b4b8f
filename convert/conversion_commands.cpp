/*
 * Six button commands, each reading the input box once, converting with the byte-list parser or
 * the lenient codecs of conversion_texts, and writing the result into the output box.
 */
#include "convert/conversion_commands.h"

#include <cstdint>
#include <span>

#include "convert/byte_list.h"
#include "convert/conversion_texts.h"
#include "window/control_names.h"

namespace wirekit {

void ByteToString(Window& window) {
  const Bytes bytes = ParseByteListOrReport(window, window.GetText(kInputBox));
  window.SetText(kOutputBox, BytesToPlainText(bytes));
}

void ByteToHex(Window& window) {
  const Bytes bytes = ParseByteListOrReport(window, window.GetText(kInputBox));
  window.SetText(kOutputBox, EncodeHexPairs(bytes, window));
}

void HexToByte(Window& window) {
  // The Window overload lets the window process pending messages after every decoded byte, so long
  // conversions keep it responsive.
  const Bytes bytes = DecodeHexPairs(window.GetText(kInputBox), window);
  window.SetText(kOutputBox, FormatByteList(bytes, window));
}

void HexToString(Window& window) {
  const Bytes bytes = DecodeHexPairs(window.GetText(kInputBox), window);
  window.SetText(kOutputBox, BytesToPlainText(bytes));
}

void StringToByte(Window& window) {
  const Text text = window.GetText(kInputBox);
  // The text is viewed as unsigned bytes in place, without any conversion, so every byte of it
  // reaches the list.
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  window.SetText(kOutputBox, FormatByteList(bytes, window));
}

void RemoveSpaces(Window& window) {
  window.SetText(kOutputBox, RemoveAsciiSpaces(window.GetText(kInputBox)));
}

}  // namespace wirekit
