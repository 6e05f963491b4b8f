/*
 * Keeps a loaded ProtoSchema and the combo box listing its message types, and hands the chosen
 * type to the decoding commands through ChooseSchemaType. Load compiles the files into a fresh
 * schema and swaps it in only on success. It then refills the list with its signals blocked and
 * calls ChoiceChanged once itself. ChoiceChanged writes the files and the chosen name to the
 * user's INI settings, and calls the on-change callback only when the type or its schema really
 * changed. Restore reads those settings back, loading each failing file alone to find which ones
 * to drop.
 */
#include "qt/schema_strip.h"

#include <google/protobuf/descriptor.h>

#include <QComboBox>
#include <filesystem>
#include <QFile>
#include <QStandardPaths>
#include <QSettings>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "protobuf/decode_choices.h"
#include "schema/compiler_messages.h"
#include "qt/qt_window.h"

namespace wirekit {
namespace {

const QString kFilesKey = QStringLiteral("schema/files");
const QString kTypeKey = QStringLiteral("schema/type");

// A fresh QSettings on each call, in INI format under the user scope, so every read and write goes
// to the same per-user store.
QSettings UserSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QtWindow::kSettingsOrganisation,
                   QtWindow::kSettingsApplication);
}

// Imports are often written from a root folder above the importing file's
// own ("common/id.proto" in protos/app/user.proto, for protoc -I protos), and
// the window has no include folders to give: after the files' own folders,
// the folders above each are searched, nearest first.
std::vector<std::string> FoldersAbove(const std::vector<std::string>& files) {
  std::vector<std::string> folders;
  for (const std::string& file : files) {
    std::error_code ignored;
    // When `absolute` fails, the path comes back empty and adds no folders. Otherwise,
    // /w/protos/app/user.proto starts at /w/protos/app and pushes /w/protos, /w and /. The loop
    // stops once the folder is a root, which has no relative part.
    std::filesystem::path folder = std::filesystem::absolute(file, ignored).lexically_normal().parent_path();
    while (folder.has_relative_path()) {
      folder = folder.parent_path();
      folders.push_back(folder.string());
    }
  }
  return folders;
}

}  // namespace

void TypeList::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // The style draws the label a pixel or two inside the field.
  option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideLeft, field.width() - 4);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

SchemaStrip::SchemaStrip(QComboBox* types) : types_(types) {
  // Starts with no type handed to the decoding commands, matching the list's first entry, 无.
  ChooseSchemaType({});
  // Every index change, from the user or from Choose, goes through ChoiceChanged. Load blocks this
  // signal and calls ChoiceChanged itself.
  QObject::connect(types_, &QComboBox::currentIndexChanged, types_, [this] { ChoiceChanged(); });
}

SchemaStrip::~SchemaStrip() = default;

std::vector<std::string> SchemaStrip::Load(const std::vector<std::string>& files, const std::string& choose) {
  auto schema = std::make_unique<ProtoSchema>();
  // The new schema is built aside. On any compiler error it is dropped, and schema_, files_ and
  // the list stay untouched.
  std::vector<std::string> errors = schema->LoadProtoFiles(files, {}, FoldersAbove(files));
  if (!errors.empty()) return errors;
  // Read before the list is refilled. An explicit name wins, else the name chosen now, else
  // nothing (无).
  const QString chosen = !choose.empty()             ? QString::fromStdString(choose)
                         : types_->currentIndex() > 0 ? types_->currentText()
                                                      : QString();
  schema_ = std::move(schema);
  files_ = files;
  {
    // Blocked so that removing entries and resetting the index do not each fire ChoiceChanged with
    // a half-built list; it runs once below.
    const QSignalBlocker blocker(types_);
    while (types_->count() > 1) types_->removeItem(1);
    for (const std::string& name : schema_->MessageTypeNames()) types_->addItem(QString::fromStdString(name));
    const int index = chosen.isEmpty() ? 0 : types_->findText(chosen);
    // findText gives -1 when the new files no longer declare the name, and that falls back to 无.
    types_->setCurrentIndex(index < 0 ? 0 : index);
  }
  // Called even when the index number is unchanged, because the same index can now name another
  // type or a reloaded schema.
  ChoiceChanged();
  return {};
}

std::string SchemaStrip::Restore() {
  const QSettings settings = UserSettings();
  std::vector<std::string> files;
  for (const QString& file : settings.value(kFilesKey).toStringList()) files.push_back(file.toStdString());
  const std::string type = settings.value(kTypeKey).toString().toStdString();
  // The common path: either no files were remembered, or all of them load together and Load has
  // already chosen the remembered type.
  if (files.empty() || Load(files, type).empty()) return {};
  // Each file on its own, to keep those that still load.
  std::vector<std::string> kept;
  std::string forgotten;
  for (const std::string& file : files) {
    // A throwaway schema per file only tests that file; the kept files are loaded together below.
    const std::vector<std::string> errors = ProtoSchema().LoadProtoFiles({file}, {}, FoldersAbove({file}));
    if (errors.empty()) {
      kept.push_back(file);
      continue;
    }
    // The first note opens with a heading, and each later one is joined by a separator.
    forgotten += forgotten.empty() ? "上次载入的结构文件" : "；";
    // A missing file is named by its path. A file that exists but fails is reported with its first
    // compiler line, converted by CompilerLineInChinese.
    forgotten += QFile::exists(QFile::decodeName(file.c_str())) ? "未能载入，不再载入：" + CompilerLineInChinese(errors.front())
                                                                : "已不存在，不再载入：" + file;
  }
  if (!kept.empty()) {
    // Files that load alone can still fail together. Then none of them is loaded, and the first
    // error is added to the notes.
    const std::vector<std::string> errors = Load(kept, type);
    if (errors.empty()) return forgotten;
    forgotten += forgotten.empty() ? "上次载入的结构文件" : "；";
    forgotten += "未能一同载入，不再载入：" + CompilerLineInChinese(errors.front());
  }
  // Reached when no file was kept or the kept files failed together. Writes files_ as Load left
  // it, so the dropped names leave the settings.
  Remember();
  return forgotten;
}

void SchemaStrip::Choose(const std::string& full_name) {
  const int index = types_->findText(QString::fromStdString(full_name));
  // The check index > 0 excludes both 无 and a name the list lacks (-1). A real change fires
  // ChoiceChanged through the signal.
  if (index > 0) types_->setCurrentIndex(index);
}

std::string SchemaStrip::UserSchemaPath() {
  // encodeName gives the local file-system encoding, the same one Restore decodes file names with.
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                           QStringLiteral("/user.proto"))
      .toStdString();
}

const google::protobuf::Descriptor* SchemaStrip::ChosenType() const {
  // Index 0 is 无, and a null schema_ means nothing has loaded yet.
  if (schema_ == nullptr || types_->currentIndex() <= 0) return nullptr;
  return schema_->FindMessageType(types_->currentText().toStdString());
}

void SchemaStrip::ChoiceChanged() {
  // The tool tip shows the full name that the elided box may cut.
  types_->setToolTip(types_->currentIndex() > 0 ? types_->currentText() : QString());
  // Remembered on every call, even when the decoding choice below turns out unchanged.
  Remember();
  const google::protobuf::Descriptor* type = ChosenType();
  SchemaChoice choice;
  if (type != nullptr) choice = {schema_->message_schema(), schema_->TypeIndex(type)};
  const SchemaChoice& before = ChosenSchemaType();
  // Counts as no change when the type index is equal and either both are none or both come from
  // the same schema. After a reload the schema differs, so even an unchanged type is handed over
  // again and the callback runs.
  if (choice.type == before.type && (choice.type == kNoSchemaIndex || choice.schema == before.schema)) return;
  ChooseSchemaType(std::move(choice));
  if (on_changed_) on_changed_();
}

std::string SchemaStrip::ChosenTypeFile() const {
  const google::protobuf::Descriptor* type = ChosenType();
  return type == nullptr ? std::string() : schema_->DiskFile(type->file());
}

bool SchemaStrip::ChosenTypeIsUsers() const {
  std::error_code ignored;
  const std::string file = ChosenTypeFile();
  // equivalent compares the files on disk, not their spellings. If either file is missing, the
  // error goes into `ignored` and the answer is false.
  return !file.empty() && std::filesystem::equivalent(file, UserSchemaPath(), ignored);
}

void SchemaStrip::Remember() const {
  QSettings settings = UserSettings();
  QStringList files;
  for (const std::string& file : files_) files.push_back(QString::fromStdString(file));
  settings.setValue(kFilesKey, files);
  // An empty string stands for 无. Restore passes it to Load, where an empty name means keeping the
  // type chosen so far.
  settings.setValue(kTypeKey, types_->currentIndex() > 0 ? types_->currentText() : QString());
}

}  // namespace wirekit
