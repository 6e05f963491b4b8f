// sign and verify of wirekit-cli, run as a separate program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/cli/cli_runner.h"

namespace {

using Result = wirekit::testing::CliResult;
using wirekit::testing::RunCli;
using wirekit::testing::TempFile;

// Directory of the key fixtures, supplied at build time through the WIREKIT_RSA_FIXTURES macro.
const std::string kFixtures = WIREKIT_RSA_FIXTURES;

// Returns the --key option with a leading space, so it can be appended straight after the command
// name.
std::string Key(const char* file) { return " --key '" + kFixtures + "/" + file + "'"; }

TEST(RsaCli, SignThenVerify) {
  const Result signed_text = RunCli("sign" + Key("rsa2048_pkcs8_crlf.pem") + " '协议 text'");
  ASSERT_EQ(signed_text.status, 0) << signed_text.err;
  ASSERT_EQ(signed_text.out.size(), 345u);  // 344 characters and the final LF
  // The final LF is dropped so the signature can be passed back as an option value.
  const std::string signature = signed_text.out.substr(0, 344);
  // 344 characters is base64 of 256 bytes, in 86 groups of four. 256 bytes leaves one byte in the
  // last group, hence two padding signs.
  EXPECT_TRUE(signature.ends_with("=="));

  // The same key as PKCS#1, the content as a file with a final line break
  // (which is not part of the text).
  const auto content = TempFile("content", "协议 text\n");
  // Both files end in a line break that verify must drop to match the signed text.
  const auto signature_file = TempFile("signature", signature + "\n");
  const struct {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"verify" + Key("rsa2048_pkcs1.pem") + " --signature '" + signature + "' '协议 text'", 0, "验证通过\n"},
      {"verify" + Key("rsa2048_pkcs1.pem") + " --signature-file '" + signature_file.string() + "' --input '" +
           content.string() + "'",
       0, "验证通过\n"},
      {"verify" + Key("rsa2048_pkcs1.pem") + " --signature '" + signature + "' '协议 text!'", 1, "签名有误\n"},
      {"verify" + Key("rsa2048_public.pem") + " --signature '" + signature + "' '协议 text'", 1, "签名有误\n"},
      {"sign" + Key("rsa2048_public.pem") + " text", 1, "错误的RSA key\n"},
  };
  // Status 0 means the signature matched. Status 1, with its message on standard output, covers an
  // altered text, a different public key and an attempt to sign with a public key.
  for (const auto& c : cases) {
    const Result r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  std::filesystem::remove(content);
  std::filesystem::remove(signature_file);
}

// Missing key, unreadable key, no signature, and both --signature and --signature-file given: each
// must end with status 2 and a reason on standard error only.
TEST(RsaCli, UsageErrors) {
  const std::string cases[] = {
      "sign text",                                                       // no key
      "sign --key /nonexistent/key.pem text",                            // unreadable key
      "verify" + Key("rsa1024_pkcs1.pem") + " text",                     // no signature
      "verify" + Key("rsa1024_pkcs1.pem") + " --signature A --signature-file /dev/null text",
  };
  for (const auto& args : cases) {
    const Result r = RunCli(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err, "") << args;
  }
}

}  // namespace
