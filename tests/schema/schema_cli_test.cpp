// wirekit-cli with a schema, end to end: the options, the error rules, and
// what --json and codegen add.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/schema/schema_files.h"

namespace wirekit {
namespace {

using testing::RunCli;
using testing::SchemaFolder;

// The fixture folder path comes from a macro; it holds feed.proto and feed.txt.
const std::string kFixtures = WIREKIT_SCHEMA_FIXTURES;

TEST(SchemaCli, CompilerErrorsAndUnknownTypesExitWith2) {
  // Each error case exits with status 2, writes nothing to standard output, and gives the exact
  // error text on standard error.
  SchemaFolder folder;
  folder.Write("bad.proto", "syntax = \"proto2\";\nmessage M {\n  optional int32 x = ;\n}\n");
  folder.Write("importer.proto", "syntax = \"proto2\";\nimport \"gone.proto\";\nmessage M {}\n");
  // An empty file parses as a descriptor set of no files, so it loads but declares no types.
  folder.Write("empty.pb", "");  // a set of no files
  struct Case {
    std::string args;
    std::string err;
  } cases[] = {
      {"--proto " + folder.Path("bad.proto"), "bad.proto:3:22: Expected field number.\n"},
      {"--proto " + folder.Path("importer.proto"),
       "gone.proto: File not found.\nimporter.proto:2:1: Import \"gone.proto\" was not found or had errors.\n"},
      {"--proto " + kFixtures + "/feed.proto --type Nothing",
       "decode: no message type 'Nothing'; the message types are: app.feed.Author, app.feed.Item, "
       "app.feed.Item.Extra, app.feed.Feed\n"},
      {"--type Feed", "decode: --type and --proto-path need --proto FILE or --descriptor-set FILE\n"},
      {"-I" + kFixtures, "decode: --type and --proto-path need --proto FILE or --descriptor-set FILE\n"},
      {"--descriptor-set " + folder.Path("empty.pb"), "decode: the given files declare no message type\n"},
      {"--descriptor-set " + folder.Path("absent.pb"),
       "decode: cannot read " + folder.Path("absent.pb") + ": No such file or directory\n"},
      {"--descriptor-set " + folder.Path("empty.pb") + " --type Feed",
       "decode: no message type 'Feed'; the given files declare no message type\n"},
  };
  for (const Case& c : cases) {
    // Every case decodes the same two bytes, so any failure comes from the schema options alone.
    const auto result = RunCli("decode " + c.args + " '08 01'");
    EXPECT_EQ(result.status, 2) << c.args;
    EXPECT_EQ(result.out, "") << c.args;
    EXPECT_EQ(result.err, c.err) << c.args;
  }
}

TEST(SchemaCli, TheHelpOfDecodeAndCodegenNamesTheSchemaOptions) {
  for (const char* command : {"decode", "codegen"}) {
    const auto help = RunCli(std::string(command) + " --help");
    EXPECT_EQ(help.status, 0) << command;
    // Both commands show the same schema options in their usage line.
    EXPECT_NE(help.out.find(" [--proto FILE]... [-I DIR]... [--descriptor-set FILE] [--type NAME] "), std::string::npos)
        << help.out;
  }
}

TEST(SchemaCli, JsonHeadersCarryNameAndTypeAndCodegenNamesTheFields) {
  // Item: id 1001, deltas [-1, 2] packed, an undeclared field 99.
  const std::string schema = "--proto " + kFixtures + "/feed.proto -I " + kFixtures + " --type app.feed.Item";
  // Bytes 08 E9 07 fill offsets 0..2, 2A sits at 3, length 02 at 4, then 01 at 5 and 04 at 6.
  const std::string message = "08 E9 07 2A 02 01 04 98 06 01";
  const auto json = RunCli("decode --json " + schema + " '" + message + "'");
  ASSERT_EQ(json.status, 0) << json.err;
  // Declared fields get name and type keys on their header rows; field 99 is not declared, so its
  // header has neither.
  EXPECT_EQ(json.out,
            "[\n"
            "{\"index\":0,\"parent\":-1,\"text\":\"08[1, Varint(0)]  id (int64)\",\"value\":1,\"bold\":false,"
            "\"check\":0,\"name\":\"id\",\"type\":\"int64\"},\n"
            "{\"index\":1,\"parent\":0,\"text\":\"E9 07{value: 1001}\",\"value\":4,\"bold\":true,\"check\":1,"
            "\"path\":\"08\"},\n"
            "{\"index\":2,\"parent\":-1,\"text\":\"2A [5, Length_delimited(2)]  deltas (sint32)\",\"value\":1,"
            "\"bold\":false,\"check\":0,\"name\":\"deltas\",\"type\":\"sint32\"},\n"
            "{\"index\":3,\"parent\":2,\"text\":\"02 {length: 2}\",\"value\":2,\"bold\":false,\"check\":0},\n"
            "{\"index\":4,\"parent\":3,\"text\":\"01{value: -1}\",\"value\":4,\"bold\":true,\"check\":1,"
            "\"path\":\"2A\"},\n"
            "{\"index\":5,\"parent\":3,\"text\":\"04{value: 2}\",\"value\":4,\"bold\":true,\"check\":1,"
            "\"path\":\"2A\"},\n"
            "{\"index\":6,\"parent\":-1,\"text\":\"9806[99, Varint(0)]\",\"value\":1,\"bold\":false,\"check\":0},\n"
            "{\"index\":7,\"parent\":6,\"text\":\"01{value: 1}\",\"value\":4,\"bold\":true,\"check\":1,"
            "\"path\":\"9806\"}\n"
            "]\n");
  // --detail: the same names, and each packed element's own bytes.
  const auto detail = RunCli("decode --json --detail " + schema + " '" + message + "'");
  // --detail adds half-open byte ranges: the deltas field covers [3,7] from its tag through its
  // last element, and element 04 covers [6,7].
  EXPECT_NE(detail.out.find("\"name\":\"deltas\",\"type\":\"sint32\",\"range\":[3,7]"), std::string::npos) << detail.out;
  EXPECT_NE(detail.out.find("\"text\":\"04{value: 2}\",\"value\":4,\"bold\":true,\"check\":1,\"path\":\"2A\","
                            "\"range\":[6,7]"),
            std::string::npos)
      << detail.out;

  const auto code = RunCli("codegen " + schema + " '" + message + "'");
  // Codegen ends each declared field's line with its name; the packed deltas are written as their
  // raw payload bytes, and field 99 gets no name.
  EXPECT_NE(code.out.find("pb.setVarint (“08”, 1001) ' id\npb.setStr (“2A”, \"\x01\x04\") ' deltas\n"
                          "pb.setVarint (“9806”, 1)\n"),
            std::string::npos)
      << code.out;
}

// decode --text with a schema writes declared fields by their types, and
// encode gives the bytes back; a value no typed token gives back keeps the
// writing without a schema.
TEST(SchemaCli, TextWritesDeclaredTypesAndAssemblesBack) {
  SchemaFolder folder;
  const std::string feed = folder.Path("feed.bin");
  // feed.bin is written by protoc from the fixture text, so the decoded lines rest on a known
  // encoding.
  ASSERT_EQ(testing::RunCommand("protoc -I" + kFixtures + " --encode=app.feed.Feed " + kFixtures + "/feed.proto < " +
                                kFixtures + "/feed.txt > " + feed)
                .status,
            0);
  folder.Write("edge.proto",
               "syntax = \"proto2\"; message E { optional float f = 1; optional bool b = 2; optional sint32 s = 3;"
               " optional string t = 4; repeated sint32 p = 5; optional double d = 6; optional uint64 u = 7; }");
  // edge.bin holds values the typed tokens cannot give back exactly; the expected lines keep the
  // schema-less writing for them, such as a NaN as hex bits, a bool of 2, long-form varints and
  // non-text bytes in a string.
  const std::string edge = folder.Write(
      "edge.bin", testing::FromHex("0D0000C07F 1002 188100 2202FFFE 2A03810002 31000000000000F83F 38FFFFFFFFFFFFFFFFFF01"));
  struct Case {
    std::string schema, file;
    std::vector<std::string> lines;  // some of the lines written
  } cases[] = {
      {"--proto " + kFixtures + "/feed.proto --type Feed", feed,
       {"1: {\"下一页\"}  # cursor", "  5: {-1z 2z -300z 0z}  # deltas", "  6: {0.5i32 1.25i32 -3.0i32}  # scores",
        "  7: {1717171717000i64 1700000000000i64}  # timestamps", "  9: {`89504e470d0a1a0a0001`}  # thumbnail",
        "  11: -42i32  # offset", "  13: !{  # extra", "    14: -5  # level", "4: -123456789012z  # balance",
        "5: 4000000000i32  # version"}},
      {"--proto " + folder.Path("edge.proto"), edge,
       {"1: 0x7fc00000i32  # f", "2: 2  # b", "3: long-form:1 1  # s", "4: {`fffe`}  # t",
        "5: {long-form:1 1 1z}  # p", "6: 1.5  # d", "7: 18446744073709551615  # u"}},
  };
  for (const Case& c : cases) {
    const auto text = RunCli("decode --text --binary " + c.schema + " " + c.file);
    ASSERT_EQ(text.status, 0) << text.err;
    // Each expected line must appear whole, ending with its newline.
    for (const std::string& line : c.lines) EXPECT_NE(text.out.find(line + "\n"), std::string::npos) << line;
    // Encoding the written text back must give the input file byte for byte, schema or not.
    const auto bytes = RunCli("encode --to binary", text.out);
    EXPECT_EQ(bytes.out, testing::ReadFileBytes(c.file)) << c.file;
  }
}

}  // namespace
}  // namespace wirekit
