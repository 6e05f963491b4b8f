/*
 * Rebuilds a message after one byte range is replaced, rewriting every enclosing length varint by
 * the size change that has built up from the inside out. ReplaceInMessage works in two phases. It
 * first checks and plans each rewrite, innermost first, because a change in an inner varint's size
 * adds to every outer length. It then copies the message in one forward pass. RewrittenLength
 * encodes one new length, and MinimalVarintSize gives the fewest bytes a value needs, with zero
 * still taking one byte.
 */
#include "protobuf/message_edit.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "convert/varint.h"

namespace wirekit {
namespace {

int MinimalVarintSize(std::uint64_t value) {
  int size = 1;
  while (value >= 0x80) {
    value >>= kVarintBitsPerByte;
    ++size;
  }
  return size;
}

// One length to write: where its varint stands and the bytes it becomes.
struct LengthRewrite {
  ByteRange at;
  Bytes bytes;
};

}  // namespace

Bytes RewrittenLength(std::uint64_t value, int old_size, bool was_long) {
  // An over-long varint keeps its size when the value still fits, and otherwise grows: value 5
  // with old_size 2 and was_long gives 2 bytes, 85 00, while a varint that was minimal shrinks to
  // the fewest bytes.
  const int size = was_long ? std::max(MinimalVarintSize(value), old_size) : MinimalVarintSize(value);
  Bytes out;
  out.reserve(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    const auto group = static_cast<std::uint8_t>(value & kVarintPayloadMask);
    value >>= kVarintBitsPerByte;
    out.push_back(i + 1 < size ? static_cast<std::uint8_t>(group | kVarintContinuationBit) : group);
  }
  return out;
}

std::optional<Bytes> ReplaceInMessage(std::span<const std::uint8_t> message, ByteRange range,
                                      std::span<const ByteRange> lengths, std::span<const std::uint8_t> replacement) {
  const auto size = static_cast<std::int64_t>(message.size());
  if (range.begin < 0 || range.begin > range.end || range.end > size) return std::nullopt;

  // Innermost first: the one whose varint starts last.
  std::vector<ByteRange> order(lengths.begin(), lengths.end());
  // An enclosing field's length varint starts before the varints of the fields inside it, so
  // sorting by start, descending, puts the innermost length first.
  std::sort(order.begin(), order.end(), [](ByteRange a, ByteRange b) { return a.begin > b.begin; });

  // Starts as the replacement's size change; each planned rewrite then adds its own varint's size
  // change, so every outer length grows by the whole sum. Replacing 61 62 by 61 62 63 gives growth
  // 1, and the inner length 02 becomes 03 with no size change, so the outer length 04 also becomes
  // 05.
  std::int64_t growth = static_cast<std::int64_t>(replacement.size()) - (range.end - range.begin);
  std::vector<LengthRewrite> rewrites;
  rewrites.reserve(order.size());
  std::int32_t inner_begin = range.begin;  // the varints may not overlap one another or the range
  for (const ByteRange& at : order) {
    const int old_size = at.end - at.begin;
    // Each varint must end at or before the start of the next inner one, or of the range, which
    // also rejects overlapping or duplicate entries.
    if (at.begin < 0 || old_size < 1 || old_size > kMaxVarintBytes || at.end > inner_begin) return std::nullopt;
    const std::span<const std::uint8_t> varint = message.subspan(at.begin, old_size);
    // Continuation bits on every byte but the last.
    for (int i = 0; i < old_size; ++i) {
      // Rejects a varint that ends early or runs past its recorded range.
      if (((varint[i] & kVarintContinuationBit) != 0) != (i + 1 < old_size)) return std::nullopt;
    }
    const auto value = static_cast<std::uint64_t>(VarintValue(varint.data(), varint.size()));
    // The first test keeps at.end + value from overflowing; the second requires the payload to
    // reach the end of the replaced range.
    if (value > static_cast<std::uint64_t>(size - at.end) || static_cast<std::int64_t>(at.end + value) < range.end) {
      return std::nullopt;
    }
    const std::int64_t new_value = static_cast<std::int64_t>(value) + growth;
    if (new_value < 0 || new_value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    // Judged on the old value, so a length written minimally never gains padding.
    const bool was_long = old_size > MinimalVarintSize(value);
    LengthRewrite rewrite{at, RewrittenLength(static_cast<std::uint64_t>(new_value), old_size, was_long)};
    growth += static_cast<std::int64_t>(rewrite.bytes.size()) - old_size;
    rewrites.push_back(std::move(rewrite));
    inner_begin = at.begin;
  }
  if (size + growth > std::numeric_limits<std::int32_t>::max()) return std::nullopt;

  // One pass in order: outer lengths first, then the range.
  Bytes out;
  out.reserve(static_cast<std::size_t>(size + growth));
  std::int32_t copied = 0;
  const auto copy_up_to = [&](std::int32_t end) {
    out.insert(out.end(), message.begin() + copied, message.begin() + end);
  };
  // Reversed, the rewrites run outermost first, in ascending byte order, so each old varint is
  // skipped and its new bytes take its place.
  for (auto it = rewrites.rbegin(); it != rewrites.rend(); ++it) {
    copy_up_to(it->at.begin);
    out.insert(out.end(), it->bytes.begin(), it->bytes.end());
    copied = it->at.end;
  }
  copy_up_to(range.begin);
  out.insert(out.end(), replacement.begin(), replacement.end());
  copied = range.end;
  copy_up_to(static_cast<std::int32_t>(size));
  return out;
}

}  // namespace wirekit
