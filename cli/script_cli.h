// The wirekit-cli commands of the pattern and JSON services: hex extraction
// by pattern and the JSON value listing.
#pragma once

#include "cli/invocation.h"

namespace wirekit::cli {

int RunExtractHex(Invocation& inv);  // 取数据hex
int RunJsonList(Invocation& inv);    // JSON解析

}  // namespace wirekit::cli
