// RsaProviderKey: the crypto provider's side of an RSA private key (OpenSSL
// libcrypto). It owns one provider key object, built from the eight key
// values, and signs and verifies RSASSA-PKCS1-v1_5 with the hash the caller
// names.
//
// The key is built from the values alone; no text of any kind is handed to
// the provider, so the caller's parser alone decides which key texts are
// accepted. The provider does not check that the values form a consistent
// key: an inconsistent one imports and then signs whatever the arithmetic
// gives, or fails to sign.
//
// Signatures are most significant byte first, exactly as long as the modulus.
// Single-threaded: a key caches its provider contexts between calls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/rsa_key_values.h"
#include "platform/text.h"

struct evp_pkey_st;
struct evp_pkey_ctx_st;

namespace wirekit {

enum class RsaHash { kMd5, kSha1, kSha256, kSha512 };
inline constexpr int kRsaHashCount = 4;

// Moduli larger than this are refused at import (as the platform's own RSA
// providers do): a private operation on a crafted huge modulus would run for
// minutes.
inline constexpr int kRsaMaxModulusBits = 16384;

struct RsaVerifyResult {
  enum class Kind {
    kValid,
    kBadSignature,     // the signature does not belong to this data and key
    kCannotCreateHash, // the hash or verification context could not be set up
    kCannotHashData,
    kFailed,           // another provider failure; `error` says which
  };
  Kind kind = Kind::kFailed;
  // For kFailed: the provider's error code, or 0 when it gave none. Library
  // errors are below 2^31; codes with the high bit set carry a system error.
  std::uint32_t error = 0;
};

class RsaProviderKey {
 public:
  // The key made of `values`, or nullptr when the provider refuses them (an
  // empty or zero modulus, a modulus above kRsaMaxModulusBits, ...).
  static std::unique_ptr<RsaProviderKey> Import(const RsaKeyValues& values);

  ~RsaProviderKey();
  RsaProviderKey(const RsaProviderKey&) = delete;
  RsaProviderKey& operator=(const RsaProviderKey&) = delete;

  // Length of the modulus in bytes, which is the length of every signature.
  std::size_t ModulusSize() const;

  // The signature of `data`, or empty bytes when the provider cannot sign
  // (for example a modulus too short for the hash's DigestInfo).
  Bytes Sign(RsaHash hash, std::span<const std::uint8_t> data) const;

  // Checks `signature` (most significant byte first, any length) against `data`.
  RsaVerifyResult Verify(RsaHash hash, std::span<const std::uint8_t> data,
                         std::span<const std::uint8_t> signature) const;

 private:
  explicit RsaProviderKey(evp_pkey_st* key);
  // A signing or verifying context for `hash`, set up on first use and kept.
  evp_pkey_ctx_st* Context(RsaHash hash, bool verify) const;

  evp_pkey_st* key_;
  mutable std::array<evp_pkey_ctx_st*, kRsaHashCount> sign_contexts_{};
  mutable std::array<evp_pkey_ctx_st*, kRsaHashCount> verify_contexts_{};
};

}  // namespace wirekit
