#include "rsa/base64_codec.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <string>

namespace wirekit {
namespace {

Bytes B(std::string_view s) { return ToBytes(s); }

// RFC 4648 test vectors and the padding forms, both directions.
TEST(Base64, EncodesAndDecodesThePaddedForms) {
  struct Case {
    std::string_view bytes, text;
  } cases[] = {
      {"", ""},     {"a", "YQ=="},         {"ab", "YWI="},         {"abc", "YWJj"},
      {"f", "Zg=="}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(B(c.bytes)), c.text) << c.bytes;
    EXPECT_EQ(Base64Decode(c.text, false), B(c.bytes)) << c.text;
    EXPECT_EQ(Base64Decode(c.text, true), B(c.bytes)) << c.text;
  }
}

// Every byte value at every position of the last group, against OpenSSL's
// encoder (fixed seed).
TEST(Base64, RoundTripsRandomBytesAndMatchesOpenSsl) {
  std::mt19937 rng(20240501);
  for (std::size_t size = 0; size < 300; ++size) {
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    if (size > 0) bytes[size - 1] = static_cast<std::uint8_t>(size);  // every last-byte value, 00 included
    std::string reference(4 * ((size + 2) / 3) + 1, '\0');
    reference.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(reference.data()), bytes.data(),
                                     static_cast<int>(size)));
    const Text text = Base64Encode(bytes);
    ASSERT_EQ(text, reference) << "size " << size;
    ASSERT_EQ(Base64Decode(text, false), bytes) << text;
  }
}

Bytes Hex(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// The decoder's tolerance, byte for byte.
TEST(Base64, DecoderToleranceRules) {
  struct Case {
    const char* name;
    std::string text;
    Bytes plain;     // stripTrailingZeros not set
    Bytes stripped;  // stripTrailingZeros set
  } cases[] = {
      {"missing characters read as zero", "YQ", Hex({0x61, 0, 0}), B("a")},
      {"spaces and CR LF pairs anywhere", " YW Jj\r\n", B("abc"), B("abc")},
      {"full-width spaces", "Y\xA1\xA1WJ\xA1\xA1j", B("abc"), B("abc")},
      {"CR LF split by a space is still a pair", "YW\r \nJj", B("abc"), B("abc")},
      {"a lead byte at the end is dropped", "YWJj\xB0", B("abc"), B("abc")},
      {"genuine trailing zeros", "YQA=", Hex({0x61, 0}), B("a")},
      {"lone LF stops an earlier group, nothing trimmed", "Y\nJjYWJj", Hex({0x60, 0xA0, 0, 'a', 'b', 'c'}),
       Hex({0x60, 0xA0, 0, 'a', 'b', 'c'})},
      // The tab stops the last group at 1: three bytes appended, four removed.
      {"a tab stops the last group", "YWJj\t", B("ab"), B("ab")},
      {"trimming more than the output empties it", "=", {}, {}},
      {"the empty text", "", {}, {}},
      {"a lone CR stays and stops its group", "YWJj\r", B("ab"), B("ab")},
      // A1 A1 straddling two characters (B0 A1, A1 B0) is no space. The
      // second group stops at its first byte; the work array still holds
      // Q U J D (16 20 9 3) from the first group, so it gives C1 42 43.
      {"work array carries over, characters walked whole", "QUJD\xB0\xA1\xA1\xB0QUJD",
       Hex({'A', 'B', 'C', 0xC1, 0x42, 0x43, 'A', 'B', 'C'}), Hex({'A', 'B', 'C', 0xC1, 0x42, 0x43, 'A', 'B', 'C'})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Decode(c.text, false), c.plain) << c.name;
    EXPECT_EQ(Base64Decode(c.text, true), c.stripped) << c.name;
  }
}

TEST(Base64, YieldsOncePerGroup) {
  int yields = 0;
  const Bytes bytes = Base64Decode("YWJjYWJjYQ==", true, [&] { ++yields; });
  EXPECT_EQ(bytes, B("abcabca"));
  EXPECT_EQ(yields, 3);
}

}  // namespace
}  // namespace wirekit
