#include "schema/proto_schema.h"

#include <google/protobuf/compiler/importer.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <set>

namespace wirekit {

namespace pb = google::protobuf;

namespace {

// "FILE:LINE:COLUMN: MESSAGE" with LINE and COLUMN from 1, as the compiler's
// command prints them; "FILE: MESSAGE" when the error has no place.
std::string ErrorLine(const std::string& file, int line, int column, const std::string& message) {
  if (line < 0) return file + ": " + message;
  return file + ":" + std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message;
}

class CollectErrors : public pb::compiler::MultiFileErrorCollector {
 public:
  explicit CollectErrors(std::vector<std::string>& lines) : lines_(lines) {}
  void AddError(const std::string& file, int line, int column, const std::string& message) override {
    lines_.push_back(ErrorLine(file, line, column, message));
  }

 private:
  std::vector<std::string>& lines_;
};

class CollectPoolErrors : public pb::DescriptorPool::ErrorCollector {
 public:
  explicit CollectPoolErrors(std::vector<std::string>& lines) : lines_(lines) {}
  void AddError(const std::string& file, const std::string& element, const pb::Message*, ErrorLocation,
                const std::string& message) override {
    lines_.push_back(file + ": " + (element.empty() ? "" : element + ": ") + message);
  }

 private:
  std::vector<std::string>& lines_;
};

std::string AbsoluteFolder(const std::string& path) {
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(path, ignored).lexically_normal();
  std::string text = absolute.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// A relative `file` as it lies in the first include folder that holds it,
// else `file` itself (relative to the working folder).
std::filesystem::path InIncludeFolders(const std::string& file, const std::vector<std::string>& folders) {
  const std::filesystem::path path(file);
  if (path.is_absolute()) return path;
  for (const std::string& folder : folders) {
    std::error_code ignored;
    const std::filesystem::path inside = std::filesystem::path(folder) / path;
    if (std::filesystem::is_regular_file(inside, ignored)) return inside;
  }
  return path;
}

// Why a given file did not open, as protoc says it: the source tree's reason
// ("Input file is a directory."), else the system's ("Permission denied"),
// else "File not found.".
std::string WhyNotOpened(const std::string& disk_file, const std::string& reason) {
  if (!reason.empty() && reason != "File not found.") return reason;
  if (std::FILE* file = std::fopen(disk_file.c_str(), "rb")) {
    std::fclose(file);
  } else if (errno != ENOENT) {
    return std::strerror(errno);
  }
  return "File not found.";
}

// The library's own file of a well-known type (google/protobuf/
// timestamp.proto, any.proto, ...) by the name protoc finds it under without
// an -I; nullptr for any other name.
const pb::FileDescriptor* BuiltInWellKnownFile(const std::string& name) {
  if (!name.starts_with("google/protobuf/")) return nullptr;
  return pb::DescriptorPool::generated_pool()->FindFileByName(name);
}

// Every message type of `file`, nested types right after their parent, map
// entries left out unless asked for.
void AppendMessageTypes(const pb::FileDescriptor* file, std::vector<const pb::Descriptor*>& out,
                        bool map_entries = false) {
  std::vector<const pb::Descriptor*> pending;  // reversed, so the first is taken first
  for (int i = file->message_type_count() - 1; i >= 0; --i) pending.push_back(file->message_type(i));
  while (!pending.empty()) {
    const pb::Descriptor* type = pending.back();
    pending.pop_back();
    if (type->options().map_entry() && !map_entries) continue;
    out.push_back(type);
    for (int i = type->nested_type_count() - 1; i >= 0; --i) pending.push_back(type->nested_type(i));
  }
}

// The files and every file they import, each once, in a stable order.
std::vector<const pb::FileDescriptor*> WithImports(const std::vector<const pb::FileDescriptor*>& files) {
  std::vector<const pb::FileDescriptor*> all(files.begin(), files.end());
  std::set<const pb::FileDescriptor*> seen(files.begin(), files.end());
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (int d = 0; d < all[i]->dependency_count(); ++d) {
      if (seen.insert(all[i]->dependency(d)).second) all.push_back(all[i]->dependency(d));
    }
  }
  return all;
}

// The type of a field as the tree names it: the scalar keyword, a message,
// group or enum type's full name, "map<K, V>" for a map.
std::string TypeText(const pb::FieldDescriptor* field) {
  if (field->is_map()) {
    const pb::Descriptor* entry = field->message_type();
    return "map<" + TypeText(entry->map_key()) + ", " + TypeText(entry->map_value()) + ">";
  }
  switch (field->type()) {
    case pb::FieldDescriptor::TYPE_MESSAGE:
    case pb::FieldDescriptor::TYPE_GROUP: return field->message_type()->full_name();
    case pb::FieldDescriptor::TYPE_ENUM: return field->enum_type()->full_name();
    default: return field->type_name();
  }
}

}  // namespace

// The folders' files, and the well-known types (google/protobuf/
// timestamp.proto, any.proto, ...) where no folder holds them, as protoc
// finds them without an -I: their text printed from the descriptors built
// into the protobuf library.
class WithWellKnownTypes : public pb::compiler::SourceTree {
 public:
  explicit WithWellKnownTypes(pb::compiler::DiskSourceTree& folders) : folders_(folders) {}

  pb::io::ZeroCopyInputStream* Open(const std::string& filename) override {
    if (pb::io::ZeroCopyInputStream* found = folders_.Open(filename)) return found;
    const pb::FileDescriptor* built = BuiltInWellKnownFile(filename);
    if (built == nullptr) return nullptr;
    const std::string& text = texts_.emplace_back(built->DebugString());
    return new pb::io::ArrayInputStream(text.data(), static_cast<int>(text.size()));
  }
  std::string GetLastErrorMessage() override { return folders_.GetLastErrorMessage(); }

 private:
  pb::compiler::DiskSourceTree& folders_;
  std::deque<std::string> texts_;  // the printed files, read while the importer parses them
};

struct ProtoSchema::Compiler {
  pb::compiler::DiskSourceTree tree;
  WithWellKnownTypes source{tree};
  std::vector<std::string> errors;
  CollectErrors collector{errors};
  pb::compiler::Importer importer{&source, &collector};
};

ProtoSchema::ProtoSchema() = default;
ProtoSchema::~ProtoSchema() = default;

std::vector<std::string> ProtoSchema::LoadProtoFiles(const std::vector<std::string>& files,
                                                     const std::vector<std::string>& include_folders,
                                                     const std::vector<std::string>& last_folders) {
  message_schema_.reset();
  compiler_ = std::make_unique<Compiler>();
  own_pool_.reset();
  files_.clear();
  std::vector<std::string> folders;
  for (const std::string& folder : include_folders) folders.push_back(AbsoluteFolder(folder));
  std::vector<std::string> disk_files;
  for (const std::string& file : files) {
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(InIncludeFolders(file, folders), ignored).lexically_normal();
    disk_files.push_back(absolute.string());
    folders.push_back(AbsoluteFolder(absolute.parent_path().string()));
  }
  for (const std::string& folder : last_folders) folders.push_back(AbsoluteFolder(folder));
  std::set<std::string> mapped;
  for (const std::string& folder : folders) {
    if (mapped.insert(folder).second) compiler_->tree.MapPath("", folder);
  }

  std::vector<std::string>& errors = compiler_->errors;
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string virtual_file;
    std::string shadowing;
    switch (compiler_->tree.DiskFileToVirtualFile(disk_files[i], &virtual_file, &shadowing)) {
      case pb::compiler::DiskSourceTree::SUCCESS:
        break;
      case pb::compiler::DiskSourceTree::SHADOWED:
        errors.push_back(files[i] + ": shadowed in the include folders by \"" + shadowing + "\"");
        continue;
      case pb::compiler::DiskSourceTree::CANNOT_OPEN:
      case pb::compiler::DiskSourceTree::NO_MAPPING:
        // A well-known type's file named itself, where no file of that name
        // is there, is the library's own, as for an import.
        if (std::error_code ignored; BuiltInWellKnownFile(files[i]) && !std::filesystem::exists(disk_files[i], ignored)) {
          virtual_file = files[i];
          break;
        }
        errors.push_back(files[i] + ": " + WhyNotOpened(disk_files[i], compiler_->tree.GetLastErrorMessage()));
        continue;
    }
    const pb::FileDescriptor* parsed = compiler_->importer.Import(virtual_file);
    if (parsed != nullptr && std::find(files_.begin(), files_.end(), parsed) == files_.end()) {
      files_.push_back(parsed);
    }
  }
  if (!errors.empty()) {
    files_.clear();
    return errors;
  }
  BuildMessageSchema();
  return {};
}

std::vector<std::string> ProtoSchema::LoadDescriptorSet(std::string_view bytes, const std::string& name) {
  compiler_.reset();
  message_schema_.reset();
  files_.clear();
  own_pool_ = std::make_unique<pb::DescriptorPool>();
  std::vector<std::string> errors;
  pb::FileDescriptorSet set;
  // Other messages often parse as a set too (field 1 of any message that holds
  // messages reads as a file); a set's every file has a name.
  const bool parsed = set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()));
  if (!parsed || std::any_of(set.file().begin(), set.file().end(),
                             [](const pb::FileDescriptorProto& file) { return file.name().empty(); })) {
    errors.push_back(name + ": not a FileDescriptorSet");
  }
  CollectPoolErrors collector(errors);
  for (int i = 0; errors.empty() && i < set.file_size(); ++i) {
    const pb::FileDescriptor* built = own_pool_->BuildFileCollectingErrors(set.file(i), &collector);
    if (built != nullptr) files_.push_back(built);
  }
  if (!errors.empty()) {
    files_.clear();
    own_pool_.reset();
  } else {
    BuildMessageSchema();
  }
  return errors;
}

const pb::DescriptorPool* ProtoSchema::pool() const {
  if (files_.empty()) return nullptr;
  if (own_pool_) return own_pool_.get();
  return compiler_->importer.pool();
}

const pb::Descriptor* ProtoSchema::FindMessageType(std::string_view name) const {
  if (files_.empty()) return nullptr;
  if (!name.empty() && name.front() == '.') name.remove_prefix(1);
  if (const pb::Descriptor* full = pool()->FindMessageTypeByName(std::string(name))) return full;
  // Without the package: look through every loaded file, imports included.
  std::vector<const pb::FileDescriptor*> pending(files_.begin(), files_.end());
  std::set<const pb::FileDescriptor*> seen(files_.begin(), files_.end());
  const pb::Descriptor* found = nullptr;
  while (!pending.empty()) {
    const pb::FileDescriptor* file = pending.back();
    pending.pop_back();
    for (int i = 0; i < file->dependency_count(); ++i) {
      if (seen.insert(file->dependency(i)).second) pending.push_back(file->dependency(i));
    }
    std::vector<const pb::Descriptor*> types;
    AppendMessageTypes(file, types);
    const std::size_t package = file->package().empty() ? 0 : file->package().size() + 1;
    for (const pb::Descriptor* type : types) {
      if (std::string_view(type->full_name()).substr(package) != name) continue;
      if (found != nullptr && found != type) return nullptr;
      found = type;
    }
  }
  return found;
}

void ProtoSchema::BuildMessageSchema() {
  message_schema_ = std::make_shared<MessageSchema>();
  type_index_.clear();
  std::vector<const pb::Descriptor*> types;
  for (const pb::FileDescriptor* file : WithImports(files_)) AppendMessageTypes(file, types, true);
  for (const pb::Descriptor* type : types) type_index_[type] = message_schema_->AddType(type->full_name());
  std::map<const pb::EnumDescriptor*, std::int32_t> enums;
  for (const pb::Descriptor* type : types) {
    const std::int32_t index = type_index_[type];
    for (int i = 0; i < type->field_count(); ++i) {
      const pb::FieldDescriptor* f = type->field(i);
      SchemaField field;
      field.number = f->number();
      field.type = static_cast<FieldType>(f->type());
      field.repeated = f->is_repeated();
      field.name = f->name();
      field.type_name = TypeText(f);
      if (f->message_type() != nullptr) field.message_type = TypeIndex(f->message_type());
      if (const pb::EnumDescriptor* e = f->enum_type()) {
        auto [it, added] = enums.emplace(e, 0);
        if (added) {
          SchemaEnum values;
          values.full_name = e->full_name();
          for (int v = 0; v < e->value_count(); ++v) values.values.emplace_back(e->value(v)->number(), e->value(v)->name());
          it->second = message_schema_->AddEnum(std::move(values));
        }
        field.enum_type = it->second;
      }
      message_schema_->AddField(index, std::move(field));
    }
  }
  message_schema_->Finish();
}

std::string ProtoSchema::DiskFile(const pb::FileDescriptor* file) const {
  std::string disk;
  if (compiler_ == nullptr || file == nullptr || !compiler_->tree.VirtualFileToDiskFile(file->name(), &disk)) return {};
  return disk;
}

std::int32_t ProtoSchema::TypeIndex(const pb::Descriptor* type) const {
  const auto it = type_index_.find(type);
  return it == type_index_.end() ? kNoSchemaIndex : it->second;
}

std::vector<std::string> ProtoSchema::MessageTypeNames() const {
  std::vector<const pb::Descriptor*> types;
  for (const pb::FileDescriptor* file : files_) AppendMessageTypes(file, types);
  std::vector<std::string> names;
  names.reserve(types.size());
  for (const pb::Descriptor* type : types) names.push_back(type->full_name());
  return names;
}

}  // namespace wirekit
