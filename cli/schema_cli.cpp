/*
 * Keeps the registered schema loader in a function-local static and forwards the schema options to
 * it. Without a loader, any schema option is refused with the usage exit status.
 */
#include "cli/schema_cli.h"

#include <cstdio>
#include <string>

namespace wirekit::cli {
namespace {

// A function-local static is initialised on first use, so a static initializer calling
// SetSchemaLoader always finds it ready.
SchemaLoader& Loader() {
  static SchemaLoader loader = nullptr;
  return loader;
}

}  // namespace

bool SetSchemaLoader(SchemaLoader loader) {
  Loader() = loader;
  return true;
}

std::optional<int> ChooseSchemaFromOptions(const Invocation& inv, std::string_view command,
                                           std::shared_ptr<const void>& kept) {
  if (Loader() != nullptr) return Loader()(inv, command, kept);
  // With none of the four schema options, the command goes on without a schema.
  if (inv.List("--proto").empty() && inv.List("--proto-path").empty() && !inv.Has("--descriptor-set") &&
      !inv.Has("--type")) {
    return std::nullopt;
  }
  std::fputs((std::string(command) + ": .proto files need wirekit-cli-schema\n").c_str(), stderr);
  return kExitUsage;
}

}  // namespace wirekit::cli
