#include "schema/user_schema.h"

#include <google/protobuf/compiler/parser.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "schema/compiler_messages.h"
#include "schema/proto_inference.h"

namespace wirekit {
namespace {

namespace pb = google::protobuf;
using FieldProto = pb::FieldDescriptorProto;

class FirstError : public pb::io::ErrorCollector {
 public:
  void AddError(int line, int column, const std::string& message) override {
    if (text.empty()) text = std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message;
  }
  std::string text;
};

// The file's text as the library's parser reads it, comments and places
// kept as source code info. Answers the parser's first error, empty on
// success.
std::string ParseProtoText(std::string_view text, pb::FileDescriptorProto& file) {
  FirstError errors;
  pb::io::ArrayInputStream stream(text.data(), static_cast<int>(text.size()));
  pb::io::Tokenizer tokenizer(&stream, &errors);
  pb::compiler::Parser parser;
  parser.RecordErrorsTo(&errors);
  const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
  if (!blank && (!parser.Parse(&tokenizer, &file) || !errors.text.empty())) {
    return errors.text.empty() ? "cannot parse" : errors.text;
  }
  return {};
}

// The same, named user.proto, proto2 unless it says otherwise.
std::string ParseUserFile(std::string_view text, pb::FileDescriptorProto& file) {
  if (std::string error = ParseProtoText(text, file); !error.empty()) return error;
  file.set_name("user.proto");
  if (file.syntax().empty()) file.set_syntax("proto2");
  return {};
}

bool DeclaresTopLevel(const pb::FileDescriptorProto& file, const std::string& name) {
  return std::any_of(file.message_type().begin(), file.message_type().end(),
                     [&name](const auto& type) { return type.name() == name; }) ||
         std::any_of(file.enum_type().begin(), file.enum_type().end(),
                     [&name](const auto& type) { return type.name() == name; });
}

// The first of Message, Message2, Message3, ... the file does not declare.
std::string FreeTopLevelName(const pb::FileDescriptorProto& file) {
  std::string name = "Message";
  for (int n = 2; DeclaresTopLevel(file, name); ++n) name = "Message" + std::to_string(n);
  return name;
}

}  // namespace

UserSchemaChange AddInferredType(std::string_view current, std::span<const std::uint8_t> message) {
  return AddInferredType(current, std::span<const std::span<const std::uint8_t>>(&message, 1));
}

UserSchemaChange AddInferredType(std::string_view current,
                                 std::span<const std::span<const std::uint8_t>> samples) {
  pb::FileDescriptorProto file;
  if (std::string error = ParseUserFile(current, file); !error.empty()) return {"", "", "结构文件无法解析：" + CompilerLineInChinese(error)};
  ProtoInference inference;
  std::vector<std::pair<std::size_t, NotMessage>> left_out;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    if (const auto why = inference.AddSample(samples[k])) left_out.emplace_back(k, *why);
  }
  if (inference.SampleCount() == 0) {
    if (left_out.empty()) return {"", "", "no sample"};
    return {"", "", "not a message: " + NotMessageReasonText(left_out.front().second), std::move(left_out)};
  }
  const std::string name = FreeTopLevelName(file);
  pb::FileDescriptorProto inferred = inference.Describe({.type_name = name, .package = file.package()});
  *file.add_message_type() = inferred.message_type(0);
  const PrintedProto printed = PrintProtoFile(file);
  if (!printed.error.empty()) return {"", "", printed.error};
  return {printed.text, name, "", std::move(left_out)};
}

// --- 读作 and 命名 ------------------------------------------------------------------

namespace {

struct ReadingDeclaration {
  std::string_view caption;
  WireType wire_type;
  FieldProto::Type type;
  bool packed;
};

constexpr std::array<ReadingDeclaration, 18> kReadings = {{
    {"string", WireType::kLengthDelimited, FieldProto::TYPE_STRING, false},
    {"bytes", WireType::kLengthDelimited, FieldProto::TYPE_BYTES, false},
    {"message", WireType::kLengthDelimited, FieldProto::TYPE_MESSAGE, false},
    {"打包 varint", WireType::kLengthDelimited, FieldProto::TYPE_INT64, true},
    {"打包 sint32", WireType::kLengthDelimited, FieldProto::TYPE_SINT32, true},
    {"打包 sint64", WireType::kLengthDelimited, FieldProto::TYPE_SINT64, true},
    {"打包 fixed32", WireType::kLengthDelimited, FieldProto::TYPE_FIXED32, true},
    {"打包 float", WireType::kLengthDelimited, FieldProto::TYPE_FLOAT, true},
    {"打包 fixed64", WireType::kLengthDelimited, FieldProto::TYPE_FIXED64, true},
    {"打包 double", WireType::kLengthDelimited, FieldProto::TYPE_DOUBLE, true},
    {"int64", WireType::kVarint, FieldProto::TYPE_INT64, false},
    {"uint64", WireType::kVarint, FieldProto::TYPE_UINT64, false},
    {"sint64", WireType::kVarint, FieldProto::TYPE_SINT64, false},
    {"bool", WireType::kVarint, FieldProto::TYPE_BOOL, false},
    {"fixed32", WireType::kFixed32, FieldProto::TYPE_FIXED32, false},
    {"float", WireType::kFixed32, FieldProto::TYPE_FLOAT, false},
    {"fixed64", WireType::kFixed64, FieldProto::TYPE_FIXED64, false},
    {"double", WireType::kFixed64, FieldProto::TYPE_DOUBLE, false},
}};

const ReadingDeclaration& DeclarationOf(FieldReading reading) { return kReadings[static_cast<std::size_t>(reading)]; }

bool IsEnclosing(WireType wire_type) {
  return wire_type == WireType::kLengthDelimited || wire_type == WireType::kStartGroup;
}

// Whether `name` is taken in the scope of `type`: a field, a nested type, an
// enum or one of its values, a oneof. `except` is not counted.
bool Taken(const pb::DescriptorProto& type, const std::string& name, const FieldProto* except = nullptr) {
  for (const FieldProto& field : type.field()) {
    if (&field != except && field.name() == name) return true;
  }
  for (const pb::DescriptorProto& nested : type.nested_type()) {
    if (nested.name() == name) return true;
  }
  for (const pb::EnumDescriptorProto& e : type.enum_type()) {
    if (e.name() == name) return true;
    for (const pb::EnumValueDescriptorProto& value : e.value()) {
      if (value.name() == name) return true;
    }
  }
  return std::any_of(type.oneof_decl().begin(), type.oneof_decl().end(),
                     [&name](const auto& oneof) { return oneof.name() == name; });
}

// `base`, or base_2, base_3, ... the first that `type` does not use.
std::string FreeName(const pb::DescriptorProto& type, const std::string& base) {
  std::string name = base;
  for (int n = 2; Taken(type, name); ++n) name = base + "_" + std::to_string(n);
  return name;
}

// The proto of a type the pool built from `file`.
pb::DescriptorProto* ProtoOf(pb::FileDescriptorProto& file, const pb::Descriptor* type) {
  std::vector<int> indices;
  for (const pb::Descriptor* t = type; t != nullptr; t = t->containing_type()) indices.push_back(t->index());
  pb::DescriptorProto* proto = file.mutable_message_type(indices.back());
  for (auto it = indices.rbegin() + 1; it != indices.rend(); ++it) proto = proto->mutable_nested_type(*it);
  return proto;
}

// A message type being changed: its proto, its full name, and its
// descriptor in the file as it was (nullptr for a type the change makes).
struct Scope {
  pb::DescriptorProto* proto = nullptr;
  std::string full_name;
  const pb::Descriptor* before = nullptr;
};

// Text put in place of [at, at + removed) of a file's text.
struct TextEdit {
  std::size_t at = 0;
  std::size_t removed = 0;
  std::string inserted;
};

class FieldChanger {
 public:
  // The user's own file (`loaded` nullptr), or the text of a file the user
  // loaded, `loaded` as the schema loaded it (its imports are taken from it).
  FieldChanger(std::string_view current, const pb::FileDescriptor* loaded) : loaded_(loaded) {
    if (loaded == nullptr) {
      error_ = ParseUserFile(current, file_);
      return;
    }
    error_ = ParseProtoText(current, file_);
    file_.set_name(loaded->name());
    AddImports(pool_);
    before_ = file_;
    text_ = current;
  }

  // The scope of the chosen type, or of a new top-level type for none.
  std::optional<Scope> Start(std::string_view type_name) {
    if (!error_.empty()) {
      error_ = "结构文件无法解析：" + CompilerLineInChinese(error_);
      return std::nullopt;
    }
    std::string errors;
    if (!Build(file_, errors)) {
      error_ = "结构文件无效：" + CompilerLineInChinese(errors);
      return std::nullopt;
    }
    const std::string prefix = file_.package().empty() ? "" : file_.package() + ".";
    if (type_name.empty()) {
      pb::DescriptorProto* created = file_.add_message_type();
      created->set_name(FreeTopLevelName(file_));
      return Scope{created, prefix + created->name(), nullptr};
    }
    const pb::Descriptor* type = pool_.FindMessageTypeByName(std::string(type_name));
    if (type == nullptr || type->file() != built_) {
      error_ = "结构文件中没有类型 " + std::string(type_name);
      return std::nullopt;
    }
    return Scope{ProtoOf(file_, type), type->full_name(), type};
  }

  // Follows `path` but its last step, declaring what is missing; answers the
  // scope holding the last step's field.
  std::optional<Scope> Enclosing(Scope scope, std::span<const FieldStep> path) {
    if (path.empty()) {
      error_ = "没有字段";
      return std::nullopt;
    }
    for (const FieldStep& step : path.first(path.size() - 1)) {
      if (!IsEnclosing(step.wire_type)) {
        error_ = "字段 " + std::to_string(step.number) + " 不能包含字段";
        return std::nullopt;
      }
      const bool group = step.wire_type == WireType::kStartGroup;
      const pb::FieldDescriptor* declared = Declared(scope, step);
      if (declared != nullptr && declared->message_type() != nullptr &&
          (declared->type() == pb::FieldDescriptor::TYPE_GROUP) != group) {
        error_ = "字段 " + declared->name() + " 已声明为 " + (group ? "消息" : "组") + "，数据中却是" + (group ? "组" : "消息");
        return std::nullopt;
      }
      FieldProto* field = FieldOf(scope, step, declared);
      if (step.repeated) field->set_label(FieldProto::LABEL_REPEATED);
      if (declared != nullptr && declared->message_type() != nullptr) {
        if (declared->message_type()->file() != built_) {
          error_ = "字段 " + std::to_string(step.number) + " 的类型在另一个文件中声明";
          return std::nullopt;
        }
        scope = Scope{ProtoOf(file_, declared->message_type()), declared->message_type()->full_name(), declared->message_type()};
        continue;
      }
      const std::optional<Scope> held = HoldNewType(scope, *field, group);
      if (!held) return std::nullopt;
      scope = *held;
    }
    return scope;
  }

  // The field of the last step in `scope`: declared, or added as field_N.
  FieldProto* LastField(const Scope& scope, const FieldStep& step) {
    FieldProto* field = FieldOf(scope, step, Declared(scope, step));
    if (step.repeated) field->set_label(FieldProto::LABEL_REPEATED);
    return field;
  }

  // The field of `step` as the file declared it before the change; nullptr
  // when it did not.
  static const pb::FieldDescriptor* Declared(const Scope& scope, const FieldStep& step) {
    return scope.before != nullptr ? scope.before->FindFieldByNumber(step.number) : nullptr;
  }

  // Declares `field` (the field of `step` in `scope`) as `reading` reads it.
  // A field the file declares as a message (a map too) stays as it is for
  // "message". The parser leaves the type of a field naming a type unset, so
  // what the file declared is asked of the built file.
  bool Read(const Scope& scope, FieldProto& field, const FieldStep& step, FieldReading reading) {
    const ReadingDeclaration& declaration = DeclarationOf(reading);
    if (declaration.wire_type != step.wire_type) {
      error_ = "读作 " + std::string(declaration.caption) + " 不适合字段 " + std::to_string(step.number) + " 的线路类型";
      return false;
    }
    const pb::FieldDescriptor* declared = Declared(scope, step);
    if (reading == FieldReading::kMessage) {
      const bool message = declared != nullptr ? declared->type() == pb::FieldDescriptor::TYPE_MESSAGE
                                               : field.type() == FieldProto::TYPE_MESSAGE;
      if (!message && !HoldNewType(scope, field, false)) return false;
    } else if (field.type() != declaration.type || field.has_type_name()) {
      field.set_type(declaration.type);
      field.clear_type_name();
      field.clear_default_value();
    }
    if (declaration.packed) {
      field.set_label(FieldProto::LABEL_REPEATED);
      field.mutable_options()->set_packed(true);
    } else if (field.has_options() && field.options().has_packed()) {
      field.mutable_options()->clear_packed();
      if (field.options().ByteSizeLong() == 0) field.clear_options();
    }
    if (field.label() == FieldProto::LABEL_REPEATED) field.clear_default_value();
    return true;
  }

  bool Rename(const Scope& scope, FieldProto& field, const FieldStep& step, std::string_view name) {
    const std::string wanted(name);
    if (!IsProtoIdentifier(wanted)) {
      error_ = "名字无效：" + wanted + "（须以字母或下划线开头，只含字母、数字和下划线）";
      return false;
    }
    if (field.name() == wanted) return true;
    const pb::FieldDescriptor* declared = Declared(scope, step);
    if (declared != nullptr ? declared->type() == pb::FieldDescriptor::TYPE_GROUP
                            : field.has_type() && field.type() == FieldProto::TYPE_GROUP) {
      error_ = "组字段的名字随它的类型，不能改名";
      return false;
    }
    if (Taken(*scope.proto, wanted, &field)) {
      error_ = "名字 " + wanted + " 在 " + scope.full_name + " 中已被使用";
      return false;
    }
    field.set_name(wanted);
    return true;
  }

  UserSchemaChange Finish(const std::string& type_name) {
    if (!error_.empty()) return {"", "", error_};
    if (loaded_ != nullptr) return Splice(type_name);
    const PrintedProto printed = PrintProtoFile(file_);
    if (!printed.error.empty()) {
      std::string why = printed.error;
      while (!why.empty() && why.back() == '\n') why.pop_back();
      return {"", "", "修改后的结构无效：" + CompilerLineInChinese(why)};
    }
    return {printed.text, type_name, ""};
  }

  const std::string& error() const { return error_; }

 private:
  class Collector : public pb::DescriptorPool::ErrorCollector {
   public:
    explicit Collector(std::string& out) : out_(out) {}
    void AddError(const std::string& file, const std::string& element, const pb::Message*, ErrorLocation,
                  const std::string& message) override {
      if (out_.empty()) out_ = (element.empty() ? file : element) + ": " + message;
    }

   private:
    std::string& out_;
  };

  bool Build(const pb::FileDescriptorProto& file, std::string& errors) {
    Collector collector(errors);
    built_ = pool_.BuildFileCollectingErrors(file, &collector);
    return built_ != nullptr;
  }

  // Builds into `pool` every file the loaded file imports, imports first.
  void AddImports(pb::DescriptorPool& pool) const {
    std::vector<std::pair<const pb::FileDescriptor*, int>> pending;  // a file and its next import
    pending.emplace_back(loaded_, 0);
    while (!pending.empty()) {
      auto& [file, next] = pending.back();
      if (next < file->dependency_count()) {
        const pb::FileDescriptor* import = file->dependency(next++);
        if (pool.FindFileByName(import->name()) == nullptr) pending.emplace_back(import, 0);
        continue;
      }
      if (file != loaded_) {
        pb::FileDescriptorProto proto;
        file->CopyTo(&proto);
        pool.BuildFile(proto);
      }
      pending.pop_back();
    }
  }

  // A loaded file is the user's own writing: the change is written into its
  // text, every declaration it changed printed anew in place of the old one
  // and every new one before the closing brace of its message; all else
  // (comments, layout, order) stays as written. The text is read back and
  // must declare exactly what the change made, or nothing is written.
  UserSchemaChange Splice(const std::string& type_name) {
    pb::DescriptorPool pool;
    AddImports(pool);
    std::string why;
    Collector collector(why);
    const pb::FileDescriptor* changed = pool.BuildFileCollectingErrors(file_, &collector);
    if (changed == nullptr) return {"", "", "修改后的结构无效：" + CompilerLineInChinese(why)};
    std::map<std::vector<int>, const pb::SourceCodeInfo::Location*> places;
    for (const auto& location : before_.source_code_info().location()) {
      places[std::vector<int>(location.path().begin(), location.path().end())] = &location;
    }
    std::vector<TextEdit> edits;
    bool placed = true;
    struct Pending {
      std::vector<int> path;
      const pb::DescriptorProto* old;
      const pb::DescriptorProto* now;
      const pb::Descriptor* built;
    };
    std::vector<Pending> pending;
    for (int i = 0; i < before_.message_type_size(); ++i) {
      if (before_.message_type(i).SerializeAsString() == file_.message_type(i).SerializeAsString()) continue;
      pending.push_back({{pb::FileDescriptorProto::kMessageTypeFieldNumber, i}, &before_.message_type(i),
                         &file_.message_type(i), changed->message_type(i)});
    }
    while (!pending.empty() && placed) {
      const Pending type = std::move(pending.back());
      pending.pop_back();
      const auto place = [&](std::vector<int> path) -> const pb::SourceCodeInfo::Location* {
        const auto it = places.find(path);
        if (it == places.end() || it->second->span_size() < 3) placed = false;
        return placed ? it->second : nullptr;
      };
      for (int k = 0; k < type.old->field_size() && placed; ++k) {
        const FieldProto& old = type.old->field(k);
        const FieldProto& now = type.now->field(k);
        if (old.SerializeAsString() == now.SerializeAsString()) continue;
        std::vector<int> path = type.path;
        path.insert(path.end(), {pb::DescriptorProto::kFieldFieldNumber, k});
        FieldProto relabelled = old;
        relabelled.set_label(now.label());
        if (now.type() == FieldProto::TYPE_GROUP && relabelled.SerializeAsString() == now.SerializeAsString()) {
          // A group made repeated: its label alone, its body as written.
          path.push_back(FieldProto::kLabelFieldNumber);
          if (const auto* label = place(path)) placed = Replace(*label, "repeated", edits);
        } else if (const auto* field = place(path)) {
          placed = Replace(*field, Printed(type.built->field(k)->DebugString(), Indent(*field)), edits);
        }
      }
      if (!placed) break;
      std::vector<std::string> declared;  // what the change adds to this type, as printed
      for (int k = type.old->field_size(); k < type.now->field_size(); ++k) {
        declared.push_back(type.built->field(k)->DebugString());
      }
      for (int j = 0; j < type.now->nested_type_size(); ++j) {
        if (j < type.old->nested_type_size()) {
          if (type.old->nested_type(j).SerializeAsString() == type.now->nested_type(j).SerializeAsString()) continue;
          std::vector<int> path = type.path;
          path.insert(path.end(), {pb::DescriptorProto::kNestedTypeFieldNumber, j});
          pending.push_back({path, &type.old->nested_type(j), &type.now->nested_type(j), type.built->nested_type(j)});
          continue;
        }
        const pb::Descriptor* nested = type.built->nested_type(j);
        bool group = false;  // a group's type is printed with its field
        for (int k = 0; k < type.built->field_count(); ++k) {
          group = group || (type.built->field(k)->type() == pb::FieldDescriptor::TYPE_GROUP &&
                            type.built->field(k)->message_type() == nested);
        }
        if (!group) declared.push_back(nested->DebugString());
      }
      if (declared.empty()) continue;
      const auto* whole = place(type.path);
      if (whole == nullptr) break;
      const std::string indent = Indent(*whole) + "  ";
      std::string added;
      for (const std::string& declaration : declared) added += indent + Printed(declaration, indent) + "\n";
      if (!added.empty()) {
        const auto& span = whole->span();
        const std::optional<std::size_t> end = OffsetOf(span[span.size() == 3 ? 0 : 2], span[span.size() - 1]);
        if (!end || *end == 0 || text_[*end - 1] != '}') {
          placed = false;
          break;
        }
        const std::size_t brace = *end - 1;
        const std::size_t line = text_.rfind('\n', brace) == std::string::npos ? 0 : text_.rfind('\n', brace) + 1;
        if (text_.find_first_not_of(" \t", line) == brace) {
          edits.push_back({line, 0, added});
        } else {
          edits.push_back({brace, 0, "\n" + added + Indent(*whole)});
        }
      }
    }
    if (!placed) return {"", "", "不能只改写 " + loaded_->name() + " 中改动的声明，文件未修改"};
    std::sort(edits.begin(), edits.end(), [](const TextEdit& a, const TextEdit& b) { return a.at > b.at; });
    std::string text = text_;
    for (const TextEdit& edit : edits) text.replace(edit.at, edit.removed, edit.inserted);

    // Read back: the new text declares what the change made, nothing else.
    pb::FileDescriptorProto reread;
    pb::DescriptorPool check;
    AddImports(check);
    std::string ignored;
    Collector check_errors(ignored);
    const pb::FileDescriptor* rebuilt = nullptr;
    if (ParseProtoText(text, reread).empty()) {
      reread.set_name(loaded_->name());
      rebuilt = check.BuildFileCollectingErrors(reread, &check_errors);
    }
    pb::FileDescriptorProto expected, got;
    changed->CopyTo(&expected);
    if (rebuilt != nullptr) rebuilt->CopyTo(&got);
    if (rebuilt == nullptr || expected.SerializeAsString() != got.SerializeAsString()) {
      return {"", "", "不能只改写 " + loaded_->name() + " 中改动的声明，文件未修改"};
    }
    return {text, type_name, ""};
  }

  // The byte offset of a place the parser gave (line and column from 0, a
  // tab advancing the column to the next multiple of 8).
  std::optional<std::size_t> OffsetOf(int line, int column) const {
    std::size_t at = 0;
    for (int l = 0; l < line; ++l) {
      at = text_.find('\n', at);
      if (at == std::string::npos) return std::nullopt;
      ++at;
    }
    for (int c = 0; c < column; ++at) {
      if (at >= text_.size() || text_[at] == '\n') return std::nullopt;
      c = text_[at] == '\t' ? c + 8 - c % 8 : c + 1;
    }
    return at;
  }

  // The white space that starts the line a declaration starts on.
  std::string Indent(const pb::SourceCodeInfo::Location& location) const {
    const std::optional<std::size_t> start = OffsetOf(location.span(0), 0);
    if (!start) return {};
    const std::size_t end = text_.find_first_not_of(" \t", *start);
    return text_.substr(*start, (end == std::string::npos ? text_.size() : end) - *start);
  }

  // A declaration as the library prints it, without its last line break,
  // its lines after the first indented by `indent`.
  static std::string Printed(std::string printed, const std::string& indent) {
    while (!printed.empty() && printed.back() == '\n') printed.pop_back();
    for (std::size_t at = printed.find('\n'); at != std::string::npos; at = printed.find('\n', at + 1)) {
      printed.insert(at + 1, indent);
    }
    return printed;
  }

  // Adds the edit putting `text` in place of the declaration at `location`;
  // false when its place is not in the text.
  bool Replace(const pb::SourceCodeInfo::Location& location, const std::string& text, std::vector<TextEdit>& edits) const {
    const auto& span = location.span();
    const std::optional<std::size_t> begin = OffsetOf(span[0], span[1]);
    const std::optional<std::size_t> end = OffsetOf(span[span.size() == 3 ? 0 : 2], span[span.size() - 1]);
    if (!begin || !end || *end < *begin) return false;
    edits.push_back({*begin, *end - *begin, text});
    return true;
  }

  // The field of `step` in `scope`: the declared one, or a new field_N.
  FieldProto* FieldOf(const Scope& scope, const FieldStep& step, const pb::FieldDescriptor* declared) {
    if (declared != nullptr) return scope.proto->mutable_field(declared->index());
    // A field the change declared already (a type made in this change holds one field).
    for (FieldProto& field : *scope.proto->mutable_field()) {
      if (field.number() == step.number) return &field;
    }
    FieldProto* field = scope.proto->add_field();
    const char* base = step.wire_type == WireType::kStartGroup ? "group" : "field_";
    field->set_name(FreeName(*scope.proto, base + std::to_string(step.number)));
    field->set_number(step.number);
    field->set_label(FieldProto::LABEL_OPTIONAL);
    field->set_type(FieldProto::TYPE_BYTES);
    return field;
  }

  // Makes `field` of `scope` hold a new type nested in `scope`: FieldN (the
  // first free name) for a message; for a group the field's name
  // capitalised, as a group's field is named after its type.
  std::optional<Scope> HoldNewType(const Scope& scope, FieldProto& field, bool group) {
    std::string type;
    if (group) {
      type = field.name();
      if (std::any_of(type.begin(), type.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        error_ = "字段 " + type + " 的名字含大写字母，不能声明为组";
        return std::nullopt;
      }
      if (type[0] >= 'a' && type[0] <= 'z') type[0] = static_cast<char>(type[0] - 'a' + 'A');
      if (Taken(*scope.proto, type)) {
        error_ = "名字 " + type + " 在 " + scope.full_name + " 中已被使用";
        return std::nullopt;
      }
    } else {
      type = FreeName(*scope.proto, "Field" + std::to_string(field.number()));
    }
    pb::DescriptorProto* nested = scope.proto->add_nested_type();
    nested->set_name(type);
    field.set_type(group ? FieldProto::TYPE_GROUP : FieldProto::TYPE_MESSAGE);
    field.set_type_name("." + scope.full_name + "." + type);
    field.clear_default_value();
    if (field.has_options()) {
      field.mutable_options()->clear_packed();
      if (field.options().ByteSizeLong() == 0) field.clear_options();
    }
    return Scope{nested, scope.full_name + "." + type, nullptr};
  }

  const pb::FileDescriptor* loaded_ = nullptr;
  pb::FileDescriptorProto before_;  // a loaded file as it was
  std::string text_;                // a loaded file's text as it was
  pb::FileDescriptorProto file_;
  pb::DescriptorPool pool_;
  const pb::FileDescriptor* built_ = nullptr;
  std::string error_;
};

template <typename Change>
UserSchemaChange ChangeField(std::string_view current, const pb::FileDescriptor* loaded, std::string_view type_name,
                             std::span<const FieldStep> path, const Change& change) {
  FieldChanger changer(current, loaded);
  std::optional<Scope> scope = changer.Start(type_name);
  if (!scope) return {"", "", changer.error()};
  const std::string chosen = scope->full_name;
  scope = changer.Enclosing(*scope, path);
  if (!scope) return {"", "", changer.error()};
  FieldProto* field = changer.LastField(*scope, path.back());
  if (!change(changer, *scope, *field)) return {"", "", changer.error()};
  return changer.Finish(chosen);
}

}  // namespace

std::string_view ReadingCaption(FieldReading reading) { return DeclarationOf(reading).caption; }

std::vector<FieldReading> ReadingsFitting(WireType wire_type) {
  std::vector<FieldReading> readings;
  for (std::size_t i = 0; i < kReadings.size(); ++i) {
    if (kReadings[i].wire_type == wire_type) readings.push_back(static_cast<FieldReading>(i));
  }
  return readings;
}

UserSchemaChange SetFieldReading(std::string_view current, std::string_view type_name, std::span<const FieldStep> path,
                                 FieldReading reading, const pb::FileDescriptor* loaded) {
  return ChangeField(current, loaded, type_name, path, [&](FieldChanger& changer, const Scope& scope, FieldProto& field) {
    return changer.Read(scope, field, path.back(), reading);
  });
}

UserSchemaChange SetFieldName(std::string_view current, std::string_view type_name, std::span<const FieldStep> path,
                              std::string_view name, FieldReading new_reading, const pb::FileDescriptor* loaded) {
  return ChangeField(current, loaded, type_name, path, [&](FieldChanger& changer, const Scope& scope, FieldProto& field) {
    const bool fresh = scope.before == nullptr || scope.before->FindFieldByNumber(path.back().number) == nullptr;
    if (fresh && !changer.Read(scope, field, path.back(), new_reading)) return false;
    return changer.Rename(scope, field, path.back(), name);
  });
}

}  // namespace wirekit
