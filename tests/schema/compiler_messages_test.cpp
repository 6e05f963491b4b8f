// The compiler's messages in the window's words: each common fault of a
// .proto file, as the compiler library itself reports it, worded in Chinese
// with its place kept; a message without Chinese words stays as written.
#include "schema/compiler_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "schema/proto_schema.h"
#include "tests/schema/schema_files.h"

namespace wirekit {
namespace {

// Each case writes b.proto into a fresh folder, loads it, and compares the first compiler error
// after wording; the control case loads, so its expected wording is empty.
TEST(CompilerMessagesTest, TheCompilersCommonErrorsAreWordedInChineseAfterTheirPlace) {
  const struct {
    // A null text writes nothing, so the path of an absent b.proto is loaded and the not-found
    // message is worded.
    const char* text;  // b.proto's text; nullptr: no such file
    const char* worded;
  } kCases[] = {
      {"syntax = \"proto2\";\nmessage M { optional int32 x = 1; }", ""},  // control: it loads
      {nullptr, "DIR/b.proto: 文件不存在"},
      {"syntax = \"proto2\";\nmessage {", "b.proto:2:9: 此处应为消息名"},
      {"syntax = \"proto2\";\nmessage M { optional int32 x = 1 }", "b.proto:2:34: 此处应为“;”"},
      {"syntax = \"proto2\";\nmessage M { optional int32 x = 1;", "b.proto:2:34: 消息定义没有结束（缺少“}”）"},
      {"syntax = \"proto2\";\nmessage M { int32 x = 1; }", "b.proto:2:13: 此处应为 required、optional 或 repeated"},
      {"syntax = \"proto2\";\nfoo", "b.proto:2:1: 此处应为顶层声明（如 message）"},
      {"syntax = \"proto4\";", "b.proto:1:10: 不认识的 syntax“proto4”（只认 proto2 和 proto3）"},
      {"syntax = \"proto2\";\nmessage M { optional Foo x = 1; }", "b.proto:2:22: “Foo”未定义"},
      {"syntax = \"proto2\";\nmessage M {}\nmessage M {}", "b.proto:3:9: “M”已定义"},
      {"syntax = \"proto2\";\nmessage M { optional int32 x = 1; optional int32 y = 1; }",
       "b.proto:2:54: 字段编号 1 在“M”中已被字段“x”使用"},
      {"syntax = \"proto2\";\nimport \"nope.proto\";", "nope.proto: 文件不存在"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.worded);
    testing::SchemaFolder folder;
    const std::string file = c.text ? folder.Write("b.proto", c.text) : folder.Path("b.proto");
    const std::vector<std::string> errors = ProtoSchema().LoadProtoFiles({file}, {});
    // Only the first error line is worded; any later lines go unchecked.
    std::string worded = errors.empty() ? "" : CompilerLineInChinese(errors.front());
    // The folder's path prefix becomes DIR/, so the not-found expectation does not depend on where
    // the folder lies; lines naming only b.proto are untouched.
    if (worded.starts_with(folder.Path(""))) worded.replace(0, folder.Path("").size(), "DIR/");
    EXPECT_EQ(worded, c.worded) << (errors.empty() ? "" : errors.front());
  }
}

TEST(CompilerMessagesTest, OtherLinesStayAsWritten) {
  // An unknown message, an empty line, a bare file name and a colon-split line with no known
  // message all come back unchanged.
  for (const char* line : {"b.proto:3:1: Some message of a later compiler.", "", "b.proto", "a: b: c: d"}) {
    EXPECT_EQ(CompilerLineInChinese(line), line);
  }
  // The message alone and a line with only line:column before it are worded alike.
  EXPECT_EQ(CompilerMessageInChinese("Expected message name."), "此处应为消息名");
  EXPECT_EQ(CompilerLineInChinese("7:9: Expected message name."), "7:9: 此处应为消息名");
  // A file name holding ": " keeps its place.
  EXPECT_EQ(CompilerLineInChinese("a: b.proto: File not found."), "a: b.proto: 文件不存在");
}

TEST(CompilerMessagesTest, AHugeCraftedNameIsWordedWhole) {
  std::string name;
  // 200000 copies of "a: " make a 600000-character name holding 200000 ": " separators; the import
  // message around it is still worded whole, and the line with no known message stays as written.
  for (int i = 0; i < 200000; ++i) name += "a: ";
  EXPECT_EQ(CompilerLineInChinese("b.proto:2:8: Import \"" + name + "\" was not found or had errors."),
            "b.proto:2:8: 导入的“" + name + "”找不到或有错误");
  const std::string unknown = "b.proto: " + name + "x";
  EXPECT_EQ(CompilerLineInChinese(unknown), unknown);
}

}  // namespace
}  // namespace wirekit
