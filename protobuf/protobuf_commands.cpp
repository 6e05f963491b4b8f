/*
 * Runs the protobuf page's commands. DeserialiseWith reads the input box and sends gRPC input
 * through DeserialiseFrames, one decoder per frame, and other input through DecodeAsCurrent, which
 * hands the bytes to the window's CurrentMessage when there is one, parses that copy in place and
 * fills the tree; DeserialiseFile and DecodeCurrentAgain end in the same call. The menu and copy
 * commands read the tree's current item, -1 meaning none.
 */
#include "protobuf/protobuf_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "convert/bytes_helper.h"
#include "platform/encoding.h"
#include "protobuf/current_message.h"
#include "protobuf/decode_choices.h"
#include "protobuf/input_box_message.h"
#include "protobuf/item_bytes.h"
#include "protobuf/protobuf_decoder.h"
#include "protobuf/tree_presentation.h"
#include "window/control_names.h"

namespace wirekit {

// The result is dropped and no listener hears of the items.
void Deserialise(Window& window) { DeserialiseWith(window, nullptr); }

namespace {

// gRPC frames: one top-level item per frame, "# message K of M: L bytes", its
// message's tree below it, or one item saying why it is not a message. The
// result tells of the first frame that is not one. The frames are no one
// message: nothing is current, so no edit or byte view works on a message
// decoded before; the frames are kept for what describes them all.
DeserialiseResult DeserialiseFrames(Window& window, const std::vector<std::span<const std::uint8_t>>& messages) {
  DeserialiseResult result;
  window.TreeClear();
  if (CurrentMessage* owner = window.Message()) {
    owner->Clear();
    owner->KeepFrames(messages);
  }
  const DecodeOptions options = DecodeOptionsOf(window);
  const std::size_t count = messages.size();
  for (std::size_t k = 0; k < count; ++k) {
    // The second of three frames, 15 bytes long, reads "# message 2 of 3: 15 bytes".
    const std::string line = "# message " + std::to_string(k + 1) + " of " + std::to_string(count) + ": " +
                             std::to_string(messages[k].size()) + " bytes";
    const int frame = window.TreeAddItem(-1, line, 0, false, 0);
    // An empty frame keeps only its header line, with nothing decoded under it.
    if (messages[k].empty()) continue;
    ProtobufDecoder decoder;
    if (decoder.ParseInPlace(messages[k], options) != kNoNode) {
      ShowNode(decoder, window, kRootNode, frame).ForEach([&window](int item) { window.TreeExpand(item); });
    } else {
      const NotMessage& why = *decoder.WhyNotMessage(kRootNode);
      // Only the first frame that fails sets the result; each failing frame still gets its reason
      // below its header.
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
    ForgetCurrentMessage(window);
    DeserialiseResult refused;
    refused.refused = true;
    return refused;
  }
  const InputForm form = InputFormOfChoice(window.GetChoice(kInputFormList));
  // gRPC input holds several frames, each decoded on its own; any other input is decoded as one
  // message.
  DeserialiseResult result =
      input.grpc() ? DeserialiseFrames(window, input.messages())
                   : DecodeAsCurrent(window, input.message(), {CurrentMessage::Source::kInputBox, form, {}}, listener);
  // The form the text was read in stands before what became of it.
  const bool failed = result.not_message.has_value();
  // Empty bytes leave the status line cleared; otherwise a non-empty form status is shown, with
  // the reason appended when the bytes were not a message.
  if (Text form_status = input.FormStatus(failed); !form_status.empty() && !result.no_bytes) {
    if (failed) form_status += NotMessageInChinese(*result.not_message);
    window.SetText(kStatusLabel, form_status);
  }
  return result;
}

void DeserialiseFile(Window& window, const std::string& path) {
  window.SetText(kStatusLabel, {});
  InputBoxMessage input;
  if (!input.ReadFile(window, path)) {
    ForgetCurrentMessage(window);
    return;
  }
  DecodeAsCurrent(window, input.message(), {CurrentMessage::Source::kFile, InputForm::kBinary, path});
  // DecodeAsCurrent returns early on empty bytes without showing the page, so an empty file still
  // brings up the protobuf page here.
  window.SelectPage(kProtobufPage);
}

void DecodeCurrentAgain(Window& window) {
  const CurrentMessage* owner = window.Message();
  if (owner == nullptr) return;
  switch (owner->source()) {
    case CurrentMessage::Source::kNone: return;
    case CurrentMessage::Source::kInputBox: Deserialise(window); return;
    // The path is copied first, since the decode that follows gives the owner a new origin.
    case CurrentMessage::Source::kFile: DeserialiseFile(window, std::string(owner->file())); return;
    case CurrentMessage::Source::kBytes: break;
  }
  window.SetText(kStatusLabel, {});
  // Bytes a caller handed in are decoded again from the owner's own copy, in binary form.
  DecodeAsCurrent(window, owner->bytes(), {CurrentMessage::Source::kBytes, InputForm::kBinary, {}});
}

DeserialiseResult DeserialiseBytes(Window& window, std::span<const std::uint8_t> message, TreeListener* listener) {
  return DecodeAsCurrent(window, message, {CurrentMessage::Source::kBytes, InputForm::kBinary, {}}, listener);
}

DeserialiseResult DecodeAsCurrent(Window& window, std::span<const std::uint8_t> message, const MessageOrigin& origin,
                                  TreeListener* listener, const std::function<bool(int item)>& expand) {
  DeserialiseResult result;
  // Empty bytes leave the tree, the current message and the page as they were.
  if (message.empty()) {
    result.no_bytes = true;
    return result;
  }
  CurrentMessage* owner = window.Message();
  if (owner != nullptr) {
    // The owner takes the bytes and `message` is pointed at its copy, which the in-place parse
    // below reads.
    owner->Take(origin.source, message, origin.form, origin.file);
    message = owner->bytes();
  }
  window.TreeClear();
  {
    ProtobufDecoder decoder;
    // `message` outlives the decoder: no copy of it is needed.
    if (decoder.ParseInPlace(message, DecodeOptionsOf(window)) != kNoNode) {
      // A window that keeps the message gets its items' bytes with the items.
      std::optional<ItemBytesRecorder> recorder;
      // The recorder, built with the listener, goes to ShowInTree in its place; with no owner the
      // listener goes there directly.
      if (owner != nullptr) recorder.emplace(decoder, owner->TreeToFill(), listener);
      // Each item ShowInTree reports is expanded unless `expand` is given and refuses it.
      ShowInTree(decoder, window, recorder ? &*recorder : listener).ForEach([&window, &expand](int item) {
        if (!expand || expand(item)) window.TreeExpand(item);
      });
    } else {
      // The tree stays cleared and the status line gives the reason.
      result.not_message = *decoder.WhyNotMessage(kRootNode);
      window.SetText(kStatusLabel, NotMessageInChinese(*result.not_message));
    }
  }
  window.SelectPage(kProtobufPage);
  return result;
}

void ForgetCurrentMessage(Window& window) {
  window.TreeClear();
  if (CurrentMessage* owner = window.Message()) owner->Clear();
  window.SelectPage(kProtobufPage);
}

void ShowPath(Window& window) {
  const int item = window.TreeCurrentItem();
  // No current item, or one that is not a value line, shows nothing.
  if (item == -1 || !IsValueItem(window.TreeItemValue(item))) return;
  window.MessageBox(ItemPath(window, item), kPathCaption);
}

void PopupTreeMenu(Window& window) {
  const CurrentMessage* message = window.Message();
  const int item = window.TreeCurrentItem();
  // Without a current message, or for an item outside its tree, only the plain menu appears.
  if (message == nullptr || !message->tree().Has(item)) {
    window.PopupMenu();
    return;
  }
  static constexpr std::string_view kOnValueLines[] = {kMenuEditValue};
  static constexpr std::string_view kOnHeaders[] = {kMenuDeleteField, kMenuCopyAsText};
  const int value = window.TreeItemValue(item);
  // Headers get delete and copy-as-text, length lines the plain menu, every other line the edit
  // item.
  if (value == kItemHeader) {
    window.PopupMenuWith(kOnHeaders);
  } else if (value != kItemLength) {
    window.PopupMenuWith(kOnValueLines);
  } else {
    window.PopupMenu();
  }
}

void CopyText(Window& window) {
  const int item = window.TreeCurrentItem();
  // With no current item the clipboard gets an empty text.
  window.SetClipboard(item == -1 ? Text() : window.TreeItemText(item));
}

// "x {value: 42}" gives "42"; "value: 7" with no later '}' gives an empty view. The view points
// into `text`.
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
  // The view points into `text`, which lives until the clipboard is set.
  window.SetClipboard(ValueOfItemText(text));
}

}  // namespace wirekit
