/*
 * Sends one frame over the worker's socket: the body's length as 4 little-endian bytes, then the
 * body, each written in full.
 */
#include "platform/script_channel.h"

#include <sys/socket.h>

#include <cerrno>

namespace wirekit::script_channel {
namespace {

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    // A send interrupted by a signal is retried; any other failure ends the write.
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

}  // namespace

bool WriteFrame(int fd, std::string_view body) {
  // The length must fit the 4-byte header.
  if (body.size() > 0xFFFFFFFFu) return false;
  std::string header;
  PutU32(header, static_cast<std::uint32_t>(body.size()));
  return SendAll(fd, header.data(), header.size()) && SendAll(fd, body.data(), body.size());
}

}  // namespace wirekit::script_channel
