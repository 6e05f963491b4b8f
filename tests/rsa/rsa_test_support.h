// Shared by the RSA tests: the fixture keys, and OpenSSL's own PEM reader and
// signer as the independent reference that our parser and commands are
// checked against.
#pragma once

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/rsa_key_values.h"
#include "platform/text.h"

namespace wirekit::testing {

struct KeyFixture {
  const char* file;
  int bits;
};

// Every private key fixture, in each of its text forms.
inline constexpr KeyFixture kPrivateKeys[] = {
    {"rsa1024_pkcs1.pem", 1024},
    {"rsa1024_pkcs1_crlf.pem", 1024},
    {"rsa1024_pkcs8.pem", 1024},
    {"rsa1024_short_exponent_pkcs1.pem", 1024},  // private exponent one byte short of the modulus
    {"rsa1028_pkcs1.pem", 1028},                 // primes one byte longer than half the modulus
    {"rsa2048_pkcs1.pem", 2048},
    {"rsa2048_pkcs8.pem", 2048},
    {"rsa2048_pkcs8_crlf.pem", 2048},
    {"rsa2048_pkcs8_bare.b64", 2048},
    {"rsa4096_pkcs1.pem", 4096},
    {"rsa4096_pkcs1_bare_oneline.b64", 4096},
    {"rsa4096_pkcs8.pem", 4096},
};

inline constexpr const char* kPublicKeys[] = {
    "rsa2048_public.pem",
    "rsa2048_public_pkcs1.pem",
    "rsa2048_public_bare.b64",
};

// The PEM fixture each bare base64 fixture was cut from (OpenSSL's reader
// needs the armour).
inline std::string PemOf(std::string file) {
  if (file == "rsa2048_pkcs8_bare.b64") return "rsa2048_pkcs8.pem";
  if (file == "rsa4096_pkcs1_bare_oneline.b64") return "rsa4096_pkcs1.pem";
  if (file == "rsa2048_public_bare.b64") return "rsa2048_public.pem";
  return file;
}

inline std::string ReadFixture(const std::string& file) {
  std::ifstream in(std::string(WIREKIT_RSA_FIXTURES) + "/" + file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text as the key box holds it: CR LF line breaks.
inline Text AsEditBoxText(std::string_view text) {
  Text out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// OpenSSL's reading of a fixture: private key, or public key when `is_public`.
inline Pkey OpenSslKey(const std::string& file, bool is_public = false) {
  const std::string pem = ReadFixture(PemOf(file));
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = is_public ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr)
                            : PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  EXPECT_NE(key, nullptr) << file;
  return Pkey(key);
}

inline Bytes BnParam(EVP_PKEY* key, const char* name) {
  BIGNUM* bn = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &bn) != 1) return {};
  Bytes out(static_cast<std::size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, out.data());
  BN_free(bn);
  return out;
}

inline RsaKeyValues OpenSslValues(EVP_PKEY* key) {
  RsaKeyValues v;
  const Bytes e = BnParam(key, OSSL_PKEY_PARAM_RSA_E);
  for (auto b : e) v.public_exponent = (v.public_exponent << 8) | b;
  v.modulus = BnParam(key, OSSL_PKEY_PARAM_RSA_N);
  v.private_exponent = BnParam(key, OSSL_PKEY_PARAM_RSA_D);
  v.prime1 = BnParam(key, OSSL_PKEY_PARAM_RSA_FACTOR1);
  v.prime2 = BnParam(key, OSSL_PKEY_PARAM_RSA_FACTOR2);
  v.exponent1 = BnParam(key, OSSL_PKEY_PARAM_RSA_EXPONENT1);
  v.exponent2 = BnParam(key, OSSL_PKEY_PARAM_RSA_EXPONENT2);
  v.coefficient = BnParam(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
  return v;
}

// RSASSA-PKCS1-v1_5 with SHA-512 by OpenSSL's one-shot signer.
inline Bytes OpenSslSign(EVP_PKEY* key, std::string_view data) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::size_t size = 0;
  Bytes signature;
  if (EVP_DigestSignInit(ctx, nullptr, EVP_sha512(), nullptr, key) == 1 &&
      EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1) {
    signature.resize(size);
    if (EVP_DigestSign(ctx, signature.data(), &size, reinterpret_cast<const unsigned char*>(data.data()),
                       data.size()) != 1) {
      signature.clear();
    }
  }
  EVP_MD_CTX_free(ctx);
  return signature;
}

inline bool OpenSslVerify(EVP_PKEY* key, std::string_view data, const Bytes& signature) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha512(), nullptr, key) == 1 &&
                  EVP_DigestVerify(ctx, signature.data(), signature.size(),
                                   reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
  EVP_MD_CTX_free(ctx);
  return ok;
}

}  // namespace wirekit::testing
