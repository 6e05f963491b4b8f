#include "rsa/rsa_commands.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "rsa/base64_codec.h"
#include "rsa/rsa_key_parser.h"
#include "rsa/rsa_signature.h"
#include "rsa/signature_buffer.h"
#include "rsa_test_support.h"
#include "tests/support/gbk_from_utf8.h"
#include "tests/support/started_window.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

using testing::AsEditBoxText;
using testing::kPrivateKeys;
using testing::OpenSslKey;
using testing::OpenSslSign;
using testing::OpenSslVerify;
using testing::Pkey;
using testing::ReadFixture;

using testing::Gbk;

// The public half of a key, through its SubjectPublicKeyInfo DER, so that the
// check cannot lean on private values.
Pkey PublicOnly(EVP_PKEY* key) {
  unsigned char* der = nullptr;
  const int size = i2d_PUBKEY(key, &der);
  const unsigned char* p = der;
  EVP_PKEY* pub = d2i_PUBKEY(nullptr, &p, size);
  OPENSSL_free(der);
  return Pkey(pub);
}

class RsaCommands : public testing::StartedWindowTest {
 protected:
  void TearDown() override {
    ReleaseCurrentRsaKey();
    StartedWindowTest::TearDown();
  }

  Text Sign(std::string_view content, std::string_view key_text) {
    window_.SetText(kRsaContentBox, content);
    window_.SetText(kRsaKeyBox, key_text);
    EXPECT_TRUE(Click(kRsaSignButton));
    return window_.GetText(kRsaResultBox);
  }

  Text Verify(std::string_view content, std::string_view key_text, std::string_view signature) {
    window_.SetText(kRsaContentBox, content);
    window_.SetText(kRsaKeyBox, key_text);
    window_.SetText(kRsaSignatureBox, signature);
    EXPECT_TRUE(Click(kRsaVerifyButton));
    return window_.GetText(kRsaResultBox);
  }

  const Text bad_key_{kBadRsaKeyText};
  const Text valid_{kVerifiedText};
  const Text invalid_{kNotVerifiedText};
};

// Our signatures are OpenSSL's signatures, byte for byte, and each side's
// signature verifies on the other, for every fixture and every kind of content.
TEST_F(RsaCommands, SignaturesAgreeWithOpenSslForEveryFixture) {
  const Text contents[] = {"", "hello, wirekit", Gbk("协议分析工具的签名内容"),
                           Gbk("第一行\r\nline 2\r\n\r\nend\r\n")};
  for (const auto& fixture : kPrivateKeys) {
    const Text key_text = AsEditBoxText(ReadFixture(fixture.file));
    const Pkey reference = OpenSslKey(fixture.file);
    const Pkey reference_public = PublicOnly(reference.get());
    for (const Text& content : contents) {
      SCOPED_TRACE(std::string(fixture.file) + " content size " + std::to_string(content.size()));
      const Text ours = Sign(content, key_text);
      const Bytes theirs = OpenSslSign(reference.get(), content);
      ASSERT_EQ(theirs.size(), static_cast<std::size_t>((fixture.bits + 7) / 8));
      EXPECT_EQ(ours, Base64Encode(theirs));
      EXPECT_EQ(SignatureBuffer(), theirs);
      EXPECT_TRUE(OpenSslVerify(reference_public.get(), content, SignatureBuffer()));
      EXPECT_EQ(Verify(content, key_text, Base64Encode(theirs)), valid_);
    }
  }
}

TEST_F(RsaCommands, SignatureShapeAndMismatches) {
  const Text key = AsEditBoxText(ReadFixture("rsa2048_pkcs8.pem"));
  const Text signature = Sign("abc", key);
  EXPECT_EQ(signature.size(), 344u);
  EXPECT_TRUE(signature.ends_with("=="));
  EXPECT_EQ(Sign("abc", key), signature);  // deterministic

  EXPECT_EQ(Verify("abd", key, signature), invalid_);
  EXPECT_EQ(Verify("abc\r\n", key, signature), invalid_);
  EXPECT_EQ(Verify("abc", AsEditBoxText(ReadFixture("rsa1024_pkcs8.pem")), signature), invalid_);
  EXPECT_EQ(Verify("abc", key, ""), invalid_);
  EXPECT_EQ(Verify("abc", key, signature.substr(0, 100)), invalid_);

  // What the signature box tolerates: spaces, full-width spaces, CR LF pairs,
  // missing pad characters.
  Text spaced = signature;
  spaced.insert(300, "\r\n");
  spaced.insert(200, "\xA1\xA1");
  spaced.insert(100, "  ");
  EXPECT_EQ(Verify("abc", key, spaced), valid_);
  EXPECT_EQ(Verify("abc", key, signature.substr(0, 342)), valid_);
  // The window ran its pending events once per group of four characters.
  EXPECT_GE(window_.pending_message_passes(), 86);
}

TEST_F(RsaCommands, PublicOrBrokenKeysAreRefused) {
  const Text good = AsEditBoxText(ReadFixture("rsa1024_pkcs1.pem"));
  const Text signature = Sign("abc", good);
  ASSERT_NE(CurrentRsaKey(), nullptr);
  const Text broken[] = {"", AsEditBoxText(ReadFixture("rsa2048_public.pem")),
                         AsEditBoxText(ReadFixture("rsa2048_public_pkcs1.pem")),
                         AsEditBoxText(ReadFixture("rsa2048_public_bare.b64")), "-----BEGIN RSA PRIVATE KEY-----\r\n",
                         good.substr(0, good.size() / 2)};
  for (const Text& key : broken) {
    EXPECT_EQ(Sign("abc", key), bad_key_) << key;
    EXPECT_TRUE(SignatureBuffer().empty());
    EXPECT_EQ(CurrentRsaKey(), nullptr) << "the previous key is replaced";
    EXPECT_EQ(Verify("abc", key, signature), invalid_) << key;
  }
}

// One signature in 256 ends in a zero byte; it must verify like any other,
// with and without its pad characters.
TEST_F(RsaCommands, SignatureEndingInZeroVerifies) {
  const Text key = AsEditBoxText(ReadFixture("rsa1024_pkcs8.pem"));
  const Pkey reference = OpenSslKey("rsa1024_pkcs8.pem");
  Text content;
  Bytes expected;
  for (int i = 0; i < 5000; ++i) {
    content = "message " + std::to_string(i);
    expected = OpenSslSign(reference.get(), content);
    if (expected.back() == 0) break;
  }
  ASSERT_EQ(expected.back(), 0) << "no signature ending in 00 found";
  const Text signature = Sign(content, key);
  ASSERT_EQ(signature, Base64Encode(expected));
  EXPECT_EQ(Verify(content, key, signature), valid_) << content;
  EXPECT_EQ(Verify(content, key, signature.substr(0, signature.find('='))), valid_) << content;

  EXPECT_EQ(TrimToModulus({1, 0, 0, 0}, 2), (Bytes{1, 0}));
  EXPECT_EQ(TrimToModulus({1, 0}, 2), (Bytes{1, 0}));
  EXPECT_EQ(TrimToModulus({1, 2, 3}, 2), (Bytes{1, 2, 3}));
}

TEST(RsaSignature, HashSelectorsAndVerificationCodes) {
  const auto record = ImportRsaKey(ToBytes(ReadFixture("rsa2048_pkcs1.pem")), kKeyFormText);
  ASSERT_NE(record, nullptr);
  const Pkey reference = OpenSslKey("rsa2048_pkcs1.pem");
  const Bytes data = ToBytes("data");
  const EVP_MD* digests[] = {EVP_md5(), EVP_sha1(), EVP_sha256(), EVP_sha512()};
  for (int selector = kHashMd5; selector <= kHashSha512; ++selector) {
    const Bytes signature = SignData(record.get(), data, selector);
    ASSERT_EQ(signature.size(), 256u) << selector;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ASSERT_EQ(EVP_DigestVerifyInit(ctx, nullptr, digests[selector], nullptr, reference.get()), 1);
    EXPECT_EQ(EVP_DigestVerify(ctx, signature.data(), signature.size(), data.data(), data.size()), 1) << selector;
    EVP_MD_CTX_free(ctx);
    EXPECT_EQ(VerifySignature(record.get(), data, signature, selector), kSignatureValid) << selector;
  }
  const Bytes good = SignData(record.get(), data, kHashSha512);
  Bytes flipped = good;
  flipped[100] ^= 1;
  Bytes longer = good;
  longer.push_back(0);
  struct Case {
    const char* name;
    const RsaKeyRecord* record;
    Bytes signature;
    int selector;
    int code;
  } cases[] = {
      {"valid", record.get(), good, kHashSha512, kSignatureValid},
      {"other hash", record.get(), good, kHashSha256, kSignatureBad},
      {"one bit changed", record.get(), flipped, kHashSha512, kSignatureBad},
      {"one byte short", record.get(), Bytes(good.begin() + 1, good.end()), kHashSha512, kSignatureBad},
      {"one byte long", record.get(), longer, kHashSha512, kSignatureBad},
      {"empty", record.get(), {}, kHashSha512, kSignatureBad},
      {"all FF (not below the modulus)", record.get(), Bytes(256, 0xFF), kHashSha512, kSignatureBad},
      {"no key", nullptr, good, kHashSha512, kNoUsableKey},
      {"unknown selector", record.get(), good, 4, kUnknownHash},
      {"negative selector", record.get(), good, -1, kUnknownHash},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VerifySignature(c.record, data, c.signature, c.selector), c.code) << c.name;
  }
  EXPECT_TRUE(SignData(record.get(), data, 4).empty());
  EXPECT_TRUE(SignData(nullptr, data, kHashSha512).empty());
}

}  // namespace
}  // namespace wirekit

namespace wirekit {
namespace {

// A crafted key with a huge modulus would make every private operation run
// for minutes; the provider refuses it, like an empty or zero modulus.
TEST(RsaProviderKey, RefusesEmptyZeroAndHugeModuli) {
  RsaKeyValues values;
  ASSERT_TRUE(ParseRsaPrivateKey(ToBytes(ReadFixture("rsa1024_pkcs1.pem")), &values));
  ASSERT_TRUE(RsaProviderKey::Import(values));
  for (const Bytes& modulus : {Bytes{}, Bytes(128, 0), Bytes(kRsaMaxModulusBits / 8 + 1, 0xFF)}) {
    RsaKeyValues changed = values;
    changed.modulus = modulus;
    EXPECT_FALSE(RsaProviderKey::Import(changed)) << modulus.size();
  }
}

}  // namespace
}  // namespace wirekit
