// The schema options' loading, for wirekit-cli-schema (see cli/schema_cli.h).
#include "cli/schema_cli.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/file_bytes.h"
#include "protobuf/decode_choices.h"
#include "schema/proto_schema.h"

namespace wirekit::cli {
namespace {

void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

// The end of the line that tells which types --type may name.
std::string TypesThereAre(const std::vector<std::string>& names) {
  if (names.empty()) return "the given files declare no message type";
  std::string text = "the message types are: ";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : ", ") + names[i];
  return text;
}

// Returns nothing to go on with (a type chosen, or no schema option at all) or the usage exit
// status after printing why. It checks the option combinations first, then loads, then chooses the
// type.
std::optional<int> LoadSchemaFromOptions(const Invocation& inv, std::string_view command,
                                         std::shared_ptr<const void>& kept) {
  const std::string name(command);
  const std::vector<std::string>& protos = inv.List("--proto");
  const auto set = inv.options.find("--descriptor-set");
  const auto type = inv.options.find("--type");
  const bool from_set = set != inv.options.end();
  if (protos.empty() && !from_set) {
    // Neither --proto nor --descriptor-set: --type or --proto-path alone is an error, and none of
    // the four means no schema.
    if (type == inv.options.end() && inv.List("--proto-path").empty()) return std::nullopt;
    PrintLine(name + ": --type and --proto-path need --proto FILE or --descriptor-set FILE");
    return kExitUsage;
  }
  if (!protos.empty() && from_set) {
    PrintLine(name + ": --proto and --descriptor-set cannot be given together");
    return kExitUsage;
  }

  auto schema = std::make_shared<ProtoSchema>();
  std::vector<std::string> errors;
  if (from_set) {
    // An empty name or "-" is refused, because the message itself is read from standard input.
    if (set->second.empty() || set->second == "-") {  // standard input holds the message
      PrintLine(name + ": cannot read " + set->second);
      return kExitUsage;
    }
    const FileBytes file = ReadFileBytes(set->second);
    if (!file.ok()) {
      PrintLine(name + ": cannot read " + file.error);
      return kExitUsage;
    }
    const std::span<const std::uint8_t> bytes = file.bytes.bytes();
    // The file's bytes are passed to the loader as chars, together with the file name.
    errors = schema->LoadDescriptorSet({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, set->second);
  } else {
    errors = schema->LoadProtoFiles(protos, inv.List("--proto-path"));
  }
  // Any loading error stops the command, and each error line is printed as it is.
  if (!errors.empty()) {
    for (const std::string& line : errors) PrintLine(line);
    return kExitUsage;
  }

  const std::vector<std::string> names = schema->MessageTypeNames();
  const google::protobuf::Descriptor* chosen = nullptr;
  if (type != inv.options.end()) {
    chosen = schema->FindMessageType(type->second);
    if (chosen == nullptr) {
      PrintLine(name + ": no message type '" + type->second + "'; " + TypesThereAre(names));
      return kExitUsage;
    }
  } else if (names.size() == 1) {
    chosen = schema->FindMessageType(names.front());
  } else {
    // For names {"a.A","a.B"} and command decode this prints "decode: --type NAME is needed; the
    // message types are: a.A, a.B". With no types there is no hint about --type.
    PrintLine(name + (names.empty() ? ": " : ": --type NAME is needed; ") + TypesThereAre(names));
    return kExitUsage;
  }
  ChooseSchemaType(SchemaChoice{schema->message_schema(), schema->TypeIndex(chosen)});
  // `kept` receives the schema only here, so every error return leaves it as it was.
  kept = std::move(schema);
  return std::nullopt;
}

// Linked into wirekit-cli-schema only: its loader is registered at start.
const bool kRegistered = SetSchemaLoader(&LoadSchemaFromOptions);

}  // namespace

}  // namespace wirekit::cli
