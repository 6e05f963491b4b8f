// Bytes to number: one varint at the start of any byte string; it never
// claims more bytes than it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "convert/varint.h"

using namespace wirekit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int32_t consumed = -7;
  (void)DecodeVarint(std::span<const std::uint8_t>(data, size), consumed);
  if (size == 0 ? consumed != -7 : (consumed < 1 || static_cast<std::size_t>(consumed) > size)) std::abort();
  return 0;
}
