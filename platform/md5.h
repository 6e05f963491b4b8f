// MD5 digests (RFC 1321) of byte strings, on OpenSSL's libcrypto.
//
// The statistics labels of the conversions page show the digest of the input
// box's GBK bytes as 32 lower-case hexadecimal digits. MD5 is used there as a
// fingerprint for the user to compare, never for security.
//
// The functions never fail: any byte string, the empty one included, has a
// digest. A libcrypto that cannot compute MD5 at all (a FIPS-only build) is a
// broken installation; the process aborts rather than show a wrong digest.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wirekit {

inline constexpr std::size_t kMd5DigestSize = 16;
using Md5Digest = std::array<std::uint8_t, kMd5DigestSize>;

// The 16-byte digest of `data`.
Md5Digest ComputeMd5(std::string_view data);

// The digest of `data` as 32 lower-case hexadecimal digits, high nibble first.
std::string Md5Hex(std::string_view data);

}  // namespace wirekit
