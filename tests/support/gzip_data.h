// Gzip data for the tests, made with zlib (the library the program inflates
// with): a member of any bytes, and a "bomb" that claims gigabytes of zeros in
// a few megabytes without the test ever holding them.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wirekit::testing {

// A gzip member holding `data`, compressed at `level` (1 fastest to 9 best;
// the benchmarks use zlib's default, as gzip does).
inline std::string Gzip(std::string_view data, int level = Z_BEST_COMPRESSION) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A gzip member that inflates to `mib` MiB of zeros: one raw deflate block
// of a MiB of zeros, made independent of what precedes it by a full flush,
// repeated, between a gzip header and a trailer. The trailer's CRC is not
// that of the zeros: an inflater that stops at its cap never reaches it.
inline std::string GzipZerosBomb(std::size_t mib) {
  const std::string mebibyte(std::size_t{1} << 20, '\0');
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string block(deflateBound(&z, mebibyte.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(mebibyte.data()));
  z.avail_in = static_cast<uInt>(mebibyte.size());
  z.next_out = reinterpret_cast<Bytef*>(block.data());
  z.avail_out = static_cast<uInt>(block.size());
  deflate(&z, Z_FULL_FLUSH);
  block.resize(block.size() - z.avail_out);
  deflateEnd(&z);

  const char header[] = {'\x1F', '\x8B', '\x08', 0, 0, 0, 0, 0, 0, '\x03'};
  std::string out(header, sizeof header);
  out.reserve(out.size() + block.size() * mib + 16);
  for (std::size_t i = 0; i < mib; ++i) out += block;
  out += std::string("\x03\x00", 2);  // an empty final block
  const std::uint32_t size = static_cast<std::uint32_t>(mib << 20);
  out += std::string(4, '\0');  // CRC-32 (not checked before the cap is hit)
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(size >> shift));
  return out;
}

}  // namespace wirekit::testing
