#include "protobuf/protobuf_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "convert/bytes_helper.h"
#include "platform/encoding.h"
#include "protobuf/decode_choices.h"
#include "protobuf/input_box_message.h"
#include "protobuf/item_bytes.h"
#include "protobuf/protobuf_decoder.h"
#include "protobuf/tree_presentation.h"
#include "window/control_names.h"

namespace wirekit {

void Deserialise(Window& window) { DeserialiseWith(window, nullptr); }

namespace {

// gRPC frames: one top-level item per frame, "# message K of M: L bytes", its
// message's tree below it, or one item saying why it is not a message. The
// result tells of the first frame that is not one.
DeserialiseResult DeserialiseFrames(Window& window, const std::vector<std::span<const std::uint8_t>>& messages) {
  DeserialiseResult result;
  window.TreeClear();
  const DecodeOptions options = DecodeOptionsOf(window);
  const std::size_t count = messages.size();
  for (std::size_t k = 0; k < count; ++k) {
    const std::string line = "# message " + std::to_string(k + 1) + " of " + std::to_string(count) + ": " +
                             std::to_string(messages[k].size()) + " bytes";
    const int frame = window.TreeAddItem(-1, line, 0, false, 0);
    if (messages[k].empty()) continue;
    ProtobufDecoder decoder;
    if (decoder.ParseInPlace(messages[k], options) != kNoNode) {
      ShowNode(decoder, window, kRootNode, frame).ForEach([&window](int item) { window.TreeExpand(item); });
    } else {
      const NotMessage& why = *decoder.WhyNotMessage(kRootNode);
      if (!result.not_message) result.not_message = why;
      window.TreeAddItem(frame, NotMessageInChinese(why), 0, false, 0);
    }
    window.TreeExpand(frame);
  }
  window.SelectPage(kProtobufPage);
  return result;
}

}  // namespace

DeserialiseResult DeserialiseWith(Window& window, TreeListener* listener) {
  window.SetText(kStatusLabel, {});
  InputBoxMessage input;
  if (!input.ReadInputBox(window)) {
    // The status line says why; the tree shows nothing of the input.
    window.TreeClear();
    window.SelectPage(kProtobufPage);
    DeserialiseResult refused;
    refused.refused = true;
    return refused;
  }
  DeserialiseResult result =
      input.grpc() ? DeserialiseFrames(window, input.messages()) : DeserialiseBytes(window, input.message(), listener);
  // The form the text was read in stands before what became of it.
  const bool failed = result.not_message.has_value();
  if (Text form = input.FormStatus(failed); !form.empty() && !result.no_bytes) {
    if (failed) form += NotMessageInChinese(*result.not_message);
    window.SetText(kStatusLabel, form);
  }
  return result;
}

void DeserialiseFile(Window& window, const std::string& path) {
  window.SetText(kStatusLabel, {});
  InputBoxMessage input;
  if (!input.ReadFile(window, path)) {
    window.TreeClear();
    window.SelectPage(kProtobufPage);
    return;
  }
  DeserialiseBytes(window, input.message());
  window.SelectPage(kProtobufPage);
}

DeserialiseResult DeserialiseBytes(Window& window, std::span<const std::uint8_t> message, TreeListener* listener) {
  DeserialiseResult result;
  if (message.empty()) {
    result.no_bytes = true;
    return result;
  }
  window.TreeClear();
  {
    ProtobufDecoder decoder;
    // `message` outlives the decoder: no copy of it is needed.
    if (decoder.ParseInPlace(message, DecodeOptionsOf(window)) != kNoNode) {
      // A window that keeps the items' bytes gets them with the items.
      TreeBytes* record = window.TreeBytesToFill();
      std::optional<ItemBytesRecorder> recorder;
      if (record != nullptr) {
        record->message.assign(message.begin(), message.end());
        recorder.emplace(decoder, *record, listener);
      }
      ShowInTree(decoder, window, recorder ? &*recorder : listener).ForEach([&window](int item) {
        window.TreeExpand(item);
      });
    } else {
      result.not_message = *decoder.WhyNotMessage(kRootNode);
      window.SetText(kStatusLabel, NotMessageInChinese(*result.not_message));
    }
  }
  window.SelectPage(kProtobufPage);
  return result;
}

void ShowPath(Window& window) {
  const int item = window.TreeCurrentItem();
  if (item == -1 || !IsValueItem(window.TreeItemValue(item))) return;
  window.MessageBox(ItemPath(window, item), kPathCaption);
}

void PopupTreeMenu(Window& window) { window.PopupMenu(); }

void CopyText(Window& window) {
  const int item = window.TreeCurrentItem();
  window.SetClipboard(item == -1 ? Text() : window.TreeItemText(item));
}

std::string_view ValueOfItemText(std::string_view text) {
  constexpr std::string_view kMarker = "value: ";
  const auto begin = text.find(kMarker);
  if (begin == std::string_view::npos) return {};
  const auto value = begin + kMarker.size();
  const auto end = text.find('}', value);
  if (end == std::string_view::npos) return {};
  return text.substr(value, end - value);
}

void CopyValue(Window& window) {
  const int item = window.TreeCurrentItem();
  const Text text = item == -1 ? Text() : window.TreeItemText(item);
  window.SetClipboard(ValueOfItemText(text));
}

}  // namespace wirekit
