/*
 * Runs infer. It checks --type and --package, reads every FILE operand through MessageSource and
 * feeds each message to one ProtoInference, then prints the .proto that Describe and
 * PrintProtoFile produce. A sample that is not a message is reported and skipped and does not stop
 * the run. The exit status then becomes 1.
 */
#include "cli/infer_cli.h"

#include <iostream>
#include <string>

#include "cli/message_source.h"
#include "schema/proto_inference.h"

namespace wirekit::cli {

namespace {

// fallback is returned only when the option is absent. A given option with an empty value yields
// that empty string.
std::string Option(const Invocation& inv, std::string_view name, std::string fallback) {
  const auto it = inv.options.find(name);
  return it == inv.options.end() ? fallback : it->second;
}

}  // namespace

int RunInfer(Invocation& inv) {
  InferenceOptions names{.type_name = Option(inv, "--type", "Message"), .package = Option(inv, "--package", "")};
  if (!IsProtoIdentifier(names.type_name)) {
    PrintError("infer: --type '" + names.type_name + "' is not a message name (a letter or _, then letters, digits, _)");
    return kExitUsage;
  }
  if (!names.package.empty() && !IsProtoPackageName(names.package)) {
    PrintError("infer: --package '" + names.package + "' is not a package name (names joined by dots)");
    return kExitUsage;
  }
  if (inv.operands.empty()) {
    PrintError("infer needs at least one FILE (- for standard input)");
    return kExitUsage;
  }
  std::optional<InputOptions> input = MessageInputOptions(inv);
  if (!input) return kExitUsage;
  // Whatever default form MessageInputOptions chose, infer reads binary unless --from was given.
  if (!inv.Has("--from")) input->form = InputForm::kBinary;

  ProtoInference inference;
  bool all_messages = true;
  for (const std::string& path : inv.operands) {
    const std::string name = "infer: " + path;
    MessageSource source;
    // A file that cannot be read, or is not valid in its form, stops the whole run with status 2,
    // even after earlier files were added.
    if (!source.ReadFile(path, inv.raw, name, *input)) return kExitUsage;
    const auto& messages = source.input().messages();
    for (std::size_t k = 0; k < messages.size(); ++k) {
      const std::optional<NotMessage> why = inference.AddSample(messages[k]);
      if (!why) continue;
      all_messages = false;
      const std::string which =
          input->grpc ? " message " + std::to_string(k + 1) + " of " + std::to_string(messages.size()) : "";
      PrintError(name + which + ": not a message: " + NotMessageReasonText(*why) + " at byte " +
                 std::to_string(why->offset) + "; left out");
    }
  }
  // When no sample was usable, nothing is printed and the status is 1.
  if (inference.SampleCount() == 0) return kExitFailed;
  const PrintedProto printed = PrintProtoFile(inference.Describe(names));
  if (!printed.error.empty()) {
    PrintError("infer: " + printed.error);
    return kExitFailed;
  }
  std::cout << printed.text;
  std::cout.flush();
  // Printed output with status 1 means at least one sample was left out.
  return all_messages ? kExitOk : kExitFailed;
}

}  // namespace wirekit::cli
