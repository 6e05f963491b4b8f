// Runs the built wirekit-cli as a separate program, for the tests that check a
// command end to end: arguments in, exit status, standard output and standard
// error out.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "tests/support/command_run.h"

namespace wirekit::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A file of this process's own in the temporary folder, holding `content`.
inline std::filesystem::path TempFile(const std::string& name, const std::string& content) {
  const auto path = std::filesystem::temp_directory_path() / ("wirekit_cli_test_" + name + "_" + std::to_string(::getpid()));
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Runs `wirekit-cli ARGS`; standard error is captured apart.
inline CliResult RunCli(const std::string& args) {
  const auto err_path = TempFile("err", "");
  const std::string command = std::string("'") + WIREKIT_CLI_PATH + "' " + args + " 2>'" + err_path.string() + "'";
  CommandRun run = RunCommand(command);
  CliResult result{run.status, std::move(run.output), ReadFile(err_path)};
  std::filesystem::remove(err_path);
  return result;
}

// Runs `wirekit-cli ARGS --input FILE` where FILE holds `input`.
inline CliResult RunCli(const std::string& args, const std::string& input) {
  const auto in_path = TempFile("in", input);
  CliResult result = RunCli(args + " --input '" + in_path.string() + "'");
  std::filesystem::remove(in_path);
  return result;
}

}  // namespace wirekit::testing
