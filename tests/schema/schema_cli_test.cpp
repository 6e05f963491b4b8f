// wirekit-cli with a schema, end to end: the options, the error rules, and
// what --json and codegen add.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/cli_runner.h"
#include "tests/schema/schema_files.h"

namespace wirekit {
namespace {

using testing::RunCli;
using testing::SchemaFolder;

const std::string kFixtures = WIREKIT_SCHEMA_FIXTURES;

TEST(SchemaCli, CompilerErrorsAndUnknownTypesExitWith2) {
  SchemaFolder folder;
  folder.Write("bad.proto", "syntax = \"proto2\";\nmessage M {\n  optional int32 x = ;\n}\n");
  folder.Write("importer.proto", "syntax = \"proto2\";\nimport \"gone.proto\";\nmessage M {}\n");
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
  };
  for (const Case& c : cases) {
    const auto result = RunCli("decode " + c.args + " 08 01");
    EXPECT_EQ(result.status, 2) << c.args;
    EXPECT_EQ(result.out, "") << c.args;
    EXPECT_EQ(result.err, c.err) << c.args;
  }
}

TEST(SchemaCli, JsonHeadersCarryNameAndTypeAndCodegenNamesTheFields) {
  // Item: id 1001, deltas [-1, 2] packed, an undeclared field 99.
  const std::string schema = "--proto " + kFixtures + "/feed.proto -I " + kFixtures + " --type app.feed.Item";
  const std::string message = "08 E9 07 2A 02 01 04 98 06 01";
  const auto json = RunCli("decode --json " + schema + " '" + message + "'");
  ASSERT_EQ(json.status, 0) << json.err;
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
  EXPECT_NE(detail.out.find("\"name\":\"deltas\",\"type\":\"sint32\",\"range\":[3,7]"), std::string::npos) << detail.out;
  EXPECT_NE(detail.out.find("\"text\":\"04{value: 2}\",\"value\":4,\"bold\":true,\"check\":1,\"path\":\"2A\","
                            "\"range\":[6,7]"),
            std::string::npos)
      << detail.out;

  const auto code = RunCli("codegen " + schema + " '" + message + "'");
  EXPECT_NE(code.out.find("pb.setVarint (“08”, 1001) ' id\npb.setBin (“2A”, {1,4}) ' deltas\n"
                          "pb.setVarint (“9806”, 1)\n"),
            std::string::npos)
      << code.out;
}

}  // namespace
}  // namespace wirekit
