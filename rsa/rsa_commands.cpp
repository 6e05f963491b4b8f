#include "rsa/rsa_commands.h"

#include <memory>
#include <string_view>

#include "rsa/base64_codec.h"
#include "rsa/rsa_signature.h"
#include "rsa/signature_buffer.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

// Never destroyed: the provider's own clean-up at process exit must not run
// before the last key is freed.
std::unique_ptr<RsaKeyRecord>& CurrentKeySlot() {
  static auto* slot = new std::unique_ptr<RsaKeyRecord>();
  return *slot;
}

// Imports the key box's text and makes the result the current key.
void ImportKeyBox(Window& window) {
  CurrentKeySlot() = ImportRsaKey(ToBytes(WithoutCrLfPairs(window.GetText(kRsaKeyBox))), kKeyFormText);
}

}  // namespace

const RsaKeyRecord* CurrentRsaKey() { return CurrentKeySlot().get(); }

void ReleaseCurrentRsaKey() { CurrentKeySlot().reset(); }

Bytes TrimToModulus(Bytes signature, std::size_t modulus_size) {
  while (signature.size() > modulus_size && signature.back() == 0) signature.pop_back();
  return signature;
}

void RsaSign(Window& window) {
  const Bytes data = ToBytes(window.GetText(kRsaContentBox));
  ImportKeyBox(window);
  Bytes signature = SignData(CurrentRsaKey(), data, kHashSha512);
  Text text;
  if (HasSignatureBuffer()) {
    SignatureBuffer() = std::move(signature);
    text = Base64Encode(SignatureBuffer());
  } else {
    text = Base64Encode(signature);
  }
  window.SetText(kRsaResultBox, text.empty() ? kBadRsaKeyText : std::string_view(text));
}

void RsaVerify(Window& window) {
  const Bytes data = ToBytes(window.GetText(kRsaContentBox));
  const Text signature_text = window.GetText(kRsaSignatureBox);
  ImportKeyBox(window);
  Bytes signature = Base64Decode(signature_text, /*strip_trailing_zeros=*/false,
                                 [&window] { window.ProcessPendingMessages(); });
  // Another click may have replaced the current key while events ran.
  const RsaKeyRecord* record = CurrentRsaKey();
  if (const RsaProviderKey* key = OpenKeyRecord(record)) {
    signature = TrimToModulus(std::move(signature), key->ModulusSize());
  }
  const int code = VerifySignature(record, data, signature, kHashSha512);
  window.SetText(kRsaResultBox, code == kSignatureValid ? kVerifiedText : kNotVerifiedText);
}

}  // namespace wirekit
