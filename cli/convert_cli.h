// The wirekit-cli commands of the conversions page: the conversion buttons,
// bytes-to-number, key splitting and the statistics labels.
#pragma once

#include "cli/invocation.h"

namespace wirekit::cli {

int RunBytesToText(Invocation& inv);
int RunBytesToNumber(Invocation& inv);
int RunBytesToHex(Invocation& inv);
int RunHexToBytes(Invocation& inv);
int RunHexToText(Invocation& inv);
int RunStripSpaces(Invocation& inv);
int RunTextToBytes(Invocation& inv);
// What 公钥分割 appends to the (empty) output box of a fresh window.
int RunSplitKey(Invocation& inv);
// Four lines: the captions of 标签1, 标签2, 标签_md5 and 标签_2次md5 after one
// text-changed event of the input box on a fresh window.
int RunStats(Invocation& inv);

}  // namespace wirekit::cli
