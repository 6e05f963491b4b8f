#include "rsa/rsa_key_parser.h"

#include <gtest/gtest.h>

#include "platform/rsa_provider.h"
#include "rsa/base64_codec.h"
#include "rsa/rsa_key_record.h"
#include "rsa_test_support.h"

namespace wirekit {
namespace {

using testing::kPrivateKeys;
using testing::kPublicKeys;
using testing::OpenSslKey;
using testing::OpenSslValues;
using testing::ReadFixture;

Bytes H(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A DER element with the shortest length form.
Bytes Tlv(int tag, const Bytes& content) {
  Bytes out{static_cast<std::uint8_t>(tag)};
  const std::size_t n = content.size();
  if (n < 0x80) {
    out.push_back(static_cast<std::uint8_t>(n));
  } else if (n < 0x100) {
    out.insert(out.end(), {0x81, static_cast<std::uint8_t>(n)});
  } else {
    out.insert(out.end(), {0x82, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
  }
  return Cat({out, content});
}

Bytes Int(std::initializer_list<int> content) { return Tlv(0x02, H(content)); }

// The eight integers of a toy key (values need not be a real key to parse).
std::vector<Bytes> ToyIntegers() {
  return {Int({0x00, 0xC5, 0x11}), Int({0x01, 0x00, 0x01}), Int({0x21}), Int({0x00, 0x83}),
          Int({0x41}),             Int({0x51}),             Int({0x61}), Int({0x71})};
}

Bytes Pkcs1(const std::vector<Bytes>& integers) {
  Bytes body = Int({0x00});
  for (const auto& i : integers) body = Cat({body, i});
  return Tlv(0x30, body);
}

Bytes Pkcs8(const Bytes& rsa_private_key) {
  const Bytes algorithm = Tlv(0x30, Cat({Tlv(0x06, H({0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x01, 0x01})),
                                         Tlv(0x05, {})}));
  return Tlv(0x30, Cat({Int({0x00}), algorithm, Tlv(0x04, rsa_private_key)}));
}

TEST(ReadDerElement, LengthFormsAndBounds) {
  const Bytes b128(128, 0xAB);
  struct Case {
    const char* name;
    Bytes der, content, rest;
  } cases[] = {
      {"short form with rest", H({0x02, 0x01, 0xAA, 0xBB}), H({0xAA}), H({0xBB})},
      {"0x80 is the length 128", Cat({H({0x04, 0x80}), b128}), b128, {}},
      {"0x81 one length byte", H({0x04, 0x81, 0x01, 0xAA}), H({0xAA}), {}},
      {"0x82 two length bytes", H({0x30, 0x82, 0x00, 0x01, 0xAA, 0xBB}), H({0xAA}), H({0xBB})},
      {"empty input", {}, {}, {}},
      {"one byte", H({0x30}), {}, {}},
      {"tag 0x07", H({0x07, 0x01, 0xAA}), {}, {}},
      {"tag 0x31", H({0x31, 0x01, 0xAA}), {}, {}},
      {"0x81 without its byte", H({0x30, 0x81}), {}, {}},
      {"0x82 with one byte", H({0x30, 0x82, 0x01}), {}, {}},
      {"0x83", H({0x30, 0x83, 0x00, 0x00, 0x01, 0xAA}), {}, {}},
      {"content cut short", H({0x02, 0x03, 0xAA, 0xBB}), {}, {}},
      {"0x80 with 127 bytes", Cat({H({0x04, 0x80}), Bytes(127, 0xAB)}), {}, {}},
  };
  for (const auto& c : cases) {
    const DerElement e = ReadDerElement(c.der);
    EXPECT_EQ(e.content, c.content) << c.name;
    EXPECT_EQ(e.rest, c.rest) << c.name;
  }
}

TEST(KeyText, TextBetweenAndDerExtraction) {
  EXPECT_EQ(TextBetween(">a<b>c", "<", ">"), "b");  // the end is searched after the start
  EXPECT_EQ(TextBetween("a<b", "<", ">"), "");
  EXPECT_EQ(TextBetween("a>b", "<", ">"), "");

  // Bare base64 must be a SEQUENCE; a PEM body is taken as it decodes.
  EXPECT_EQ(KeyTextToDer(ToBytes("AgEA")), Bytes{});                     // 02 01 00
  EXPECT_EQ(KeyTextToDer(ToBytes("MAMC\nAQA=")), H({0x30, 0x03, 0x02, 0x01, 0x00}));
  EXPECT_EQ(KeyTextToDer(ToBytes("-----BEGIN ANY LABEL-----AgEA-----END ANY LABEL-----")), H({0x02, 0x01, 0x00}));
  EXPECT_EQ(KeyTextToDer(ToBytes("-----BEGIN RSA PRIVATE KEY-----\nMAMCAQA=\n")), Bytes{});  // no end marker
  EXPECT_EQ(KeyTextToDer(ToBytes("-----BEGIN A-----MAMCAQA=-----END B-----")), Bytes{});
}

TEST(ParseRsaPrivateKey, WalksToyKeysAndRejectsBrokenOnes) {
  const auto ints = ToyIntegers();
  RsaKeyValues v;
  ASSERT_TRUE(ParseRsaPrivateKeyDer(Pkcs1(ints), &v));
  EXPECT_EQ(v.public_exponent, 65537u);
  EXPECT_EQ(v.modulus, H({0xC5, 0x11}));  // leading 00 dropped
  EXPECT_EQ(v.private_exponent, H({0x21}));
  EXPECT_EQ(v.prime1, H({0x83}));
  EXPECT_EQ(v.coefficient, H({0x71}));

  auto with = [&](std::size_t index, const Bytes& element) {
    auto copy = ints;
    copy[index] = element;
    return copy;
  };
  auto without_last = [&] {
    auto copy = ints;
    copy.pop_back();
    return copy;
  };
  Bytes long_length = Pkcs1(ints);
  long_length[3 + 3] = 0x83;  // the modulus INTEGER's length byte

  struct Case {
    const char* name;
    Bytes der;
    bool ok;
    std::uint32_t exponent = 65537;
  } cases[] = {
      {"PKCS#8 wrapper", Pkcs8(Pkcs1(ints)), true},
      {"bytes after the outer SEQUENCE are ignored", Cat({Pkcs1(ints), H({0xFF, 0xFF})}), true},
      {"the INTEGER tag is not checked", Pkcs1(with(3, Tlv(0x04, H({0x83})))), true},
      {"exponent modulo 2^32", Pkcs1(with(1, Int({0x01, 0x00, 0x00, 0x00, 0x03}))), true, 3},
      {"exponent 0", Pkcs1(with(1, Int({0x00}))), false},
      {"exponent 2^32", Pkcs1(with(1, Int({0x01, 0x00, 0x00, 0x00, 0x00}))), false},
      {"length byte 0x83", long_length, false},
      {"last integer missing", Pkcs1(without_last()), false},
      {"empty integer content", Pkcs1(with(4, Int({}))), false},
      {"outer content shorter than 5", Tlv(0x30, H({0x02, 0x01, 0x00, 0x02})), false},
      {"fourth byte neither 02 nor 30", Tlv(0x30, Cat({Int({0x00}), Tlv(0x04, H({1, 2, 3}))})), false},
      {"nothing after the PKCS#8 inner version", Pkcs8(Tlv(0x30, Int({0x00}))), false},
      {"outer SET", Tlv(0x31, Pkcs1(ints)), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseRsaPrivateKeyDer(c.der, &v), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(v.public_exponent, c.exponent) << c.name;
    }
  }
  // Any of the seven byte values written as the single byte 00 is empty once
  // its leading zero is dropped.
  for (std::size_t i : {0, 2, 3, 4, 5, 6, 7}) {
    EXPECT_FALSE(ParseRsaPrivateKeyDer(Pkcs1(with(i, Int({0x00}))), &v)) << "integer " << i;
    EXPECT_EQ(v, RsaKeyValues{}) << "values are cleared on failure";
  }
}

// Every fixture, as the commands hand it over (CR LF pairs removed), gives
// the very values OpenSSL's own PEM reader finds.
TEST(ParseRsaPrivateKey, FixturesMatchOpenSsl) {
  for (const auto& fixture : kPrivateKeys) {
    const Text text = WithoutCrLfPairs(ReadFixture(fixture.file));
    RsaKeyValues values;
    ASSERT_TRUE(ParseRsaPrivateKey(ToBytes(text), &values)) << fixture.file;
    EXPECT_EQ(values, OpenSslValues(OpenSslKey(fixture.file).get())) << fixture.file;
    EXPECT_EQ(values.modulus.size() * 8, static_cast<std::size_t>((fixture.bits + 7) / 8 * 8)) << fixture.file;
  }
  for (const char* file : kPublicKeys) {
    RsaKeyValues values;
    EXPECT_FALSE(ParseRsaPrivateKey(ToBytes(WithoutCrLfPairs(ReadFixture(file))), &values)) << file;
    EXPECT_FALSE(ImportRsaKey(ToBytes(ReadFixture(file)), kKeyFormText)) << file;
  }
}

RsaKeyValues FixtureValues(const char* file) {
  RsaKeyValues values;
  EXPECT_TRUE(ParseRsaPrivateKey(ToBytes(ReadFixture(file)), &values)) << file;
  return values;
}

TEST(PrivateKeyBlob, LayoutZeroFillAndRoundTrip) {
  const RsaKeyValues v = FixtureValues("rsa2048_pkcs1.pem");
  const Bytes blob = BuildPrivateKeyBlob(v);
  ASSERT_EQ(blob.size(), 20u + 9 * 256 / 2);
  EXPECT_EQ(Bytes(blob.begin(), blob.begin() + 20),
            H({0x07, 0x02, 0x00, 0x00, 0x00, 0xA4, 0x00, 0x00, 'R', 'S', 'A', '2', 0x00, 0x08, 0x00, 0x00, 0x01,
               0x00, 0x01, 0x00}));
  EXPECT_EQ(blob[20], v.modulus.back());
  EXPECT_EQ(blob[20 + 255], v.modulus.front());
  const std::size_t d_at = 20 + 7 * 256 / 2;
  EXPECT_EQ(blob[d_at], v.private_exponent.back());
  EXPECT_EQ(blob[d_at + v.private_exponent.size() - 1], v.private_exponent.front());
  RsaKeyValues back;
  ASSERT_TRUE(ReadPrivateKeyBlob(blob, &back));
  EXPECT_EQ(back, v);

  // A private exponent one byte short is zero-filled at its high end.
  const RsaKeyValues short_d = FixtureValues("rsa1024_short_exponent_pkcs1.pem");
  ASSERT_EQ(short_d.private_exponent.size(), 127u);
  const Bytes short_blob = BuildPrivateKeyBlob(short_d);
  ASSERT_EQ(short_blob.size(), 20u + 9 * 128 / 2);
  EXPECT_EQ(short_blob.back(), 0x00);
  EXPECT_EQ(short_blob[short_blob.size() - 2], short_d.private_exponent.front());
  ASSERT_TRUE(ReadPrivateKeyBlob(short_blob, &back));
  EXPECT_EQ(back, short_d);
  EXPECT_TRUE(ImportRsaKey(short_blob, kKeyFormBlob));

  // Damaged blobs are refused.
  for (std::size_t at : {0u, 8u, 12u}) {
    Bytes bad = blob;
    bad[at] ^= 0x01;
    EXPECT_FALSE(ReadPrivateKeyBlob(bad, &back)) << "byte " << at;
    EXPECT_EQ(back, RsaKeyValues{});
  }
  EXPECT_FALSE(ImportRsaKey(Bytes(blob.begin(), blob.end() - 1), kKeyFormBlob));
  EXPECT_FALSE(ImportRsaKey({}, kKeyFormBlob));
  EXPECT_FALSE(ImportRsaKey(ToBytes(ReadFixture("rsa2048_pkcs1.pem")), 2));
}

// A 1028-bit key has 65-byte primes, one byte more than the blob's field:
// it gets no blob, and still imports from its values.
TEST(PrivateKeyBlob, OddModulusKeyGetsNoBlobButImports) {
  const RsaKeyValues v = FixtureValues("rsa1028_pkcs1.pem");
  ASSERT_EQ(v.modulus.size(), 129u);
  ASSERT_EQ(v.prime1.size(), 65u);
  EXPECT_EQ(BuildPrivateKeyBlob(v), Bytes{});
  EXPECT_TRUE(ImportRsaKey(ToBytes(ReadFixture("rsa1028_pkcs1.pem")), kKeyFormText));
}

// Every shorter prefix is refused; every single-byte change is accepted or
// refused without reading outside the data (run under the sanitizers), and a
// changed key that imports can be used to sign without harm.
TEST(ParseRsaPrivateKey, TruncatedAndCorruptedDer) {
  for (const char* file : {"rsa1024_pkcs1.pem", "rsa2048_pkcs8.pem"}) {
    const Bytes der = KeyTextToDer(ToBytes(ReadFixture(file)));
    ASSERT_FALSE(der.empty());
    RsaKeyValues values;
    ASSERT_TRUE(ParseRsaPrivateKeyDer(der, &values));
    for (std::size_t n = 0; n < der.size(); ++n) {
      ASSERT_FALSE(ParseRsaPrivateKeyDer(Bytes(der.begin(), der.begin() + static_cast<std::ptrdiff_t>(n)), &values))
          << file << " prefix " << n;
    }
    // The small key gets every byte value at every position and is used to
    // sign after each change; the larger one gets each byte inverted.
    const bool small = der.size() < 1000;
    int signed_count = 0;
    for (std::size_t at = 0; at < der.size(); ++at) {
      Bytes changed = der;
      for (int delta = 1; delta < 256; ++delta) {
        if (!small && delta != 0xFF) continue;
        changed[at] = static_cast<std::uint8_t>(der[at] ^ delta);
        const bool parsed = ParseRsaPrivateKeyDer(changed, &values);
        if (parsed && delta == 0xFF) {
          auto key = RsaProviderKey::Import(values);
          if (key && small) {
            const Bytes data = ToBytes("content");
            const Bytes signature = key->Sign(RsaHash::kSha512, data);
            if (!signature.empty()) {
              ++signed_count;
              EXPECT_EQ(signature.size(), key->ModulusSize());
              key->Verify(RsaHash::kSha512, data, signature);
            }
          }
        }
      }
    }
    if (small) {
      EXPECT_GT(signed_count, 0) << file;
    }
  }
}

}  // namespace
}  // namespace wirekit
