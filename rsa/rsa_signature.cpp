/*
 * Maps a hash selector to the provider's hash, opens the record's key, then signs or verifies with
 * it; verification outcomes become the header's int codes, with provider failures folded into the
 * same int.
 */
#include "rsa/rsa_signature.h"

#include <optional>

namespace wirekit {
namespace {

// An unknown selector gives nullopt, which both callers check before opening the key.
std::optional<RsaHash> HashOf(int selector) {
  switch (selector) {
    case kHashMd5: return RsaHash::kMd5;
    case kHashSha1: return RsaHash::kSha1;
    case kHashSha256: return RsaHash::kSha256;
    case kHashSha512: return RsaHash::kSha512;
    default: return std::nullopt;
  }
}

constexpr std::uint32_t kHighBit = 0x80000000u;

// Provider error 7 becomes -7; an error with the high bit set is cast as it stands and already
// reads as a negative int; zero maps to kFailedWithoutError.
int CodeOfProviderError(std::uint32_t error) {
  if (error == 0) return kFailedWithoutError;
  if (error & kHighBit) return static_cast<int>(error);
  return -static_cast<int>(error);
}

}  // namespace

Bytes SignData(const RsaKeyRecord* record, const Bytes& data, int hash_selector) {
  const auto hash = HashOf(hash_selector);
  if (!hash) return {};
  const RsaProviderKey* key = OpenKeyRecord(record);
  if (key == nullptr) return {};
  return key->Sign(*hash, data);
}

int VerifySignature(const RsaKeyRecord* record, const Bytes& data, const Bytes& signature, int hash_selector) {
  const auto hash = HashOf(hash_selector);
  if (!hash) return kUnknownHash;
  const RsaProviderKey* key = OpenKeyRecord(record);
  if (key == nullptr) return kNoUsableKey;
  const RsaVerifyResult result = key->Verify(*hash, data, signature);
  switch (result.kind) {
    case RsaVerifyResult::Kind::kValid: return kSignatureValid;
    case RsaVerifyResult::Kind::kBadSignature: return kSignatureBad;
    case RsaVerifyResult::Kind::kCannotHashData: return kCannotHashData;
    case RsaVerifyResult::Kind::kCannotCreateHash: return kCannotCreateHash;
    // A generic failure falls through to the provider's own error code.
    case RsaVerifyResult::Kind::kFailed: break;
  }
  return CodeOfProviderError(result.error);
}

}  // namespace wirekit
