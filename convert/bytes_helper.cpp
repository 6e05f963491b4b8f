#include "convert/bytes_helper.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/hex_text.h"

namespace wirekit {
namespace {

constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;

// HexDecode's working table: the digit value of a character, or kSpecial for
// the characters that the plain pairing must not consume directly (a space, a
// carriage return that may start "\r\n", a GBK lead byte). A line feed is only
// special after a carriage return, which is itself special, so it stays plain.
constexpr std::uint8_t kSpecial = 0x80;
constexpr std::array<std::uint8_t, 256> kDecodeClass = [] {
  std::array<std::uint8_t, 256> table = kHexDigitValue;
  table[kSpace] = kSpecial;
  table[kCarriageReturn] = kSpecial;
  for (int c = kFirstGbkLeadByte; c < 256; ++c) table[c] = kSpecial;
  return table;
}();

// Reads up to `width` trailing bytes most significant byte first; missing
// leading bytes count as zero.
std::uint64_t ReadTrailingBigEndian(std::span<const std::uint8_t> bytes, std::size_t width) {
  const std::size_t take = std::min(width, bytes.size());
  std::uint64_t value = 0;
  for (std::uint8_t b : bytes.subspan(bytes.size() - take)) value = (value << 8) | b;
  return value;
}

Bytes ToBigEndian(std::uint64_t value, std::size_t width) {
  Bytes out(width);
  for (std::size_t i = width; i-- > 0;) {
    out[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
  return out;
}

// Index of the first occurrence of `needle` in `haystack` at or after `from`,
// or haystack.size() when there is none.
std::size_t Find(std::span<const std::uint8_t> haystack, std::span<const std::uint8_t> needle,
                 std::size_t from) {
  if (from > haystack.size()) return haystack.size();
  auto it = std::search(haystack.begin() + from, haystack.end(), needle.begin(), needle.end());
  return static_cast<std::size_t>(it - haystack.begin());
}

Bytes Slice(std::span<const std::uint8_t> bytes, std::size_t begin, std::size_t end) {
  return Bytes(bytes.begin() + begin, bytes.begin() + end);
}

// The value of the hexadecimal digits at the start of `piece` (none gives 0),
// as a hexadecimal string-to-integer conversion of "0x" + piece reads it.
std::uint32_t LeadingHexValue(std::string_view piece) {
  std::uint32_t value = 0;
  for (char ch : piece) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (!IsHexDigit(c)) break;
    value = value * 16 + kHexDigitValue[c];
  }
  return value;
}

// The pairing state of HexDecode's general path: characters that survive the
// space and "\r\n" removal are fed one at a time.
class HexPairer {
 public:
  explicit HexPairer(std::uint8_t* out) : out_(out) {}

  bool Aligned() const { return !have_high_ && !pending_cr_; }
  std::uint8_t* out() const { return out_; }
  void set_out(std::uint8_t* out) { out_ = out; }

  // A character that survived the space removal; a "\r\n" is dropped here.
  void Feed(std::uint8_t c) {
    if (pending_cr_) {
      pending_cr_ = false;
      if (c == kLineFeed) return;
      Pair(kCarriageReturn);
    }
    if (c == kCarriageReturn) {
      pending_cr_ = true;
      return;
    }
    Pair(c);
  }

  // A carriage return that ends the text is an ordinary character.
  void Finish() {
    if (pending_cr_) Pair(kCarriageReturn);
    pending_cr_ = false;
  }

 private:
  void Pair(std::uint8_t c) {
    const std::uint8_t v = kHexDigitValue[c];
    if (have_high_) {
      *out_++ = static_cast<std::uint8_t>(high_ << 4 | v);
      have_high_ = false;
    } else {
      high_ = v;
      have_high_ = true;
    }
  }

  std::uint8_t* out_;
  std::uint8_t high_ = 0;
  bool have_high_ = false;
  bool pending_cr_ = false;
};

// The block step of the plain-run fast path: kPlainBlockChars characters into
// half as many bytes, or false (nothing written) when the block holds a
// special character.
constexpr std::size_t kPlainBlockChars = 32;

#if defined(__SSE2__)
// SSE2 belongs to every x86-64 processor, so no run-time check is needed.

// Digit values of sixteen characters below 0x80; a non-digit gives 0, as in
// kHexDigitValue.
__m128i DigitValues(__m128i c) {
  const __m128i lower = _mm_or_si128(c, _mm_set1_epi8(0x20));  // A-F -> a-f, digits unchanged
  const __m128i is_digit = _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)),
                                         _mm_cmplt_epi8(c, _mm_set1_epi8('9' + 1)));
  const __m128i is_letter = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                          _mm_cmplt_epi8(lower, _mm_set1_epi8('f' + 1)));
  const __m128i digit = _mm_sub_epi8(c, _mm_set1_epi8('0'));
  const __m128i letter = _mm_sub_epi8(lower, _mm_set1_epi8('a' - 10));
  return _mm_or_si128(_mm_and_si128(is_digit, digit), _mm_and_si128(is_letter, letter));
}

// Eight pairs of nibble values (high nibble first) as eight 16-bit lanes
// holding one byte each.
__m128i PairNibbles(__m128i values) {
  const __m128i paired = _mm_or_si128(_mm_slli_epi16(values, 4), _mm_srli_epi16(values, 8));
  return _mm_and_si128(paired, _mm_set1_epi16(0x00FF));
}

bool DecodePlainBlock(const std::uint8_t* s, std::uint8_t* out) {
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
  const __m128i space = _mm_set1_epi8(static_cast<char>(kSpace));
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m128i separators = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, space), _mm_cmpeq_epi8(a, cr)),
                                          _mm_or_si128(_mm_cmpeq_epi8(b, space), _mm_cmpeq_epi8(b, cr)));
  // movemask collects the top bits: a separator, or a GBK lead byte itself.
  if (_mm_movemask_epi8(_mm_or_si128(separators, _mm_or_si128(a, b))) != 0) return false;
  const __m128i bytes = _mm_packus_epi16(PairNibbles(DigitValues(a)), PairNibbles(DigitValues(b)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  return true;
}
#else
bool DecodePlainBlock(const std::uint8_t* s, std::uint8_t* out) {
  std::uint8_t v[kPlainBlockChars];
  std::uint8_t seen = 0;
  for (std::size_t k = 0; k < kPlainBlockChars; ++k) {
    v[k] = kDecodeClass[s[k]];
    seen |= v[k];
  }
  if (seen & kSpecial) return false;
  for (std::size_t k = 0; k < kPlainBlockChars / 2; ++k) {
    out[k] = static_cast<std::uint8_t>(v[2 * k] << 4 | v[2 * k + 1]);
  }
  return true;
}
#endif

// Pairs plain characters from s[i] on while they come in plain pairs; answers
// the new index and advances `out`. Whole blocks first, then pair by pair.
std::size_t DecodePlainRun(const std::uint8_t* s, std::size_t i, std::size_t n, std::uint8_t*& out) {
  while (i + kPlainBlockChars <= n && DecodePlainBlock(s + i, out)) {
    out += kPlainBlockChars / 2;
    i += kPlainBlockChars;
  }
  // Between pairs a space or a whole "\r\n" is simply removed: neither
  // changes the pairing.
  while (i + 2 <= n) {
    if (s[i] == kSpace) {
      ++i;
      continue;
    }
    if (s[i] == kCarriageReturn && s[i + 1] == kLineFeed) {
      i += 2;
      continue;
    }
    const std::uint8_t high = kDecodeClass[s[i]];
    const std::uint8_t low = kDecodeClass[s[i + 1]];
    if ((high | low) & kSpecial) break;
    *out++ = static_cast<std::uint8_t>(high << 4 | low);
    i += 2;
    if (i < n && (kDecodeClass[s[i]] & kSpecial) == 0) {  // perhaps a new run of blocks
      while (i + kPlainBlockChars <= n && DecodePlainBlock(s + i, out)) {
        out += kPlainBlockChars / 2;
        i += kPlainBlockChars;
      }
    }
  }
  return i;
}

BytesHelper*& RegisteredHelper() {
  static BytesHelper* registered = nullptr;
  return registered;
}

}  // namespace

std::unique_ptr<BytesHelper> BytesHelper::Clone() const {
  return std::make_unique<BytesHelper>();
}

Bytes BytesHelper::ExtractBetween(std::span<const std::uint8_t> source,
                                  std::span<const std::uint8_t> start_marker,
                                  std::span<const std::uint8_t> end_marker, int mode,
                                  std::vector<Bytes>& runs) const {
  const std::size_t n = source.size();
  if (mode == 1 && !start_marker.empty() && !end_marker.empty()) {
    runs.clear();
    std::size_t from = 0;
    while (true) {
      const std::size_t start = Find(source, start_marker, from);
      if (start == n) break;
      const std::size_t begin = start + start_marker.size();
      const std::size_t end = Find(source, end_marker, begin);
      if (end == n) break;
      runs.push_back(Slice(source, begin, end));
      from = end + end_marker.size();
    }
    return runs.empty() ? Bytes{} : runs.front();
  }

  std::size_t begin = 0;
  if (!start_marker.empty()) {
    const std::size_t start = Find(source, start_marker, 0);
    if (start == n) return {};
    begin = start + start_marker.size();
  }
  std::size_t end = n;
  if (!end_marker.empty()) {
    end = Find(source, end_marker, begin);
    if (end == n) return {};
  }
  return Slice(source, begin, end);
}

Bytes BytesHelper::ReverseBytes(std::span<const std::uint8_t> bytes) const {
  return Bytes(bytes.rbegin(), bytes.rend());
}

std::int32_t BytesHelper::ReadBigEndianInt32(std::span<const std::uint8_t> bytes) const {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadTrailingBigEndian(bytes, 4)));
}

Bytes BytesHelper::Int32ToBigEndian(std::int32_t value) const {
  return ToBigEndian(static_cast<std::uint32_t>(value), 4);
}

Bytes BytesHelper::Int64ToBigEndian(std::int64_t value) const {
  return ToBigEndian(static_cast<std::uint64_t>(value), 8);
}

std::int32_t BytesHelper::ReadBigEndianInt16(std::span<const std::uint8_t> bytes) const {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(ReadTrailingBigEndian(bytes, 2)));
}

Bytes BytesHelper::Int16ToBigEndian(std::int16_t value) const {
  return ToBigEndian(static_cast<std::uint16_t>(value), 2);
}

std::int32_t BytesHelper::ReadFirstByte(std::span<const std::uint8_t> bytes) const {
  return bytes.empty() ? 0 : bytes.front();
}

Bytes BytesHelper::ByteToBigEndian(std::uint8_t value) const {
  return Bytes{value};
}

Text BytesHelper::BytesToDecimalList(std::span<const std::uint8_t> bytes) const {
  Text out;
  out.reserve(bytes.size() * 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(bytes[i]);
  }
  return out;
}

Text BytesHelper::BytesToDottedQuad(std::span<const std::uint8_t> bytes) const {
  Text out;
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) out += '.';
    out += std::to_string(i < bytes.size() ? bytes[i] : 0);
  }
  return out;
}

std::size_t BytesHelper::ToByteArray(std::span<const std::uint8_t> bytes, Bytes& array) const {
  array.assign(bytes.begin(), bytes.end());
  return array.size();
}

std::int64_t BytesHelper::ReadBigEndianInt64(std::span<const std::uint8_t> bytes) const {
  return static_cast<std::int64_t>(ReadTrailingBigEndian(bytes, 8));
}

Text BytesHelper::HexEncodeSpaced(std::span<const std::uint8_t> bytes) const {
  Text out;
  AppendSpacedHex(out, bytes);
  return out;
}

Text BytesHelper::HexEncode(std::span<const std::uint8_t> bytes) const {
  Text out;
  AppendHex(out, bytes);
  return out;
}

Bytes BytesHelper::SpacedHexDecode(std::string_view text) const {
  Bytes out;
  if (text.empty()) return out;
  std::size_t from = 0;
  while (true) {
    const std::size_t space = text.find(static_cast<char>(kSpace), from);
    out.push_back(static_cast<std::uint8_t>(LeadingHexValue(text.substr(from, space - from))));
    if (space == std::string_view::npos) break;
    from = space + 1;
  }
  return out;
}

Bytes BytesHelper::HexDecode(std::string_view text) const {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  Bytes out(n / 2);  // nothing is ever added, so half the text is an upper bound
  std::uint8_t* o = out.data();
  HexPairer pairer(o);
  std::size_t i = 0;
  while (i < n) {
    if (pairer.Aligned()) {
      i = DecodePlainRun(s, i, n, o);
      pairer.set_out(o);
      if (i >= n) break;
    }
    const std::uint8_t c = s[i];
    if (c >= kFirstGbkLeadByte) {
      if (i + 1 >= n) break;  // a lead byte without its second byte is dropped
      const std::uint8_t second = s[i + 1];
      i += 2;
      if (c == kGbkFullWidthSpaceByte && second == kGbkFullWidthSpaceByte) continue;
      pairer.Feed(c);
      pairer.Feed(second);
    } else {
      ++i;
      if (c != kSpace) pairer.Feed(c);
    }
    o = pairer.out();
  }
  pairer.Finish();
  o = pairer.out();
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

Bytes BytesHelper::RandomBytes(int count) const {
  if (count <= 0) return {};
  static std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<int> byte_value(0, 255);
  Bytes out(static_cast<std::size_t>(count));
  for (auto& b : out) b = static_cast<std::uint8_t>(byte_value(engine));
  return out;
}

BytesHelper& SharedBytesHelper() {
  if (BytesHelper* registered = RegisteredHelper()) return *registered;
  static BytesHelper built_in;
  return built_in;
}

void SetSharedBytesHelper(BytesHelper* helper) {
  RegisteredHelper() = helper;
}

}  // namespace wirekit
