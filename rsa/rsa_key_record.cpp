#include "rsa/rsa_key_record.h"

#include "rsa/rsa_key_parser.h"

namespace wirekit {

std::unique_ptr<RsaKeyRecord> ImportRsaKey(const Bytes& key, int form) {
  RsaKeyValues values;
  bool parsed = false;
  if (form == kKeyFormText) {
    parsed = ParseRsaPrivateKey(key, &values);
  } else if (form == kKeyFormBlob) {
    parsed = ReadPrivateKeyBlob(key, &values);
  }
  if (!parsed) return nullptr;
  auto provider_key = RsaProviderKey::Import(values);
  if (!provider_key) return nullptr;
  return std::make_unique<RsaKeyRecord>(std::move(provider_key));
}

const RsaProviderKey* OpenKeyRecord(const RsaKeyRecord* record) {
  return record != nullptr ? record->key() : nullptr;
}

}  // namespace wirekit
