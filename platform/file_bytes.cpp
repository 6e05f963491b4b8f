#include "platform/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wirekit {
namespace {

constexpr std::size_t kFirstCapacity = std::size_t{1} << 16;
constexpr std::size_t kMaxRead = std::size_t{1} << 30;

// Why a read failed; kNone when it did not.
struct ReadFault {
  FileFault fault = FileFault::kNone;
  int system_error = 0;
  std::size_t expected = 0;
  std::size_t got = 0;
};

ReadFault SystemFault(int system_error) { return {FileFault::kSystem, system_error}; }

FileBytes Failed(const std::string& path, const ReadFault& why) {
  std::string reason;
  switch (why.fault) {
    case FileFault::kNone: break;
    case FileFault::kSystem: reason = std::strerror(why.system_error); break;
    case FileFault::kOutOfMemory: reason = "out of memory"; break;
    case FileFault::kShrank:
      reason = "shrank while being read (" + std::to_string(why.expected) + " bytes when opened, " +
               std::to_string(why.got) + " read)";
      break;
  }
  return {ByteBuffer(), path + ": " + reason, why.fault, why.system_error, why.expected, why.got};
}

// Reads `fd` to its end into `out`. `expected` is the size the file had when
// opened (0 when it has none, as for a pipe).
ReadFault ReadToEnd(int fd, std::size_t expected, ByteBuffer& out) {
  // One more byte than expected, so that a file of the expected size is
  // known to end without a second allocation.
  if (!out.Reserve(std::max(kFirstCapacity, expected + 1))) return {FileFault::kOutOfMemory};
  for (;;) {
    if (out.size() == out.capacity() && !out.Reserve(out.capacity() * 2)) return {FileFault::kOutOfMemory};
    const std::size_t room = std::min(out.capacity() - out.size(), kMaxRead);
    const ssize_t got = ::read(fd, out.data() + out.size(), room);
    if (got < 0) {
      if (errno == EINTR) continue;
      return SystemFault(errno);
    }
    if (got == 0) break;
    out.set_size(out.size() + static_cast<std::size_t>(got));
  }
  if (out.size() < expected) return {FileFault::kShrank, 0, expected, out.size()};
  return {};
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path) {
  FileBytes result;
  if (path.empty() || path == "-") {
    const ReadFault fault = ReadToEnd(STDIN_FILENO, 0, result.bytes);
    if (fault.fault != FileFault::kNone) return Failed("standard input", fault);
    return result;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed(path, SystemFault(errno));
  struct stat info {};
  std::size_t expected = 0;
  if (::fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      ::close(fd);
      return Failed(path, SystemFault(EISDIR));
    }
    if (S_ISREG(info.st_mode)) expected = static_cast<std::size_t>(info.st_size);
  }
  const ReadFault fault = ReadToEnd(fd, expected, result.bytes);
  ::close(fd);
  if (fault.fault != FileFault::kNone) return Failed(path, fault);
  return result;
}

}  // namespace wirekit
