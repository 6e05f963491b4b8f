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

FileBytes Failed(const std::string& path, const std::string& why) { return {ByteBuffer(), path + ": " + why}; }

// Reads `fd` to its end into `out`. `expected` is the size the file had when
// opened (0 when it has none, as for a pipe). Returns an error text or "".
std::string ReadToEnd(int fd, std::size_t expected, ByteBuffer& out) {
  // One more byte than expected, so that a file of the expected size is
  // known to end without a second allocation.
  if (!out.Reserve(std::max(kFirstCapacity, expected + 1))) return "out of memory";
  for (;;) {
    if (out.size() == out.capacity() && !out.Reserve(out.capacity() * 2)) return "out of memory";
    const std::size_t room = std::min(out.capacity() - out.size(), kMaxRead);
    const ssize_t got = ::read(fd, out.data() + out.size(), room);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    if (got == 0) break;
    out.set_size(out.size() + static_cast<std::size_t>(got));
  }
  if (out.size() < expected) {
    return "shrank while being read (" + std::to_string(expected) + " bytes when opened, " +
           std::to_string(out.size()) + " read)";
  }
  return {};
}

}  // namespace

FileBytes ReadFileBytes(const std::string& path) {
  FileBytes result;
  if (path.empty() || path == "-") {
    result.error = ReadToEnd(STDIN_FILENO, 0, result.bytes);
    if (!result.ok()) return Failed("standard input", result.error);
    return result;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failed(path, std::strerror(errno));
  struct stat info {};
  std::size_t expected = 0;
  if (::fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      ::close(fd);
      return Failed(path, std::strerror(EISDIR));
    }
    if (S_ISREG(info.st_mode)) expected = static_cast<std::size_t>(info.st_size);
  }
  const std::string error = ReadToEnd(fd, expected, result.bytes);
  ::close(fd);
  if (!error.empty()) return Failed(path, error);
  return result;
}

}  // namespace wirekit
