// Helper programs of wirekit (the script worker, the CLI's schema program):
// installed in libexec/wirekit/, built beside the programs that start them.
#pragma once

#include <string>
#include <string_view>

namespace wirekit {

// The helper program `name`: the installed one, found from the running
// program's folder as the install lays them out from bin/ (so a moved
// installation still finds its own), else the one beside the running program
// (the build tree). Empty when neither folder holds an executable `name`.
std::string FindHelperProgram(std::string_view name);

// The path of the running program itself (empty when it cannot be read).
std::string RunningProgram();

}  // namespace wirekit
