// Test-side hex formatting, written independently of the codecs under test:
// bytes as "0A BC" and back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text.h"

namespace wirekit::testing {

inline std::string Spaced(const Bytes& bytes) {
  std::string out;
  for (std::uint8_t b : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", b);
    if (!out.empty()) out += ' ';
    out += digits;
  }
  return out;
}

// REQUIRES: `text` is pairs of hex digits separated by single spaces.
inline Bytes FromSpaced(const std::string& text) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 3) {
    out.push_back(static_cast<std::uint8_t>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
  }
  return out;
}

}  // namespace wirekit::testing
