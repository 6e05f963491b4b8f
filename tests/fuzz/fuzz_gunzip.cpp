// Gzip inflation of any bytes, with the cap lowered to 1 MiB so that a small
// bomb (a few kilobytes claiming megabytes) runs into it: what is taken never
// exceeds the cap, nor does the buffer holding it by more than a page, and the
// cap is exact: data that inflates to N bytes is taken with a cap of N and
// refused as too large with a cap of N - 1. A refusal holds no bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/gzip_inflater.h"

using namespace wirekit;

namespace {

constexpr std::size_t kCap = std::size_t{1} << 20;
constexpr std::size_t kPage = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> gzip(data, size);
  const InflateResult inflated = GunzipBytes(gzip, kCap);
  if (!inflated.ok()) {
    if (inflated.bytes.size() != 0 || inflated.bytes.capacity() != 0) std::abort();
    return 0;
  }
  const std::size_t n = inflated.bytes.size();
  if (n > kCap || inflated.bytes.capacity() > kCap + kPage) std::abort();
  const InflateResult exact = GunzipBytes(gzip, n);
  if (!exact.ok() || exact.bytes.size() != n) std::abort();
  for (std::size_t i = 0; i < n; ++i) {
    if (exact.bytes.data()[i] != inflated.bytes.data()[i]) std::abort();
  }
  if (n > 0) {
    const InflateResult short_by_one = GunzipBytes(gzip, n - 1);
    if (short_by_one.ok() || short_by_one.error.find("larger than") == std::string::npos) std::abort();
  }
  return 0;
}
