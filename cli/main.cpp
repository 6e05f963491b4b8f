// wirekit-cli: every command of the window, from a terminal or a script.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "app/event_table.h"
#include "app/startup.h"
#include "window/window_description.h"
#include "cli/command_table.h"
#include "cli/invocation.h"
#include "platform/helper_program.h"

namespace wirekit::cli {
namespace {

constexpr std::string_view kVersion = "wirekit-cli 0.1.0";

// Options without a value. Each one is stored in options mapped to an empty string, so repeating
// one changes nothing.
constexpr std::string_view kFlags[] = {"--raw", "--json", "--binary", "--gunzip", "--grpc", "--detail", "--full", "--text"};
// Each of these takes the next argument as its value. Given twice, the later value replaces the
// earlier one.
constexpr std::string_view kValued[] = {"--input", "--key", "--signature", "--signature-file", "--from", "--to",
                                        "--type", "--package", "--descriptor-set"};
// Valued options that may be given several times; -I DIR (also -IDIR) is --proto-path.
constexpr std::string_view kRepeated[] = {"--proto", "--proto-path"};

void PrintHelp() {
  std::cout << "usage: wirekit-cli COMMAND [OPTIONS] [TEXT]\n"
               "       wirekit-cli --help | --version\n"
               "       wirekit-cli COMMAND --help\n\n"
               "The main input is TEXT, else the file of --input FILE, else standard input.\n"
               "Input is UTF-8 unless --raw (bytes used as they are, GBK, line breaks untouched).\n"
               "Message boxes are printed on standard error as \"CAPTION: TEXT\".\n\n"
               "commands:\n";
  for (const auto& command : CliCommands()) {
    std::string name(command.name);
    // Pads each name to at least 18 characters and always adds at least two spaces, so summaries
    // line up for names up to 16 characters. For example, bytes-to-text (13 characters) gets 5
    // spaces.
    name.resize(std::max<size_t>(name.size() + 2, 18), ' ');
    std::cout << "  " << name << command.summary << "\n";
  }
}

void PrintCommandHelp(const CliCommand& command) {
  std::cout << "usage: wirekit-cli " << command.name;
  if (!command.usage.empty()) std::cout << " " << command.usage;
  // Commands that take FILE operands do not show the TEXT or --input choice.
  if (!command.takes_files) std::cout << " [--input FILE | TEXT]";
  std::cout << " [--raw]\n" << command.summary << "\n" << command.details;
}

bool Contains(std::span<const std::string_view> list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

#ifndef WIREKIT_CLI_WITH_SCHEMA
// The options that give a command a schema (.proto files, a descriptor set, a
// message type): with any of them the command runs in the schema program.
constexpr std::string_view kSchemaOptions[] = {"--proto", "--proto-path", "-I", "--descriptor-set", "--type"};
constexpr const char kSchemaProgram[] = "wirekit-cli-schema";

// A null run pointer marks a command not linked into this program, such as infer. Otherwise every
// argument after the command name is checked, and any schema option or any argument starting with
// -I sends the run to the schema program.
bool NeedsSchemaProgram(const CliCommand& command, int argc, char** argv) {
  if (command.run == nullptr) return true;
  return std::any_of(argv + 2, argv + argc, [](const char* arg) {
    return Contains(kSchemaOptions, arg) || std::string_view(arg).starts_with("-I");  // -IDIR too
  });
}

// Replaces this process by the schema program (WIREKIT_CLI_SCHEMA when set,
// else the installed helper or the one beside this program) with the same
// arguments, environment and standard streams, so its output and exit status
// are the command's. Returns only when that program cannot be run.
int RunSchemaProgram(char** argv) {
  const char* given = std::getenv("WIREKIT_CLI_SCHEMA");
  // An empty WIREKIT_CLI_SCHEMA counts as unset.
  const std::string program = given != nullptr && *given != '\0' ? given : FindHelperProgram(kSchemaProgram);
  if (program.empty()) {
    PrintError(std::string(argv[1]) + " needs .proto support, and its program " + kSchemaProgram + " is not installed");
  } else {
    // argv is passed on whole, argv[0] included. execv returns only on failure, so the next line
    // runs only then, with errno holding the reason.
    execv(program.c_str(), argv);
    PrintError(std::string(argv[1]) + " needs .proto support, and its program " + program +
               " cannot be run: " + std::strerror(errno));
  }
  return kExitUsage;
}
#endif

int Main(int argc, char** argv) {
  // With no command at all, help is printed but the exit status is 2.
  if (argc < 2) {
    PrintHelp();
    return kExitUsage;
  }
  std::string_view first = argv[1];
  if (first == "--help" || first == "-h") {
    PrintHelp();
    return kExitOk;
  }
  if (first == "--version") {
    std::cout << kVersion << "\n";
    return kExitOk;
  }
  const CliCommand* command = FindCliCommand(first);
  if (command == nullptr) {
    PrintError("unknown command '" + std::string(first) + "' (see wirekit-cli --help)");
    return kExitUsage;
  }
#ifndef WIREKIT_CLI_WITH_SCHEMA
  // The hand-off happens before StartUp and before arguments are parsed here, so the schema
  // program parses them itself.
  if (NeedsSchemaProgram(*command, argc, argv)) return RunSchemaProgram(argv);
#endif

  StartUp();
  Invocation inv;
  inv.command = std::string(first);
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintCommandHelp(*command);
      return kExitOk;
    }
    // -IDIR carries its folder in the same argument. A bare -I is renamed to --proto-path and then
    // takes the next argument as its value.
    if (arg.starts_with("-I") && arg.size() > 2) {
      inv.lists["--proto-path"].push_back(std::string(arg.substr(2)));
      continue;
    }
    if (arg == "-I") arg = "--proto-path";
    if (Contains(kFlags, arg)) {
      inv.options[std::string(arg)] = "";
    } else if (Contains(kRepeated, arg)) {
      if (i + 1 >= argc) {
        PrintError(std::string(arg) + " needs a value");
        return kExitUsage;
      }
      inv.lists[std::string(arg)].push_back(argv[++i]);
    } else if (Contains(kValued, arg)) {
      if (i + 1 >= argc) {
        PrintError(std::string(arg) + " needs a value");
        return kExitUsage;
      }
      inv.options[std::string(arg)] = argv[++i];
    } else if (arg.starts_with("--") && arg.size() > 2) {
      PrintError("unknown option " + std::string(arg));
      return kExitUsage;
    } else if (command->takes_files) {
      inv.operands.emplace_back(arg);
    } else if (!inv.text) {
      inv.text = std::string(arg);
    } else {
      PrintError("more than one TEXT given");
      return kExitUsage;
    }
  }
  // --raw is a flag, so Has finds it in options. raw is set once, before the command reads any
  // input.
  inv.raw = inv.Has("--raw");
  // The main window's created event runs first, so each command starts from the window state a
  // fresh start gives.
  Dispatch(inv.window, kMainWindow, Event::kCreated);
  const int status = command->run(inv);
  // TearDown pairs with StartUp and runs after the command has returned its status.
  TearDown();
  return status;
}

}  // namespace
}  // namespace wirekit::cli

int main(int argc, char** argv) { return wirekit::cli::Main(argc, argv); }
