#include "rsa/rsa_commands.h"

#include <memory>
#include <string_view>

#include "rsa/base64_codec.h"
#include "rsa/rsa_signature.h"
#include "rsa/signature_buffer.h"

namespace wirekit {
namespace {

constexpr std::string_view kContentBox = "编辑框_rsa1内容";
constexpr std::string_view kKeyBox = "编辑框_rsa1_key";
constexpr std::string_view kResultBox = "编辑框_rsa1_结果";
constexpr std::string_view kSignatureBox = "编辑框_验签sign";

constexpr std::string_view kBadKeyText = "\xB4\xED\xCE\xF3\xB5\xC4RSA key";  // 错误的RSA key (GBK)
constexpr std::string_view kValidText = "\xD1\xE9\xD6\xA4\xCD\xA8\xB9\xFD";   // 验证通过 (GBK)
constexpr std::string_view kInvalidText = "\xC7\xA9\xC3\xFB\xD3\xD0\xCE\xF3";  // 签名有误 (GBK)

// Never destroyed: the provider's own clean-up at process exit must not run
// before the last key is freed.
std::unique_ptr<RsaKeyRecord>& CurrentKeySlot() {
  static auto* slot = new std::unique_ptr<RsaKeyRecord>();
  return *slot;
}

// Imports the key box's text and makes the result the current key.
void ImportKeyBox(Window& window) {
  CurrentKeySlot() = ImportRsaKey(ToBytes(WithoutCrLfPairs(window.GetText(kKeyBox))), kKeyFormText);
}

}  // namespace

const RsaKeyRecord* CurrentRsaKey() { return CurrentKeySlot().get(); }

void ReleaseCurrentRsaKey() { CurrentKeySlot().reset(); }

Bytes TrimToModulus(Bytes signature, std::size_t modulus_size) {
  while (signature.size() > modulus_size && signature.back() == 0) signature.pop_back();
  return signature;
}

void RsaSign(Window& window) {
  const Bytes data = ToBytes(window.GetText(kContentBox));
  ImportKeyBox(window);
  Bytes signature = SignData(CurrentRsaKey(), data, kHashSha512);
  Text text;
  if (HasSignatureBuffer()) {
    SignatureBuffer() = std::move(signature);
    text = Base64Encode(SignatureBuffer());
  } else {
    text = Base64Encode(signature);
  }
  window.SetText(kResultBox, text.empty() ? kBadKeyText : std::string_view(text));
}

void RsaVerify(Window& window) {
  const Bytes data = ToBytes(window.GetText(kContentBox));
  const Text signature_text = window.GetText(kSignatureBox);
  ImportKeyBox(window);
  Bytes signature = Base64Decode(signature_text, /*strip_trailing_zeros=*/false,
                                 [&window] { window.ProcessPendingMessages(); });
  // Another click may have replaced the current key while events ran.
  const RsaKeyRecord* record = CurrentRsaKey();
  if (const RsaProviderKey* key = OpenKeyRecord(record)) {
    signature = TrimToModulus(std::move(signature), key->ModulusSize());
  }
  const int code = VerifySignature(record, data, signature, kHashSha512);
  window.SetText(kResultBox, code == kSignatureValid ? kValidText : kInvalidText);
}

}  // namespace wirekit
