/*
 * Implements the bounds-checked cursor over one buffer. Every reader goes through Fits, directly
 * or through ReadBigEndian and PeekBytes, and on a shortage calls MarkExhausted. Every writer
 * tests Fits before touching memory and leaves the position alone when it fails. The loads and
 * Allocate end in Adopt, which installs an owned vector and rewinds to 0, while AttachMemory only
 * records the caller's pointer and leaves owned_ empty. Whether owned_ is empty is how the copy
 * constructor tells shared memory from an owned copy. Varint scans share VarintByteCount, whose
 * fast path SkipVarint repeats inline.
 */
#include "protobuf/byte_stream.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "convert/bytes_helper.h"
#include "convert/hex_text.h"

namespace wirekit {
namespace {

constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMinInt32 = std::numeric_limits<std::int32_t>::min();
constexpr int kBitsPerByte = 8;

// Narrows a 64-bit sum back to 32 bits by saturating, so a prefix minus an adjustment, or a
// position plus a count, cannot wrap. For example, a prefix of INT32_MIN with adjustment 1 gives
// -2147483649, which is clamped to INT32_MIN, and ReadBytes turns that into empty Bytes.
std::int32_t ClampToInt32(std::int64_t value) {
  if (value > kMaxInt32) return static_cast<std::int32_t>(kMaxInt32);
  if (value < kMinInt32) return static_cast<std::int32_t>(kMinInt32);
  return static_cast<std::int32_t>(value);
}

// The text without ASCII spaces and GBK full-width spaces, walking it
// character by character so that A1 A1 counts only where it is one character;
// a lead byte that ends the text is dropped.
std::string RemoveSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Steps one byte for ASCII and two for a GBK character. With the bytes B0 A1 A1 B0 the
  // characters are B0 A1 and A1 B0, both kept, so the A1 A1 that straddles them is not taken for a
  // space.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    if (c < kFirstGbkLeadByte) {
      if (c != ' ') out += text[i];
      ++i;
      continue;
    }
    // A lead byte with no second byte after it is dropped and the walk ends here.
    if (i + 1 >= text.size()) break;
    const auto second = static_cast<std::uint8_t>(text[i + 1]);
    if (c != kGbkFullWidthSpaceByte || second != kGbkFullWidthSpaceByte) out += text.substr(i, 2);
    i += 2;
  }
  return out;
}

// Characters paired as hexadecimal digits; an odd trailing character is ignored.
std::vector<std::uint8_t> PairHexDigits(std::string_view text) {
  // Sized to half the length rounded down, so "ABC" yields one byte from "AB" and the final
  // character is never read.
  std::vector<std::uint8_t> out(text.size() / 2);
  for (std::size_t k = 0; k < out.size(); ++k) {
    // The character is cast to unsigned before indexing, so a byte of 0x80 or above does not
    // become a negative index. The first character of each pair gives the high nibble.
    const std::uint8_t high = kHexDigitValue[static_cast<std::uint8_t>(text[2 * k])];
    const std::uint8_t low = kHexDigitValue[static_cast<std::uint8_t>(text[2 * k + 1])];
    out[k] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return out;
}

// A view of the text's own bytes, not a copy, so it is valid only while the text's storage is.
std::span<const std::uint8_t> AsByteSpan(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

// owned_ is initialised before data_ because it is declared first, so data_ can point into the new
// copy. When owned_ is empty, the source held attached memory or no buffer, and its pointer is
// shared.
ByteStream::ByteStream(const ByteStream& other)
    : owned_(other.owned_),
      data_(owned_.empty() ? other.data_ : owned_.data()),
      length_(other.length_),
      position_(other.position_) {}

ByteStream& ByteStream::operator=(const ByteStream& other) {
  // Builds a full copy and then move-assigns it, so the owned buffer and data_ are replaced
  // together.
  if (this != &other) *this = ByteStream(other);
  return *this;
}

ByteStream::ByteStream(ByteStream&& other) noexcept
    : owned_(std::move(other.owned_)),
      data_(std::exchange(other.data_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      position_(std::exchange(other.position_, 0)) {
  // Leaves the source with no owned bytes, matching its null data_ and zero length.
  other.owned_.clear();
}

ByteStream& ByteStream::operator=(ByteStream&& other) noexcept {
  if (this != &other) {
    owned_ = std::move(other.owned_);
    // Empties the source's vector whatever state the move left it in, so the source becomes an
    // empty stream.
    other.owned_.clear();
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
    position_ = std::exchange(other.position_, 0);
  }
  return *this;
}

void ByteStream::FreeBuffer() {
  // Swapping with a temporary releases the capacity, which clear alone would keep.
  std::vector<std::uint8_t>().swap(owned_);
  data_ = nullptr;
  length_ = 0;
  position_ = 0;
}

std::int32_t ByteStream::RemainingClamped() {
  // Only a position past the end is repaired; a scan that counts the phantom byte is one way to
  // get there.
  if (position_ > length_) {
    position_ = length_;
    return 0;
  }
  return Remaining();
}

void ByteStream::SkipVarintNearEnd(const std::uint8_t*& start, std::int32_t& count) {
  start = CurrentAddress();
  count = VarintByteCount();
  // The sum is taken in 64 bits and clamped, so a position set near INT32_MAX by SetPosition
  // cannot overflow when the count is added.
  position_ = ClampToInt32(static_cast<std::int64_t>(position_) + count);
}

std::int64_t ByteStream::PeekVarint(const std::uint8_t*& start, std::int32_t& count) const {
  start = CurrentAddress();
  count = VarintByteCount();
  // The scanned bytes are read in place when all of them lie inside the buffer.
  if (start != nullptr && count <= length_ - position_) return VarintValue(start, static_cast<std::size_t>(count));
  // Otherwise (the phantom byte, or a position outside the buffer) the bytes are gathered through
  // PeekByte, which answers 0 beyond the end. The count never exceeds kMaxVarintBytes, so the
  // array can hold them.
  std::uint8_t bytes[kMaxVarintBytes];
  for (std::int32_t i = 0; i < count; ++i) bytes[i] = PeekByte(i);
  return VarintValue(bytes, static_cast<std::size_t>(count));
}

const std::uint8_t* ByteStream::CurrentAddress() const {
  // A position equal to the length is allowed and gives the one-past-end address, which must not
  // be dereferenced.
  if (data_ == nullptr || position_ < 0 || position_ > length_) return nullptr;
  return data_ + position_;
}

Bytes ByteStream::PeekBytes(std::int32_t n) {
  if (n <= 0) return {};
  if (!Fits(n)) {
    MarkExhausted();
    return {};
  }
  // The bytes are copied, so the result outlives the buffer.
  return Bytes(data_ + position_, data_ + position_ + n);
}

Bytes ByteStream::ReadVarintBytes() {
  return ReadBytes(VarintByteCount());
}

const std::uint8_t* ByteStream::BufferAndPosition(std::int32_t& position) const {
  position = position_;
  return data_;
}

Bytes ByteStream::BytesBeforePosition() const {
  if (position_ <= 0 || data_ == nullptr) return {};
  // The end is the smaller of position and length, so a position past the end after a phantom scan
  // copies the whole buffer.
  const std::int32_t end = position_ < length_ ? position_ : length_;
  return Bytes(data_, data_ + end);
}

void ByteStream::AttachMemory(std::uint8_t* address, std::int32_t length) {
  // Releases any owned buffer and resets the position first, even when the new address is then
  // refused.
  FreeBuffer();
  if (address == nullptr || length <= 0) return;
  data_ = address;
  // owned_ stays empty, which is how copies know to share this memory rather than copy it.
  length_ = length;
}

void ByteStream::Allocate(std::int32_t n) {
  FreeBuffer();
  if (n <= 0) return;
  try {
    // The vector constructor zero-fills the buffer; on bad_alloc the stream is left empty.
    Adopt(std::vector<std::uint8_t>(static_cast<std::size_t>(n)));
  } catch (const std::bad_alloc&) {
    FreeBuffer();
  }
}

void ByteStream::LoadBytes(std::span<const std::uint8_t> bytes) {
  // Adopt stores the size as a 32-bit length, so longer inputs are refused before any copy is
  // made.
  if (bytes.size() > static_cast<std::size_t>(kMaxInt32)) {
    FreeBuffer();
    return;
  }
  // Copied before the old buffer is released: the source may lie inside it.
  std::vector<std::uint8_t> copy;
  try {
    copy.assign(bytes.begin(), bytes.end());
  } catch (const std::bad_alloc&) {
    FreeBuffer();
    return;
  }
  Adopt(std::move(copy));
}

void ByteStream::LoadMemory(const std::uint8_t* address, std::int32_t n) {
  if (address == nullptr || n <= 0) {
    FreeBuffer();
    return;
  }
  LoadBytes({address, static_cast<std::size_t>(n)});
}

void ByteStream::LoadHexSpaced(std::string_view text) {
  // For example, "12 34" becomes "1234" and then the bytes 12 34.
  LoadHex(RemoveSpaces(text));
}

void ByteStream::LoadHex(std::string_view text) {
  LoadBytes(PairHexDigits(text));
}

std::uint8_t ByteStream::ReadByte() {
  return static_cast<std::uint8_t>(ReadBigEndian(1));
}

std::uint8_t ByteStream::PeekByte(std::int32_t offset) const {
  if (offset < 0) return 0;
  // Summed in 64 bits, so a position near INT32_MAX plus an offset cannot overflow.
  const std::int64_t at = static_cast<std::int64_t>(position_) + offset;
  if (at < 0 || at >= length_) return 0;
  return data_[at];
}

std::uint16_t ByteStream::ReadUInt16BE() {
  return static_cast<std::uint16_t>(ReadBigEndian(2));
}

std::int32_t ByteStream::ReadInt32BE() {
  // Going through uint32 keeps the bit pattern, so FF FF FF FE reads as -2.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadBigEndian(4)));
}

std::int64_t ByteStream::ReadInt64BE() {
  return static_cast<std::int64_t>(ReadBigEndian(8));
}

Bytes ByteStream::ReadBytes(std::int32_t n) {
  Bytes out = PeekBytes(n);
  // Advances only on a non-empty copy. For n <= 0 nothing moves, and on a shortage PeekBytes has
  // already moved the position to the end.
  if (!out.empty()) position_ += n;
  return out;
}

Bytes ByteStream::ReadBytesInt32Prefixed(std::int32_t adjustment) {
  // For example, the prefix 00 00 00 0A with adjustment 4 reads 6 bytes. A prefix smaller than the
  // adjustment gives n <= 0 and empty Bytes, and the prefix stays consumed.
  const std::int64_t n = static_cast<std::int64_t>(ReadInt32BE()) - adjustment;
  return ReadBytes(ClampToInt32(n));
}

Bytes ByteStream::ReadBytesInt16Prefixed(std::int32_t adjustment) {
  // The 16-bit prefix is reinterpreted as signed, so FF FE is -2, and a negative n reads nothing.
  const std::int64_t n = static_cast<std::int64_t>(static_cast<std::int16_t>(ReadUInt16BE())) - adjustment;
  return ReadBytes(ClampToInt32(n));
}

Text ByteStream::ReadText(std::int32_t n) {
  return ToText(ReadBytes(n));
}

Text ByteStream::ReadTextInt32Prefixed(std::int32_t adjustment) {
  return ToText(ReadBytesInt32Prefixed(adjustment));
}

Text ByteStream::ReadTextInt16Prefixed(std::int32_t adjustment) {
  return ToText(ReadBytesInt16Prefixed(adjustment));
}

const std::uint8_t* ByteStream::Skip(std::int32_t n) {
  if (n <= 0) return nullptr;
  if (!Fits(n)) {
    MarkExhausted();
    return nullptr;
  }
  const std::uint8_t* address = data_ + position_;
  position_ += n;
  return address;
}

bool ByteStream::WriteInt64BE(std::int64_t value) {
  return WriteBigEndian(static_cast<std::uint64_t>(value), 8);
}

bool ByteStream::WriteInt32BE(std::int32_t value) {
  return WriteBigEndian(static_cast<std::uint32_t>(value), 4);
}

bool ByteStream::WriteInt16BE(std::int16_t value) {
  return WriteBigEndian(static_cast<std::uint16_t>(value), 2);
}

bool ByteStream::WriteByte(std::uint8_t value) {
  return WriteBigEndian(value, 1);
}

bool ByteStream::WriteBytes(std::span<const std::uint8_t> bytes) {
  // The width is taken in 64 bits, so an oversized span fails the test instead of wrapping. An
  // empty span fits whenever the position lies within 0..length.
  if (!Fits(static_cast<std::int64_t>(bytes.size()))) return false;
  // memmove lets the source overlap the stream's own buffer. The call is skipped for an empty span
  // because data_ may be null.
  if (!bytes.empty()) std::memmove(data_ + position_, bytes.data(), bytes.size());
  position_ += static_cast<std::int32_t>(bytes.size());
  return true;
}

bool ByteStream::WriteMemory(const std::uint8_t* address, std::int32_t n) {
  // A null address is accepted only with n == 0, and then nothing is written.
  if (n < 0 || (address == nullptr && n > 0)) return false;
  return WriteBytes({address, static_cast<std::size_t>(n)});
}

bool ByteStream::WriteText(std::string_view text) {
  return WriteBytes(AsByteSpan(text));
}

bool ByteStream::WriteBytesInt16Prefixed(std::span<const std::uint8_t> bytes, std::int32_t adjustment) {
  return WritePrefixed(bytes, static_cast<std::int64_t>(bytes.size()) + adjustment, 2);
}

bool ByteStream::WriteBytesInt32Prefixed(std::span<const std::uint8_t> bytes, std::int32_t adjustment) {
  return WritePrefixed(bytes, static_cast<std::int64_t>(bytes.size()) + adjustment, 4);
}

bool ByteStream::WriteTextInt16Prefixed(std::string_view text, std::int32_t adjustment) {
  return WriteBytesInt16Prefixed(AsByteSpan(text), adjustment);
}

bool ByteStream::WriteTextInt32Prefixed(std::string_view text, std::int32_t adjustment) {
  return WriteBytesInt32Prefixed(AsByteSpan(text), adjustment);
}

bool ByteStream::WriteBytesWithLength(std::span<const std::uint8_t> bytes) {
  // For example, three bytes are preceded by the prefix 00 00 00 07.
  constexpr std::int32_t kPrefixCountsItself = 4;
  return WriteBytesInt32Prefixed(bytes, kPrefixCountsItself);
}

bool ByteStream::WriteHexWithLength(std::string_view text) {
  return WriteBytesWithLength(SharedBytesHelper().HexDecode(text));
}

bool ByteStream::Fits(std::int64_t width) const {
  // width is 64-bit, so position_ + width is evaluated in 64 bits and cannot overflow.
  return position_ >= 0 && width >= 0 && position_ + width <= length_;
}

std::uint64_t ByteStream::ReadBigEndian(int width) {
  if (!Fits(width)) {
    MarkExhausted();
    return 0;
  }
  std::uint64_t value = 0;
  // Folds the bytes high first: 01 02 gives (1 << 8) | 2 = 258.
  for (int i = 0; i < width; ++i) value = value << kBitsPerByte | data_[position_ + i];
  position_ += width;
  return value;
}

bool ByteStream::WriteBigEndian(std::uint64_t value, int width) {
  if (!Fits(width)) return false;
  // Fills from the last byte backwards, shifting 8 bits each time, so 258 at width 2 writes 01 02.
  // Bits above the width are dropped.
  for (int i = width; i-- > 0;) {
    data_[position_ + i] = static_cast<std::uint8_t>(value);
    value >>= kBitsPerByte;
  }
  position_ += width;
  return true;
}

bool ByteStream::WritePrefixed(std::span<const std::uint8_t> bytes, std::int64_t prefix, int prefix_width) {
  const int prefix_bits = prefix_width * kBitsPerByte;
  // The largest signed value of the prefix width: 32767 for 2 bytes, 2147483647 for 4. The lowest
  // accepted value is -largest - 1.
  const std::int64_t largest = (std::int64_t{1} << (prefix_bits - 1)) - 1;
  if (prefix > largest || prefix < -largest - 1) return false;
  // The whole record is tested before anything is written, so the two writes below cannot fail and
  // their results need no check.
  if (!Fits(prefix_width + static_cast<std::int64_t>(bytes.size()))) return false;
  // A negative prefix is written as its two's complement, truncated to the prefix width.
  WriteBigEndian(static_cast<std::uint64_t>(prefix), prefix_width);
  WriteBytes(bytes);
  return true;
}

std::int32_t ByteStream::VarintByteCount() const {
  // At least kMaxVarintBytes bytes remain, so p[count - 1] stays inside the buffer for every count
  // the loop reaches.
  if (data_ != nullptr && position_ >= 0 && length_ - position_ >= kMaxVarintBytes) {
    // The common case, well inside the buffer: no bounds test per byte.
    const std::uint8_t* p = data_ + position_;
    // For example, 96 01: 96 has the continuation bit, so count becomes 2; 01 has not, so the
    // answer is 2.
    std::int32_t count = 1;
    while ((p[count - 1] & kVarintContinuationBit) != 0 && count < kMaxVarintBytes) ++count;
    return count;
  }
  // Near or past the end, the scan is bounded by the bytes that remain as well as by
  // kMaxVarintBytes.
  std::int32_t limit = Remaining();
  if (limit > kMaxVarintBytes) limit = kMaxVarintBytes;
  std::int32_t count = 0;
  std::uint8_t byte = 0;
  // The do-while counts at least one byte even when limit is 0 or negative. PeekByte answers 0
  // there, which ends the loop with count 1, the phantom byte.
  do {
    byte = PeekByte(count);
    ++count;
  } while ((byte & kVarintContinuationBit) != 0 && count < limit);
  return count;
}

void ByteStream::Adopt(std::vector<std::uint8_t>&& bytes) {
  owned_ = std::move(bytes);
  // An empty vector leaves data_ null, so an empty stream has no buffer whatever it was loaded
  // from.
  data_ = owned_.empty() ? nullptr : owned_.data();
  length_ = static_cast<std::int32_t>(owned_.size());
  position_ = 0;
}

}  // namespace wirekit
