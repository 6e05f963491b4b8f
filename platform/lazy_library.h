// LazyLibrary: a shared library opened the first time the program calls into
// it.
//
// wirekit-cli starts anew for every command, and most commands need neither
// OpenSSL (MD5 of the statistics labels, RSA) nor PCRE2 (取数据hex). Loading
// and relocating libcrypto alone cost more at every start than the rest of a
// small decode, so the platform services do not link these two libraries:
// each call goes through WIREKIT_LAZY, which looks the function up by name in
// the library (opened on first use) once per call site and keeps it, with
// the type its header declares:
//
//   WIREKIT_LAZY(CryptoLibrary(), EVP_Digest)(data, size, md, &n, type, nullptr)
//   WIREKIT_CRYPTO(EVP_Digest)(data, size, md, &n, type, nullptr)     the same
//
// The headers are used as ever; since the library is not linked, a direct call
// does not link, so no call can bypass the lookup by mistake. A name that is a
// macro for the real symbol (PCRE2's pcre2_compile is pcre2_compile_8) is
// looked up as what it expands to.
//
// A library or function that cannot be found ends the process with a message
// naming it on standard error: the installation is broken (the program's
// package depends on these libraries), and no command could go on without it.
#pragma once

namespace wirekit {

class LazyLibrary {
 public:
  // `soname` as the loader finds it, e.g. "libcrypto.so.3"; a literal.
  explicit constexpr LazyLibrary(const char* soname) : soname_(soname) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  // The address of `symbol`, opening the library first if need be. Safe to
  // call from several threads.
  void* Symbol(const char* symbol);

 private:
  void* Handle();

  const char* soname_;
};

// The libraries the platform services use.
LazyLibrary& CryptoLibrary();  // OpenSSL's libcrypto 3
LazyLibrary& RegexLibrary();   // PCRE2, 8-bit code units

}  // namespace wirekit

#define WIREKIT_LAZY_NAME_(name) #name
#define WIREKIT_LAZY_NAME(name) WIREKIT_LAZY_NAME_(name)

// The function `name` of `library`, looked up on the first call from here.
#define WIREKIT_LAZY(library, name)                                                             \
  ([]() -> decltype(&name) {                                                                    \
    static const auto function = reinterpret_cast<decltype(&name)>((library).Symbol(WIREKIT_LAZY_NAME(name))); \
    return function;                                                                            \
  }())

// A function of libcrypto or of PCRE2: WIREKIT_CRYPTO(EVP_Digest)(...).
#define WIREKIT_CRYPTO(name) WIREKIT_LAZY(::wirekit::CryptoLibrary(), name)
#define WIREKIT_PCRE2(name) WIREKIT_LAZY(::wirekit::RegexLibrary(), name)
