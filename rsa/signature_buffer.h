// The signature buffer: the process-wide Bytes that the signing command fills
// with the last signature it produced. Created empty at start-up, released at
// tear-down.
#pragma once

#include "platform/text.h"

namespace wirekit {

void CreateSignatureBuffer();
void ReleaseSignatureBuffer();
// REQUIRES: CreateSignatureBuffer() has run and ReleaseSignatureBuffer() has not.
Bytes& SignatureBuffer();
bool HasSignatureBuffer();

}  // namespace wirekit
