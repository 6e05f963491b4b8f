/*
 * Holds the buffer on the heap: creating twice keeps the first, releasing frees it, and
 * SignatureBuffer asserts it exists between the two.
 */
#include "rsa/signature_buffer.h"

#include <cassert>
#include <memory>

namespace wirekit {
namespace {
std::unique_ptr<Bytes> g_signature_buffer;
}

void CreateSignatureBuffer() {
  if (!g_signature_buffer) g_signature_buffer = std::make_unique<Bytes>();
}

void ReleaseSignatureBuffer() { g_signature_buffer.reset(); }

Bytes& SignatureBuffer() {
  assert(g_signature_buffer);
  return *g_signature_buffer;
}

bool HasSignatureBuffer() { return g_signature_buffer != nullptr; }

}  // namespace wirekit
