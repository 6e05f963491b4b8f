#include "script/json_listing.h"

#include <gtest/gtest.h>
#include <time.h>

#include <string>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "tests/support/started_window.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

TEST(JsonListingTest, ListsValuesAsCompactJson) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"[1, 2.5, true, null]", "1,2.5,true,null,"},
      {R"([[1,2],{"a":3}])", R"([1,2],{"a":3},)"},
      {R"(["hello","a b"])", R"("hello","a b",)"},
      {R"({"a":1,"b":[2]})", "1,[2],"},
      {R"({"b":1,"a":2,"1":3})", "3,1,2,"},  // the enumeration order
      {R"(["a\\b"])", R"("ab",)"},           // backslashes go before evaluation
      {"[\"\xD6\xD0\xCE\xC4\"]", "\"\xD6\xD0\xCE\xC4\","},
      {"[1,,3]", "1,null,3,"},                // values without JSON text list as null
      {"[function () {}, undefined]", "null,null,"},
      // U+2400 comes out as a backslash, and the element text is read as
      // script: here the escape \n.
      {"['x' + String.fromCharCode(9216) + 'n']", R"("x\n",)"},
      {"[]", ""},
      {"{}", ""},
      {"5", ""},
      {R"("str")", ""},
      {"[1, 2", ""},
      {"while(1){}", ""},
      // A "__proto__" member keeps to the script route (the engine makes it
      // a member there, too).
      {R"([{"__proto__": {"a": 1}, "b": 2}])", R"({"__proto__":{"a":1},"b":2},)"},
      {R"([JSON.parse('{"__proto__": 1, "x": 2}')])", R"({"__proto__":1,"x":2},)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListJsonValues(c.input), c.expected) << c.input;
  }
}

TEST(JsonListingTest, LongArraysMatchOneDocumentPerValue) {
  // Crosses the slices and batches the values are handled in, and puts one element
  // that is no valid literal (a raw U+2028) in the middle of a batch.
  std::string input = "[";
  std::string expected;
  for (int i = 0; i < 2500; ++i) {
    if (i == 1500) {
      input += "'a' + String.fromCharCode(8232),";
      expected += "null,";
      continue;
    }
    const std::string value = i % 3 == 0 ? std::to_string(i) : i % 3 == 1 ? "\"s" + std::to_string(i) + "\"" : "[" + std::to_string(i) + ",{\"k\":null}]";
    input += value + ",";
    expected += value + ",";
  }
  input.back() = ']';
  EXPECT_EQ(ListJsonValues(input), expected);
}

TEST(JsonListingTest, DeeplyNestedValues) {
  const int depth = 600;
  const std::string input = std::string(depth, '[') + std::string(depth, ']');
  EXPECT_EQ(ListJsonValues(input), std::string(depth - 1, '[') + std::string(depth - 1, ']') + ",");
  // Past what the engine's compiler takes: no value.
  EXPECT_EQ(ListJsonValues(std::string(5000, '[') + std::string(5000, ']')), "");
}

using JsonListingCommandTest = testing::StartedWindowTest;

TEST_F(JsonListingCommandTest, EndlessInputIsCutOffAndTheWindowStaysUsable) {
  window_.SetText(kInputBox, "[(function () { while (true) {} })()]");
  window_.SetText(kOutputBox, "old");
  timespec before{}, after{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
  ASSERT_TRUE(Click(kJsonListButton));
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
  // About two seconds of processor time, the engine's limit.
  EXPECT_LT(after.tv_sec - before.tv_sec, 4);
  EXPECT_EQ(window_.GetText(kOutputBox), "");
  EXPECT_TRUE(window_.message_boxes().empty());

  window_.SetText(kInputBox, "[1, {\"a\": \"b\"}]");
  ASSERT_TRUE(Click(kJsonListButton));
  EXPECT_EQ(window_.GetText(kOutputBox), "1,{\"a\":\"b\"},");
}

}  // namespace
}  // namespace wirekit
