// Loading .proto files and descriptor sets: the lookup of files and types,
// and the compiler's errors as lines.
#include "schema/proto_schema.h"

#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/schema/schema_files.h"

namespace wirekit {
namespace {

using testing::ProtocRun;
using testing::RunCommand;
using testing::SchemaFolder;

TEST(ProtoSchemaTest, FindsTypesOfFilesAndImportsByFullOrShortName) {
  SchemaFolder folder;
  folder.Write("common/geo.proto", "syntax = \"proto3\"; package app.geo; message Point { sint32 x = 1; }");
  folder.Write("feed.proto",
               "syntax = \"proto3\"; package app; import \"common/geo.proto\";\n"
               "message Feed { message Item { geo.Point at = 1; map<string, int32> tags = 2; } repeated Item items = 1; }\n"
               "message Point { int32 y = 1; }");
  ProtoSchema schema;
  // feed.proto is found in its own folder; its import is found there too.
  ASSERT_EQ(schema.LoadProtoFiles({folder.Path("feed.proto")}, {}), std::vector<std::string>{});
  EXPECT_EQ(schema.MessageTypeNames(), (std::vector<std::string>{"app.Feed", "app.Feed.Item", "app.Point"}));
  struct Case {
    const char* name;
    const char* found;  // nullptr: none
  } cases[] = {
      {"app.Feed", "app.Feed"},           {".app.Feed.Item", "app.Feed.Item"},
      {"Feed.Item", "app.Feed.Item"},     {"app.geo.Point", "app.geo.Point"},
      {"Point", nullptr},  // app.Point and app.geo.Point
      {"Item", nullptr},                  {"Nothing", nullptr},
  };
  for (const Case& c : cases) {
    const google::protobuf::Descriptor* type = schema.FindMessageType(c.name);
    EXPECT_EQ(type == nullptr ? std::string("(none)") : type->full_name(), c.found == nullptr ? "(none)" : c.found)
        << c.name;
  }
}

// protoc finds the well-known types without an -I; so does the schema,
// unless a folder holds a file of that name.
TEST(ProtoSchemaTest, WellKnownTypesAreFoundWithoutAFolder) {
  SchemaFolder folder;
  const std::string event = folder.Write(
      "event.proto",
      "syntax = \"proto3\"; import \"google/protobuf/timestamp.proto\"; import \"google/protobuf/any.proto\";\n"
      "message Event { google.protobuf.Timestamp at = 1; google.protobuf.Any detail = 2; }");
  ProtoSchema schema;
  ASSERT_EQ(schema.LoadProtoFiles({event}, {}), std::vector<std::string>{});
  const google::protobuf::Descriptor* type = schema.FindMessageType("Event");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->FindFieldByName("at")->message_type()->full_name(), "google.protobuf.Timestamp");
  EXPECT_EQ(schema.MessageTypeNames(), std::vector<std::string>{"Event"});

  // Named itself, as protoc --decode=google.protobuf.Timestamp google/protobuf/timestamp.proto takes it.
  ASSERT_EQ(schema.LoadProtoFiles({"google/protobuf/timestamp.proto"}, {}), std::vector<std::string>{});
  EXPECT_EQ(schema.FindMessageType("google.protobuf.Timestamp")->field_count(), 2);
  EXPECT_EQ(schema.LoadProtoFiles({"google/protobuf/no_such.proto"}, {}),
            std::vector<std::string>{"google/protobuf/no_such.proto: File not found."});

  folder.Write("google/protobuf/timestamp.proto", "syntax = \"proto3\"; package google.protobuf; message Timestamp {}");
  ASSERT_EQ(schema.LoadProtoFiles({event}, {}), std::vector<std::string>{});
  EXPECT_EQ(schema.FindMessageType("google.protobuf.Timestamp")->field_count(), 0);
}

TEST(ProtoSchemaTest, AFileReachedTwiceIsOneFile) {
  SchemaFolder folder;
  folder.Write("lib/a.proto", "syntax = \"proto2\"; message A { optional int32 v = 1; }");
  folder.Write("lib/b.proto", "syntax = \"proto2\"; import \"a.proto\"; message B { optional A a = 1; }");
  ProtoSchema schema;
  // a.proto given and imported by b.proto: without one name for both, A would be defined twice.
  EXPECT_EQ(schema.LoadProtoFiles({folder.Path("lib/a.proto"), folder.Path("lib/b.proto")}, {folder.Path("lib")}),
            std::vector<std::string>{});
  EXPECT_EQ(schema.MessageTypeNames(), (std::vector<std::string>{"A", "B"}));
}

TEST(ProtoSchemaTest, AGivenFileIsLookedUpInTheIncludeFoldersFirst) {
  SchemaFolder folder;
  folder.Write("first/x.proto", "syntax = \"proto2\"; message First { optional int32 v = 1; }");
  folder.Write("second/x.proto", "syntax = \"proto2\"; message Second { optional int32 v = 1; }");
  folder.Write("second/only.proto", "syntax = \"proto2\"; import \"x.proto\"; message Only { optional First f = 1; }");
  // The names are relative to the include folders, not to the working folder,
  // as `protoc -I first -I second x.proto only.proto` reads them.
  ProtoSchema schema;
  EXPECT_EQ(schema.LoadProtoFiles({"x.proto", "only.proto"}, {folder.Path("first"), folder.Path("second")}),
            std::vector<std::string>{});
  EXPECT_EQ(schema.MessageTypeNames(), (std::vector<std::string>{"First", "Only"}));
  ProtoSchema absent;
  EXPECT_EQ(absent.LoadProtoFiles({"y.proto"}, {folder.Path("first")}),
            std::vector<std::string>{"y.proto: File not found."});
}

// protoc's own error lines are the reference.
TEST(ProtoSchemaTest, CompilerErrorsAreTheLinesProtocPrints) {
  SchemaFolder folder;
  folder.Write("syntax.proto", "syntax = \"proto3\";\nmessage M {\n  int32 x = ;\n}\n");
  folder.Write("import.proto", "syntax = \"proto3\";\nimport \"missing.proto\";\nmessage M { int32 x = 1; }\n");
  folder.Write("type.proto", "syntax = \"proto3\";\nmessage M {\n  Unknown u = 1;\n}\n");
  for (const char* file : {"syntax.proto", "import.proto", "type.proto"}) {
    const ProtocRun protoc =
        RunCommand("cd " + folder.Path("") + " && protoc -I. -o /dev/null " + file + " 2>&1");
    ASSERT_NE(protoc.status, 0) << file;
    ProtoSchema schema;
    std::string ours;
    for (const std::string& line : schema.LoadProtoFiles({folder.Path(file)}, {})) ours += line + "\n";
    EXPECT_EQ(ours, protoc.output) << file;
    EXPECT_EQ(schema.pool(), nullptr) << file;
    EXPECT_TRUE(schema.MessageTypeNames().empty()) << file;
  }
  ProtoSchema schema;
  EXPECT_EQ(schema.LoadProtoFiles({folder.Path("absent.proto")}, {}),
            std::vector<std::string>{folder.Path("absent.proto") + ": File not found."});
  // A file that is there but cannot be read says why, as protoc does.
  folder.Write("folder.proto/inside.proto", "");
  EXPECT_EQ(schema.LoadProtoFiles({folder.Path("folder.proto")}, {}),
            std::vector<std::string>{folder.Path("folder.proto") + ": Input file is a directory."});
}

TEST(ProtoSchemaTest, ReadsTheDescriptorSetProtocWrites) {
  SchemaFolder folder;
  const std::string set = folder.Path("descriptor.pb");
  ASSERT_EQ(RunCommand("protoc -I/usr/include --include_imports -o " + set + " google/protobuf/descriptor.proto").status, 0)
      << "protoc is missing: scripts/setup.sh installs protobuf-compiler";
  std::ifstream in(set, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  ProtoSchema schema;
  ASSERT_EQ(schema.LoadDescriptorSet(bytes, set), std::vector<std::string>{});
  ASSERT_NE(schema.FindMessageType("FileDescriptorSet"), nullptr);
  EXPECT_EQ(schema.FindMessageType("DescriptorProto.ExtensionRange")->full_name(),
            "google.protobuf.DescriptorProto.ExtensionRange");

  ProtoSchema broken;
  EXPECT_EQ(broken.LoadDescriptorSet("\x0a\x05", "cut.pb"), std::vector<std::string>{"cut.pb: not a FileDescriptorSet"});
  EXPECT_EQ(broken.pool(), nullptr);
  // A message whose field 1 holds messages parses as a set of nameless files.
  EXPECT_EQ(broken.LoadDescriptorSet("\x0a\x02\x18\x01", "sample.bin"),
            std::vector<std::string>{"sample.bin: not a FileDescriptorSet"});
}

}  // namespace
}  // namespace wirekit
