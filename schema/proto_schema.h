// ProtoSchema: the message types of .proto files or of a FileDescriptorSet,
// held as one descriptor pool.
//
// .proto files are parsed by Protocol Buffers' own compiler library. Files
// and their imports are looked up in the include folders first, in their
// order, then in each given file's own folder; a given file is named relative
// to the first folder that holds it, so a file reached twice (given, and
// imported through an include folder) is one file. A FileDescriptorSet is
// what `protoc -o FILE --include_imports` writes: every file after the files
// it imports.
//
// Errors are lines as the compiler prints them, "FILE:LINE:COLUMN: MESSAGE"
// (LINE and COLUMN from 1), or "FILE: MESSAGE" for what has no place in a
// file (a file that is not found, a descriptor set that does not parse). A
// schema whose loading gave errors holds no files.
//
// Descriptors stay valid as long as the ProtoSchema that answered them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protobuf/message_schema.h"

namespace google::protobuf {
class Descriptor;
class DescriptorPool;
class FileDescriptor;
}  // namespace google::protobuf

namespace wirekit {

class ProtoSchema {
 public:
  ProtoSchema();
  ~ProtoSchema();
  ProtoSchema(const ProtoSchema&) = delete;
  ProtoSchema& operator=(const ProtoSchema&) = delete;

  // Parses `files` (paths on disk) with their imports. Answers the compiler's
  // error lines, empty when every file parsed. A schema loads once. Files and
  // imports are looked up in `include_folders`, then in each file's own
  // folder, then in `last_folders`.
  std::vector<std::string> LoadProtoFiles(const std::vector<std::string>& files,
                                          const std::vector<std::string>& include_folders,
                                          const std::vector<std::string>& last_folders = {});
  // Reads a serialised FileDescriptorSet (the bytes of the file `name`, which
  // names it in errors). Answers the error lines, empty on success.
  std::vector<std::string> LoadDescriptorSet(std::string_view bytes, const std::string& name);

  // The pool holding every loaded file and its imports; nullptr before a
  // successful load.
  const google::protobuf::DescriptorPool* pool() const;
  // The files given to LoadProtoFiles, or every file of the descriptor set,
  // in the order given.
  const std::vector<const google::protobuf::FileDescriptor*>& files() const { return files_; }

  // The message type named `name`: its full name (a leading "." allowed), or
  // its name without the package when exactly one loaded file's type has it.
  // nullptr when none or several do.
  const google::protobuf::Descriptor* FindMessageType(std::string_view name) const;
  // Full names of the message types the given files declare, nested types
  // after their parent, in declaration order (map entries left out).
  std::vector<std::string> MessageTypeNames() const;

  // The loaded types as the decoder reads them: every message type of the
  // loaded files and their imports; nullptr before a successful load. It
  // stays valid, shared, after this object is gone.
  std::shared_ptr<const MessageSchema> message_schema() const { return message_schema_; }
  // Where on disk the loaded file `file` (one of the files given to
  // LoadProtoFiles or one they import) lies; empty for a descriptor set's.
  std::string DiskFile(const google::protobuf::FileDescriptor* file) const;

  // The index of `type` in message_schema(), or kNoSchemaIndex.
  std::int32_t TypeIndex(const google::protobuf::Descriptor* type) const;

 private:
  struct Compiler;  // the source tree and importer behind a pool of .proto files
  std::unique_ptr<Compiler> compiler_;
  std::unique_ptr<google::protobuf::DescriptorPool> own_pool_;  // a descriptor set's pool
  std::vector<const google::protobuf::FileDescriptor*> files_;
  // Fills message_schema_ from the loaded files.
  void BuildMessageSchema();
  std::shared_ptr<MessageSchema> message_schema_;
  std::map<const google::protobuf::Descriptor*, std::int32_t> type_index_;
};

}  // namespace wirekit
