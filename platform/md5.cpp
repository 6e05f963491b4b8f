#include "platform/md5.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace wirekit {
namespace {

// Fetched once: an implicit fetch on every call would search the provider
// store for each digest, which the statistics labels ask for on every edit.
const EVP_MD* Md5Algorithm() {
  static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  if (md5 == nullptr) std::abort();
  return md5;
}

}  // namespace

Md5Digest ComputeMd5(std::string_view data) {
  Md5Digest digest{};
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, Md5Algorithm(), nullptr) != 1 ||
      size != kMd5DigestSize) {
    std::abort();
  }
  return digest;
}

std::string Md5Hex(std::string_view data) {
  static constexpr char kLowerHexDigits[] = "0123456789abcdef";
  const Md5Digest digest = ComputeMd5(data);
  std::string hex(2 * kMd5DigestSize, '0');
  for (std::size_t i = 0; i < kMd5DigestSize; ++i) {
    hex[2 * i] = kLowerHexDigits[digest[i] >> 4];
    hex[2 * i + 1] = kLowerHexDigits[digest[i] & 0x0F];
  }
  return hex;
}

}  // namespace wirekit
