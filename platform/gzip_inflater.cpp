#include "platform/gzip_inflater.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace wirekit {
namespace {

constexpr int kGzipOnlyWindowBits = 16 + MAX_WBITS;  // a gzip wrapper, the largest window
constexpr std::size_t kFirstCapacity = std::size_t{1} << 16;
// zlib counts in 32-bit units: input and output are handed over in pieces.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

InflateResult Refused(std::string why) { return {ByteBuffer(), std::move(why)}; }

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
  if (!stream.ok()) return Refused("cannot start inflating");
  z_stream& z = stream.z();
  ByteBuffer out;
  const std::size_t limit = cap == std::numeric_limits<std::size_t>::max() ? cap : cap + 1;
  if (!out.Reserve(std::min(std::max(kFirstCapacity, gzip.size() * 4), limit))) return Refused("out of memory");

  std::size_t consumed = 0;  // input handed to zlib and used
  for (;;) {
    // The buffer may round its capacity up; the output never goes past the limit.
    if (out.size() == std::min(out.capacity(), limit)) {
      if (out.size() > cap) return Refused("gzip output larger than " + std::to_string(cap >> 20) + " MiB");
      const std::size_t grown = std::min(out.capacity() * 2, limit);
      if (!out.Reserve(grown)) return Refused("out of memory");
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
      if (!LooksLikeGzip(rest)) return Refused("corrupt gzip data: bytes after the end of the gzip data");
      if (inflateReset(&z) != Z_OK) return Refused("cannot start inflating");
      continue;
    }
    if (status == Z_BUF_ERROR) {
      // No progress possible: either the output is full (grown above) or the
      // input ran out before the stream ended.
      if (out.size() < std::min(out.capacity(), limit)) return Refused("gzip data ends early");
      continue;
    }
    if (status == Z_MEM_ERROR) return Refused("out of memory");
    if (status != Z_OK) return Refused(std::string("corrupt gzip data: ") + (z.msg ? z.msg : "invalid stream"));
    if (consumed == gzip.size() && z.avail_out != 0) return Refused("gzip data ends early");
  }
  if (out.size() > cap) return Refused("gzip output larger than " + std::to_string(cap >> 20) + " MiB");
  return {std::move(out), {}};
}

}  // namespace wirekit
