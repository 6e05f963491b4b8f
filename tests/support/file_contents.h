// Files the tests hand to the program and read back: a file of this test
// program's own in the temporary folder, holding given bytes, and the whole
// of a file.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace wirekit::testing {

// A file in the temporary folder named after `name` and this process, so that
// test programs run side by side never share one, holding `content`; written
// again when asked for again. The caller removes it.
inline std::filesystem::path TempFile(const std::string& name, const std::string& content) {
  const auto path = std::filesystem::temp_directory_path() / ("wirekit_test_" + name + "_" + std::to_string(::getpid()));
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace wirekit::testing
