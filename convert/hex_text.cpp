#include "convert/hex_text.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wirekit::hex_text_internal {
namespace {

// The two digits of every byte value followed by a space, padded to four
// characters so that one four-byte copy writes them.
constexpr std::array<std::array<char, 4>, 256> kSpacedPairs = [] {
  std::array<std::array<char, 4>, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = {kHexPairs[b][0], kHexPairs[b][1], ' ', ' '};
  return table;
}();

// The encoders write through a small staging buffer that stays in the cache
// and append it to the text, reserved at its full size first: the text grows
// once and is written once, with no zero-filling pass before it.
constexpr std::size_t kChunkBytes = 1024;

// Upper-case digits of `count` bytes into `out` (2 * count characters).
void EncodeDigits(const std::uint8_t* bytes, std::size_t count, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // SSE2 belongs to every x86-64 processor, so no run-time check is needed.
  const __m128i low_nibble = _mm_set1_epi8(0x0F);
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i zero_char = _mm_set1_epi8('0');
  const __m128i letter_gap = _mm_set1_epi8('A' - '0' - 10);
  auto to_digits = [&](__m128i nibbles) {
    const __m128i gap = _mm_and_si128(_mm_cmpgt_epi8(nibbles, nine), letter_gap);
    return _mm_add_epi8(_mm_add_epi8(nibbles, zero_char), gap);
  };
  for (; i + 16 <= count; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i high = to_digits(_mm_and_si128(_mm_srli_epi16(x, 4), low_nibble));
    const __m128i low = to_digits(_mm_and_si128(x, low_nibble));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(high, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(high, low));
  }
#endif
  WriteHex(out + 2 * i, {bytes + i, count - i});
}

}  // namespace

void AppendLongHex(Text& out, std::span<const std::uint8_t> bytes) {
  out.reserve(out.size() + 2 * bytes.size());
  char stage[kChunkBytes * 2];
  for (std::size_t at = 0; at < bytes.size(); at += kChunkBytes) {
    const std::size_t count = std::min(kChunkBytes, bytes.size() - at);
    EncodeDigits(bytes.data() + at, count, stage);
    out.append(stage, count * 2);
  }
}

void AppendLongSpacedHex(Text& out, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  out.reserve(out.size() + 3 * bytes.size());
  // Each byte is written as its two digits and a space; the space after the
  // last byte is taken off at the end.
  char stage[kChunkBytes * 3 + 1];
  for (std::size_t at = 0; at < bytes.size(); at += kChunkBytes) {
    const std::size_t count = std::min(kChunkBytes, bytes.size() - at);
    char* o = stage;
    for (std::uint8_t b : bytes.subspan(at, count)) {
      std::memcpy(o, kSpacedPairs[b].data(), 4);  // the fourth byte is overwritten by the next
      o += 3;
    }
    out.append(stage, count * 3);
  }
  out.pop_back();
}

}  // namespace wirekit::hex_text_internal
