/*
 * Implements the input and output side of an Invocation. It reads TEXT, --input files or standard
 * input, converts them by the edit-box rules unless --raw was given, and prints results and
 * message boxes. A read failure prints one error line through PrintError and yields std::nullopt,
 * and the caller returns kExitUsage.
 */
#include "cli/invocation.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "cli/cli_io.h"

namespace wirekit::cli {

// An empty path and "-" both read all of standard input, and that branch has no failure return.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  if (path.empty() || path == "-") {
    std::ostringstream all;
    all << std::cin.rdbuf();
    return all.str();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // A regular file is read with one allocation and one read; a pipe, or a
  // file that grew meanwhile, is read on to its end below.
  std::string data;
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    const auto size = std::filesystem::file_size(path, error);
    // A size of 0, or a size error, skips the presized read, and the append below reads everything
    // instead.
    if (!error && size > 0) {
      data.resize(size);
      in.read(data.data(), static_cast<std::streamsize>(size));
      // gcount trims data to what was actually read, in case the file shrank after file_size.
      data.resize(static_cast<std::size_t>(in.gcount()));
    }
  }
  // After a short read, in.good() is false because EOF was hit, so nothing is appended. After a
  // full read it is still true, and reading on picks up bytes added meanwhile.
  if (in.good()) data.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

// When the option is absent, a function-local static empty vector is returned, so the reference
// stays valid for the whole run.
const std::vector<std::string>& Invocation::List(std::string_view option) const {
  static const std::vector<std::string> kNone;
  const auto it = lists.find(option);
  return it == lists.end() ? kNone : it->second;
}

void PrintError(std::string_view message) { std::cerr << "wirekit-cli: " << message << "\n"; }

std::optional<std::string> Invocation::MainInputBytes() {
  if (text) return *text;
  std::string path;
  if (auto it = options.find("--input"); it != options.end()) path = it->second;
  auto data = ReadWholeFile(path);
  if (!data) PrintError("cannot read " + path);
  return data;
}

std::optional<Text> Invocation::MainInput() {
  // TEXT from the command line keeps its final line break. Input from a file or standard input
  // drops one.
  const bool from_stream = !text.has_value();
  auto bytes = MainInputBytes();
  if (!bytes) return std::nullopt;
  // With --raw the bytes are returned unconverted, line breaks included.
  if (raw) return std::move(*bytes);
  InputError error;
  auto converted = EditBoxTextFromUtf8(*bytes, from_stream, &error);
  if (!converted) PrintError(error.message);
  return converted;
}

std::optional<Text> Invocation::OptionFileText(std::string_view option) {
  auto it = options.find(option);
  if (it == options.end()) return std::nullopt;
  auto data = ReadWholeFile(it->second);
  if (!data) {
    PrintError("cannot read " + it->second);
    return std::nullopt;
  }
  if (raw) return data;
  InputError error;
  auto converted = EditBoxTextFromUtf8(*data, /*from_stream=*/true, &error);
  if (!converted) PrintError(it->second + ": " + error.message);
  return converted;
}

void Invocation::PrintText(std::string_view gbk) const {
  if (raw) {
    std::cout.write(gbk.data(), static_cast<std::streamsize>(gbk.size()));
  } else {
    std::cout << PrintableLine(gbk);
  }
  std::cout.flush();
}

void Invocation::PrintMessageBoxes() const {
  for (const auto& box : window.message_boxes()) {
    // Caption and text are converted separately. Each LF, including one left from a CR LF, then
    // becomes a space, so every box stays on one standard error line.
    std::string line = TerminalTextFromGbk(box.caption) + ": " + TerminalTextFromGbk(box.text);
    for (char& c : line) {
      if (c == '\n') c = ' ';
    }
    std::cerr << line << "\n";
  }
}

}  // namespace wirekit::cli
