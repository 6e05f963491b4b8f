// Runs the built wirekit-cli as a separate program, for the tests that check a
// command end to end: arguments in, exit status, standard output and standard
// error out.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/command_run.h"
#include "tests/support/file_contents.h"

namespace wirekit::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `wirekit-cli ARGS`; standard error is captured apart.
inline CliResult RunCli(const std::string& args) {
  const auto err_path = TempFile("err", "");
  const std::string command = std::string("'") + WIREKIT_CLI_PATH + "' " + args + " 2>'" + err_path.string() + "'";
  CommandRun run = RunCommand(command);
  CliResult result{run.status, std::move(run.output), ReadFileBytes(err_path)};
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
