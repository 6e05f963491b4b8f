// Running protoc, the reference peer of the decoding tests: a command's
// output and exit status, and `protoc --decode_raw` of a message.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/text.h"

namespace wirekit::testing {

struct ProtocRun {
  int status = -1;
  std::string output;
};

// A file name under /tmp, removed with the object.
class PeerFile {
 public:
  PeerFile() {
    char name[] = "/tmp/wirekit-peer-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) ::close(fd);
    path_ = name;
  }
  ~PeerFile() { std::remove(path_.c_str()); }
  PeerFile(const PeerFile&) = delete;
  PeerFile& operator=(const PeerFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline ProtocRun RunCommand(const std::string& command) {
  ProtocRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline ProtocRun DecodeRaw(const Bytes& message) {
  PeerFile file;
  std::ofstream(file.path(), std::ios::binary).write(reinterpret_cast<const char*>(message.data()),
                                                     static_cast<std::streamsize>(message.size()));
  return RunCommand("protoc --decode_raw < " + file.path() + " 2>&1");
}

}  // namespace wirekit::testing
