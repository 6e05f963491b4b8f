// One DER element: content and rest never claim more bytes than were given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rsa/rsa_key_parser.h"

using namespace wirekit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes der(data, data + size);
  const DerElement element = ReadDerElement(der);
  if (element.content.size() + element.rest.size() > size) std::abort();
  return 0;
}
