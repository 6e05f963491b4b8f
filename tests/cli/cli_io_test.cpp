#include "cli/cli_io.h"

#include <gtest/gtest.h>

namespace wirekit::cli {
namespace {

TEST(CliInput, Utf8BecomesEditBoxText) {
  struct Case { std::string_view in; bool stream; std::string_view out; } cases[] = {
      {"abc", false, "abc"},
      {"a\nb", false, "a\r\nb"},
      {"a\r\nb\n", true, "a\r\nb"},          // one final line break of a file is dropped
      {"a\n\n", true, "a\r\n"},               // only one
      {"a\n", false, "a\r\n"},                // TEXT is used as it stands
      {"\xEF\xBB\xBF" "x", true, "x"},        // byte-order mark dropped
      {"中文", false, "\xD6\xD0\xCE\xC4"},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    InputError error;
    auto text = EditBoxTextFromUtf8(c.in, c.stream, &error);
    ASSERT_TRUE(text) << c.in << ": " << error.message;
    EXPECT_EQ(*text, c.out) << c.in;
  }
}

TEST(CliInput, InvalidUtf8NamesTheOffset) {
  InputError error;
  EXPECT_FALSE(EditBoxTextFromUtf8("ab\xFF", false, &error));
  EXPECT_EQ(error.message, "invalid UTF-8 at byte offset 2");
  EXPECT_FALSE(EditBoxTextFromUtf8("中\xE4\xB8", false, &error));
  EXPECT_EQ(error.message, "invalid UTF-8 at byte offset 3");
}

TEST(CliOutput, GbkBecomesTerminalText) {
  EXPECT_EQ(PrintableLine("a\r\nb"), "a\nb\n");
  EXPECT_EQ(PrintableLine("a\r\n"), "a\n");
  EXPECT_EQ(PrintableLine(""), "");
  EXPECT_EQ(PrintableLine("\xD6\xD0"), "中\n");
  EXPECT_EQ(PrintableLine("a\xFF" "b"), "a\xEF\xBF\xBD" "b\n");  // a stray byte does not hide the rest
}

}  // namespace
}  // namespace wirekit::cli
