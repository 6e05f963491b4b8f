// 读作 and 命名 written into the user's own schema file: protoc, the peer,
// accepts every file written and decodes messages with it as the readings
// say; the path to a field is declared where it is missing, what the file
// declared stays, and a change that cannot be made changes nothing.
#include "schema/user_schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/proto_schema.h"
#include "tests/schema/schema_files.h"

namespace wirekit {
namespace {

// Short names for the wire types, so the field paths in the cases below stay readable.
constexpr WireType kVarint = WireType::kVarint;
constexpr WireType kLength = WireType::kLengthDelimited;
constexpr WireType kGroup = WireType::kStartGroup;

// protoc's text of `hex` decoded as `type` of the file `text`; the exit
// status when protoc refuses.
std::string ProtocDecode(const std::string& text, const std::string& type, const std::string& hex) {
  // The folder and both files in it are removed when this function returns, after protoc has
  // already read them.
  testing::SchemaFolder folder;
  folder.Write("user.proto", text);
  // The hex is turned into raw bytes first, so protoc reads the real encoded message rather than
  // its hex text.
  const std::string message = folder.Write("message.bin", testing::FromHex(hex));
  // The -I root is the folder itself, so user.proto is named relative to it. 2>&1 folds protoc's
  // errors into the output, so a refusal shows why it failed.
  const testing::ProtocRun run =
      testing::RunCommand("protoc -I '" + folder.Path("") + "' --decode=" + type + " user.proto < '" + message + "' 2>&1");
  // The "protoc failed: " prefix makes any expected text compared with a refusal fail, and the
  // message shows protoc's own error.
  return run.status == 0 ? run.output : "protoc failed: " + run.output;
}

TEST(UserSchemaTest, EveryReadingDecodesInProtocAsItSays) {
  // Each case pairs one reading with a message whose first byte is the tag of field 1, and with
  // the exact text protoc prints for it. For example, "0A 03 01 96 01" is length-delimited field 1
  // holding the varints 1 and 0x16 + 1·128 = 150.
  struct Case {
    FieldReading reading;
    std::string hex;
    std::string protoc;
  };
  const Case cases[] = {
      {FieldReading::kString, "0A 06 E5 90 8D E5 AD 97", "field_1: \"\\345\\220\\215\\345\\255\\227\"\n"},
      {FieldReading::kBytes, "0A 02 00 FF", "field_1: \"\\000\\377\"\n"},
      {FieldReading::kMessage, "0A 02 08 05", "field_1 {\n  1: 5\n}\n"},
      {FieldReading::kPackedVarint, "0A 03 01 96 01", "field_1: 1\nfield_1: 150\n"},
      {FieldReading::kPackedSint32, "0A 02 03 04", "field_1: -2\nfield_1: 2\n"},
      {FieldReading::kPackedSint64, "0A 01 01", "field_1: -1\n"},
      {FieldReading::kPackedFixed32, "0A 04 01 00 00 00", "field_1: 1\n"},
      {FieldReading::kPackedFloat, "0A 04 00 00 B0 40", "field_1: 5.5\n"},
      {FieldReading::kPackedFixed64, "0A 08 02 00 00 00 00 00 00 00", "field_1: 2\n"},
      {FieldReading::kPackedDouble, "0A 08 00 00 00 00 00 00 F0 3F", "field_1: 1\n"},
      {FieldReading::kInt64, "08 FF FF FF FF FF FF FF FF FF 01", "field_1: -1\n"},
      {FieldReading::kUint64, "08 FF FF FF FF FF FF FF FF FF 01", "field_1: 18446744073709551615\n"},
      {FieldReading::kSint64, "08 03", "field_1: -2\n"},
      {FieldReading::kBool, "08 01", "field_1: true\n"},
      {FieldReading::kFixed32, "0D FF FF FF FF", "field_1: 4294967295\n"},
      {FieldReading::kFloat, "0D 00 00 B0 40", "field_1: 5.5\n"},
      {FieldReading::kFixed64, "09 FF FF FF FF FF FF FF FF", "field_1: 18446744073709551615\n"},
      {FieldReading::kDouble, "09 00 00 00 00 00 00 F0 3F", "field_1: 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ReadingCaption(c.reading)));
    // Only the first two hex digits are parsed, which works because every case is field 1 with a
    // one-byte tag. In protobuf the tag's low three bits give the wire type: 0x08 is varint, 0x0A
    // is length-delimited, 0x0D is fixed32 and 0x09 is fixed64.
    const auto tag = static_cast<std::uint8_t>(testing::FromHex(c.hex.substr(0, 2))[0]);
    // The third member is false here. The later tests show that true declares the field repeated.
    const FieldStep step{1, WireTypeOf(tag), false};
    const std::vector<FieldReading> fitting = ReadingsFitting(step.wire_type);
    // Each reading tested must also be one that ReadingsFitting offers for its wire type.
    // Otherwise the user could never choose it.
    EXPECT_NE(std::find(fitting.begin(), fitting.end(), c.reading), fitting.end());
    // No type chosen: a new type Message holds the field.
    const UserSchemaChange change = SetFieldReading("", "", std::span(&step, 1), c.reading);
    ASSERT_EQ(change.error, "");
    EXPECT_EQ(change.type_name, "Message");
    EXPECT_EQ(ProtocDecode(change.text, "Message", c.hex), c.protoc) << change.text;
  }
  // A start-group wire type fits no reading. The vector check on the next line also fixes the
  // order: fixed32 comes before float.
  EXPECT_TRUE(ReadingsFitting(kGroup).empty());
  EXPECT_EQ(ReadingsFitting(WireType::kFixed32), (std::vector{FieldReading::kFixed32, FieldReading::kFloat}));
}

// The text holds comments, a group, a nested enum, a reserved number and a nested message. These
// are the declarations that an edit must carry through unchanged.
constexpr const char* kFeed = R"(// Notes on the feed.
syntax = "proto2";

message Feed {
  // the id
  optional int64 id = 1;
  optional bytes blob = 2;
  repeated Item items = 3;
  optional group Extra = 5 {
    optional int32 a = 1;
  }
  enum Kind { KIND_A = 0; }
  reserved 9;
  message Item {
    optional string title = 1;
  }
}
)";

TEST(UserSchemaTest, ThePathIsDeclaredWhereItIsMissingAndWhatWasDeclaredStays) {
  // Field 1 of each of the two field 4s inside blob (2), read as sint64.
  const std::vector<FieldStep> path = {{2, kLength, false}, {4, kLength, true}, {1, kVarint, false}};
  // Declaring this path makes blob a message type Field2, which holds a repeated message type
  // Field4 as field_4, which holds field_1 as sint64.
  UserSchemaChange change = SetFieldReading(kFeed, "Feed", path, FieldReading::kSint64);
  ASSERT_EQ(change.error, "");
  EXPECT_EQ(change.type_name, "Feed");
  // Each kept line must appear verbatim in the result. Note that items' type is written fully
  // qualified, as .Feed.Item.
  for (const char* kept : {"// Notes on the feed.", "// the id", "optional int64 id = 1;", "repeated .Feed.Item items = 3;",
                           "optional group Extra = 5 {", "KIND_A = 0;", "reserved 9;", "optional string title = 1;",
                           "optional .Feed.Field2 blob = 2;", "repeated .Feed.Field2.Field4 field_4 = 4;",
                           "optional sint64 field_1 = 1;"}) {
    EXPECT_NE(change.text.find(kept), std::string::npos) << kept << "\n" << change.text;
  }
  // The hex traces as follows. Field 2 has length 6 and holds two field 4s. The first, "22 02 08
  // 03", holds varint 3, which zigzag reads as -2 for sint64. The second, "22 00", is empty. Then
  // "08 07" is id 7.
  EXPECT_EQ(ProtocDecode(change.text, "Feed", "12 06 22 02 08 03 22 00 08 07"),
            "id: 7\nblob {\n  field_4 {\n    field_1: -2\n  }\n  field_4 {\n  }\n}\n");

  // Into a declared message type, a declared group, and groups not declared yet.
  change = SetFieldReading(change.text, "Feed", std::vector<FieldStep>{{3, kLength, true}, {2, kLength, false}},
                           FieldReading::kString);
  ASSERT_EQ(change.error, "");
  change = SetFieldReading(change.text, "Feed", std::vector<FieldStep>{{5, kGroup, false}, {2, kVarint, false}},
                           FieldReading::kBool);
  ASSERT_EQ(change.error, "");
  change = SetFieldReading(change.text, "Feed", std::vector<FieldStep>{{6, kGroup, false}, {1, kVarint, false}},
                           FieldReading::kUint64);
  ASSERT_EQ(change.error, "");
  // 1A 04 is items, holding field 2 "hi". 2B opens group 5 and 2C closes it, with 10 01 inside
  // read as true. 33 opens the undeclared group 6, which is named Group6, and 34 closes it, with
  // 08 05 inside.
  EXPECT_EQ(ProtocDecode(change.text, "Feed", "1A 04 12 02 68 69 2B 10 01 2C 33 08 05 34"),
            "items {\n  field_2: \"hi\"\n}\nExtra {\n  field_2: true\n}\nGroup6 {\n  field_1: 5\n}\n")
      << change.text;

  // A field read another way keeps its name and number; a new type takes the next free name.
  change = SetFieldReading(change.text, "Feed", std::vector<FieldStep>{{2, kLength, false}}, FieldReading::kString);
  ASSERT_EQ(change.error, "");
  EXPECT_NE(change.text.find("optional string blob = 2;"), std::string::npos) << change.text;
  // The old type Field2 stays declared even though blob no longer uses it. That is why the next
  // change names its new type Field2_2.
  EXPECT_NE(change.text.find("message Field2 {"), std::string::npos) << change.text;
  change = SetFieldReading(change.text, "Feed", std::vector<FieldStep>{{2, kLength, false}}, FieldReading::kMessage);
  EXPECT_NE(change.text.find("optional .Feed.Field2_2 blob = 2;"), std::string::npos) << change.text;
  change = SetFieldReading(change.text, "", std::vector<FieldStep>{{1, kLength, false}}, FieldReading::kPackedSint32);
  EXPECT_EQ(change.type_name, "Message");
  EXPECT_NE(change.text.find("repeated sint32 field_1 = 1 [packed = true];"), std::string::npos) << change.text;
  // The text now already has a Message type, so a second type-less change takes the next free
  // name, Message2.
  change = SetFieldReading(change.text, "", std::vector<FieldStep>{{1, kVarint, true}}, FieldReading::kSint64);
  EXPECT_EQ(change.type_name, "Message2");
  EXPECT_NE(change.text.find("repeated sint64 field_1 = 1;"), std::string::npos) << change.text;
}

TEST(UserSchemaTest, NamesAreWrittenAndRefusedWhereTheyCannotBe) {
  UserSchemaChange change = SetFieldName(kFeed, "Feed", std::vector<FieldStep>{{1, kVarint, false}}, "user_id",
                                         FieldReading::kInt64);
  ASSERT_EQ(change.error, "");
  EXPECT_NE(change.text.find("  // the id\n  optional int64 user_id = 1;"), std::string::npos) << change.text;
  // A nested type chosen.
  EXPECT_NE(SetFieldName(kFeed, "Feed.Item", std::vector<FieldStep>{{1, kLength, false}}, "heading", FieldReading::kBytes)
                .text.find("optional string heading = 1;"),
            std::string::npos);
  // A field not declared yet is declared with the reading given for it.
  change = SetFieldName(change.text, "Feed", std::vector<FieldStep>{{6, kLength, false}}, "title", FieldReading::kString);
  ASSERT_EQ(change.error, "");
  // "08 01" is user_id 1. 0x32 is field 6, length-delimited, holding the single byte 0x41, which
  // is decoded as the newly declared string title.
  EXPECT_EQ(ProtocDecode(change.text, "Feed", "08 01 32 01 41"), "user_id: 1\ntitle: \"A\"\n");

  struct Refused {
    std::string current;
    std::string type;
    std::vector<FieldStep> path;
    std::string name;  // empty: a reading of string instead
    std::string error;
  };
  // The refusals cover these cases: a name that starts with a digit or holds a space; a name
  // already used by a field, a nested type or an enum value; renaming a group; a string reading on
  // a varint; a path through a varint; the reserved number 9; an unknown type; and text that does
  // not parse.
  const std::vector<Refused> refused = {
      {kFeed, "Feed", {{1, kVarint, false}}, "1st", "名字无效：1st"},
      {kFeed, "Feed", {{1, kVarint, false}}, "user id", "名字无效：user id"},
      {kFeed, "Feed", {{1, kVarint, false}}, "blob", "名字 blob 在 Feed 中已被使用"},
      {kFeed, "Feed", {{1, kVarint, false}}, "Item", "名字 Item 在 Feed 中已被使用"},
      {kFeed, "Feed", {{1, kVarint, false}}, "KIND_A", "名字 KIND_A 在 Feed 中已被使用"},
      {kFeed, "Feed", {{5, kGroup, false}}, "more", "组字段的名字随它的类型，不能改名"},
      {kFeed, "Feed", {{1, kVarint, false}}, "", "读作 string 不适合字段 1 的线路类型"},
      {kFeed, "Feed", {{1, kVarint, false}, {2, kVarint, false}}, "", "字段 1 不能包含字段"},
      {kFeed, "Feed", {{9, kLength, false}}, "", "修改后的结构无效：Feed.field_9: Field \"field_9\" uses reserved number 9."},
      {kFeed, "Nope", {{1, kVarint, false}}, "x", "结构文件中没有类型 Nope"},
      {"message {", "", {{1, kLength, false}}, "", "结构文件无法解析：1:9: 此处应为消息名"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name + " " + r.error);
    const UserSchemaChange change = r.name.empty() ? SetFieldReading(r.current, r.type, r.path, FieldReading::kString)
                                                   : SetFieldName(r.current, r.type, r.path, r.name, FieldReading::kInt64);
    // Only a prefix of the error is compared, because some errors go on with detail after the part
    // checked.
    EXPECT_EQ(change.error.substr(0, r.error.size()), r.error) << change.error;
    // Every refused change yields empty text, so nothing is written.
    EXPECT_EQ(change.text, "");
  }
}

}  // namespace
}  // namespace wirekit

namespace wirekit {
namespace {

// Passing the loaded descriptor makes each edit splice into the user's text. Tabs, comments and
// the package stay as they were, and the types take the package's name, as in app.Feed.
TEST(UserSchemaTest, AFileTheUserLoadedKeepsItsTextAroundTheDeclarationsChanged) {
  testing::SchemaFolder folder;
  folder.Write("common.proto", "syntax = \"proto2\";\npackage common;\nmessage Point { optional int32 x = 1; }\n");
  const std::string hand =
      "// Feed messages, by hand.\n"
      "syntax = \"proto2\";\n"
      "package app;\n"
      "import \"common.proto\";\n"
      "\n"
      "/* The feed. */\n"
      "message Feed {\n"
      "\toptional int64 id = 1;   // tab-indented\n"
      "  optional bytes blob = 2 [default = \"x\"];\n"
      "  optional common.Point at = 3;\n"
      "  message Item { optional string title = 1; }\n"
      "  repeated Item items = 4;\n"
      "}\n"
      "message Other { optional int32 n = 1; }\n"
      "// end of file\n";
  const std::string path = folder.Write("hand.proto", hand);
  ProtoSchema schema;
  ASSERT_EQ(schema.LoadProtoFiles({path}, {}), std::vector<std::string>{});
  // The descriptor of the loaded file is passed to each change below, so the edits are placed
  // within hand.proto's own text.
  const google::protobuf::FileDescriptor* loaded = schema.files().front();

  UserSchemaChange change = SetFieldReading(
      hand, "app.Feed", std::vector<FieldStep>{{2, kLength, false}, {1, kVarint, false}}, FieldReading::kSint64, loaded);
  ASSERT_EQ(change.error, "");
  EXPECT_EQ(change.type_name, "app.Feed");
  change = SetFieldName(change.text, "app.Feed", std::vector<FieldStep>{{1, kVarint, false}}, "user_id",
                        FieldReading::kInt64, loaded);
  ASSERT_EQ(change.error, "");
  change = SetFieldReading(change.text, "app.Other", std::vector<FieldStep>{{2, kLength, true}}, FieldReading::kString,
                           loaded);
  ASSERT_EQ(change.error, "");
  // Making blob a message drops its default option. The new field for Other is inserted before
  // that message's closing brace, which moves to a line of its own.
  EXPECT_EQ(change.text,
            "// Feed messages, by hand.\n"
            "syntax = \"proto2\";\n"
            "package app;\n"
            "import \"common.proto\";\n"
            "\n"
            "/* The feed. */\n"
            "message Feed {\n"
            "\toptional int64 user_id = 1;   // tab-indented\n"
            "  optional .app.Feed.Field2 blob = 2;\n"
            "  optional common.Point at = 3;\n"
            "  message Item { optional string title = 1; }\n"
            "  repeated Item items = 4;\n"
            "  message Field2 {\n"
            "    optional sint64 field_1 = 1;\n"
            "  }\n"
            "}\n"
            "message Other { optional int32 n = 1; \n"
            "  repeated string field_2 = 2;\n"
            "}\n"
            "// end of file\n");
  folder.Write("hand.proto", change.text);
  // "08 05" is user_id 5. "12 02 08 03" is blob holding field_1 with varint 3, which is read as
  // sint64 -2.
  const std::string message = folder.Write("message.bin", testing::FromHex("08 05 12 02 08 03"));
  EXPECT_EQ(testing::RunCommand("protoc -I '" + folder.Path("") + "' --decode=app.Feed hand.proto < '" + message + "'").output,
            "user_id: 5\nblob {\n  field_1: -2\n}\n");

  // A type declared in a file it imports is not written from here.
  change = SetFieldReading(hand, "app.Feed", std::vector<FieldStep>{{3, kLength, false}, {2, kVarint, false}},
                           FieldReading::kBool, loaded);
  EXPECT_EQ(change.error, "字段 3 的类型在另一个文件中声明");
  // A map's entry type has no place in the text: a change beside it is written, one inside it is not.
  const std::string with_map = "syntax = \"proto2\";\nmessage Counts { map<string, bytes> m = 1; }\n";
  const std::string map_path = folder.Write("counts.proto", with_map);
  ProtoSchema counts;
  ASSERT_EQ(counts.LoadProtoFiles({map_path}, {}), std::vector<std::string>{});
  change = SetFieldName(with_map, "Counts", std::vector<FieldStep>{{2, kVarint, false}}, "total", FieldReading::kInt64,
                        counts.files().front());
  EXPECT_EQ(change.text, "syntax = \"proto2\";\nmessage Counts { map<string, bytes> m = 1; \n  optional int64 total = 2;\n}\n");
  // The path goes into a map entry's value. The entry type is not in the text, so the change is
  // refused and the text stays empty.
  change = SetFieldReading(with_map, "Counts", std::vector<FieldStep>{{1, kLength, true}, {2, kLength, false}},
                           FieldReading::kString, counts.files().front());
  EXPECT_EQ(change.error, "不能只改写 counts.proto 中改动的声明，文件未修改");
  EXPECT_EQ(change.text, "");
}

}  // namespace
}  // namespace wirekit
