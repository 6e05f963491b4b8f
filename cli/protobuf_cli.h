// wirekit-cli commands of the protobuf page: `decode` prints the tree that the
// deserialise button fills, `codegen` the builder code that the menu item
// "生成代码" puts on the clipboard. With --binary the input is the message's
// raw bytes instead of hex text; the same command cores run on them.
#pragma once

#include "cli/invocation.h"

namespace wirekit::cli {

// Default: one line per tree item, indented two spaces per level, control
// characters written as \n, \r, \t or \xHH. --json: one array of item
// objects. An empty tree prints nothing.
int RunDecode(Invocation& inv);

int RunCodegen(Invocation& inv);

}  // namespace wirekit::cli
