// Base64 decoding of any text, in both trimming modes; encoding round-trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rsa/base64_codec.h"

using namespace wirekit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)Base64Decode(text, false);
  (void)Base64Decode(text, true);
  const Bytes raw(data, data + size);
  if (Base64Decode(Base64Encode(raw), false) != raw) std::abort();
  return 0;
}
