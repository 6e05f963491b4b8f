// Hex extraction by pattern over any text: the result is the no-match text or
// holds hex digits only, an even number of them.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "script/hex_extraction.h"

using namespace wirekit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const Text out = ExtractHexPairs(text);
  if (out == kNoMatchText) return 0;
  if (out.size() % 2 != 0) std::abort();
  for (unsigned char c : out) {
    if (!std::isxdigit(c)) std::abort();
  }
  return 0;
}
