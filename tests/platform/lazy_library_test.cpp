// The libraries the services open on first use: a function is found with the
// type its header declares, and a broken installation ends the command with a
// message naming what is missing instead of a crash.
#include "platform/lazy_library.h"

#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <string>

namespace wirekit {
namespace {

TEST(LazyLibrary, CallsTheFunctionTheHeaderDeclares) {
  const char* version = WIREKIT_CRYPTO(OpenSSL_version)(OPENSSL_VERSION);
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(std::string(version).rfind("OpenSSL 3", 0), 0u) << version;
}

TEST(LazyLibraryDeathTest, AMissingLibraryOrFunctionIsNamed) {
  EXPECT_EXIT(LazyLibrary("libwirekit-missing.so.9").Symbol("anything"), ::testing::ExitedWithCode(127),
              "wirekit: cannot load the library libwirekit-missing.so.9");
  EXPECT_EXIT(CryptoLibrary().Symbol("EVP_no_such_function"), ::testing::ExitedWithCode(127),
              "wirekit: cannot load the function EVP_no_such_function");
}

}  // namespace
}  // namespace wirekit
