#include "script/script_text.h"

#include <gtest/gtest.h>

#include <string>

namespace wirekit {
namespace {

// 0x81 0x5C is one GBK character whose trail byte is the code of a backslash.
constexpr std::string_view kTrail5C = "\x81\x5C";

TEST(ScriptTextTest, EditsStepOverDoubleByteCharacters) {
  EXPECT_EQ(RemoveBackslashes("a\\b\\\\c"), "abc");
  EXPECT_EQ(RemoveBackslashes(std::string(kTrail5C) + "\\"), kTrail5C);
  EXPECT_EQ(EscapeForScriptString("\\'\"\r\n"), "\\\\\\'\\\"\\r\\n");
  EXPECT_EQ(EscapeForScriptString(std::string(kTrail5C) + "'"), std::string(kTrail5C) + "\\'");
}

TEST(ScriptTextTest, TellsTextsThatReadAlikeAsJsonAndLiteral) {
  const struct {
    std::string text;
    bool alike;
  } cases[] = {
      {R"([1, "a", {"b": [true, null]}])", true},
      {R"({"__proto__": 1})", false},
      {"[\"\x81\x36\xA6\x35\"]", false},         // U+2028
      {"[\"\x81\x36\xA6\x36\"]", false},         // U+2029
      {"[[[[1]]]]", false},                       // deeper than 3
      {R"(["[[[", "\"[[["])", true},              // brackets inside strings do not count
      {"[\"\x81[\x81[\x81[\"]", true},            // nor trail bytes that look like brackets
      {"[[1],[2],[3]]", true},
      {R"({"a": 1, "b": [2, 3, 4]})", true},      // 5 commas and colons open at once
      {R"({"a": 1, "b": [2, 3, 4, 5]})", false},  // 6
      {R"([[1, 2, 3], [4, 5, 6], [7, 8, 9]])", true},  // at most 2 + 2 open at once
      {R"(["a,b,c,d,e,f:g"])", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadsAlikeAsJsonAndLiteral(c.text, 3, 5), c.alike) << c.text;
}

}  // namespace
}  // namespace wirekit
