// Byte lists: parsing any text never fails badly, formatting any bytes gives a
// text that parses back to them, and the count agrees with the parse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "convert/byte_list.h"

using namespace wirekit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedByteList parsed = ParseByteList(text);
  const ByteListCount count = CountByteList(text);
  if (count.number_too_long != parsed.number_too_long) std::abort();
  if (count.count != parsed.bytes.size()) std::abort();

  const Bytes bytes(data, data + size);
  const ParsedByteList back = ParseByteList(FormatByteList(bytes));
  if (back.number_too_long || back.bytes != bytes) std::abort();
  return 0;
}
