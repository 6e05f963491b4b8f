#include "platform/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace wirekit {
namespace {

[[noreturn]] void Missing(const char* what, const char* name) {
  const char* why = dlerror();
  std::fprintf(stderr, "wirekit: cannot load %s %s: %s\n", what, name, why != nullptr ? why : "not found");
  std::exit(127);
}

}  // namespace

void* LazyLibrary::Handle() {
  // Opened once per library and never closed: the functions looked up stay
  // valid for the life of the process. dlopen itself is thread-safe and
  // answers the same handle for a library already loaded.
  void* handle = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) Missing("the library", soname_);
  return handle;
}

void* LazyLibrary::Symbol(const char* symbol) {
  void* address = dlsym(Handle(), symbol);
  if (address == nullptr) Missing("the function", symbol);
  return address;
}

LazyLibrary& CryptoLibrary() {
  static LazyLibrary library("libcrypto.so.3");
  return library;
}

LazyLibrary& RegexLibrary() {
  static LazyLibrary library("libpcre2-8.so.0");
  return library;
}

}  // namespace wirekit
