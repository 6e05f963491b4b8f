// The user's own schema file: the message types a user makes in the window
// (推断结构 among them), kept as one .proto file (proto2, no package) that
// protoc accepts and a person can read and edit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wirekit {

struct UserSchemaChange {
  std::string text;       // the whole file after the change, as the protobuf library prints it
  std::string type_name;  // the type the change made
  std::string error;      // why nothing changed; empty on success
};

// Adds to the file `current` (its text; empty for a new file) a message type
// inferred from `message` alone, named by the first of Message, Message2,
// Message3, ... the file does not declare yet. Errors: `current` does not
// parse ("LINE:COLUMN: MESSAGE") or `message` is not a message.
UserSchemaChange AddInferredType(std::string_view current, std::span<const std::uint8_t> message);

}  // namespace wirekit
