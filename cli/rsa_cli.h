// The wirekit-cli commands of the "rsa加密" page: sign and verify.
#pragma once

#include "cli/invocation.h"

namespace wirekit::cli {

// sign --key FILE: the main input is the content. Prints the result box;
// exit status 1 when no signature was made.
int RunSign(Invocation& inv);

// verify --key FILE (--signature TEXT | --signature-file FILE): prints the
// result box; exit status 1 unless the signature verifies.
int RunVerify(Invocation& inv);

}  // namespace wirekit::cli
