// The key parser: turns the text of the key box into the eight RSA key values.
//
// Accepted texts are PEM ("-----BEGIN RSA PRIVATE KEY-----" for PKCS#1,
// "-----BEGIN PRIVATE KEY-----" for PKCS#8, or any other label whose END line
// matches) or bare base64 of the DER. Only private keys parse; public keys
// (PKCS#1 RSAPublicKey, SubjectPublicKeyInfo) fail the structure test.
//
// The DER walk is deliberately small: it reads only the elements it needs,
// accepts short- and two-byte long-form lengths, and never reads past the end
// of the data. Every function here takes values and returns values; nothing
// is shown to the user.
//
// Also here: the key blob, a fixed little-endian layout of the eight values
// (for k = modulus length in bytes, h = k / 2 rounded down):
//
//   offset  size  field
//        0    12  07 02 00 00 00 A4 00 00 'R' 'S' 'A' '2'
//       12     4  bit length, 8 * k
//       16     4  public exponent
//       20     k  modulus
//     20+k     h  prime 1
//   20+k+h     h  prime 2
//  20+k+2h     h  exponent 1
//  20+k+3h     h  exponent 2
//  20+k+4h     h  coefficient
//  20+k+5h     k  private exponent
//
// Each value is written least significant byte first and zero-filled at its
// high end to its field width.
#pragma once

#include <string_view>

#include "platform/rsa_key_values.h"
#include "platform/text.h"

namespace wirekit {

// The text strictly between the first `start` and the first `end` after it;
// empty when either is missing. Case-sensitive, counts bytes.
Text TextBetween(std::string_view text, std::string_view start, std::string_view end);

// The DER bytes of a key text: the base64 body of a PEM text, or the whole
// text as bare base64 when it holds no "-----". LF bytes are dropped before
// decoding. Bare base64 must decode to bytes starting with 0x30 (a SEQUENCE);
// PEM bodies are not checked. Empty on failure.
Bytes KeyTextToDer(const Bytes& key_text);

struct DerElement {
  Bytes content;  // the element's content; empty on failure
  Bytes rest;     // the bytes after the element; empty when none follow or on failure
};

// Reads the first tag-length-value element of `der`. Accepted tags: 0x00 to
// 0x06 and 0x30 (the caller's expected tag is not checked). Length forms: one
// byte up to 0x80 (0x80 itself is the length 128), 0x81 + one byte, 0x82 +
// two bytes. Anything else, or data shorter than the element claims, fails.
DerElement ReadDerElement(const Bytes& der);

// Parses a PKCS#1 or PKCS#8 RSA private key text into `values`. On failure
// returns false and leaves `values` all empty (exponent 0). A value's leading
// 0x00 byte, if any, is dropped; the public exponent is its integer's value
// modulo 2^32. Succeeds only with a non-zero exponent and seven non-empty
// byte values. Bytes after the outer SEQUENCE are ignored.
bool ParseRsaPrivateKey(const Bytes& key_text, RsaKeyValues* values);

// The same walk on DER bytes that are already decoded.
bool ParseRsaPrivateKeyDer(const Bytes& der, RsaKeyValues* values);

// The key blob of `values` (layout above). A value longer than its field (a
// valid key whose modulus length is odd can have a prime one byte longer
// than k / 2) gets no blob: the result is empty, nothing is truncated.
Bytes BuildPrivateKeyBlob(const RsaKeyValues& values);

// Reads a key blob back into the eight values (leading zero bytes removed).
// False, with `values` cleared, unless the header is the fixed one, the bit
// length is a non-zero multiple of 8 and the blob has exactly the length
// that bit length implies.
bool ReadPrivateKeyBlob(const Bytes& blob, RsaKeyValues* values);

}  // namespace wirekit
