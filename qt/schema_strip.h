// SchemaStrip: the analysis strip's 结构 choice. 载入.proto… loads .proto
// files (several at once, imports found in their folders and under them);
// the list 组合框_结构 offers 无 (no schema, the first entry) and every
// message type the loaded files declare, by full name. The files and the
// chosen type (by name, so a type that moves in the list stays chosen) are
// remembered in the user's settings and loaded again when a window is made;
// files that no longer load (deleted, or broken since) are forgotten, the
// others loaded, and the window says which were forgotten.
//
// The chosen type is the type the decoding commands decode with
// (ChooseSchemaType): a window starts with none and sets it as its choice
// changes, whether the user picks an entry, the remembered choice comes back
// or new files are loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "schema/proto_schema.h"

#include <QComboBox>

namespace google::protobuf {
class Descriptor;
}

namespace wirekit {

// The list 组合框_结构: a type's full name too long for the box shows its
// end, the type's own name ("…feed.v1.Item"), where a plain list would show
// the package every entry shares; the chosen name whole is its tool tip.
class TypeList : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class SchemaStrip {
 public:
  // `types` is the list 组合框_结构; its first entry is 无.
  explicit SchemaStrip(QComboBox* types);
  ~SchemaStrip();
  SchemaStrip(const SchemaStrip&) = delete;
  SchemaStrip& operator=(const SchemaStrip&) = delete;

  // Loads `files` in place of the files loaded so far. Answers the
  // compiler's error lines ("FILE:LINE:COLUMN: MESSAGE"), empty on success;
  // after an error the files and the list stay as they were. Then `choose`
  // (a full name) is chosen, or when it is empty the type chosen so far; 无
  // when the new files do not declare it.
  std::vector<std::string> Load(const std::vector<std::string>& files, const std::string& choose = {});
  // Loads the remembered files and chooses the remembered type. Answers, in
  // Chinese, which remembered files did not load and why (they are then
  // forgotten and the others loaded); empty when every one loaded.
  std::string Restore();

  // Chooses the type of that full name when the list offers it.
  void Choose(const std::string& full_name);
  // Where the user's own schema file lives: user.proto in the application's
  // data folder (Qt's standard location).
  static std::string UserSchemaPath();

  // The chosen message type; nullptr for 无.
  const google::protobuf::Descriptor* ChosenType() const;
  const std::vector<std::string>& files() const { return files_; }
  // Whether the chosen type is declared in the user's own schema file.
  bool ChosenTypeIsUsers() const;
  // The file on disk that declares the chosen type; empty for 无.
  std::string ChosenTypeFile() const;

  // Called after the type to decode with changed: another type, 无, or the
  // chosen type's schema loaded again.
  void set_on_choice_changed(std::function<void()> on_changed) { on_changed_ = std::move(on_changed); }

 private:
  // Remembers the choice and hands it to the decoding commands.
  void ChoiceChanged();
  void Remember() const;

  QComboBox* types_;
  std::unique_ptr<ProtoSchema> schema_;
  std::vector<std::string> files_;
  std::function<void()> on_changed_;
};

}  // namespace wirekit
