#include "protoscope/edit_commands.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "convert/varint.h"
#include "platform/encoding.h"
#include "protobuf/current_message.h"
#include "protobuf/input_box_message.h"
#include "protobuf/input_forms.h"
#include "protobuf/item_bytes.h"
#include "protobuf/message_edit.h"
#include "protobuf/protobuf_commands.h"
#include "protobuf/tree_places.h"
#include "protobuf/tree_presentation.h"
#include "protoscope/assembler.h"
#include "protoscope/disassembler.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

// Window texts are GBK (GB18030 holds every character the language writes)
// with CR LF; the language is UTF-8 with LF.
Text WindowText(std::string_view utf8) {
  Text crlf;
  crlf.reserve(utf8.size() + utf8.size() / 16);
  for (const char c : utf8) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return Utf8ToGb18030(crlf).value_or(crlf);
}

std::string LanguageText(std::string_view gbk) {
  std::string lf;
  lf.reserve(gbk.size());
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    if (gbk[i] == '\r' && i + 1 < gbk.size() && gbk[i + 1] == '\n') continue;
    lf.push_back(gbk[i]);
  }
  return Gb18030ToUtf8(lf).value_or(lf);
}

Text Gbk(std::string_view utf8) { return Utf8ToGb18030(utf8).value_or(Text(utf8)); }

// Where an assembler error lies and why, as a sentence.
Text ErrorPlace(const AssemblyError& error, bool one_line) {
  const Text why = AssemblyReasonInChinese(error);
  if (one_line && error.line == 1) return Gbk("第 " + std::to_string(error.column) + " 个字符：") + why;
  return Gbk("第 " + std::to_string(error.line) + " 行第 " + std::to_string(error.column) + " 列：") + why;
}

// The new payload fits the field's wire type: one varint, 4 or 8 bytes.
Text WireTypeMismatch(ValueKind kind, const Bytes& bytes) {
  const std::string size = std::to_string(bytes.size());
  switch (kind) {
    case ValueKind::kVarint: {
      bool one_varint = !bytes.empty() && bytes.size() <= static_cast<std::size_t>(kMaxVarintBytes);
      for (std::size_t i = 0; one_varint && i < bytes.size(); ++i) {
        one_varint = ((bytes[i] & kVarintContinuationBit) != 0) == (i + 1 < bytes.size());
      }
      return one_varint ? Text() : Gbk("变长整数字段的值要写成一个变长整数，这里是 " + size + " 个字节");
    }
    case ValueKind::kFixed32:
      return bytes.size() == 4 ? Text() : Gbk("32 位字段的值要 4 个字节（如 1.5i32、7i32），这里是 " + size + " 个");
    case ValueKind::kFixed64:
      return bytes.size() == 8 ? Text() : Gbk("64 位字段的值要 8 个字节（如 1.5、7i64），这里是 " + size + " 个");
    case ValueKind::kByteArray: break;
  }
  return {};
}

// Places after the field at `removed` went: its later siblings move up one.
Place AfterRemoval(Place place, const Place& removed) {
  const std::size_t level = removed.size() - 1;
  if (place.size() <= level || !std::equal(removed.begin(), removed.begin() + level, place.begin())) return place;
  if (place[level] == removed[level]) return place.size() == removed.size() ? place : Place();
  if (place[level] > removed[level]) --place[level];
  return place;
}

// The input box's text for the changed message. Hex the user laid out
// (lines of a dump, lower case) keeps its layout where the bytes did not
// change, when the box still reads as the message that was changed; other
// forms, and hex the box no longer holds, are written whole in the form.
Text InputBoxText(Window& window, const Bytes& bytes, InputForm form) {
  const CurrentMessage* message = window.Message();
  if (message != nullptr && message->source() == CurrentMessage::Source::kInputBox &&
      (form == InputForm::kHex || form == InputForm::kAuto)) {
    const Text text = window.GetText(kInputBox);
    if (form == InputForm::kHex || DetectInputForm(text) == InputForm::kHex) {
      if (std::optional<std::string> spliced = SpliceHexText(text, message->bytes(), bytes)) return std::move(*spliced);
    }
  }
  return WriteInputForm(bytes, form);
}

// One uncompressed gRPC frame holding `message`: flag 0, its length in four
// bytes, big-endian, then the message.
std::optional<Bytes> GrpcFrame(const Bytes& message) {
  if (message.size() > 0xFFFFFFFFu) return std::nullopt;
  const auto length = static_cast<std::uint32_t>(message.size());
  Bytes frame{0, static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
              static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  frame.insert(frame.end(), message.begin(), message.end());
  return frame;
}

// The new bytes into the input box (one undo step), decoded again as the
// box's message with the tree as it was (no bytes: no tree). With gRPC帧
// chosen the box is read as frames, so the message goes in as one frame and
// the box is read again as 反序列化 reads it; then no message is current.
// Whether the changed message is the current one afterwards.
bool ShowChangedMessage(Window& window, const Bytes& bytes, const TreeState& state) {
  const int choice = window.GetChoice(kInputFormList);
  if (choice == kGrpcFramesChoice) {
    const std::optional<Bytes> frame = GrpcFrame(bytes);
    if (!frame) {
      window.SetText(kStatusLabel, Gbk("消息超过 4 GB，放不进一个 gRPC 帧"));
      return false;
    }
    window.ReplaceText(kInputBox, WriteInputForm(*frame, InputForm::kHex));
    Deserialise(window);
    return false;
  }
  const InputForm form = InputFormOfChoice(choice);
  window.ReplaceText(kInputBox, InputBoxText(window, bytes, form));
  window.SetText(kStatusLabel, {});
  if (bytes.empty()) {
    // The last field removed: a decode of nothing would leave the tree as it
    // was, showing a field the box no longer holds; nothing is current now.
    ForgetCurrentMessage(window);
    return false;
  }
  std::optional<TreePlaces> places;
  const auto expand = [&](int item) {
    if (state.collapsed.empty()) return true;
    if (!places) places.emplace(window);
    return !state.collapsed.contains(places->Of(item));
  };
  DecodeAsCurrent(window, bytes, {CurrentMessage::Source::kInputBox, form, {}}, nullptr, expand);
  if (!state.selected.empty()) {
    if (!places) places.emplace(window);
    window.TreeSelect(places->Nearest(state.selected));
  }
  return true;
}

// The length varints of the fields that enclose `item`'s field (and of that
// field itself with `own`), innermost first.
std::vector<ByteRange> EnclosingLengths(Window& window, const TreeBytes& tree, int item, bool own) {
  std::vector<ByteRange> lengths;
  const FieldBytes& field = tree.fields[static_cast<std::size_t>(item)];
  if (own && !field.LengthRange().empty()) lengths.push_back(field.LengthRange());
  const FieldBytes* last = &field;
  for (int up = window.TreeParent(item); up != -1; up = window.TreeParent(up)) {
    if (!tree.Has(up)) return {};
    const FieldBytes& enclosing = tree.fields[static_cast<std::size_t>(up)];
    if (enclosing == *last) continue;  // another line of the same field
    last = &enclosing;
    if (!enclosing.LengthRange().empty()) lengths.push_back(enclosing.LengthRange());  // a group has none
  }
  return lengths;
}

// The current message and item when the item is of the value `wanted`
// kind (a header, or any value line).
struct Target {
  CurrentMessage* message = nullptr;
  int item = -1;
};

Target CurrentTarget(Window& window) {
  Target target;
  target.message = window.Message();
  target.item = window.TreeCurrentItem();
  if (target.message == nullptr || !target.message->tree().Has(target.item) ||
      target.item >= window.TreeItemCount()) {
    return {};
  }
  return target;
}

}  // namespace

void EditValue(Window& window) {
  const Target target = CurrentTarget(window);
  if (target.message == nullptr) return;
  const std::optional<ValueKind> kind = ItemValueKind(window.TreeItemValue(target.item));
  if (!kind) return;
  const TreeBytes& tree = target.message->tree();
  const ByteRange range = tree.ItemRange(target.item);
  const std::span<const std::uint8_t> payload =
      target.message->bytes().subspan(static_cast<std::size_t>(range.begin), static_cast<std::size_t>(range.end - range.begin));

  Bytes accepted;
  const auto check = [&](std::string_view text) -> Text {
    Assembly assembly = Assemble(LanguageText(text));
    if (assembly.error) return ErrorPlace(*assembly.error, true);
    Text mismatch = WireTypeMismatch(*kind, assembly.bytes);
    if (mismatch.empty()) accepted = std::move(assembly.bytes);
    return mismatch;
  };
  if (!window.AskValue(Gbk("修改值"), WindowText(ValueToken(*kind, payload)), check)) return;

  const std::vector<ByteRange> lengths = EnclosingLengths(window, tree, target.item, true);
  const std::optional<Bytes> edited = ReplaceInMessage(target.message->bytes(), range, lengths, accepted);
  if (!edited) return;
  ShowChangedMessage(window, *edited, StateOf(window, target.item));
}

void DeleteField(Window& window) {
  const Target target = CurrentTarget(window);
  if (target.message == nullptr || window.TreeItemValue(target.item) != kItemHeader) return;
  const TreeBytes& tree = target.message->tree();
  const std::vector<ByteRange> lengths = EnclosingLengths(window, tree, target.item, false);
  const std::optional<Bytes> edited =
      ReplaceInMessage(target.message->bytes(), tree.fields[static_cast<std::size_t>(target.item)].Whole(), lengths, {});
  if (!edited) return;
  TreeState state = StateOf(window, target.item);
  const Place removed = state.selected;
  std::set<Place> collapsed;
  for (const Place& place : state.collapsed) {
    Place moved = AfterRemoval(place, removed);
    if (!moved.empty()) collapsed.insert(std::move(moved));
  }
  state.collapsed = std::move(collapsed);
  ShowChangedMessage(window, *edited, state);
}

void CopyFieldAsText(Window& window) {
  const Target target = CurrentTarget(window);
  if (target.message == nullptr || window.TreeItemValue(target.item) != kItemHeader) return;
  const FieldBytes& field = target.message->tree().fields[static_cast<std::size_t>(target.item)];
  window.SetClipboard(WindowText(DisassembleFields(target.message->bytes(), field.tag, field.end)));
}

void ShowMessageText(Window& window) {
  const CurrentMessage* message = window.Message();
  window.SetText(kMessageTextBox, message == nullptr ? Text() : WindowText(DisassembleMessage(message->bytes())));
}

void EncodeMessageText(Window& window) {
  const Assembly assembly = Assemble(LanguageText(window.GetText(kMessageTextBox)));
  if (assembly.error) {
    window.PlaceCursor(kMessageTextBox, assembly.error->line, assembly.error->column);
    window.SetText(kStatusLabel, ErrorPlace(*assembly.error, false));
    return;
  }
  if (assembly.bytes.empty()) {
    window.SetText(kStatusLabel, Gbk("文本没有写出任何字节"));
    return;
  }
  // The pane shows the new message's own text; after gRPC帧 no message is
  // current, and the user's text stays.
  if (ShowChangedMessage(window, assembly.bytes, StateOf(window, window.TreeCurrentItem()))) ShowMessageText(window);
}

}  // namespace wirekit
