#include "qt/qt_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QDir>
#include <QMimeData>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QFontMetrics>
#include <QPushButton>
#include <QSettings>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolTip>
#include <algorithm>
#include <cassert>

#include <google/protobuf/descriptor.h>

#include "platform/encoding.h"
#include "protobuf/protobuf_commands.h"
#include "protobuf/item_bytes.h"
#include "protobuf/tree_places.h"
#include "qt/byte_pane.h"
#include "qt/byte_view.h"
#include "qt/edit_box.h"
#include "qt/gbk_text.h"
#include "qt/schema_strip.h"
#include "schema/compiler_messages.h"
#include "schema/user_schema.h"
#include "qt/status_line.h"
#include "qt/tree_item_model.h"
#include "qt/tree_view.h"
#include "qt/value_dialog.h"
#include "qt/wrapped_label.h"
#include "protoscope/edit_commands.h"

namespace wirekit {
namespace {

// Room kept right of and below the farthest control at the smallest size.
constexpr int kMinimumMargin = 4;

// Edit boxes and labels lower than this hold one line.
constexpr int kSingleLineMaxHeight = 30;

// Line pitch of the help texts: the 12-pixel face of the window keeps its
// lines this close, so the help texts fit the places the window gives them
// whatever the installed font's own line spacing.
constexpr int kHelpTextLinePitch = 12;

// The window's own face for every control: 12-pixel 宋体, the face of the tab
// captions, which keeps the captions inside their buttons and labels.
constexpr int kControlFontPixels = 12;

// A button's caption keeps this much room from each side of the button.
constexpr int kCaptionMargin = 2;
// The narrowest a caption's face is drawn (percent of its width).
constexpr int kNarrowestCaption = 85;

// A caption wider than its button is drawn in the same face condensed, just
// enough to fit, rather than cut at both ends: the window's places are fixed,
// and the installed face can be wider than the one they were made for
// ("载入.proto…" takes 73 pixels of a 72-pixel button in the CJK monospaced
// face). A caption that fits is drawn as it is.
void FitCaption(QPushButton* button) {
  QFont font = button->font();
  const int before = font.stretch();
  font.setStretch(QFont::AnyStretch);
  const int room = button->width() - 2 * kCaptionMargin;
  const int wide = QFontMetrics(font).horizontalAdvance(button->text());
  const int stretch = wide > room ? std::max(kNarrowestCaption, 100 * room / wide) : int{QFont::AnyStretch};
  if (before == stretch) return;
  font.setStretch(stretch);
  button->setFont(font);
}

// Where the fonts the window names are not installed, fontconfig would pick
// any face; name the CJK faces to use instead, so that Chinese text takes
// simplified-Chinese glyphs.
void InstallFontSubstitutes() {
  static bool done = false;
  if (done) return;
  done = true;
  // The monospaced face first: like 宋体 it has half-width Latin letters and
  // digits, so a caption of 32 hexadecimal digits fits its label.
  const QStringList cjk = {QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                           QStringLiteral("Noto Serif CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
                           QStringLiteral("AR PL UMing CN")};
  for (const QString& face : {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("新宋体")}) {
    if (!QFontDatabase::hasFamily(face)) QFont::insertSubstitutions(face, cjk);
  }
}

// The status line's words when loaded .proto files do not load.
const std::string kSchemaLoadFailure = "结构载入失败：";

// Why `target` could not be written, in Chinese for the common causes (Qt's
// own words are English); Qt's words for the rest.
QString WriteFailureReason(const QString& target, const QFileDevice& file) {
  const QFileInfo info(target);
  if (info.isDir()) return QStringLiteral("这是一个文件夹");
  const QFileInfo folder(info.absolutePath());
  if (!folder.exists()) return QStringLiteral("文件夹不存在");
  if (!folder.isDir()) return QStringLiteral("路径中有一段不是文件夹");
  if (file.error() == QFileDevice::PermissionsError || !(info.exists() ? info : folder).isWritable()) {
    return QStringLiteral("没有写入权限");
  }
  return file.errorString();
}

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Where a control's choice is remembered in the settings.
QString ChoiceKey(std::string_view control) { return QStringLiteral("choices/") + Utf8(control); }

QSettings UserSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QtWindow::kSettingsOrganisation,
                   QtWindow::kSettingsApplication);
}

QString DisplayText(std::string_view utf8) {
  QString text = Utf8(utf8);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

// The frame of the tab control's pages, drawn the way the style draws a tab
// widget's pane.
class TabPane : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
  }
};

// The tab strip as tall as a 12-pixel caption needs and no taller: the
// controls of the pages start right below it.
class TabStripStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabVSpace) return kTabStripVerticalSpace;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

 private:
  static constexpr int kTabStripVerticalSpace = 4;
};

}  // namespace

QtWindow::QtWindow(QWidget* parent) : QWidget(parent) {
  InstallFontSubstitutes();
  const WindowDescription& d = MainWindowDescription();
  setWindowTitle(Utf8(d.title_utf8));
  QFont control_font(QStringLiteral("宋体"));
  control_font.setPixelSize(kControlFontPixels);
  setFont(control_font);
  move(d.outer.left, d.outer.top);
  resize(d.outer.width, d.outer.height);

  setAcceptDrops(true);

  described_size_ = size();

  BuildTabControl();
  BuildMenu();
  // No smaller than what shows every control whole.
  QRect controls;
  for (const auto& [name, control] : controls_) {
    controls |= QRect(control.widget->mapTo(this, QPoint(0, 0)), control.widget->size());
  }
  setMinimumSize(controls.right() + 1 + kMinimumMargin, controls.bottom() + 1 + kMinimumMargin);
  RunEvent(kMainWindow, Event::kCreated);
}

QtWindow::~QtWindow() = default;

void QtWindow::BuildTabControl() {
  const WindowDescription& d = MainWindowDescription();
  tab_host_ = new QWidget(this);
  tab_host_->setObjectName(Utf8(d.tab_control_name));
  tab_host_->setGeometry(d.tab_control.left, d.tab_control.top, d.tab_control.width, d.tab_control.height);

  auto* pane = new TabPane(tab_host_);
  tab_pane_ = pane;
  tab_bar_ = new QTabBar(tab_host_);
  auto* strip_style = new TabStripStyle;
  strip_style->setParent(tab_bar_);
  tab_bar_->setStyle(strip_style);
  QFont tab_font(Utf8(d.tab_font.face));
  tab_font.setPixelSize(d.tab_font.pixel_height);
  tab_font.setBold(d.tab_font.bold);
  tab_bar_->setFont(tab_font);
  tab_bar_->setDrawBase(false);
  for (std::string_view caption : d.page_captions) {
    tab_bar_->addTab(Utf8(caption));
    auto* page = new QWidget(tab_host_);
    page->setGeometry(0, 0, d.tab_control.width, d.tab_control.height);
    pages_.push_back(page);
  }
  // Controls are placed relative to the tab control's top-left corner, tab
  // strip included, so the pages cover the whole control and the strip sits
  // above them; no control reaches into the strip.
  const QSize strip = tab_bar_->sizeHint();
  tab_bar_->setGeometry(0, 0, std::min(strip.width(), d.tab_control.width), strip.height());
  tab_strip_height_ = strip.height();
  pane->setGeometry(0, strip.height() - 1, d.tab_control.width, d.tab_control.height - strip.height() + 1);

  for (const ControlDescription& control : d.controls) BuildControl(control, pages_.at(control.page));
  for (const ControlDescription& control : AnalysisControls()) BuildControl(control, pages_.at(control.page));
  text_pane_ = new QWidget(pages_.at(1));
  text_pane_->setObjectName(QStringLiteral("text_pane"));
  text_pane_->hide();
  {
    auto* layout = new QVBoxLayout(text_pane_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const ControlDescription& control : TextPaneControls()) {
      BuildControl(control, text_pane_);
      layout->addWidget(Find(control.name)->widget, control.kind == ControlKind::kEdit ? 1 : 0,
                        control.kind == ControlKind::kButton ? Qt::AlignRight : Qt::Alignment());
    }
    Find(kMessageTextBox)->plain_edit->setWordWrapMode(QTextOption::NoWrap);
  }
  RestoreChoices();
  schema_strip_ = std::make_unique<SchemaStrip>(Find(kSchemaTypeList)->list);
  if (const std::string forgotten = schema_strip_->Restore(); !forgotten.empty()) {
    SetText(kStatusLabel, Utf8ToGb18030(forgotten).value_or(Text()));
  }
  schema_strip_->set_on_choice_changed([this] { DecodeWithChosenType(); });
  // A new way of reading the message shows at once, as the byte pane does.
  connect(Find(kFullDecodingBox)->check_box, &QCheckBox::toggled, this, [this] { DecodeAgain(); });
  connect(Find(kInputFormList)->list, &QComboBox::currentIndexChanged, this, [this] { DecodeAgain(); });
  connect(Find(kTextPaneBox)->check_box, &QCheckBox::toggled, this, [this](bool on) { SetTextPaneShown(on); });
  SetTextPaneShown(GetChoice(kTextPaneBox) == 1);
  LayOutTreeArea();
  status_line_->raise();
  tree_view_->viewport()->installEventFilter(this);
  connect(Find(kBytePaneBox)->check_box, &QCheckBox::toggled, this, [this](bool on) { SetBytePaneShown(on); });
  SetBytePaneShown(GetChoice(kBytePaneBox) == 1);
  tab_bar_->raise();
  connect(tab_bar_, &QTabBar::currentChanged, this, [this](int index) { ShowPage(index); });
  ShowPage(0);
}

void QtWindow::BuildControl(const ControlDescription& description, QWidget* page) {
  Control c;
  c.description = &description;
  const std::string_view name = description.name;
  const QString text = DisplayText(description.initial_text_utf8);
  // The window description's texts are all GBK characters.
  c.text = Utf8ToGb18030(description.initial_text_utf8).value_or(Text());

  switch (description.kind) {
    case ControlKind::kRichEdit:
    case ControlKind::kEdit:
      if (description.kind == ControlKind::kEdit && description.height < kSingleLineMaxHeight) {
        c.line_edit = new QLineEdit(text, page);
        c.widget = c.line_edit;
        connect(c.line_edit, &QLineEdit::textChanged, this, [this, name] {
          if (Control* changed = Find(name)) changed->text_valid = false;
          RunEvent(name, Event::kTextChanged);
        });
      } else {
        c.plain_edit = new EditBox(page);
        // Hexadecimal, base64 and keys are long words: breaking only at word
        // boundaries searches the rest of such a line for every line it
        // wraps, which freezes the window on a pasted megabyte.
        c.plain_edit->setWordWrapMode(QTextOption::WrapAnywhere);
        c.plain_edit->SetText(text);
        c.widget = c.plain_edit;
        // One call per edit: a paste of a megabyte is one change.
        c.plain_edit->set_on_changed([this, name] {
          if (Control* changed = Find(name)) changed->text_valid = false;
          RunEvent(name, Event::kTextChanged);
        });
        // A file dropped on the box is opened, not pasted as its name.
        c.plain_edit->viewport()->installEventFilter(this);
      }
      c.text_valid = true;
      c.widget->installEventFilter(this);
      break;
    case ControlKind::kLabel:
    case ControlKind::kTransparentLabel:
      if (description.height >= kSingleLineMaxHeight) {
        c.wrapped_label = new WrappedLabel(kHelpTextLinePitch, page);
        c.wrapped_label->setText(text);
        c.widget = c.wrapped_label;
      } else if (name == kStatusLabel) {
        status_line_ = new StatusLine(page);
        c.label = status_line_;
        c.widget = status_line_;
      } else {
        c.label = new QLabel(text, page);
        c.label->setTextFormat(Qt::PlainText);
        c.label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        c.widget = c.label;
      }
      break;
    case ControlKind::kButton: {
      auto* button = new QPushButton(text, page);
      if (name == kOpenFileButton) {
        connect(button, &QPushButton::clicked, this, [this] { ChooseMessageFile(); });
      } else if (name == kLoadSchemaButton) {
        connect(button, &QPushButton::clicked, this, [this] { ChooseSchemaFiles(); });
      } else {
        connect(button, &QPushButton::clicked, this, [this, name] { RunEvent(name, Event::kClicked); });
      }
      c.widget = button;
      break;
    }
    case ControlKind::kCheckBox:
      c.check_box = new QCheckBox(text, page);
      connect(c.check_box, &QCheckBox::toggled, this, [this, name](bool on) { RememberChoice(name, on ? 1 : 0); });
      c.widget = c.check_box;
      break;
    case ControlKind::kList:
      c.list = name == kSchemaTypeList ? new TypeList(page) : new QComboBox(page);
      for (std::string_view entry : ListEntries(name)) c.list->addItem(Utf8(entry));
      connect(c.list, &QComboBox::currentIndexChanged, this, [this, name](int index) { RememberChoice(name, index); });
      c.widget = c.list;
      break;
    case ControlKind::kTreeView:
      tree_view_ = new TreeView(page);
      tree_model_ = new TreeItemModel(this);
      tree_view_->setModel(tree_model_);
      {
        QFont bold = tree_view_->font();
        bold.setBold(true);
        tree_model_->set_bold_font(bold);
      }
      tree_view_->set_on_right_button_pressed([this, name] { RunEvent(name, Event::kRightButtonPressed); });
      tree_view_->set_on_double_clicked([this, name] { RunEvent(name, Event::kDoubleClicked); });
      connect(tree_view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
              [this] { ShowCurrentItemBytes(!selecting_from_pane_); });
      byte_pane_ = new BytePane(page);
      byte_pane_->setObjectName(QStringLiteral("byte_pane"));
      byte_pane_->hide();
      byte_pane_->set_on_copy([this](std::string_view text) { SetClipboard(text); });
      byte_pane_->set_on_byte_clicked([this](std::int64_t offset) { SelectItemAtByte(offset); });
      c.widget = tree_view_;
      break;
  }
  c.widget->setObjectName(Utf8(name));
  c.widget->setGeometry(description.left, description.top, description.width, description.height);
  if (auto* button = qobject_cast<QPushButton*>(c.widget)) FitCaption(button);
  controls_.emplace(std::string(name), std::move(c));
}

void QtWindow::RestoreChoices() {
  const QSettings settings = UserSettings();
  for (const ControlDescription& control : AnalysisControls()) {
    const int count = ChoiceCount(control.name);
    if (count == 0) continue;
    bool ok = false;
    const int value = settings.value(ChoiceKey(control.name)).toInt(&ok);
    // A value this window cannot show (a list that has lost entries, an edited file) is forgotten.
    if (!ok || value < 0 || value >= count) continue;
    Control* c = Find(control.name);
    const QSignalBlocker blocker(c->widget);
    if (c->check_box) c->check_box->setChecked(value == 1);
    if (c->list) c->list->setCurrentIndex(value);
  }
}

void QtWindow::RememberChoice(std::string_view control, int value) {
  QSettings settings = UserSettings();
  settings.setValue(ChoiceKey(control), value);
}

void QtWindow::BuildMenu() {
  const WindowDescription& d = MainWindowDescription();
  menu_ = new QMenu(Utf8(d.menu_caption), this);
  for (std::string_view caption : d.menu_items) {
    QAction* action = menu_->addAction(Utf8(caption));
    connect(action, &QAction::triggered, this, [this, caption] { RunEvent(caption, Event::kSelected); });
  }
  schema_separator_ = menu_->addSeparator();
  infer_action_ = menu_->addAction(QStringLiteral("推断结构"));
  connect(infer_action_, &QAction::triggered, this, [this] { InferSchemaFromMessage(); });
  export_action_ = menu_->addAction(QStringLiteral("导出.proto…"));
  connect(export_action_, &QAction::triggered, this, [this] { ExportUserSchema(); });
}

void QtWindow::ShowPage(int index) {
  for (int i = 0; i < static_cast<int>(pages_.size()); ++i) pages_[i]->setVisible(i == index);
  tab_bar_->raise();
}

QtWindow::Control* QtWindow::Find(std::string_view control) {
  auto it = controls_.find(control);
  assert(it != controls_.end() && "no control of that name");
  return it == controls_.end() ? nullptr : &it->second;
}

QWidget* QtWindow::ControlWidget(std::string_view control) const {
  if (control == MainWindowDescription().tab_control_name) return tab_host_;
  auto it = controls_.find(control);
  return it == controls_.end() ? nullptr : it->second.widget;
}

// --- Events -------------------------------------------------------------------

void QtWindow::RunEvent(std::string_view control, Event event) {
  if (running_command_) {
    queued_events_.emplace_back(std::string(control), event);
    return;
  }
  RunCommand(control, event);
  RunQueuedEvents();
}

void QtWindow::RunAsCommand(const std::function<void(Window&)>& body) {
  if (running_command_) return;
  RunGuarded([this, &body] { body(*this); });
  RunQueuedEvents();
}

void QtWindow::RunQueuedEvents() {
  while (!queued_events_.empty()) {
    const auto [next_control, next_event] = std::move(queued_events_.front());
    queued_events_.pop_front();
    RunCommand(next_control, next_event);
  }
  if (decode_again_queued_) {
    decode_again_queued_ = false;
    DecodeAgainKeepingTree();
  }
}

void QtWindow::RunGuarded(const std::function<void()>& action) {
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(running_command_);
  action();
  ShowTree();
  if (pane_generation_ != message_.generation()) {
    pane_generation_ = message_.generation();
    byte_pane_->SetBytes(message_.bytes());
  }
  RefreshTextPane();
}

void QtWindow::RunCommand(std::string_view control, Event event) {
  if (control == kDeserialiseButton && event == Event::kClicked) last_decoded_file_.reset();
  if (const Command command = FindCommand(control, event)) RunGuarded([this, command] { command(*this); });
  // Logged when done, so the log's order is the order in which events ended.
  if (test_mode_) event_log_.emplace_back(std::string(control), event);
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
  if (tree_view_ != nullptr && watched == tree_view_->viewport()) {
    // The status line lets the mouse through to the rows; its tool tip is
    // shown from here.
    if (event->type() == QEvent::Resize) PlaceStatusLine();
    if (event->type() == QEvent::ToolTip && status_line_->isVisible() && !status_line_->toolTip().isEmpty()) {
      const QPoint global = static_cast<QHelpEvent*>(event)->globalPos();
      if (status_line_->rect().contains(status_line_->mapFromGlobal(global))) {
        QToolTip::showText(global, status_line_->toolTip(), status_line_);
        return true;
      }
    }
    return false;
  }
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    const std::string file = DraggedFile(drop->mimeData());
    if (file.empty()) return false;  // text and the like: the box's own handling
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) OpenMessageFile(file);
    return true;
  }
  if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
    const QByteArray name = watched->objectName().toUtf8();
    RunEvent(std::string_view(name.constData(), static_cast<size_t>(name.size())), Event::kKeyReleased);
  }
  return false;  // the box's own handling of the key continues
}

// --- Files ------------------------------------------------------------------------

std::string QtWindow::DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return QFile::encodeName(url.toLocalFile()).toStdString();
  }
  return {};
}

void QtWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DraggedFile(event->mimeData()).empty()) event->acceptProposedAction();
}

void QtWindow::dropEvent(QDropEvent* event) {
  const std::string file = DraggedFile(event->mimeData());
  if (file.empty()) return;
  event->acceptProposedAction();
  OpenMessageFile(file);
}

void QtWindow::ChooseMessageFile() {
  std::string path = file_choice_;
  if (!test_mode_) {
    path = QFile::encodeName(QFileDialog::getOpenFileName(this)).toStdString();
  }
  if (!path.empty()) OpenMessageFile(path);
}

void QtWindow::ChooseSchemaFiles() {
  std::vector<std::string> files = schema_choice_;
  if (!test_mode_) {
    files.clear();
    const QStringList chosen =
        QFileDialog::getOpenFileNames(this, QStringLiteral("载入.proto"), QString(), QStringLiteral("Protocol Buffers (*.proto)"));
    for (const QString& file : chosen) files.push_back(QFile::encodeName(file).toStdString());
  }
  if (files.empty()) return;
  const std::vector<std::string> errors = schema_strip_->Load(files);
  if (!errors.empty()) {
    return SetText(kStatusLabel, Utf8ToGb18030(kSchemaLoadFailure + CompilerLineInChinese(errors.front())).value_or(Text()));
  }
  // A load that changes the chosen type decodes again, which says anew what
  // the status line says; one that does not would leave an earlier failure
  // said after this success.
  if (GetText(kStatusLabel).starts_with(Utf8ToGb18030(kSchemaLoadFailure).value_or(Text()))) SetText(kStatusLabel, {});
}

void QtWindow::InferSchemaFromMessage() {
  // The message the tree shows, from the input box or a file alike; gRPC
  // frames decoded together are one sample each, as wirekit-cli infer --grpc
  // reads them.
  const bool frames = message_.bytes().empty();
  std::vector<std::span<const std::uint8_t>> samples = message_.frames();
  if (!frames) samples.assign(1, message_.bytes());
  const auto say = [this](const std::string& utf8, const Text& gbk_tail = {}) {
    SetText(kStatusLabel, Utf8ToGb18030(utf8).value_or(Text()) + gbk_tail);
  };
  if (samples.empty()) return say("推断结构失败：没有当前消息");
  const UserSchemaChange change = AddInferredType(ReadSchemaFile(SchemaStrip::UserSchemaPath()), samples);
  if (change.type_name.empty() && !change.left_out.empty()) {
    const std::size_t k = change.left_out.front().first;
    const std::string which =
        frames ? "第 " + std::to_string(k + 1) + " 帧（共 " + std::to_string(samples.size()) + " 帧）" : "";
    return say("推断结构失败：" + which, NotMessageInChinese(change.left_out.front().second));
  }
  WriteSchemaFile(SchemaStrip::UserSchemaPath(), change, "推断结构失败：");
}

void QtWindow::ExportUserSchema() {
  const QString own = QFile::decodeName(SchemaStrip::UserSchemaPath().c_str());
  QString target = QFile::decodeName(export_choice_.c_str());
  if (!test_mode_) {
    target = QFileDialog::getSaveFileName(this, QStringLiteral("导出.proto"), QStringLiteral("user.proto"),
                                          QStringLiteral("Protocol Buffers (*.proto)"));
  }
  if (target.isEmpty()) return;
  const auto say = [this](const QString& text) { SetText(kStatusLabel, QStringToGbk(text)); };
  // Read whole before the target is written: the target may be the file
  // itself under another name, and a file there before stays as it was
  // until the new one is complete.
  QFile source(own);
  if (!source.open(QIODevice::ReadOnly)) {
    const QString why = source.exists() ? source.errorString() : QStringLiteral("文件不存在");
    return say(QStringLiteral("导出失败：不能读取 %1（%2）").arg(own, why));
  }
  const QByteArray text = source.readAll();
  source.close();
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    return say(QStringLiteral("导出失败：不能写入 %1（%2）").arg(target, WriteFailureReason(target, file)));
  }
  say(QStringLiteral("已导出到 %1").arg(target));
}

void QtWindow::OpenMessageFile(const std::string& path) {
  if (running_command_) return;  // a drop cannot start inside a command, but a test could try
  last_decoded_file_ = path;
  RunGuarded([this, &path] { DeserialiseFile(*this, path); });
  RunQueuedEvents();
}

void QtWindow::DecodeAgain() {
  if (running_command_ || (tree_model_->items().size() == 0 && GetText(kStatusLabel).empty())) return;
  // An edit moved a file's message into the input box: the box is read.
  if (last_decoded_file_ && message_.source() != CurrentMessage::Source::kInputBox) {
    OpenMessageFile(*last_decoded_file_);
  } else {
    RunEvent(kDeserialiseButton, Event::kClicked);
  }
}

void QtWindow::DecodeWithChosenType() {
  if (running_command_) {
    decode_again_queued_ = true;
    return;
  }
  DecodeAgainKeepingTree();
}

void QtWindow::DecodeAgainKeepingTree() {
  const TreeState state = StateOf(*this, TreeCurrentItem());
  DecodeAgain();
  if (state.collapsed.empty() && state.selected.empty()) return;
  const TreePlaces places(*this);
  if (!state.collapsed.empty()) {
    for (int item = 0, count = TreeItemCount(); item < count; ++item) {
      if (!TreeHasChildren(item) || !state.collapsed.contains(places.Of(item))) continue;
      tree_view_->collapse(tree_model_->IndexOfId(tree_model_->items().IdAt(item)));
    }
  }
  if (!state.selected.empty()) TreeSelect(places.Nearest(state.selected));
}

void QtWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (outer_size_fixed_ || !isWindow()) return;
  outer_size_fixed_ = true;
  // The window description gives the outer size. The frame is known once
  // the window is shown, with some window managers only a moment later.
  FitOuterGeometry();
  QTimer::singleShot(0, this, [this] { FitOuterGeometry(); });
}

void QtWindow::FitOuterGeometry() {
  const Geometry& outer = MainWindowDescription().outer;
  const QSize frame = frameGeometry().size() - size();
  described_size_ = QSize(outer.width - frame.width(), outer.height - frame.height());
  resize(described_size_);
  move(outer.left, outer.top);
}

void QtWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutTreeArea();
}

void QtWindow::LayOutTreeArea() {
  if (tab_host_ == nullptr || tree_view_ == nullptr || text_pane_ == nullptr) return;
  const WindowDescription& d = MainWindowDescription();
  // What the user enlarged the window by; the described places stay as they
  // are at the described size.
  const QSize grown = (size() - described_size_).expandedTo(QSize(0, 0));
  const QSize tab(d.tab_control.width + grown.width(), d.tab_control.height + grown.height());
  tab_host_->resize(tab);
  for (QWidget* page : pages_) page->resize(tab);
  tab_pane_->setGeometry(0, tab_strip_height_ - 1, tab.width(), tab.height() - tab_strip_height_ + 1);

  const ControlDescription* tree = FindControl(tree_view_->objectName().toUtf8().toStdString());
  const QRect area(tree->left, tree->top, tree->width + grown.width(), tree->height + grown.height());
  // The panes shown take the right of the tree's place: the byte pane at
  // the far right, the text pane left of it, the tree the rest.
  constexpr int kGap = 4;
  int right = area.right() + 1;
  if (byte_pane_shown_) {
    const int pane_width = std::min(byte_pane_->sizeHint().width(), area.width() / 2 + area.width() / 4);
    byte_pane_->setGeometry(right - pane_width, area.top(), pane_width, area.height());
    right -= pane_width + kGap;
  }
  byte_pane_->setVisible(byte_pane_shown_);
  if (text_pane_shown_) {
    const int pane_width = (right - area.left()) * 9 / 20;
    text_pane_->setGeometry(right - pane_width, area.top(), pane_width, area.height());
    right -= pane_width + kGap;
  }
  text_pane_->setVisible(text_pane_shown_);
  tree_view_->setGeometry(area.left(), area.top(), right - area.left(), area.height());
  PlaceStatusLine();
}

void QtWindow::PlaceStatusLine() {
  if (status_line_ == nullptr) return;
  // Over the bottom of the rows, inside the tree's frame and above its
  // horizontal scroll bar.
  const QRect rows(tree_view_->viewport()->mapTo(status_line_->parentWidget(), QPoint(0, 0)),
                   tree_view_->viewport()->size());
  const int height = FindControl(kStatusLabel)->height;
  status_line_->setGeometry(rows.left(), rows.bottom() + 1 - height, rows.width(), height);
}

void QtWindow::SetTextPaneShown(bool shown) {
  if (shown == text_pane_shown_) return;
  text_pane_shown_ = shown;
  LayOutTreeArea();
  if (shown) RefreshTextPane();
}

void QtWindow::RefreshTextPane() {
  if (!text_pane_shown_ || text_pane_generation_ == message_.generation()) return;
  text_pane_generation_ = message_.generation();
  ShowMessageText(*this);
}

void QtWindow::SetBytePaneShown(bool shown) {
  if (shown == byte_pane_shown_) return;
  byte_pane_shown_ = shown;
  LayOutTreeArea();
  if (shown) ShowCurrentItemBytes(true);
}

void QtWindow::ShowCurrentItemBytes(bool scroll) {
  if (!byte_pane_shown_) return;
  const int item = TreeCurrentItem();
  const TreeBytes& tree_bytes = message_.tree();
  if (!tree_bytes.Has(item)) {
    byte_pane_->ClearItem();
    return;
  }
  const auto kind = ItemValueKind(tree_model_->items().value(tree_model_->items().IdAt(item)));
  Text note;
  if (const TreeBytes::NotMessage* why = tree_bytes.NotMessageOf(item)) note = why->note;
  const FieldBytes& field = tree_bytes.fields[item];
  byte_pane_->ShowItem(field, tree_bytes.ItemRange(item), kind ? &*kind : nullptr, field.PayloadRange(), note, scroll);
}

void QtWindow::SelectItemAtByte(std::int64_t offset) {
  const int item = message_.tree().DeepestItemAt(offset);
  if (item < 0 || item >= TreeItemCount()) return;
  ShowTree();
  const QModelIndex index = tree_model_->IndexOfId(tree_model_->items().IdAt(item));
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tree_view_->expand(up);
  // The hex view stays where the user clicked.
  selecting_from_pane_ = true;
  tree_view_->setCurrentIndex(index);
  selecting_from_pane_ = false;
  tree_view_->scrollTo(index);
}

// --- Texts ----------------------------------------------------------------------

QString QtWindow::EditContent(const Control& control) const {
  if (control.plain_edit) return control.plain_edit->Text();
  return control.line_edit->text();
}

Text QtWindow::GetText(std::string_view control) {
  Control* c = Find(control);
  if (c == nullptr) return {};
  if ((c->plain_edit || c->line_edit) && !c->text_valid) {
    c->text = QStringToEditText(EditContent(*c));
    c->text_valid = true;
  }
  return c->text;
}

void QtWindow::SetText(std::string_view control, std::string_view text) {
  Control* c = Find(control);
  if (c == nullptr) return;
  const QString shown = EditTextToQString(text);
  if (c->plain_edit) {
    c->plain_edit->SetText(shown);
  } else if (c->line_edit) {
    c->line_edit->setText(shown);
  } else if (c->label == status_line_) {
    status_line_->SetStatus(shown);
  } else if (c->label) {
    c->label->setText(shown);
  } else if (c->wrapped_label) {
    c->wrapped_label->setText(shown);
  } else if (auto* button = dynamic_cast<QPushButton*>(c->widget)) {
    button->setText(shown);
    FitCaption(button);
  } else if (c->check_box) {
    c->check_box->setText(shown);
  }
  c->text.assign(text);
  c->text_valid = true;
}

void QtWindow::ReplaceText(std::string_view control, std::string_view text) {
  Control* c = Find(control);
  if (c == nullptr) return;
  if (c->plain_edit == nullptr) {
    SetText(control, text);
    return;
  }
  // The window's copy of the box's text tells what changed without reading
  // the box: only that span is converted and written.
  const std::optional<EditTextChange> change = c->text_valid ? ChangedSpan(c->text, text) : std::nullopt;
  if (!change) {
    c->plain_edit->Replace(EditTextToQString(text));
  } else if (change->from != change->to || !change->text.empty()) {
    c->plain_edit->ReplaceSpan(change->from, change->to, EditTextToQString(change->text));
  }
  c->text.assign(text);
  c->text_valid = true;
}

void QtWindow::PlaceCursor(std::string_view control, int line, int column) {
  Control* c = Find(control);
  if (c == nullptr) return;
  if (c->line_edit != nullptr) {
    c->line_edit->setCursorPosition(column - 1);
    c->line_edit->setFocus();
    return;
  }
  if (c->plain_edit == nullptr) return;
  // Lines may be kept as several blocks (see EditBox): count lines by the
  // blocks that start one, and columns in characters along the line.
  int at_line = 0;
  int at_column = 1;
  int position = -1;
  for (QTextBlock block = c->plain_edit->document()->begin(); block.isValid() && position < 0; block = block.next()) {
    if (!EditBox::ContinuesLine(block)) {
      ++at_line;
      at_column = 1;
    }
    if (at_line < line) continue;
    if (at_line > line) break;
    const QString text = block.text();
    for (int i = 0; i <= text.size(); ++i) {
      const bool last_of_line = i == text.size() && !(block.next().isValid() && EditBox::ContinuesLine(block.next()));
      if (at_column == column && (i < text.size() || last_of_line)) {
        position = block.position() + i;
        break;
      }
      if (i < text.size()) {
        if (text[i].isHighSurrogate() && i + 1 < text.size()) ++i;
        ++at_column;
      }
    }
  }
  QTextCursor cursor = c->plain_edit->textCursor();
  if (position >= 0) cursor.setPosition(position);
  c->plain_edit->setTextCursor(cursor);
  c->plain_edit->ensureCursorVisible();
  c->plain_edit->setFocus();
}

void QtWindow::AppendText(std::string_view control, std::string_view text) {
  Control* c = Find(control);
  if (c == nullptr) return;
  if (c->label || c->wrapped_label) {
    std::string caption = c->text + Text(text);
    SetText(control, caption);
    return;
  }
  if (!c->plain_edit && !c->line_edit) return;
  std::optional<Text> exact;
  if (c->text_valid) exact = c->text + Text(text);
  if (c->plain_edit) {
    c->plain_edit->Append(EditTextToQString(text));
  } else {
    c->line_edit->setText(c->line_edit->text() + EditTextToQString(text));
  }
  if (exact) {
    c->text = std::move(*exact);
    c->text_valid = true;
  }
}

void QtWindow::SetCharFormat(std::string_view control, const CharFormat& format) {
  Control* c = Find(control);
  if (c == nullptr || c->plain_edit == nullptr) return;
  QTextCharFormat f;
  f.setFontFamilies(QStringList{GbkToQString(format.face)});
  if (format.size_points > 0) f.setFontPointSize(format.size_points);
  f.setFontWeight((format.effects & kEffectBold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic((format.effects & kEffectItalic) != 0);
  f.setFontUnderline((format.effects & kEffectUnderline) != 0);
  f.setFontStrikeOut((format.effects & kEffectStrikeOut) != 0);
  // Protected text only matters to a box that reports attempts to change it;
  // the flag is kept on the format for whoever reads it.
  f.setProperty(QTextFormat::UserProperty, (format.effects & kEffectProtected) != 0);
  if (format.colour == kAutoColour) {
    f.clearForeground();  // the palette's text colour
  } else {
    const std::uint32_t bgr = format.colour;
    f.setForeground(QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                           static_cast<int>((bgr >> 16) & 0xFF)));
  }
  // Qt gives the baseline offset as a percentage of the font height.
  f.setBaselineOffset(format.size_points > 0 ? 100.0 * format.offset_points / format.size_points : 0.0);
  c->plain_edit->setCurrentCharFormat(f);
}

// --- Choices ---------------------------------------------------------------------

int QtWindow::GetChoice(std::string_view control) {
  Control* c = Find(control);
  assert(c && (c->check_box || c->list) && "no check box or list of that name");
  if (c == nullptr) return 0;
  if (c->check_box) return c->check_box->isChecked() ? 1 : 0;
  if (c->list) return std::max(c->list->currentIndex(), 0);
  return 0;
}

void QtWindow::SetChoice(std::string_view control, int value) {
  Control* c = Find(control);
  assert(c && (c->check_box || c->list) && "no check box or list of that name");
  if (c == nullptr || value < 0 || value >= ChoiceCount(control)) return;
  if (c->check_box) c->check_box->setChecked(value == 1);
  if (c->list) c->list->setCurrentIndex(value);
}

// --- Pages, message boxes, pending messages, clipboard, menu --------------------

void QtWindow::SelectPage(int index) {
  assert(index >= 0 && index < tab_bar_->count());
  if (index < 0 || index >= tab_bar_->count()) return;
  tab_bar_->setCurrentIndex(index);
  ShowPage(index);
}

int QtWindow::current_page() const { return tab_bar_->currentIndex(); }

void QtWindow::MessageBox(std::string_view text, std::string_view caption) {
  if (test_mode_) {
    message_boxes_.emplace_back(Text(text), Text(caption));
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, EditTextToQString(caption), EditTextToQString(text), QMessageBox::Ok, this);
  box.exec();
}

void QtWindow::ProcessPendingMessages() {
  if (since_pending_pass_.isValid() && since_pending_pass_.elapsed() < kPendingMessagesInterval.count()) return;
  ShowTree();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  since_pending_pass_.start();
  ++pending_message_passes_;
}

void QtWindow::SetClipboard(std::string_view text) { QGuiApplication::clipboard()->setText(GbkToQString(text)); }

std::optional<Text> QtWindow::clipboard() const { return QStringToGbk(QGuiApplication::clipboard()->text()); }

std::unique_ptr<QMenu> QtWindow::MakeLineMenu(std::span<const std::string_view> extra_items) {
  ShowSchemaMenuItems();
  // The described items, then after a separator the items of this line and
  // the schema's.
  auto menu = std::make_unique<QMenu>(this);
  const QList<QAction*> own = menu_->actions();
  const auto described = static_cast<qsizetype>(MainWindowDescription().menu_items.size());
  for (QAction* action : own.mid(0, described)) {
    if (action->isVisible()) menu->addAction(action);
  }
  menu->addSeparator();
  for (std::string_view caption : extra_items) {
    QAction* action = menu->addAction(Utf8(caption));
    action->setObjectName(Utf8(caption));
    connect(action, &QAction::triggered, this, [this, caption] { RunEvent(caption, Event::kSelected); });
  }
  AddFieldSchemaItems(*menu);
  for (QAction* action : own.mid(described)) {
    if (action != schema_separator_ && action->isVisible()) menu->addAction(action);
  }
  return menu;
}

void QtWindow::PopupMenuWith(std::span<const std::string_view> extra_items) {
  ++popup_count_;
  last_popup_extra_.assign(extra_items.begin(), extra_items.end());
  const std::unique_ptr<QMenu> made = MakeLineMenu(extra_items);
  QMenu& menu = *made;
  if (!test_mode_) {
    menu.exec(QCursor::pos());
    return;
  }
  last_popup_entries_.clear();
  for (QAction* action : menu.actions()) {
    if (QMenu* submenu = action->menu()) {
      for (QAction* entry : submenu->actions()) last_popup_entries_ << action->text() + QStringLiteral(" ▸ ") + entry->text();
    } else {
      last_popup_entries_ << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
  }
  if (menu_choice_.empty()) return;
  for (QAction* action : menu.actions()) {
    if (QMenu* submenu = action->menu()) {
      for (QAction* entry : submenu->actions()) {
        if (entry->text() == Utf8(menu_choice_)) entry->trigger();
      }
    } else if (!action->isSeparator() && action->text() == Utf8(menu_choice_)) {
      action->trigger();
    }
  }
}

void QtWindow::AddFieldSchemaItems(QMenu& menu) {
  const int item = TreeCurrentItem();
  if (item < 0 || TreeItemValue(item) != kItemHeader) return;
  const std::vector<FieldStep> path = ItemFieldSteps(*this, message_.tree(), item);
  if (path.empty()) return;
  const std::vector<FieldReading> readings = ReadingsFitting(path.back().wire_type);
  if (!readings.empty()) {
    QMenu* read_as = menu.addMenu(QStringLiteral("读作"));
    read_as->setObjectName(QStringLiteral("读作"));
    for (const FieldReading reading : readings) {
      QAction* action = read_as->addAction(Utf8(ReadingCaption(reading)));
      connect(action, &QAction::triggered, this, [this, path, reading] { ReadFieldAs(path, reading); });
    }
  }
  if (path.back().wire_type == WireType::kStartGroup) return;
  // A field the type does not declare yet is declared as the tree shows it:
  // a length-delimited field as a message when fields show inside, as a
  // string when its content shows as text.
  FieldReading shown = readings.empty() ? FieldReading::kBytes : readings.front();
  if (path.back().wire_type == WireType::kVarint) shown = FieldReading::kInt64;
  if (path.back().wire_type == WireType::kLengthDelimited) {
    shown = FieldReading::kBytes;
    TreeItems& items = tree_model_->items();
    for (int line : items.children(items.IdAt(item))) {
      for (int inner : items.children(line)) {
        if (items.value(inner) == kItemHeader) shown = FieldReading::kMessage;
        if (items.value(inner) == kItemContent && !ValueOfItemText(items.text(inner)).empty() &&
            shown == FieldReading::kBytes) {
          shown = FieldReading::kString;
        }
      }
    }
  }
  QAction* name = menu.addAction(QStringLiteral("命名…"));
  connect(name, &QAction::triggered, this, [this, path, shown] { NameField(path, shown); });
}

QtWindow::SchemaTarget QtWindow::ChangeTarget() const {
  const google::protobuf::Descriptor* chosen = schema_strip_->ChosenType();
  if (chosen == nullptr) return {"", SchemaStrip::UserSchemaPath(), nullptr};
  if (schema_strip_->ChosenTypeIsUsers()) return {chosen->full_name(), SchemaStrip::UserSchemaPath(), nullptr};
  return {chosen->full_name(), schema_strip_->ChosenTypeFile(), chosen->file()};
}

void QtWindow::ReadFieldAs(const std::vector<FieldStep>& path, FieldReading reading) {
  const SchemaTarget target = ChangeTarget();
  WriteSchemaFile(target.file, SetFieldReading(ReadSchemaFile(target.file), target.type, path, reading, target.loaded),
                  "读作失败：");
}

void QtWindow::NameField(const std::vector<FieldStep>& path, FieldReading new_reading) {
  const SchemaTarget target = ChangeTarget();
  std::string offered;
  const google::protobuf::Descriptor* declaring = schema_strip_->ChosenType();
  for (std::size_t i = 0; declaring != nullptr && i < path.size(); ++i) {
    const google::protobuf::FieldDescriptor* field = declaring->FindFieldByNumber(path[i].number);
    if (field != nullptr && i + 1 == path.size()) offered = field->name();
    declaring = field != nullptr ? field->message_type() : nullptr;
  }
  const std::string current = ReadSchemaFile(target.file);
  UserSchemaChange change;
  const auto answer =
      AskValue(Utf8ToGb18030("命名").value_or(Text()), Utf8ToGb18030(offered).value_or(Text()), [&](std::string_view gbk) {
        change = SetFieldName(current, target.type, path, Gb18030ToUtf8(gbk).value_or(""), new_reading, target.loaded);
        return Text(Utf8ToGb18030(change.error).value_or(Text()));
      });
  if (answer) WriteSchemaFile(target.file, change, "命名失败：");
}

std::string QtWindow::ReadSchemaFile(const std::string& path) {
  QFile file(QFile::decodeName(path.c_str()));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void QtWindow::WriteSchemaFile(const std::string& path, const UserSchemaChange& change, const std::string& failure) {
  const auto say = [this](const std::string& utf8) { SetText(kStatusLabel, Utf8ToGb18030(utf8).value_or(Text())); };
  if (!change.error.empty()) return say(failure + change.error);
  // Written whole or not at all: a file the user wrote is not left cut short.
  QSaveFile file(QFile::decodeName(path.c_str()));
  QDir().mkpath(QFileInfo(file.fileName()).absolutePath());
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(change.text.data(), static_cast<qint64>(change.text.size())) != static_cast<qint64>(change.text.size()) ||
      !file.commit()) {
    return say(failure + "不能写入 " + path);
  }
  // A file the user loaded is loaded already; the user's own file may not be yet.
  std::vector<std::string> files = schema_strip_->files();
  if (path == SchemaStrip::UserSchemaPath() && std::find(files.begin(), files.end(), path) == files.end()) {
    files.push_back(path);
  }
  const std::vector<std::string> errors = schema_strip_->Load(files, change.type_name);
  if (!errors.empty()) return say(kSchemaLoadFailure + CompilerLineInChinese(errors.front()));
}

std::optional<Text> QtWindow::AskValue(std::string_view caption, std::string_view text, const ValueCheck& check) {
  if (test_mode_) {
    dialogs_.push_back({Text(caption), Text(text), {}});
    while (!dialog_answers_.empty()) {
      Text answer = std::move(dialog_answers_.front());
      dialog_answers_.pop_front();
      Text error = check(answer);
      if (error.empty()) return answer;
      dialogs_.back().errors.push_back(std::move(error));
    }
    return std::nullopt;
  }
  ValueDialog dialog(GbkToQString(caption), GbkToQString(text), this);
  dialog.set_check([&check](const QString& value) { return GbkToQString(check(QStringToGbk(value))); });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return QStringToGbk(dialog.value());
}

void QtWindow::ShowSchemaMenuItems() {
  const bool has_tree = TreeItemCount() > 0;
  const bool has_own_schema = QFile::exists(QFile::decodeName(SchemaStrip::UserSchemaPath().c_str()));
  schema_separator_->setVisible(has_tree || has_own_schema);
  infer_action_->setVisible(has_tree);
  export_action_->setVisible(has_own_schema);
}

void QtWindow::PopupMenu() {
  ++popup_count_;
  last_popup_extra_.clear();
  ShowSchemaMenuItems();
  if (!test_mode_) {
    menu_->exec(QCursor::pos());  // a chosen item triggers its action: its event runs after this command
    return;
  }
  for (QAction* action : menu_->actions()) {
    if (!menu_choice_.empty() && action->text() == Utf8(menu_choice_)) action->trigger();
  }
}

// --- Tree view --------------------------------------------------------------------

int QtWindow::ValidIndex(int index) const {
  const bool valid = index >= 0 && index < tree_model_->items().size();
  assert(valid && "no tree item at that index");
  return valid ? index : -1;
}

void QtWindow::SchedulePublish() {
  if (running_command_ || publish_scheduled_) return;
  publish_scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    publish_scheduled_ = false;
    ShowTree();
  });
}

void QtWindow::ShowTree() {
  tree_model_->Publish();
  if (pending_expansions_.empty()) return;
  const TreeItems& items = tree_model_->items();
  // Which items to expand, each once, and whether they are every item with
  // children: then the view expands them all in one pass over the tree
  // instead of one expansion (and relayout) each.
  std::vector<bool> pending(static_cast<std::size_t>(items.size()), false);
  std::vector<int> ids;
  ids.reserve(pending_expansions_.size());
  int pending_with_children = 0;
  for (int id : pending_expansions_) {
    if (pending[id]) continue;
    pending[id] = true;
    ids.push_back(id);
    if (!items.children(id).empty()) ++pending_with_children;
  }
  pending_expansions_.clear();
  int with_children = 0;
  for (int id = 0; id < items.size(); ++id) with_children += items.children(id).empty() ? 0 : 1;
  const bool all = pending_with_children == with_children;
  if (all) {
    tree_view_->expandAll();
  } else {
    tree_view_->DelayLayout();
  }
  for (int id : ids) {
    // An item without children is remembered as expanded, as the view does.
    if (!all || items.children(id).empty()) tree_view_->expand(tree_model_->IndexOfId(id));
  }
}

void QtWindow::TreeClear() {
  pending_expansions_.clear();
  tree_model_->Clear();
  pane_generation_ = kNoGeneration;  // the pane takes the message again when the command ends
  byte_pane_->SetBytes({});
}

CurrentMessage* QtWindow::Message() { return &message_; }

int QtWindow::TreeAddItem(int parent, std::string_view text, int value, bool bold, int check) {
  TreeItems& items = tree_model_->items();
  int parent_id = TreeItems::kTopLevel;
  if (parent != -1 && ValidIndex(parent) >= 0) parent_id = items.IdAt(parent);
  const int id = tree_model_->Add(parent_id, text, value, bold, check);
  SchedulePublish();
  return items.IndexOf(id);
}

int QtWindow::TreeItemCount() { return tree_model_->items().size(); }

Text QtWindow::TreeItemText(int index) {
  if (ValidIndex(index) < 0) return {};
  TreeItems& items = tree_model_->items();
  return Text(items.text(items.IdAt(index)));
}

int QtWindow::TreeItemValue(int index) {
  if (ValidIndex(index) < 0) return 0;
  TreeItems& items = tree_model_->items();
  return items.value(items.IdAt(index));
}

int QtWindow::TreeParent(int index) {
  if (ValidIndex(index) < 0) return -1;
  TreeItems& items = tree_model_->items();
  const int parent = items.parent(items.IdAt(index));
  return parent == TreeItems::kTopLevel ? -1 : items.IndexOf(parent);
}

bool QtWindow::TreeHasChildren(int index) {
  if (ValidIndex(index) < 0) return false;
  TreeItems& items = tree_model_->items();
  return !items.children(items.IdAt(index)).empty();
}

void QtWindow::TreeExpand(int index) {
  if (ValidIndex(index) < 0) return;
  const int id = tree_model_->items().IdAt(index);
  if (running_command_) {
    pending_expansions_.push_back(id);  // expanded together when the view is next shown
    return;
  }
  ShowTree();
  tree_view_->expand(tree_model_->IndexOfId(id));
}

void QtWindow::TreeSelect(int index) {
  SelectTreeItem(index);
  if (index >= 0) tree_view_->scrollTo(tree_view_->currentIndex());
}

bool QtWindow::TreeIsExpanded(int index) {
  if (ValidIndex(index) < 0) return false;
  return tree_view_->isExpanded(tree_model_->IndexOfId(tree_model_->items().IdAt(index)));
}

int QtWindow::TreeCurrentItem() {
  const int id = TreeItemModel::IdOf(tree_view_->currentIndex());
  return id < 0 ? -1 : tree_model_->items().IndexOf(id);
}

void QtWindow::SelectTreeItem(int index) {
  if (index == -1) {
    tree_view_->setCurrentIndex({});
    return;
  }
  if (ValidIndex(index) < 0) return;
  ShowTree();
  tree_view_->setCurrentIndex(tree_model_->IndexOfId(tree_model_->items().IdAt(index)));
}

}  // namespace wirekit
