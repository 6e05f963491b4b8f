// Signing and verification with an imported key record: RSASSA-PKCS1-v1_5
// over the hash a selector names. Signatures are most significant byte first.
#pragma once

#include "platform/text.h"
#include "rsa/rsa_key_record.h"

namespace wirekit {

// Hash selectors.
inline constexpr int kHashMd5 = 0;
inline constexpr int kHashSha1 = 1;
inline constexpr int kHashSha256 = 2;
inline constexpr int kHashSha512 = 3;  // what the commands use

// Verification codes of VerifySignature. Any other value is a provider
// failure: its error code negated, or as it is when its high bit is set.
inline constexpr int kSignatureValid = 0;
inline constexpr int kSignatureBad = -1;         // the signature does not match data and key
inline constexpr int kCannotHashData = -2;
inline constexpr int kCannotCreateHash = -3;
inline constexpr int kNoUsableKey = -4;
inline constexpr int kUnknownHash = -5;
inline constexpr int kFailedWithoutError = -6;  // the provider failed and gave no error code

// The signature of `data` (as long as the key's modulus), or empty bytes when
// the selector is unknown, there is no usable key or the provider cannot sign.
Bytes SignData(const RsaKeyRecord* record, const Bytes& data, int hash_selector);

// Checks `signature` against `data`. The signature's length is not checked
// here: one of another length than the modulus simply does not match.
int VerifySignature(const RsaKeyRecord* record, const Bytes& data, const Bytes& signature, int hash_selector);

}  // namespace wirekit
