// wirekit-cli infer: one .proto file that describes every sample message
// given, printed on standard output.
#pragma once

#include <string_view>

#include "cli/invocation.h"

namespace wirekit::cli {

// Reads one message from each FILE of the operands ("-" is standard input;
// binary unless --from says otherwise; with --grpc every frame is one), and
// prints the inferred .proto. A sample that is not a message is named on
// standard error and left out; the exit status is then 1 (also when no
// sample is left, and nothing is printed). Usage errors (no FILE, a --type
// or --package that is not a protobuf name, an unreadable file or one not
// valid in its form) exit with 2.
// Linked into wirekit-cli-schema only (see command_table.cpp).
int RunInfer(Invocation& inv);

}  // namespace wirekit::cli
