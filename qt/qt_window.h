// QtWindow: the main window on Qt 6 Widgets, an implementation of Window.
//
// It builds itself from the window description: the tab control with its three
// pages, every control at its place and size with its initial text, the menu
// "菜单" as the tree view's popup menu. Every event of a control is handed to
// the event table at the moment it happens (FindCommand/Dispatch), so rows
// added to the table later work without changes here. MainWindow's created
// event is dispatched at the end of construction.
//
// Texts: edit boxes convert between GBK with CR LF and the widget's Unicode
// with "\n"; a box's text as last set is kept beside it and read back exactly
// until the user changes the box. Labels read back exactly the caption last
// set. Tree view: see TreeItemModel; items added during a command are shown
// when the command ends, when it lets pending messages run, or when it asks
// the view to select an item. Items a command expands are expanded
// together at that point, in one pass over the tree when they are every item
// with children (as after a deserialise).
//
// Commands never nest: an event raised while a command runs (a menu choice
// made in its popup, a text change made by the command) runs after it.
// ProcessPendingMessages runs at most one pass of non-input events every
// kPendingMessagesInterval, so a long conversion keeps the window painted
// without letting a click start a second command inside the first.
//
// Choices (check boxes and lists of the analysis strip) are remembered with
// QSettings in the user's settings (INI format, organisation and application
// kSettingsOrganisation/kSettingsApplication) as soon as they change, and
// restored when a window is made. Tests point QSettings::setPath at a place
// of their own.
//
// Files: the analysis strip's open-file button asks for a file with a dialog;
// a file dropped anywhere on the window, the edit boxes included, is opened
// the same way (see DeserialiseFile).
//
// Test mode records message boxes and popup menus instead of blocking on them,
// and records every event handed to the event table.
#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/event_table.h"
#include "protobuf/current_message.h"
#include "schema/user_schema.h"
#include "window/window.h"
#include "window/window_description.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMimeData;
class QLineEdit;
class QMenu;
class QTabBar;

namespace google::protobuf {
class FileDescriptor;
}

namespace wirekit {

class BytePane;
class SchemaStrip;
class StatusLine;
class EditBox;
class TreeItemModel;
class TreeView;
class WrappedLabel;

class QtWindow : public QWidget, public Window {
 public:
  static constexpr std::chrono::milliseconds kPendingMessagesInterval{30};
  static constexpr const char* kSettingsOrganisation = "wirekit";
  static constexpr const char* kSettingsApplication = "wirekit";

  explicit QtWindow(QWidget* parent = nullptr);
  ~QtWindow() override;

  // --- Window ---------------------------------------------------------------
  Text GetText(std::string_view control) override;
  void SetText(std::string_view control, std::string_view text) override;
  void AppendText(std::string_view control, std::string_view text) override;
  void ReplaceText(std::string_view control, std::string_view text) override;
  void PlaceCursor(std::string_view control, int line, int column) override;
  void SetCharFormat(std::string_view control, const CharFormat& format) override;
  int GetChoice(std::string_view control) override;
  void SetChoice(std::string_view control, int value) override;
  void SelectPage(int index) override;
  void MessageBox(std::string_view text, std::string_view caption) override;
  void ProcessPendingMessages() override;
  void SetClipboard(std::string_view text) override;
  void PopupMenu() override;
  void PopupMenuWith(std::span<const std::string_view> extra_items) override;
  std::optional<Text> AskValue(std::string_view caption, std::string_view text, const ValueCheck& check) override;
  void TreeClear() override;
  int TreeAddItem(int parent, std::string_view text, int value, bool bold, int check) override;
  int TreeItemCount() override;
  Text TreeItemText(int index) override;
  int TreeItemValue(int index) override;
  int TreeParent(int index) override;
  bool TreeHasChildren(int index) override;
  void TreeExpand(int index) override;
  int TreeCurrentItem() override;
  void TreeSelect(int index) override;
  bool TreeIsExpanded(int index) override;
  CurrentMessage* Message() override;

  // --- For the program and the tests -----------------------------------------
  // Runs the command wired to (control, event), then shows what it added to
  // the tree. Raised while a command runs, the event waits until that command
  // has ended.
  void RunEvent(std::string_view control, Event event);
  // Runs `body` as the window runs a command: events raised meanwhile wait
  // until it has ended, and the tree shows what it added and expanded when it
  // ends. Does nothing while a command runs.
  void RunAsCommand(const std::function<void(Window&)>& body);

  // Decodes the file's bytes as the open-file button of the analysis strip
  // does after its dialog, and as a file dropped on the window does.
  void OpenMessageFile(const std::string& path);

  // The widget of a control (nullptr for an unknown name); the tab bar for the
  // tab control's name.
  QWidget* ControlWidget(std::string_view control) const;
  QTabBar* tab_bar() const { return tab_bar_; }
  TreeView* tree_view() const { return tree_view_; }
  TreeItemModel* tree_model() const { return tree_model_; }
  QMenu* menu() const { return menu_; }
  int current_page() const;
  std::optional<Text> clipboard() const;
  // Makes the item at a depth-first index current, as a click would.
  void SelectTreeItem(int index);
  int pending_message_passes() const { return pending_message_passes_; }

  // The byte pane beside the tree view on the protobuf page. Hidden, the page
  // is as the window description places it; shown, the tree and the pane
  // share the tree's place (and whatever the user enlarges the window by).
  // Selecting an item lights its field up; clicking a byte selects the
  // deepest item holding it.
  void SetBytePaneShown(bool shown);
  bool byte_pane_shown() const { return byte_pane_shown_; }
  BytePane* byte_pane() const { return byte_pane_; }
  // As a click on the byte at `offset` in the pane does.
  void SelectItemAtByte(std::int64_t offset);
  // The text pane beside the tree (and left of the byte pane): the current
  // message as protoscope text and the 编码 button; it follows every change
  // of the current message while shown. Hidden, the page is as described.
  void SetTextPaneShown(bool shown);
  bool text_pane_shown() const { return text_pane_shown_; }
  QWidget* text_pane() const { return text_pane_; }
  void set_test_mode(bool on) { test_mode_ = on; }
  // Test mode: the texts the 修改值 dialog "is given", tried in turn until its
  // check accepts one (none left: cancelled); what each dialog offered and
  // the errors it showed.
  void set_dialog_answers(std::vector<Text> answers) { dialog_answers_.assign(answers.begin(), answers.end()); }
  struct DialogRecord {
    Text caption;
    Text offered;
    std::vector<Text> errors;
  };
  const std::vector<DialogRecord>& dialogs() const { return dialogs_; }
  // The extra items of the last popup menu.
  const std::vector<std::string_view>& last_popup_extra() const { return last_popup_extra_; }
  // The popup menu PopupMenuWith shows for the current line.
  std::unique_ptr<QMenu> MakeLineMenu(std::span<const std::string_view> extra_items);
  // Test mode: the entries of the last popup menu made for a line, in order,
  // a separator as "-" and a submenu's entries as "读作 ▸ string".
  const QStringList& last_popup_entries() const { return last_popup_entries_; }
  // Test mode: the item the popup menu "chooses" (a menu caption), or empty
  // for closing the menu without a choice.
  void set_menu_choice(std::string_view caption) { menu_choice_ = caption; }
  int popup_count() const { return popup_count_; }
  // Test mode: the file the open-file dialog "chooses"; empty for cancelling it.
  void set_file_choice(std::string path) { file_choice_ = std::move(path); }
  // Test mode: the files the 载入.proto… dialog "chooses"; none for cancelling it.
  void set_schema_choice(std::vector<std::string> files) { schema_choice_ = std::move(files); }
  // Test mode: where the 导出.proto… dialog "saves"; empty for cancelling it.
  void set_export_choice(std::string path) { export_choice_ = std::move(path); }
  // The strip's 结构: the loaded .proto files and the chosen type.
  SchemaStrip& schema_strip() const { return *schema_strip_; }
  const std::vector<std::pair<Text, Text>>& message_boxes() const { return message_boxes_; }
  // Test mode: every event handed to the event table, in the order in which
  // their commands ended.
  const std::vector<std::pair<std::string, Event>>& event_log() const { return event_log_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Control {
    const ControlDescription* description = nullptr;
    QWidget* widget = nullptr;
    EditBox* plain_edit = nullptr;         // multi-line edit boxes and the rich edit box
    QLineEdit* line_edit = nullptr;        // single-line edit boxes
    QLabel* label = nullptr;               // one-line labels
    WrappedLabel* wrapped_label = nullptr;  // multi-line labels (help texts)
    QCheckBox* check_box = nullptr;
    QComboBox* list = nullptr;
    Text text;                 // labels: the caption last set; edit boxes: the text while `text_valid`
    bool text_valid = false;   // edit boxes: `text` is the box's current content
  };

  void BuildTabControl();
  void BuildControl(const ControlDescription& description, QWidget* page);
  void BuildMenu();
  void RestoreChoices();
  void RememberChoice(std::string_view control, int value);
  void ShowPage(int index);
  void FitOuterGeometry();
  // Sizes the tab control to the window (never below the described size)
  // and shares the tree's place between the tree and the byte pane.
  void LayOutTreeArea();
  // The status line over the bottom of the tree view's rows.
  void PlaceStatusLine();
  // The byte pane follows the tree's current item.
  void ShowCurrentItemBytes(bool scroll);
  // The schema items of the menu, on the lines and with the files they need.
  void ShowSchemaMenuItems();
  // The text pane takes the current message's text when it shows another.
  void RefreshTextPane();
  Control* Find(std::string_view control);
  QString EditContent(const Control& control) const;
  void RunCommand(std::string_view control, Event event);
  void RunQueuedEvents();
  // Runs a command's work with the window marked busy, then shows what it
  // added to the tree and expanded.
  void RunGuarded(const std::function<void()>& action);
  void ChooseMessageFile();
  // After a change of 全部类型 or of the input form: decodes again what the
  // tree shows (the input box or the file last opened), when it shows a
  // decode or the status line a reason.
  void DecodeAgain();
  // The same after the strip's 结构 chose another type; chosen while a
  // command runs (推断结构 in the tree's popup menu), once it has ended.
  void DecodeWithChosenType();
  // DecodeAgain, with the items the user collapsed collapsed again and the
  // current item current again where their places still exist.
  void DecodeAgainKeepingTree();
  // 载入.proto…: loads the files the user picks; the compiler's first error
  // goes to the status line.
  void ChooseSchemaFiles();
  // The popup menu's 推断结构: a type inferred from the current message (the
  // input box's or a file's) is added to the user's own schema file, which is loaded and the type
  // chosen. 导出.proto…: the user's file saved where the user says.
  void InferSchemaFromMessage();
  void ExportUserSchema();
  // On a field's header line, the popup menu's 读作 ▸ (the readings that fit
  // the field's wire type) and 命名… (a group's name follows its type: none).
  // Each writes into the chosen type (ChangeTarget), the file is loaded again
  // with the type chosen, and so the tree is decoded again with it.
  void AddFieldSchemaItems(QMenu& menu);
  void ReadFieldAs(const std::vector<FieldStep>& path, FieldReading reading);
  // 命名…'s dialog offers the field's declared name; a name refused is said
  // in the dialog, which stays open. `new_reading` declares a field the
  // type does not declare yet.
  void NameField(const std::vector<FieldStep>& path, FieldReading new_reading);
  // Where 读作 and 命名 write: the chosen type in the file that declares it
  // (`loaded` set for a file the user loaded, whose text is kept as written
  // around the change); for 无, a new type in the user's own file.
  struct SchemaTarget {
    std::string type;  // full name; empty: a new type
    std::string file;
    const google::protobuf::FileDescriptor* loaded = nullptr;
  };
  SchemaTarget ChangeTarget() const;
  // A schema file's text (empty when there is none yet).
  static std::string ReadSchemaFile(const std::string& path);
  // Writes a change into the schema file at `path`, loads it with the files
  // loaded so far and chooses the type it made or changed; the status line
  // says why when the change, the writing or the loading failed.
  void WriteSchemaFile(const std::string& path, const UserSchemaChange& change, const std::string& failure);
  // The first local file a drag carries, or empty.
  static std::string DraggedFile(const QMimeData* data);
  // Publishes the items added and applies the expansions asked for.
  void ShowTree();
  void SchedulePublish();
  int ValidIndex(int index) const;

  std::map<std::string, Control, std::less<>> controls_;
  QWidget* tab_host_ = nullptr;
  QTabBar* tab_bar_ = nullptr;
  std::vector<QWidget*> pages_;
  TreeView* tree_view_ = nullptr;
  TreeItemModel* tree_model_ = nullptr;
  QMenu* menu_ = nullptr;
  QWidget* tab_pane_ = nullptr;  // the frame under the pages
  int tab_strip_height_ = 0;
  QSize described_size_;  // the window's inner size as it opened

  CurrentMessage message_;
  static constexpr std::uint64_t kNoGeneration = ~std::uint64_t{0};
  std::uint64_t pane_generation_ = 0;  // the message's generation the byte pane shows
  BytePane* byte_pane_ = nullptr;
  StatusLine* status_line_ = nullptr;
  bool byte_pane_shown_ = false;
  bool selecting_from_pane_ = false;
  QWidget* text_pane_ = nullptr;
  bool text_pane_shown_ = false;
  std::uint64_t text_pane_generation_ = kNoGeneration;  // the message's generation the text pane shows

  std::optional<std::string> last_decoded_file_;  // the tree shows this file, not the input box
  bool running_command_ = false;
  bool decode_again_queued_ = false;  // a type was chosen while a command ran
  std::deque<std::pair<std::string, Event>> queued_events_;  // raised while a command ran
  bool publish_scheduled_ = false;
  std::vector<int> pending_expansions_;  // item ids TreeExpand named during the running command
  bool outer_size_fixed_ = false;
  QElapsedTimer since_pending_pass_;
  int pending_message_passes_ = 0;

  bool test_mode_ = false;
  std::string menu_choice_;
  std::vector<std::string_view> last_popup_extra_;
  QStringList last_popup_entries_;
  std::deque<Text> dialog_answers_;
  std::vector<DialogRecord> dialogs_;
  std::string file_choice_;
  std::vector<std::string> schema_choice_;
  std::string export_choice_;
  // The popup menu's entries after the described ones.
  QAction* schema_separator_ = nullptr;
  QAction* infer_action_ = nullptr;
  QAction* export_action_ = nullptr;
  std::unique_ptr<SchemaStrip> schema_strip_;
  int popup_count_ = 0;
  std::vector<std::pair<Text, Text>> message_boxes_;
  std::vector<std::pair<std::string, Event>> event_log_;
};

}  // namespace wirekit
