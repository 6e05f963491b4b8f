/*
 * Tests a regex engine that matches over GB18030 byte strings, with offsets counted in bytes and
 * double-byte characters kept whole. Describe runs a pattern once and flattens every match and its
 * groups into one string, so each table row compares a single line. Other tests cover patterns
 * that fail to compile, replacement templates, and a very long run of one repeated group.
 */
#include "platform/regex_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace wirekit {
namespace {

// Every match of `pattern` in `subject`, each as "text@offset" with its groups
// in brackets ("-" for a group that took no part), joined by spaces.
std::string Describe(std::string_view pattern, std::string_view subject, RegexOptions options = {},
                     bool global = true) {
  auto engine = RegexEngine::Compile(pattern, options);
  // The two markers tell a pattern that did not compile from a run that failed, so a row can
  // expect either one.
  if (!engine) return "rejected";
  auto matches = engine->Execute(subject, global);
  if (!matches) return "failed";
  std::string out;
  for (int m = 0; m < matches->count(); ++m) {
    // Group 0 is the whole match, and its begin is a byte offset into the subject: "b" in "abcb"
    // gives "b@1 b@3".
    auto whole = matches->Group(m, 0);
    if (!out.empty()) out += ' ';
    out += std::string(subject.substr(whole.begin, whole.size())) + "@" + std::to_string(whole.begin);
    for (int g = 1; g <= matches->group_count(); ++g) {
      auto span = matches->Group(m, g);
      // A group that took no part is written "[-]", so it is never confused with a group that
      // matched empty text, which shows as "[]".
      out += span.set() ? "[" + std::string(subject.substr(span.begin, span.size())) + "]" : "[-]";
    }
  }
  return out;
}

// One table row; name is printed only when the row fails.
struct MatchCase {
  const char* name;
  std::string pattern;
  std::string subject;
  RegexOptions options;
  bool global;
  std::string expected;
};

TEST(RegexEngineTest, MatchesAsTable) {
  const MatchCase cases[] = {
      {"control row", "b", "abcb", {}, true, "b@1 b@3"},
      {"first match only", "b", "abcb", {}, false, "b@1"},
      {"repeated group keeps its last repetition", "([0-9A-Fa-f]{2})+", "x1234 ab", {}, true,
       "1234@1[34] ab@6[ab]"},
      {"group that took no part", "(a)|(b)", "b", {}, true, "b@0[-][b]"},
      {"case ignored on request", "AB", "ab Ab", {.ignore_case = true}, true, "ab@0 Ab@3"},
      {"case kept by default", "AB", "ab AB", {}, true, "AB@3"},
      // An empty match moves the search one character on, as in ECMAScript.
      {"empty matches", "x*", "axb", {}, true, "@0 x@1 @2 @3"},
      {"lazy empty matches", "a*?", "aa", {}, true, "@0 @1 @2"},
      {"dollar only at the very end", "a$", "a\r\na", {}, true, "a@3"},
      {"dollar at line breaks when multi-line", "a$", "a\r\na", {.multi_line = true}, true, "a@0 a@3"},
      {"dot stops at CR and LF", "a.", "a\rab", {}, true, "ab@2"},
      {"ECMAScript escapes", "\\x41\\u0042", "ABC", {}, true, "AB@0"},
      // 0x81 0x41 is one double-byte character: its trail byte is no "A".
      {"trail byte is no ASCII letter", "[0-9A-F]{2}", "\x81" "ABC", {}, true, "BC@2"},
      {"offsets count GBK bytes", "c", "\xD6\xD0\xCE\xC4" "c\x81\x30\x81\x30" "c", {}, true, "c@4 c@9"},
      {"Chinese in the pattern", "\xCE\xC4(.)", "\xD6\xD0\xCE\xC4" "x", {}, true, "\xCE\xC4x@2[x]"},
      {"group before the match", "(?<=(\xD6\xD0.))c", "\xD6\xD0" "ac\xCE\xC4\xD6\xD0" "bc", {}, true,
       "c@3[\xD6\xD0" "a] c@9[\xD6\xD0" "b]"},
      // Bytes that are no GB18030 text are matched one by one.
      {"invalid GBK subject", "b.", "\xFF" "b\xFF", {}, true, "b\xFF@1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(c.pattern, c.subject, c.options, c.global), c.expected) << c.name;
  }
}

TEST(RegexEngineTest, RejectsBrokenPatterns) {
  // Each of these must fail to compile: an unclosed group, an unclosed class, bounds in reverse
  // order, and a quantifier with nothing to repeat.
  for (const char* pattern : {"(", "[a-", "a{2,1}", "*"}) {
    EXPECT_FALSE(RegexEngine::Compile(pattern, {})) << pattern;
  }
}

// Traced on "a12b34": "$`|$'" for "b" gives "a12" + "a12|34" + "34". "$10" with one group is group
// 1 followed by a literal "0". "$$" becomes "$", while "$0", "$3" and a lone "$" stay as they are.
TEST(RegexEngineTest, ReplaceExpandsTemplates) {
  struct Case {
    const char* pattern;
    const char* replacement;
    bool global;
    const char* expected;
  } cases[] = {
      {"(\\d)(\\d)", "<$2$1>", true, "a<21>b<43>"},
      {"(\\d)(\\d)", "<$2$1>", false, "a<21>b34"},
      {"\\d+", "[$&]", true, "a[12]b[34]"},
      {"b", "$`|$'", false, "a12a12|3434"},
      {"(\\d)", "$$1 $0 $3 $", false, "a$1 $0 $3 $2b34"},
      {"(\\d)", "$10", false, "a102b34"},
  };
  for (const auto& c : cases) {
    auto engine = RegexEngine::Compile(c.pattern, {});
    ASSERT_TRUE(engine) << c.pattern;
    EXPECT_EQ(engine->Replace("a12b34", c.replacement, c.global), c.expected) << c.pattern << " " << c.replacement;
  }
}

TEST(RegexEngineTest, LongRunOfOneRepeatedGroup) {
  // One repetition per digit pair: millions of backtracking frames.
  const std::string subject = "x" + std::string(4'000'000, 'a') + " 1f";
  // The first match starts at 1 and is 4,000,000 bytes of 'a', an even count, so its last
  // repetition is "aa". substr drops those bytes from the output; the second match is at 1 +
  // 4,000,000 + 1 = 4000002.
  EXPECT_EQ(Describe("([0-9A-Fa-f]{2})+", subject).substr(4'000'000), "@1[aa] 1f@4000002[1f]");
}

}  // namespace
}  // namespace wirekit
