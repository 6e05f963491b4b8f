/*
 * Finds the path of the running executable through /proc/self/exe, and from its folder finds a
 * helper program, trying the installed layout first and then the same folder.
 */
#include "platform/helper_program.h"

#include <unistd.h>

namespace wirekit {

std::string RunningProgram() {
  char self[4096];
  // One byte is held back because readlink writes no terminating NUL; on failure it answers -1, so
  // the string built below is empty.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  return std::string(self, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string FindHelperProgram(std::string_view name) {
  const std::string program = RunningProgram();
  const std::size_t slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string folder = program.substr(0, slash + 1);
  // The first candidate that is executable wins; an empty RunningProgram has no slash and returns
  // empty above.
  for (const std::string& candidate : {folder + WIREKIT_HELPERS_FROM_BINDIR "/" + std::string(name), folder + std::string(name)}) {
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace wirekit
