#include "schema/user_schema.h"

#include <google/protobuf/compiler/parser.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <algorithm>

#include "schema/proto_inference.h"

namespace wirekit {
namespace {

class FirstError : public google::protobuf::io::ErrorCollector {
 public:
  void AddError(int line, int column, const std::string& message) override {
    if (text.empty()) text = std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message;
  }
  std::string text;
};

bool Declares(const google::protobuf::FileDescriptorProto& file, const std::string& name) {
  return std::any_of(file.message_type().begin(), file.message_type().end(),
                     [&name](const auto& type) { return type.name() == name; });
}

}  // namespace

UserSchemaChange AddInferredType(std::string_view current, std::span<const std::uint8_t> message) {
  google::protobuf::FileDescriptorProto file;
  FirstError errors;
  google::protobuf::io::ArrayInputStream stream(current.data(), static_cast<int>(current.size()));
  google::protobuf::io::Tokenizer tokenizer(&stream, &errors);
  google::protobuf::compiler::Parser parser;
  parser.RecordErrorsTo(&errors);
  const bool blank = current.find_first_not_of(" \t\r\n") == std::string_view::npos;
  if (!blank && (!parser.Parse(&tokenizer, &file) || !errors.text.empty())) return {"", "", errors.text};
  file.set_name("user.proto");
  if (file.syntax().empty()) file.set_syntax("proto2");

  ProtoInference inference;
  if (const auto why = inference.AddSample(message)) return {"", "", "not a message: " + NotMessageReasonText(*why)};
  std::string name = "Message";
  for (int n = 2; Declares(file, name); ++n) name = "Message" + std::to_string(n);
  google::protobuf::FileDescriptorProto inferred = inference.Describe({.type_name = name, .package = file.package()});
  *file.add_message_type() = inferred.message_type(0);
  const PrintedProto printed = PrintProtoFile(file);
  if (!printed.error.empty()) return {"", "", printed.error};
  return {printed.text, name, ""};
}

}  // namespace wirekit
