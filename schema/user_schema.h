// The user's own schema file: the message types a user makes in the window
// (推断结构, 读作, 命名), kept as one .proto file (proto2, no package) that
// protoc accepts and a person can read and edit.
//
// Every change parses the file's current text (the user may have edited it),
// changes its declarations and prints the whole file again with the protobuf
// library's printer, comments included; a change that would leave a file the
// library does not build changes nothing and says why. 读作 and 命名 also
// write into a .proto file the user loaded, keeping its text as written
// around the declarations they change (see SetFieldReading).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/varint.h"
#include "protobuf/field_path.h"
#include "protobuf/protobuf_decoder.h"

namespace google::protobuf {
class FileDescriptor;
}

namespace wirekit {

struct UserSchemaChange {
  std::string text;       // the whole file after the change, as the protobuf library prints it
  std::string type_name;  // the full name of the type the change made or changed
  std::string error;      // why nothing changed; empty on success
  // The samples that are not messages, by their index, and why: left out of
  // an inferred type (when every sample is, nothing changed and `error`
  // says so).
  std::vector<std::pair<std::size_t, NotMessage>> left_out = {};
};

// Adds to the file `current` (its text; empty for a new file) a message type
// inferred from `message` alone, named by the first of Message, Message2,
// Message3, ... the file does not declare yet. Errors: `current` does not
// parse ("结构文件无法解析：LINE:COLUMN: MESSAGE") or `message` is not a
// message.
UserSchemaChange AddInferredType(std::string_view current, std::span<const std::uint8_t> message);
// The same with one type describing every sample (gRPC frames, say); the
// samples that are not messages are left out.
UserSchemaChange AddInferredType(std::string_view current,
                                 std::span<const std::span<const std::uint8_t>> samples);

// What a field is read as (读作), each with the declaration it makes:
// "打包 varint" is a packed int64, "打包 T" a packed list of T; the others
// are their keywords.
enum class FieldReading : std::uint8_t {
  kString,
  kBytes,
  kMessage,
  kPackedVarint,
  kPackedSint32,
  kPackedSint64,
  kPackedFixed32,
  kPackedFloat,
  kPackedFixed64,
  kPackedDouble,
  kInt64,
  kUint64,
  kSint64,
  kBool,
  kFixed32,
  kFloat,
  kFixed64,
  kDouble,
};

// The reading's words in the menu ("string", "打包 sint32", ...): the
// .proto keyword a field is declared with, "packed" in Chinese.
std::string_view ReadingCaption(FieldReading reading);
// The readings a field of that wire type can take, in the order above; none
// for a group.
std::vector<FieldReading> ReadingsFitting(WireType wire_type);

// 读作 and 命名: `path` (outermost first) leads from the message type
// `type_name` (a full name; empty: a new type, the first of Message,
// Message2, ... the file does not declare) to a field, which is declared
// with `reading`, or renamed `name`. A field the type does not declare yet
// is declared: named field_N, typed `reading` (when renamed: `new_reading`).
//
// The path is made to exist: an enclosing field the type does not declare
// as a message (a group, for a group's tag) is declared as one, holding a new
// type nested in the message that holds the field (FieldN, GroupN, the
// first free name). Declarations, numbers and names already there stay;
// a step that is repeated makes its field `repeated`; a packed reading makes
// a `repeated` field with [packed = true].
//
// Errors, in Chinese, and nothing changes: the file does not parse or build;
// no type `type_name`; a reading that does not fit the field's wire type; a
// name that is no identifier or that its message already uses (for a field,
// a nested type, an enum, an enum value or a oneof); renaming a group (its
// name follows its type's); a result the library does not build (a reserved
// number, a oneof field made repeated, ...).
//
// With `loaded`, `current` is instead the text of a .proto file the user
// loaded and wrote by hand (`loaded` is that file as the schema loaded it:
// its imports come from it), and the type and the fields the path reaches
// must be declared in it. Its text is kept as written: a declaration the
// change alters is printed anew in its place, a new one goes before the
// closing brace of its message, everything else (comments, layout, order)
// stays. The new text is read back and must declare exactly what the change
// made; otherwise nothing changes and the error says so.
UserSchemaChange SetFieldReading(std::string_view current, std::string_view type_name,
                                 std::span<const FieldStep> path, FieldReading reading,
                                 const google::protobuf::FileDescriptor* loaded = nullptr);
UserSchemaChange SetFieldName(std::string_view current, std::string_view type_name, std::span<const FieldStep> path,
                              std::string_view name, FieldReading new_reading,
                              const google::protobuf::FileDescriptor* loaded = nullptr);

}  // namespace wirekit
