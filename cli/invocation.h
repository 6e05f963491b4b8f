// One run of wirekit-cli: the parsed command line, the main input as an edit
// box would hold it, and the in-memory window the command runs in.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/memory_window.h"
#include "platform/text.h"

namespace wirekit::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // verify: no match; sign: no signature
inline constexpr int kExitUsage = 2;   // usage error, unreadable file, invalid input encoding

struct Invocation {
  std::string command;
  std::map<std::string, std::string, std::less<>> options;  // "--key" -> value; flags map to ""
  // Options that may be given several times, every value in order ("--proto" -> files).
  std::map<std::string, std::vector<std::string>, std::less<>> lists;
  std::optional<std::string> text;                          // TEXT, when given
  std::vector<std::string> operands;                        // FILE... of a command that takes files
  bool raw = false;

  MemoryWindow window;

  bool Has(std::string_view option) const { return options.contains(option) || lists.contains(option); }
  // The values of a repeatable option, empty when it was not given.
  const std::vector<std::string>& List(std::string_view option) const;

  // The main input: TEXT, else the file of --input, else standard input. In the
  // default mode it is converted as an edit box would hold it. On failure an
  // error line is printed and std::nullopt returned (exit status 2).
  std::optional<Text> MainInput();
  // The main input's bytes exactly as given (for --binary), same sources.
  std::optional<std::string> MainInputBytes();
  // A file named by an option, read like the main input (UTF-8 unless --raw).
  std::optional<Text> OptionFileText(std::string_view option);

  // Prints a command's text result by the output rules (UTF-8 + LF, or raw).
  void PrintText(std::string_view gbk) const;
  // Prints the message boxes the command showed, as "CAPTION: TEXT" lines on stderr.
  void PrintMessageBoxes() const;
};

// Reads a whole file (or standard input for an empty path); nullopt when unreadable.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Prints "wirekit-cli: MESSAGE" on standard error.
void PrintError(std::string_view message);

}  // namespace wirekit::cli
