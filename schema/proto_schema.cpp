#include "schema/proto_schema.h"

#include <google/protobuf/compiler/importer.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include <algorithm>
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

// Every message type of `file`, nested types right after their parent, map
// entries left out.
void AppendMessageTypes(const pb::FileDescriptor* file, std::vector<const pb::Descriptor*>& out) {
  std::vector<const pb::Descriptor*> pending;  // reversed, so the first is taken first
  for (int i = file->message_type_count() - 1; i >= 0; --i) pending.push_back(file->message_type(i));
  while (!pending.empty()) {
    const pb::Descriptor* type = pending.back();
    pending.pop_back();
    if (type->options().map_entry()) continue;
    out.push_back(type);
    for (int i = type->nested_type_count() - 1; i >= 0; --i) pending.push_back(type->nested_type(i));
  }
}

}  // namespace

struct ProtoSchema::Compiler {
  pb::compiler::DiskSourceTree tree;
  std::vector<std::string> errors;
  CollectErrors collector{errors};
  pb::compiler::Importer importer{&tree, &collector};
};

ProtoSchema::ProtoSchema() = default;
ProtoSchema::~ProtoSchema() = default;

std::vector<std::string> ProtoSchema::LoadProtoFiles(const std::vector<std::string>& files,
                                                     const std::vector<std::string>& include_folders) {
  compiler_ = std::make_unique<Compiler>();
  own_pool_.reset();
  files_.clear();
  std::vector<std::string> folders;
  for (const std::string& folder : include_folders) folders.push_back(AbsoluteFolder(folder));
  std::vector<std::string> disk_files;
  for (const std::string& file : files) {
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(file, ignored).lexically_normal();
    disk_files.push_back(absolute.string());
    folders.push_back(AbsoluteFolder(absolute.parent_path().string()));
  }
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
        errors.push_back(files[i] + ": File not found.");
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
  return {};
}

std::vector<std::string> ProtoSchema::LoadDescriptorSet(std::string_view bytes, const std::string& name) {
  compiler_.reset();
  files_.clear();
  own_pool_ = std::make_unique<pb::DescriptorPool>();
  std::vector<std::string> errors;
  pb::FileDescriptorSet set;
  if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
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

std::vector<std::string> ProtoSchema::MessageTypeNames() const {
  std::vector<const pb::Descriptor*> types;
  for (const pb::FileDescriptor* file : files_) AppendMessageTypes(file, types);
  std::vector<std::string> names;
  names.reserve(types.size());
  for (const pb::Descriptor* type : types) names.push_back(type->full_name());
  return names;
}

}  // namespace wirekit
