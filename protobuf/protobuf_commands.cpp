#include "protobuf/protobuf_commands.h"

#include <optional>
#include <string>

#include "convert/bytes_helper.h"
#include "platform/encoding.h"
#include "protobuf/decode_choices.h"
#include "protobuf/input_box_message.h"
#include "protobuf/item_bytes.h"
#include "protobuf/protobuf_decoder.h"
#include "protobuf/tree_presentation.h"
#include "window/control_names.h"

namespace wirekit {

namespace {

// The reasons as the status line gives them (UTF-8 here, GBK on the line).
std::string_view ReasonInChinese(NotMessageReason reason) {
  switch (reason) {
    case NotMessageReason::kWireType: return "不支持的线类型 ";
    case NotMessageReason::kLengthBeyondEnd: return "长度超出末尾";
    case NotMessageReason::kVarintBeyondEnd: return "变长整数超出末尾";
    case NotMessageReason::kTagTooLong: return "标签超过5字节";
    case NotMessageReason::kFixedBeyondEnd: return "定长字段超出末尾";
    case NotMessageReason::kGroupNotClosed: return "分组未结束";
    case NotMessageReason::kEndGroupWithoutStart: return "分组结束标记没有开始";
    case NotMessageReason::kTooDeep: return "嵌套超过100层";
    case NotMessageReason::kFieldNumberOutOfRange: return "字段号超出范围";
    case NotMessageReason::kVarintTooLong: return "变长整数超过10字节";
  }
  return {};
}

}  // namespace

Text NotMessageStatus(const NotMessage& why) {
  std::string utf8 = "不是消息：";
  utf8 += ReasonInChinese(why.reason);
  if (why.reason == NotMessageReason::kWireType) utf8 += std::to_string(why.wire_type);
  utf8 += "，在第 " + std::to_string(why.offset) + " 字节";
  return Utf8ToGb18030(utf8).value_or(Text());
}

void Deserialise(Window& window) { DeserialiseWith(window, nullptr); }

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
  return DeserialiseBytes(window, input.message(), listener);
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
      window.SetText(kStatusLabel, NotMessageStatus(*result.not_message));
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
