// Hexadecimal extraction: pulls every stand-alone pair of hexadecimal digits
// out of a text, the way the "取数据hex" button does.
//
// A run of hex digits counts only when it is exactly one pair: "12 34 AB"
// gives "1234AB", the offset column "0010" of a hex dump and longer hex words
// are skipped whole, a lone digit does not pair ("123" gives "12"). Letters
// keep their case. Double-byte characters never contribute a digit.
#pragma once

#include <string_view>

#include "platform/text.h"

namespace wirekit {

// Pattern used for the extraction: runs of digit pairs, the last pair captured.
inline constexpr std::string_view kHexPairPattern = "([0-9A-Fa-f]{2})+";

// "正则创建失败，请检查正则表达式语句是否有误！" in GBK: the pattern could not be run.
inline constexpr std::string_view kPatternFailedText =
    "\xD5\xFD\xD4\xF2\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC\xA3\xAC\xC7\xEB\xBC\xEC\xB2\xE9\xD5\xFD\xD4\xF2\xB1\xED"
    "\xB4\xEF\xCA\xBD\xD3\xEF\xBE\xE4\xCA\xC7\xB7\xF1\xD3\xD0\xCE\xF3\xA3\xA1";
// "匹配失败，请检检查正则语句是否有误，数量：0" in GBK: no run of digit pairs at all.
inline constexpr std::string_view kNoMatchText =
    "\xC6\xA5\xC5\xE4\xCA\xA7\xB0\xDC\xA3\xAC\xC7\xEB\xBC\xEC\xBC\xEC\xB2\xE9\xD5\xFD\xD4\xF2\xD3\xEF\xBE\xE4"
    "\xCA\xC7\xB7\xF1\xD3\xD0\xCE\xF3\xA3\xAC\xCA\xFD\xC1\xBF\xA3\xBA"
    "0";

// The text the command writes into the output box for `input` (GBK): the
// joined pairs, or one of the two texts above.
Text ExtractHexPairs(std::string_view input);

}  // namespace wirekit
