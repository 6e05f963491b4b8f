/*
 * Tests JsonDocument, which holds one value inside a script engine and reads and writes it by
 * path. Parse evaluates its text as script when the second argument is false and takes it as it
 * stands when it is true; a failed Parse leaves the document holding null. Paths are relative to
 * the root, which the engine names "da". A plain copy shares the engine with its source, while
 * GetObject and GetItemObject return copies with engines of their own. The writers place text
 * values inside script strings, so the quotes and backslashes in a value reach the engine as
 * characters of the value.
 */
#include "script/json_document.h"

#include <gtest/gtest.h>

namespace wirekit {
namespace {

TEST(JsonDocumentTest, ParseEvaluatesOrTakesLiterally) {
  JsonDocument document;
  EXPECT_TRUE(document.Parse("[1, 2.5, true, null]", false));
  EXPECT_EQ(document.ToJson(), "[1,2.5,true,null]");
  // eval() of a quoted text evaluates the text inside as script.
  EXPECT_TRUE(document.Parse("'[1, 2]'", false));
  EXPECT_EQ(document.ToJson(), "[1,2]");
  EXPECT_TRUE(document.Parse("\"hello\"", true));
  EXPECT_EQ(document.ToJson(), "\"hello\"");
  EXPECT_FALSE(document.Parse("\"hello\"", false));  // eval("hello"): no such name
  EXPECT_EQ(document.ToJson(), "null");
  EXPECT_FALSE(document.Parse("{", true));
}

TEST(JsonDocumentTest, ParseStartsWithAFreshEngine) {
  JsonDocument document;
  // The override runs in the engine, so this ToJson uses it and returns "hijacked"; the next Parse
  // must not see it.
  ASSERT_TRUE(document.Parse("(JSON.stringify = function () { return 'hijacked' }, [1])", false));
  EXPECT_EQ(document.ToJson(), "hijacked");
  ASSERT_TRUE(document.Parse("[1]", false));
  EXPECT_EQ(document.ToJson(), "[1]");
}

TEST(JsonDocumentTest, PathsAndReaders) {
  JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"a": {"b": [10, "x", false]}, "n": 1.5, "f": function () {}})", false));
  Text path = "a.b";
  // ResolvePath rewrites its argument in place: a dotted path gets "da." in front, a bracketed one
  // "da", and one already starting with "da." stays as it is.
  EXPECT_TRUE(document.ResolvePath(path));
  EXPECT_EQ(path, "da.a.b");
  path = "['a']";
  EXPECT_TRUE(document.ResolvePath(path));
  EXPECT_EQ(path, "da['a']");
  path = "da.n";
  EXPECT_TRUE(document.ResolvePath(path));
  EXPECT_EQ(path, "da.n");
  EXPECT_FALSE(document.Exists("a.c"));

  const struct {
    const char* path;
    int type;
  } types[] = {{"", JsonDocument::kTypeObject}, {"a.b", JsonDocument::kTypeArray},
               {"a.b[0]", JsonDocument::kTypeNumber}, {"a.b[1]", JsonDocument::kTypeString},
               {"a.b[2]", JsonDocument::kTypeBoolean}, {"a.c", JsonDocument::kTypeNone},
               {"f", JsonDocument::kTypeOther}};
  // The empty path is the root object; a missing member reads as kTypeNone, and a function as
  // kTypeOther.
  for (const auto& t : types) EXPECT_EQ(document.GetType(t.path), t.type) << t.path;

  EXPECT_EQ(document.GetJson("a"), R"({"b":[10,"x",false]})");
  // The array's text is its elements joined by commas, with no quotes around "x".
  EXPECT_EQ(document.GetText("a.b", false), "10,x,false");
  EXPECT_EQ(document.GetCount("a.b"), 3);
  // Only arrays have a count; an object reads as 0.
  EXPECT_EQ(document.GetCount("a"), 0);
  EXPECT_EQ(document.GetItemText(1, "a.b", true), "\"x\"");
  EXPECT_EQ(document.GetItemText(1, "a.b", false), "x");
  EXPECT_DOUBLE_EQ(document.EvalNumber("n"), 1.5);

  std::vector<Text> names;
  EXPECT_EQ(document.GetMemberNames(names, ""), 2);  // the function is left out
  EXPECT_EQ(names, (std::vector<Text>{"a", "n"}));
  EXPECT_EQ(document.GetMemberNames(names, "a.b"), 0);

  std::vector<Text> leaves;
  // With true the walk goes through every level, giving the three elements of a.b and then n; with
  // false it stays at the top, where only n is a leaf.
  EXPECT_EQ(document.GetLeafValues(leaves, "", true), 4);
  EXPECT_EQ(leaves, (std::vector<Text>{"10", "x", "false", "1.5"}));
  EXPECT_EQ(document.GetLeafValues(leaves, "", false), 1);
}

TEST(JsonDocumentTest, ChildDocumentsAreCopiesWithEnginesOfTheirOwn) {
  JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"list": ["s", {"k": 1}]})", false));
  JsonDocument item = document.GetItemObject(0, "list");
  EXPECT_EQ(item.ToJson(), "\"s\"");  // a string element stays a string
  JsonDocument list = document.GetObject("list");
  EXPECT_EQ(list.ToJson(), R"(["s",{"k":1}])");
  // Clear acts on the child's own engine, so the parent's list keeps both elements.
  EXPECT_TRUE(list.Clear());
  EXPECT_EQ(document.GetJson("list"), R"(["s",{"k":1}])");

  JsonDocument copy = document;  // shares the engine
  EXPECT_EQ(copy.GetEngine(), document.GetEngine());
  // The copy shares the engine, so deleting through it empties the parent too.
  EXPECT_TRUE(copy.Delete("list"));
  EXPECT_EQ(document.ToJson(), "{}");
}

TEST(JsonDocumentTest, WritersKeepTextsAsTexts) {
  JsonDocument document;
  // A backslash is kept as U+2400 inside, so the JSON shows it undoubled.
  EXPECT_TRUE(document.SetValue("s", "a\\b 'q' \"d\"\r\n", false));
  EXPECT_EQ(document.GetText("s", false), "a\\b 'q' \"d\"\r\n");
  EXPECT_EQ(document.ToJson(), R"({"s":"a\b 'q' \"d\"\r\n"})");
  // A double-byte character whose trail byte is 0x5C stays whole.
  EXPECT_TRUE(document.SetValue("w", "\x81\x5C", false));
  EXPECT_EQ(document.GetText("w", false), "\x81\x5C");

  // With true the value is evaluated as script; the second call adds b to the object already at o.
  EXPECT_TRUE(document.SetValue("o", "({a: 1})", true));
  EXPECT_TRUE(document.SetValue("o", "({b: [2]})", true));  // merged into the existing object
  EXPECT_EQ(document.GetJson("o"), R"({"a":1,"b":[2]})");
  EXPECT_TRUE(document.SetExpression("e", "'1 + 1'"));
  EXPECT_EQ(document.GetJson("e"), "2");

  // A text value with quotes cannot break out of its string.
  EXPECT_TRUE(document.AppendToArray("x'); da.hacked = ('1", "arr", false, false));
  // This value is evaluated, and it ends up at the front of arr, ahead of the text added before
  // it.
  EXPECT_TRUE(document.AppendToArray("[0]", "arr", true, true));
  // Index 2 is one past the end of the two elements, so a third element is added.
  EXPECT_TRUE(document.SetItem(2, "arr", "it's", false));
  EXPECT_EQ(document.GetJson("arr"), R"([[0],"x'); da.hacked = ('1","it's"])");
  EXPECT_FALSE(document.Exists("hacked"));
  // Removing index 0 drops the evaluated [0], leaving the two texts.
  EXPECT_TRUE(document.RemoveItem(0, "arr"));
  EXPECT_EQ(document.GetCount("arr"), 2);

  EXPECT_TRUE(document.SetNumber("n", 0.1));
  EXPECT_EQ(document.GetJson("n"), "0.1");
  EXPECT_TRUE(document.SetNumber("big", 1e300));
  EXPECT_DOUBLE_EQ(document.EvalNumber("big"), 1e300);
}

}  // namespace
}  // namespace wirekit
