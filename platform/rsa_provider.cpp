/*
 * Turns the numbers of an RSA private key into an OpenSSL EVP_PKEY and uses it to make and check
 * PKCS#1 v1.5 signatures. Import builds the key through an OSSL_PARAM builder. Each Sign or Verify
 * first hashes the data with EVP_Digest, then hands that digest to a cached context. There is one
 * context per hash and direction, created on first use and kept by the key. Digest algorithms are
 * fetched once per process into a static table. Every failure path clears OpenSSL's error queue so
 * later calls do not see stale errors.
 */
#include "platform/rsa_provider.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

namespace wirekit {
namespace {

// Indexed through Index(hash), so the order must follow RsaHash's numeric values.
constexpr const char* kHashNames[kRsaHashCount] = {"MD5", "SHA1", "SHA2-256", "SHA2-512"};

int Index(RsaHash hash) { return static_cast<int>(hash); }

// Fetched once per process and kept: fetching per call costs more than a
// 2048-bit verification's hashing.
const EVP_MD* Digest(RsaHash hash) {
  // A fetch that fails leaves its slot null, so the next call tries the fetch again.
  static EVP_MD* digests[kRsaHashCount] = {};
  EVP_MD*& digest = digests[Index(hash)];
  if (digest == nullptr) digest = EVP_MD_fetch(nullptr, kHashNames[Index(hash)], nullptr);
  return digest;
}

struct BnFree {
  void operator()(BIGNUM* bn) const { BN_free(bn); }
};
using BigNum = std::unique_ptr<BIGNUM, BnFree>;

// Reads the bytes as a big-endian magnitude, so a leading zero byte gives the same number; null
// only when the BIGNUM cannot be made.
BigNum ToBigNum(const Bytes& value) {
  return BigNum(BN_bin2bn(value.data(), static_cast<int>(value.size()), nullptr));
}

struct ParamBldFree {
  void operator()(OSSL_PARAM_BLD* bld) const { OSSL_PARAM_BLD_free(bld); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};

// Only peeks at the queue without removing anything, so the caller still has to clear it, as
// Verify does.
std::uint32_t LastProviderError() { return static_cast<std::uint32_t>(ERR_peek_last_error()); }

}  // namespace

std::unique_ptr<RsaProviderKey> RsaProviderKey::Import(const RsaKeyValues& values) {
  const BigNum n = ToBigNum(values.modulus);
  BigNum e(BN_new());
  // e is built from the 32-bit public exponent word rather than from bytes.
  if (!n || !e || !BN_set_word(e.get(), values.public_exponent)) return nullptr;
  // A zero modulus, or one wider than kRsaMaxModulusBits, is refused before any key is built.
  if (BN_is_zero(n.get()) || BN_num_bits(n.get()) > kRsaMaxModulusBits) return nullptr;

  const BigNum d = ToBigNum(values.private_exponent);
  const BigNum p = ToBigNum(values.prime1);
  const BigNum q = ToBigNum(values.prime2);
  const BigNum dp = ToBigNum(values.exponent1);
  const BigNum dq = ToBigNum(values.exponent2);
  const BigNum qinv = ToBigNum(values.coefficient);
  if (!d || !p || !q || !dp || !dq || !qinv) return nullptr;

  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> builder(OSSL_PARAM_BLD_new());
  if (!builder) return nullptr;
  // All eight numbers are pushed as given; the CRT values are not recomputed or checked against
  // the others here.
  const std::pair<const char*, const BIGNUM*> params[] = {
      {OSSL_PKEY_PARAM_RSA_N, n.get()},
      {OSSL_PKEY_PARAM_RSA_E, e.get()},
      {OSSL_PKEY_PARAM_RSA_D, d.get()},
      {OSSL_PKEY_PARAM_RSA_FACTOR1, p.get()},
      {OSSL_PKEY_PARAM_RSA_FACTOR2, q.get()},
      {OSSL_PKEY_PARAM_RSA_EXPONENT1, dp.get()},
      {OSSL_PKEY_PARAM_RSA_EXPONENT2, dq.get()},
      {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qinv.get()},
  };
  for (const auto& [name, value] : params) {
    if (!OSSL_PARAM_BLD_push_BN(builder.get(), name, value)) return nullptr;
  }
  std::unique_ptr<OSSL_PARAM, ParamFree> param_list(OSSL_PARAM_BLD_to_param(builder.get()));
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  if (!param_list || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0) return nullptr;
  EVP_PKEY* key = nullptr;
  // EVP_PKEY_KEYPAIR asks for both halves, so the private parameters above are required, not
  // optional.
  if (EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_KEYPAIR, param_list.get()) <= 0 || key == nullptr) {
    ERR_clear_error();
    return nullptr;
  }
  // The new object owns key and frees it in its destructor.
  return std::unique_ptr<RsaProviderKey>(new RsaProviderKey(key));
}

RsaProviderKey::RsaProviderKey(evp_pkey_st* key) : key_(key) {}

// The cached contexts hold references to key_, so they are freed before it.
RsaProviderKey::~RsaProviderKey() {
  for (auto* ctx : sign_contexts_) EVP_PKEY_CTX_free(ctx);
  for (auto* ctx : verify_contexts_) EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(key_);
}

// For RSA this is the modulus length in bytes: a 2048-bit key gives 256. A non-positive answer
// becomes 0.
std::size_t RsaProviderKey::ModulusSize() const {
  const int size = EVP_PKEY_get_size(key_);
  return size > 0 ? static_cast<std::size_t>(size) : 0;
}

// The slot stays empty when setup fails, so a later call retries. The padding and signature digest
// are set here because Sign and Verify pass an already computed digest, not the data.
evp_pkey_ctx_st* RsaProviderKey::Context(RsaHash hash, bool verify) const {
  EVP_PKEY_CTX*& slot = (verify ? verify_contexts_ : sign_contexts_)[Index(hash)];
  if (slot != nullptr) return slot;
  const EVP_MD* digest = Digest(hash);
  if (digest == nullptr) return nullptr;
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key_, nullptr));
  if (!ctx) return nullptr;
  const int init = verify ? EVP_PKEY_verify_init(ctx.get()) : EVP_PKEY_sign_init(ctx.get());
  if (init <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0 ||
      EVP_PKEY_CTX_set_signature_md(ctx.get(), digest) <= 0) {
    return nullptr;
  }
  slot = ctx.release();
  return slot;
}

// Signs in two steps: the first EVP_PKEY_sign call, with no buffer, only reports the size. The
// second call writes the signature, and the resize trims it to the length actually written. An
// empty result means failure.
Bytes RsaProviderKey::Sign(RsaHash hash, std::span<const std::uint8_t> data) const {
  const EVP_MD* digest = Digest(hash);
  EVP_PKEY_CTX* ctx = Context(hash, /*verify=*/false);
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int md_size = 0;
  std::size_t size = 0;
  if (digest == nullptr || ctx == nullptr ||
      !EVP_Digest(data.data(), data.size(), md, &md_size, digest, nullptr) ||
      EVP_PKEY_sign(ctx, nullptr, &size, md, md_size) <= 0) {
    ERR_clear_error();
    return {};
  }
  Bytes signature(size);
  if (EVP_PKEY_sign(ctx, signature.data(), &size, md, md_size) <= 0) {
    ERR_clear_error();
    return {};
  }
  signature.resize(size);
  return signature;
}

RsaVerifyResult RsaProviderKey::Verify(RsaHash hash, std::span<const std::uint8_t> data,
                                       std::span<const std::uint8_t> signature) const {
  using Kind = RsaVerifyResult::Kind;
  const EVP_MD* digest = Digest(hash);
  EVP_PKEY_CTX* ctx = Context(hash, /*verify=*/true);
  if (digest == nullptr || ctx == nullptr) {
    ERR_clear_error();
    return {Kind::kCannotCreateHash};
  }
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int md_size = 0;
  if (!EVP_Digest(data.data(), data.size(), md, &md_size, digest, nullptr)) {
    ERR_clear_error();
    return {Kind::kCannotHashData};
  }
  // Cleared first so that LastProviderError below reports only this verification's error.
  ERR_clear_error();
  const int verdict = EVP_PKEY_verify(ctx, signature.data(), signature.size(), md, md_size);
  // The RSA verifier answers 0 for every signature that does not match this
  // key and data: wrong length, value not below the modulus, bad padding,
  // other digest. Only a negative answer is a failure of the provider itself.
  RsaVerifyResult result;
  if (verdict == 1) {
    result.kind = Kind::kValid;
  } else if (verdict == 0) {
    result.kind = Kind::kBadSignature;
  } else {
    result.kind = Kind::kFailed;
    result.error = LastProviderError();
  }
  ERR_clear_error();
  return result;
}

}  // namespace wirekit
