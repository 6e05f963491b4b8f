// RsaKeyValues: the eight numbers of an RSA private key, as the key parser
// produces them and the RSA provider takes them.
//
// Every byte value is an unsigned big-endian magnitude (most significant byte
// first); a leading zero byte may be present or not, it changes nothing.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace wirekit {

struct RsaKeyValues {
  std::uint32_t public_exponent = 0;
  Bytes modulus;
  Bytes private_exponent;
  Bytes prime1;
  Bytes prime2;
  Bytes exponent1;    // private exponent mod (prime1 - 1)
  Bytes exponent2;    // private exponent mod (prime2 - 1)
  Bytes coefficient;  // prime2^-1 mod prime1

  friend bool operator==(const RsaKeyValues&, const RsaKeyValues&) = default;
};

}  // namespace wirekit
