// Running a program the tests compare with (protoc, coreutils' base64, the
// built wirekit-cli) through the shell: what it wrote to standard output and
// how it exited.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace wirekit::testing {

struct CommandRun {
  int status = -1;  // the exit status; -1 when it did not start or did not exit
  std::string output;
};

inline CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace wirekit::testing
