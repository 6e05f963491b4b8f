// Reading a whole file into memory, safely.
//
// Captures are often files that another process is still writing, or files
// on a network share. They are read with read(2), never mapped: a mapped file
// that shrinks under the reader ends the process with SIGBUS, while a read
// only comes back short. A file that shrinks while it is read, or whose read
// fails, gives an error naming what happened; one that grows is read to its
// new end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/byte_buffer.h"

namespace wirekit {

// Why a file was not read.
enum class FileFault : std::uint8_t {
  kNone,
  kSystem,       // open(2) or read(2) failed with `system_error` (an errno value)
  kOutOfMemory,
  kShrank,       // the file had `expected` bytes when opened, only `got` were read
};
inline constexpr int kFileFaultCount = static_cast<int>(FileFault::kShrank) + 1;

struct FileBytes {
  ByteBuffer bytes;
  std::string error;  // empty on success: "PATH: No such file or directory", "PATH: shrank while being read ..."
  FileFault fault = FileFault::kNone;
  int system_error = 0;
  std::size_t expected = 0;
  std::size_t got = 0;
  bool ok() const { return error.empty(); }
};

// The whole content of the file at `path` (any file that read(2) can read:
// regular files, pipes, devices); "-" or an empty path reads standard input.
FileBytes ReadFileBytes(const std::string& path);

}  // namespace wirekit
