#include "platform/gzip_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string_view>

namespace wirekit {
namespace {

constexpr int kGzipOnlyWindowBits = 16 + MAX_WBITS;  // a gzip wrapper, the largest window
constexpr std::size_t kFirstCapacity = std::size_t{1} << 16;
// zlib counts in 32-bit units: input and output are handed over in pieces.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

InflateResult Refused(InflateFault fault, std::size_t cap, std::string zlib_reason = {}) {
  std::string error = InflateReasonInEnglish(fault, zlib_reason, cap);
  return {ByteBuffer(), std::move(error), fault, std::move(zlib_reason), cap};
}

// zlib's words for a gzip header and for a trailer that does not match.
InflateFault FaultOfZlibReason(std::string_view reason) {
  for (std::string_view header : {"incorrect header check", "unknown compression method", "unknown header flags set",
                                  "header crc mismatch"}) {
    if (reason == header) return InflateFault::kBadHeader;
  }
  if (reason == "incorrect data check" || reason == "incorrect length check") return InflateFault::kBadCheck;
  return InflateFault::kCorrupt;
}

// Owns a zlib stream for the length of one inflation.
class Stream {
 public:
  Stream() { ok_ = inflateInit2(&z_, kGzipOnlyWindowBits) == Z_OK; }
  ~Stream() {
    if (ok_) inflateEnd(&z_);
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  bool ok() const { return ok_; }
  z_stream& z() { return z_; }

 private:
  z_stream z_{};
  bool ok_ = false;
};

}  // namespace

InflateResult GunzipBytes(std::span<const std::uint8_t> gzip, std::size_t cap) {
  Stream stream;
  if (!stream.ok()) return Refused(InflateFault::kCannotStart, cap);
  z_stream& z = stream.z();
  ByteBuffer out;
  const std::size_t limit = cap == std::numeric_limits<std::size_t>::max() ? cap : cap + 1;
  if (!out.Reserve(std::min(std::max(kFirstCapacity, gzip.size() * 4), limit))) return Refused(InflateFault::kOutOfMemory, cap);

  std::size_t consumed = 0;  // input handed to zlib and used
  for (;;) {
    // The buffer may round its capacity up; the output never goes past the limit.
    if (out.size() == std::min(out.capacity(), limit)) {
      if (out.size() > cap) return Refused(InflateFault::kTooLarge, cap);
      const std::size_t grown = std::min(out.capacity() * 2, limit);
      if (!out.Reserve(grown)) return Refused(InflateFault::kOutOfMemory, cap);
    }
    const std::size_t in_piece = std::min(gzip.size() - consumed, kMaxPiece);
    const std::size_t out_piece = std::min(std::min(out.capacity(), limit) - out.size(), kMaxPiece);
    z.next_in = const_cast<Bytef*>(gzip.data() + consumed);
    z.avail_in = static_cast<uInt>(in_piece);
    z.next_out = out.data() + out.size();
    z.avail_out = static_cast<uInt>(out_piece);
    const int status = inflate(&z, Z_NO_FLUSH);
    consumed += in_piece - z.avail_in;
    out.set_size(out.size() + (out_piece - z.avail_out));
    if (status == Z_STREAM_END) {
      const std::span<const std::uint8_t> rest = gzip.subspan(consumed);
      if (rest.empty()) break;
      // Concatenated members inflate one after the other.
      if (!LooksLikeGzip(rest)) return Refused(InflateFault::kBytesAfterEnd, cap);
      if (inflateReset(&z) != Z_OK) return Refused(InflateFault::kCannotStart, cap);
      continue;
    }
    if (status == Z_BUF_ERROR) {
      // No progress possible: either the output is full (grown above) or the
      // input ran out before the stream ended.
      if (out.size() < std::min(out.capacity(), limit)) return Refused(InflateFault::kEndsEarly, cap);
      continue;
    }
    if (status == Z_MEM_ERROR) return Refused(InflateFault::kOutOfMemory, cap);
    if (status != Z_OK) {
      const std::string reason = z.msg != nullptr ? z.msg : "invalid stream";
      return Refused(FaultOfZlibReason(reason), cap, reason);
    }
    if (consumed == gzip.size() && z.avail_out != 0) return Refused(InflateFault::kEndsEarly, cap);
  }
  if (out.size() > cap) return Refused(InflateFault::kTooLarge, cap);
  InflateResult inflated;
  inflated.bytes = std::move(out);
  return inflated;
}

std::string InflateReasonInEnglish(InflateFault fault, const std::string& zlib_reason, std::size_t cap) {
  switch (fault) {
    case InflateFault::kNone: return {};
    case InflateFault::kCannotStart: return "cannot start inflating";
    case InflateFault::kOutOfMemory: return "out of memory";
    case InflateFault::kTooLarge: return "gzip output larger than " + std::to_string(cap >> 20) + " MiB";
    case InflateFault::kBytesAfterEnd: return "corrupt gzip data: bytes after the end of the gzip data";
    case InflateFault::kEndsEarly: return "gzip data ends early";
    case InflateFault::kBadHeader:
    case InflateFault::kBadCheck:
    case InflateFault::kCorrupt: return "corrupt gzip data: " + zlib_reason;
  }
  return {};
}

}  // namespace wirekit
