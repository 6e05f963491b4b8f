// protoc, the reference peer of the decoding tests, run through
// command_run.h: `protoc --decode_raw` of a message, and its text form read
// back a line at a time.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "tests/support/command_run.h"

namespace wirekit::testing {

// What protoc printed and how it exited.
using ProtocRun = CommandRun;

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

inline ProtocRun DecodeRaw(const Bytes& message) {
  PeerFile file;
  std::ofstream(file.path(), std::ios::binary).write(reinterpret_cast<const char*>(message.data()),
                                                     static_cast<std::streamsize>(message.size()));
  return RunCommand("protoc --decode_raw < " + file.path() + " 2>&1");
}

// protoc's text form a line at a time: indentation removed, empty lines left out.
inline std::vector<std::string_view> ProtocLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The C escapes protoc writes in strings and bytes: \n \r \t \" \' \\ and \ooo.
inline std::string ProtocUnescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char c = text[++i];
    if (c >= '0' && c <= '7') {
      int value = 0;
      for (int k = 0; k < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++k, ++i) value = value * 8 + (text[i] - '0');
      --i;
      out.push_back(static_cast<char>(value));
      continue;
    }
    out.push_back(c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c);
  }
  return out;
}

}  // namespace wirekit::testing
