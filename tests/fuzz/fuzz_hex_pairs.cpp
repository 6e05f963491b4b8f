// The conversion buttons' hex reader and the shared hex codec over any text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "convert/bytes_helper.h"
#include "convert/conversion_texts.h"

using namespace wirekit;

// ParseHexNumber is only run, so any text must pass through it without crashing; its result is not
// checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)ParseHexNumber(text);
  const Bytes pairs = DecodeHexPairs(text);
  // DecodeHexPairs may give at most one byte more than half the text length: 5 characters allow up
  // to 3 bytes.
  if (pairs.size() > size / 2 + 1) std::abort();

  BytesHelper helper;
  const Bytes decoded = helper.HexDecode(text);
  // HexDecode is held to one byte per two characters, so 5 characters allow at most 2 bytes.
  if (decoded.size() > size / 2) std::abort();
  const Bytes raw(data, data + size);
  // Both encoders must decode back to the raw input, with or without spaces between pairs; empty
  // input must come back empty.
  if (helper.HexDecode(helper.HexEncode(raw)) != raw) std::abort();
  if (helper.HexDecode(helper.HexEncodeSpaced(raw)) != raw) std::abort();
  return 0;
}
