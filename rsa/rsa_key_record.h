// RsaKeyRecord: an imported RSA private key, ready to sign and verify.
//
// The record owns its provider key; destroying the record releases it. The
// signing and verifying commands import the key box's text anew on every
// click and keep the newest record as the current key (rsa_commands.h).
#pragma once

#include <memory>

#include "platform/rsa_provider.h"
#include "platform/text.h"

namespace wirekit {

// Forms of ImportRsaKey's input.
inline constexpr int kKeyFormBlob = 0;  // a key blob (rsa_key_parser.h)
inline constexpr int kKeyFormText = 1;  // PEM or bare base64 key text

class RsaKeyRecord {
 public:
  // REQUIRES: key != nullptr.
  explicit RsaKeyRecord(std::unique_ptr<RsaProviderKey> key) : key_(std::move(key)) {}

  const RsaProviderKey* key() const { return key_.get(); }

 private:
  std::unique_ptr<RsaProviderKey> key_;
};

// The record of an imported key, or nullptr when the bytes do not parse (form
// 1), are no valid blob (form 0), the provider refuses the values, or the form
// is neither. Form 1 hands the eight parsed values to the provider directly,
// so a key accepted by the parser never depends on whether it fits a blob.
std::unique_ptr<RsaKeyRecord> ImportRsaKey(const Bytes& key, int form);

// The record's key if the record exists and holds a live key, else nullptr.
const RsaProviderKey* OpenKeyRecord(const RsaKeyRecord* record);

}  // namespace wirekit
