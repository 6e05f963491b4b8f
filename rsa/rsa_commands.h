// The two commands of the "rsa加密" page. Both read 编辑框_rsa1内容 (the
// content, signed as its GBK bytes exactly as the box holds them, CR LF line
// breaks included) and 编辑框_rsa1_key (a private key; its CR LF pairs are
// removed before parsing), import the key anew on every click and keep that
// record as the current key, replacing (and releasing) the previous one.
#pragma once

#include <cstddef>

#include "window/window.h"
#include "platform/text.h"
#include "rsa/rsa_key_record.h"

namespace wirekit {

// 按钮12 "rsa签名": signs the content with SHA-512, keeps the signature in the
// signature buffer and writes its base64 into 编辑框_rsa1_结果, or
// "错误的RSA key" when no signature was made.
void RsaSign(Window& window);

// 按钮11 "rsa验签": checks the base64 signature of 编辑框_验签sign and writes
// "验证通过" or "签名有误" into 编辑框_rsa1_结果. The window processes its
// pending events while the signature is decoded; the key used is the current
// key as it stands after that.
void RsaVerify(Window& window);

// The record imported by the latest click, or nullptr.
const RsaKeyRecord* CurrentRsaKey();
void ReleaseCurrentRsaKey();

// Removes trailing zero bytes while the signature is longer than the
// modulus. Base64 without its pad characters decodes with zero bytes
// appended; zero bytes that belong to the signature (its last byte is 00 in
// one signature of 256) are kept.
Bytes TrimToModulus(Bytes signature, std::size_t modulus_size);

}  // namespace wirekit
