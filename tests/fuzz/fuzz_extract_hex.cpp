// Hex extraction by pattern over any text: the result holds hex digits only.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "script/hex_extraction.h"

using namespace wirekit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const Text out = ExtractHexPairs(text);
  for (unsigned char c : out) {
    if (!std::isxdigit(c)) std::abort();
  }
  return 0;
}
