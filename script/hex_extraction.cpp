/*
 * Runs the pair pattern globally over the input and concatenates the matches that are a single
 * pair, or returns one of the two failure texts.
 */
#include "script/hex_extraction.h"

#include "script/pattern_matcher.h"

namespace wirekit {

Text ExtractHexPairs(std::string_view input) {
  PatternMatcher matcher;
  if (!matcher.Match(kHexPairPattern, input, /*case_sensitive=*/false, /*multi_line=*/false, /*global=*/true,
                     /*quote_token=*/true)) {
    return Text(kPatternFailedText);
  }
  const int count = matcher.GetMatchCount();
  if (count == 0) return Text(kNoMatchText);

  Text result;
  for (int i = 1; i <= count; ++i) {
    // Size 2 means a lone pair; a longer run such as "0010" is one size-4 match and is skipped.
    if (matcher.GetMatchText(i).size() <= 2) result += matcher.GetSubMatchText(i, 1);
  }
  return result;
}

}  // namespace wirekit
