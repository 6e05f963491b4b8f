/*
 * Implements Window entirely in memory. Every text method goes through Find. Find copies a
 * control's initial text into texts_ on first touch, converted from UTF-8 to GB18030. An unknown
 * name asserts in debug builds and is otherwise ignored. Tree items live in parallel vectors in
 * depth-first order, and TreeAddItem places each one at the end of its parent's subtree. Message
 * boxes, popups, dialogs and clipboard writes are only recorded for reading back.
 */
#include "app/memory_window.h"

#include <cassert>

#include "window/window_description.h"
#include "platform/encoding.h"

namespace wirekit {

namespace {

// Every control's initial text as the window description gives it (UTF-8),
// by name; made once per process, without converting anything.
const std::map<std::string_view, std::string_view, std::less<>>& InitialTexts() {
  // Built once, on the first call. If a name appears in more than one table, emplace keeps the
  // first, so the main window's controls win over the analysis and text-pane ones.
  static const std::map<std::string_view, std::string_view, std::less<>> texts = [] {
    std::map<std::string_view, std::string_view, std::less<>> map;
    for (auto table : {MainWindowDescription().controls, AnalysisControls(), TextPaneControls()}) {
      for (const auto& control : table) map.emplace(control.name, control.initial_text_utf8);
    }
    return map;
  }();
  return texts;
}

}  // namespace

MemoryWindow::MemoryWindow() = default;

// A control's text is made from its initial one (converted to GBK) when a
// command first touches it: a window is made for every wirekit-cli run, and
// a command touches a few of its controls, so converting all the captions at
// every start would load the converter for nothing.
std::string* MemoryWindow::Find(std::string_view control) {
  // A control already touched keeps its edited text; its initial text is converted only the first
  // time.
  if (auto it = texts_.find(control); it != texts_.end()) return &it->second;
  const auto& initial = InitialTexts();
  const auto it = initial.find(control);
  assert(it != initial.end() && "no control of that name");
  // Without asserts, an unknown name yields nullptr, and each caller then leaves the window
  // unchanged.
  if (it == initial.end()) return nullptr;
  // The description's texts are all GBK characters, so the conversion holds.
  Text text = Utf8ToGb18030(it->second).value_or(Text());
  // A failed conversion leaves the text empty. The returned pointer stays usable because std::map
  // nodes do not move when other keys are inserted, and texts_ is never erased from.
  return &texts_.emplace(std::string(control), std::move(text)).first->second;
}

Text MemoryWindow::GetText(std::string_view control) {
  const std::string* text = Find(control);
  return text ? *text : Text();
}

void MemoryWindow::SetText(std::string_view control, std::string_view text) {
  if (std::string* target = Find(control)) target->assign(text);
}

void MemoryWindow::AppendText(std::string_view control, std::string_view text) {
  if (std::string* target = Find(control)) target->append(text);
}

void MemoryWindow::SetCharFormat(std::string_view control, const CharFormat& format) {
  if (Find(control)) formats_.insert_or_assign(std::string(control), format);
}

std::optional<CharFormat> MemoryWindow::char_format(std::string_view control) const {
  auto it = formats_.find(control);
  if (it == formats_.end()) return std::nullopt;
  return it->second;
}

int MemoryWindow::GetChoice(std::string_view control) {
  assert(ChoiceCount(control) > 0 && "no check box or list of that name");
  auto it = choices_.find(control);
  // A missing entry means the choice is 0, since SetChoice removes zeros.
  return it == choices_.end() ? 0 : it->second;
}

void MemoryWindow::SetChoice(std::string_view control, int value) {
  assert(ChoiceCount(control) > 0 && "no check box or list of that name");
  // Values outside 0..ChoiceCount-1 are dropped silently: with three choices, SetChoice(name, 3)
  // changes nothing. Storing 0 erases the entry, so choices_ holds only non-zero choices.
  if (value < 0 || value >= ChoiceCount(control)) return;
  if (value == 0) {
    if (auto it = choices_.find(control); it != choices_.end()) choices_.erase(it);
  } else {
    choices_.insert_or_assign(std::string(control), value);
  }
}

void MemoryWindow::SelectPage(int index) {
  assert(index >= 0 && index < static_cast<int>(MainWindowDescription().page_captions.size()));
  current_page_ = index;
}

void MemoryWindow::MessageBox(std::string_view text, std::string_view caption) {
  message_boxes_.push_back({Text(text), Text(caption)});
}

void MemoryWindow::ProcessPendingMessages() { ++pending_message_passes_; }

void MemoryWindow::SetClipboard(std::string_view text) { clipboard_ = Text(text); }

void MemoryWindow::PopupMenu() {
  ++popup_count_;
  // Clearing the extras keeps popup_extra_items describing the last popup only.
  popup_extra_items_.clear();
}

void MemoryWindow::PopupMenuWith(std::span<const std::string_view> extra_items) {
  ++popup_count_;
  popup_extra_items_.assign(extra_items.begin(), extra_items.end());
}

std::optional<Text> MemoryWindow::AskValue(std::string_view caption, std::string_view text, const ValueCheck& check) {
  // The dialog is recorded before any answer is tried, so a cancelled one still appears in
  // dialogs(). Answers are consumed front first and shared with later dialogs. With answers {"x",
  // "5"} and a check that rejects "x", this dialog gets one error and returns "5", and the next
  // dialog is cancelled.
  dialogs_.push_back({Text(caption), Text(text), {}});
  while (!dialog_answers_.empty()) {
    Text answer = std::move(dialog_answers_.front());
    dialog_answers_.erase(dialog_answers_.begin());
    Text error = check(answer);
    // An empty error text from the check means the answer is accepted.
    if (error.empty()) return answer;
    dialogs_.back().errors.push_back(std::move(error));
  }
  return std::nullopt;
}

void MemoryWindow::ReplaceText(std::string_view control, std::string_view text) {
  std::string* target = Find(control);
  if (target == nullptr) return;
  if (*target == text) return;  // nothing to undo
  auto& history = undo_[std::string(control)];
  // The old text goes onto this control's history before the new one is written, so Undo restores
  // the most recent replacement first.
  history.push_back(std::move(*target));
  target->assign(text);
}

bool MemoryWindow::Undo(std::string_view control) {
  auto it = undo_.find(control);
  std::string* target = Find(control);
  if (it == undo_.end() || it->second.empty() || target == nullptr) return false;
  *target = std::move(it->second.back());
  it->second.pop_back();
  return true;
}

void MemoryWindow::PlaceCursor(std::string_view control, int line, int column) {
  if (Find(control) != nullptr) cursors_[std::string(control)] = {line, column};
}

std::optional<std::pair<int, int>> MemoryWindow::cursor(std::string_view control) const {
  auto it = cursors_.find(control);
  if (it == cursors_.end()) return std::nullopt;
  return it->second;
}

void MemoryWindow::TreeClear() {
  parent_.clear();
  depth_.clear();
  value_.clear();
  bold_.clear();
  check_.clear();
  expanded_.clear();
  child_count_.clear();
  text_begin_.clear();
  text_size_.clear();
  text_buffer_.clear();
  current_item_ = -1;
}

int MemoryWindow::EndOfSubtree(int parent) const {
  const int count = static_cast<int>(parent_.size());
  // -1 stands for the root, whose subtree is the whole tree, so a new top-level item always goes
  // last.
  if (parent < 0) return count;
  // Items are nearly always added in index order, so the parent is usually an
  // ancestor of (or is) the last item and its subtree ends at the end.
  for (int i = count - 1; i >= 0 && depth_[i] >= depth_[parent]; i = parent_[i]) {
    // The fast path climbs parent links from the last item while depths stay at or below the
    // parent's; reaching the parent means its subtree runs to the end. With items 0 (depth 0), 1
    // (child of 0) and 2 (child of 1), EndOfSubtree(1) visits 2, then 1, and returns 3.
    if (i == parent) return count;
  }
  // Otherwise the subtree ends at the first later item no deeper than the parent. With items 0
  // (depth 0), 1 (depth 1) and 2 (depth 0), EndOfSubtree(0) returns 2.
  int end = parent + 1;
  while (end < count && depth_[end] > depth_[parent]) ++end;
  return end;
}

int MemoryWindow::TreeAddItem(int parent, std::string_view text, int value, bool bold, int check) {
  assert(parent == -1 || Valid(parent));
  // In builds without asserts, an invalid parent makes the item top-level.
  if (parent != -1 && !Valid(parent)) parent = -1;
  const int at = EndOfSubtree(parent);
  const int depth = parent < 0 ? 0 : depth_[parent] + 1;
  const auto begin = static_cast<std::uint64_t>(text_buffer_.size());
  // Texts are only appended, so the begin offsets of existing items never need adjusting, even
  // when an item is inserted mid-tree.
  text_buffer_.append(text);

  if (at == static_cast<int>(parent_.size())) {
    parent_.push_back(parent);
    depth_.push_back(depth);
    value_.push_back(value);
    bold_.push_back(bold);
    check_.push_back(static_cast<std::uint8_t>(check));
    expanded_.push_back(0);
    child_count_.push_back(0);
    text_begin_.push_back(begin);
    text_size_.push_back(static_cast<std::uint32_t>(text.size()));
  } else {
    // Out of index order: the new item shifts every later index by one.
    for (int& p : parent_) {
      if (p >= at) ++p;
    }
    // The current item keeps naming the same item after the shift.
    if (current_item_ >= at) ++current_item_;
    parent_.insert(parent_.begin() + at, parent);
    depth_.insert(depth_.begin() + at, depth);
    value_.insert(value_.begin() + at, value);
    bold_.insert(bold_.begin() + at, bold);
    check_.insert(check_.begin() + at, static_cast<std::uint8_t>(check));
    expanded_.insert(expanded_.begin() + at, 0);
    child_count_.insert(child_count_.begin() + at, 0);
    text_begin_.insert(text_begin_.begin() + at, begin);
    text_size_.insert(text_size_.begin() + at, static_cast<std::uint32_t>(text.size()));
  }
  if (parent >= 0) ++child_count_[parent];
  return at;
}

int MemoryWindow::TreeItemCount() { return static_cast<int>(parent_.size()); }

std::string_view MemoryWindow::TreeItemTextView(int index) const {
  if (!Valid(index)) return {};
  // The view points into text_buffer_, so a later TreeAddItem or TreeClear may invalidate it.
  return std::string_view(text_buffer_).substr(text_begin_[index], text_size_[index]);
}

Text MemoryWindow::TreeItemText(int index) { return Text(TreeItemTextView(index)); }
// Invalid indexes give defaults instead of failing: value 0, parent -1, no children.
int MemoryWindow::TreeItemValue(int index) { return Valid(index) ? value_[index] : 0; }
int MemoryWindow::TreeParent(int index) { return Valid(index) ? parent_[index] : -1; }
bool MemoryWindow::TreeHasChildren(int index) { return Valid(index) && child_count_[index] > 0; }

void MemoryWindow::TreeExpand(int index) {
  if (Valid(index)) expanded_[index] = 1;
}

int MemoryWindow::TreeCurrentItem() { return current_item_; }

bool MemoryWindow::TreeItemBold(int index) const { return Valid(index) && bold_[index]; }
int MemoryWindow::TreeItemCheck(int index) const { return Valid(index) ? check_[index] : 0; }
bool MemoryWindow::TreeIsExpanded(int index) { return Valid(index) && expanded_[index]; }
int MemoryWindow::TreeDepth(int index) const { return Valid(index) ? depth_[index] : -1; }

void MemoryWindow::SetCurrentItem(int index) { current_item_ = Valid(index) ? index : -1; }

}  // namespace wirekit
