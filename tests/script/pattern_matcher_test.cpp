/*
 * Tests PatternMatcher, which runs a pattern over a text and keeps the matches for later reads.
 * Match defaults to ignoring case, multi-line and global matching, and each flag can be turned off
 * by argument. Matches and groups are numbered from 1, and positions are 0-based offsets into the
 * text, with -1 for a group that took no part. A rejected pattern clears the earlier result, and a
 * copy keeps the result it was taken with after the original matches again.
 */
#include "script/pattern_matcher.h"

#include <gtest/gtest.h>

namespace wirekit {
namespace {

TEST(PatternMatcherTest, ReadsMatchesAndGroupsFromOne) {
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Match("(\\d)(x)?", "a1x2"));
  EXPECT_EQ(matcher.GetMatchCount(), 2);
  EXPECT_EQ(matcher.GetSubMatchCount(), 2);
  int position = 0;
  // "1x" starts at offset 1 of "a1x2".
  EXPECT_EQ(matcher.GetMatchText(1, &position), "1x");
  EXPECT_EQ(position, 1);
  // The second match is "2" at offset 3; no x follows it, so group 2 is empty.
  EXPECT_EQ(matcher.GetSubMatchText(2, 1, &position), "2");
  EXPECT_EQ(position, 3);
  EXPECT_EQ(matcher.GetSubMatchText(2, 2, &position), "");  // took no part
  EXPECT_EQ(position, -1);
  // Numbers outside the result read as empty.
  EXPECT_EQ(matcher.GetMatchText(0), "");
  EXPECT_EQ(matcher.GetMatchText(3), "");
  EXPECT_EQ(matcher.GetSubMatchText(1, 3), "");
}

TEST(PatternMatcherTest, SubMatchPositionIsTheGroupsOwn) {
  // The group holds the last repetition, which is not the first occurrence of
  // its text in the match.
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Match("(12)+", "x1212"));
  int position = 0;
  EXPECT_EQ(matcher.GetSubMatchText(1, 1, &position), "12");
  EXPECT_EQ(position, 3);
}

TEST(PatternMatcherTest, FlagsAndQuoteToken) {
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Match("a", "aAa"));  // ignores case, global by default
  EXPECT_EQ(matcher.GetMatchCount(), 3);
  ASSERT_TRUE(matcher.Match("a", "aAa", /*case_sensitive=*/true, true, /*global=*/false));
  EXPECT_EQ(matcher.GetMatchCount(), 1);
  ASSERT_TRUE(matcher.Match("^b", "a\r\nb"));  // multi-line by default
  EXPECT_EQ(matcher.GetMatchCount(), 1);
  ASSERT_TRUE(matcher.Match("^b", "a\r\nb", false, /*multi_line=*/false));
  EXPECT_EQ(matcher.GetMatchCount(), 0);

  const std::string token(PatternMatcher::kQuoteToken);
  ASSERT_TRUE(matcher.Match(token + "(\\w+)" + token, "say \"hi\"", false, true, true, /*quote_token=*/true));
  // With quote_token set, each token in the pattern becomes a double quote, and GetPattern shows
  // the pattern after that change.
  EXPECT_EQ(matcher.GetPattern(), "\"(\\w+)\"");
  EXPECT_EQ(matcher.GetSubMatchText(1, 1), "hi");
  ASSERT_TRUE(matcher.Match(token, "say \"hi\"", false, true, true, /*quote_token=*/false));
  // Without quote_token the token stays as written and is not found in the text.
  EXPECT_EQ(matcher.GetMatchCount(), 0);
}

TEST(PatternMatcherTest, RejectedPatternLeavesNoResult) {
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Match("a", "aa"));
  EXPECT_FALSE(matcher.Match("(", "aa"));
  EXPECT_EQ(matcher.GetMatchCount(), 0);
  EXPECT_EQ(matcher.GetSubMatchCount(), 0);
  EXPECT_EQ(matcher.GetPattern(), "");
  EXPECT_EQ(matcher.ReplaceMatches("x"), "");
}

TEST(PatternMatcherTest, ReplaceFollowsTheGlobalFlagAndCopiesShareTheResult) {
  PatternMatcher matcher;
  ASSERT_TRUE(matcher.Match("(\\d)", "a1b2"));
  EXPECT_EQ(matcher.ReplaceMatches("<$1>"), "a<1>b<2>");
  PatternMatcher copy = matcher;
  ASSERT_TRUE(matcher.Match("(\\d)", "a1b2", false, true, /*global=*/false));
  EXPECT_EQ(matcher.ReplaceMatches("<$1>"), "a<1>b2");
  // The copy was taken before the non-global Match and still holds both matches.
  EXPECT_EQ(copy.GetMatchCount(), 2);
  EXPECT_EQ(copy.GetMatchText(2), "2");
}

}  // namespace
}  // namespace wirekit
