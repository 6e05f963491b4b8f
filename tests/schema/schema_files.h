// A temporary folder of .proto files for the schema tests, removed with it,
// and the bytes of hex digits; files are read back through
// tests/support/file_contents.h and protoc, the tests' peer, runs through
// tests/support/protoc_run.h.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/file_contents.h"
#include "tests/support/protoc_run.h"

namespace wirekit::testing {

class SchemaFolder {
 public:
  SchemaFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wirekit-schema-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  ~SchemaFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  SchemaFolder(const SchemaFolder&) = delete;
  SchemaFolder& operator=(const SchemaFolder&) = delete;

  // The path of `name` inside the folder.
  std::string Path(const std::string& name) const { return (root_ / name).string(); }
  // Writes `text` to `name` (folders made as needed); answers its path.
  std::string Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

 private:
  std::filesystem::path root_;
};

// The bytes of hex digits, spaces ignored ("0A 01" -> "\x0a\x01").
inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  int high = -1;
  for (const char c : hex) {
    if (c == ' ') continue;
    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>(high << 4 | digit));
      high = -1;
    }
  }
  return bytes;
}

}  // namespace wirekit::testing
