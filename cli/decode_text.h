// wirekit-cli decode --text: the message as protoscope text, which
// `wirekit-cli encode --to binary` turns back into exactly the decoded bytes.
//
// The message comes as for the tree: hex text read as the window reads its
// input box, or with --binary, --from FORM, --gunzip and --grpc as those
// read it. The text is UTF-8 with LF line ends whatever --raw says (it is a
// text for `encode`, which reads UTF-8). Bytes that are not a message still
// print, ending in a comment and a hex literal: the exit status is 0 and
// nothing goes to standard error. No bytes to decode: as `decode`, one line
// on standard error and exit status 1. With --grpc each frame's text follows
// a comment line `# message K of M: L bytes`.
#pragma once

#include "cli/invocation.h"

namespace wirekit::cli {

int RunDecodeText(Invocation& inv);

}  // namespace wirekit::cli
