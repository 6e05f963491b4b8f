// RSA private-key texts: PEM or base64 parsing and, for keys that parse, the
// key blob round trip. Seeded with the test fixture keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "rsa/rsa_key_parser.h"

using namespace wirekit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes text(data, data + size);
  RsaKeyValues values;
  if (ParseRsaPrivateKey(text, &values)) {
    const Bytes blob = BuildPrivateKeyBlob(values);
    RsaKeyValues back;
    if (!blob.empty() && !ReadPrivateKeyBlob(blob, &back)) std::abort();
  }
  RsaKeyValues from_der;
  (void)ParseRsaPrivateKeyDer(text, &from_der);
  return 0;
}
