// The schema options of `decode` and `codegen`: --proto FILE (repeatable),
// -I / --proto-path DIR (repeatable), --descriptor-set FILE and --type NAME.
// They load .proto files or a descriptor set and choose the message type the
// command decodes its input with (ChooseSchemaType).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "cli/invocation.h"

namespace wirekit::cli {

// Loads what the options name and chooses the type; nothing when no schema
// option is given. Answers the exit status to stop with after printing why
// on standard error: the compiler's "FILE:LINE:COLUMN: MESSAGE" lines, a
// descriptor set that cannot be read, --type without a schema, or a type
// that is not there (one line listing every message type of the files).
// Without --type, a schema of one message type uses that type.
// `kept` receives the loaded schema, which the run keeps.
//
// The loading itself (schema/, libprotobuf) is linked into wirekit-cli-schema
// only, which registers it (SetSchemaLoader); wirekit-cli hands every
// invocation with these options to that program, so without a loader they
// are refused (exit status 2).
std::optional<int> ChooseSchemaFromOptions(const Invocation& inv, std::string_view command,
                                           std::shared_ptr<const void>& kept);

using SchemaLoader = std::optional<int> (*)(const Invocation& inv, std::string_view command,
                                            std::shared_ptr<const void>& kept);
// Returns true, so that a static initializer can call it.
bool SetSchemaLoader(SchemaLoader loader);

}  // namespace wirekit::cli
