// Decoding with a schema, with protoc as the peer: messages that protoc
// encodes from text, decoded with their .proto, must show every value that
// `protoc --decode` shows, under the same names; fields a partial .proto does
// not declare (or declares with another wire type) must decode exactly as
// without a schema.
#include <google/protobuf/descriptor.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/memory_window.h"
#include "app/startup.h"
#include "platform/encoding.h"
#include "protobuf/decode_choices.h"
#include "protobuf/protobuf_commands.h"
#include "protobuf/readings.h"
#include "protobuf/tree_presentation.h"
#include "schema/proto_schema.h"
#include "tests/schema/schema_files.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

using testing::ProtocRun;
using testing::RunCommand;
using testing::SchemaFolder;

const std::string kFixtures = WIREKIT_SCHEMA_FIXTURES;

// --- the tree -----------------------------------------------------------------

// Hears which headers a declaration named.
class Declarations : public TreeListener {
 public:
  void DeclaredHeaderComing(const SchemaField& field) override { coming_ = &field; }
  void ItemShown(const ShownItem& item) override {
    if (item.value == kItemHeader && coming_ != nullptr) by_item[item.item] = coming_;
    coming_ = nullptr;
  }
  std::map<int, const SchemaField*> by_item;

 private:
  const SchemaField* coming_ = nullptr;
};

// One decode through the deserialise command, with `type` of `schema` chosen
// (none: every wire type without a schema).
struct Decoded {
  MemoryWindow window;
  Declarations declared;
};

void Decode(Decoded& out, const ProtoSchema* schema, const std::string& type, const std::string& bytes) {
  ChooseSchemaType(schema == nullptr ? SchemaChoice{}
                                     : SchemaChoice{schema->message_schema(),
                                                    schema->TypeIndex(schema->FindMessageType(type))});
  out.window.SetChoice(kFullDecodingBox, 1);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  DeserialiseBytes(out.window, std::span(data, bytes.size()), &out.declared);
  ChooseSchemaType({});
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string HexOf(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 15]);
  }
  return hex;
}

std::string ValueOf(std::string_view text) {
  const auto begin = text.find("{value: ");
  return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin + 8, text.size() - begin - 9));
}

// Every declared value as "path=value" (names in lower case joined by "."):
// strings and bytes as hex of their bytes, an enum by its name.
std::vector<std::string> DeclaredValues(Decoded& d, std::map<std::string, std::string>& types) {
  MemoryWindow& w = d.window;
  std::vector<std::string> values;
  std::map<int, std::string> paths;  // header item -> its path
  for (int i = 0; i < w.TreeItemCount(); ++i) {
    const auto it = d.declared.by_item.find(i);
    if (it == d.declared.by_item.end()) continue;
    const SchemaField& field = *it->second;
    std::string path = Lower(field.name);
    for (int up = w.TreeParent(i); up != -1; up = w.TreeParent(up)) {
      if (paths.contains(up)) {
        path = paths[up] + "." + path;
        break;
      }
    }
    paths[i] = path;
    types[path] = field.type_name;
    if (field.type == FieldType::kMessage || field.type == FieldType::kGroup) continue;
    // The field's own lines: its value line, or its length line and what is below it.
    std::vector<int> lines;
    for (int j = i + 1; j < w.TreeItemCount() && w.TreeDepth(j) > w.TreeDepth(i); ++j) {
      if (IsValueItem(w.TreeItemValue(j))) lines.push_back(j);
    }
    if (lines.empty()) values.push_back(path + "=");  // an empty string or bytes
    for (int j : lines) {
      const std::string text = w.TreeItemText(j);
      std::string value = ValueOf(text);
      if (field.type == FieldType::kString) value = HexOf(Gb18030ToUtf8(value).value_or("?"));
      if (field.type == FieldType::kBytes) value = text.substr(0, text.find(' '));
      if (field.type == FieldType::kEnum) value = value.substr(0, value.find(" ("));
      values.push_back(path + "=" + value);
    }
  }
  std::sort(values.begin(), values.end());
  return values;
}

// --- protoc's side ------------------------------------------------------------

// protoc's text as "path=value", values written as DeclaredValues writes them
// (`types` tells floats, strings and bytes by path).
std::vector<std::string> ProtocValues(const std::string& text, const std::map<std::string, std::string>& types) {
  std::vector<std::string> values;
  std::vector<std::string> open;
  for (std::string_view line : testing::ProtocLines(text)) {
    if (line == "}") {
      open.pop_back();
      continue;
    }
    if (line.ends_with(" {")) {
      open.push_back(Lower(std::string(line.substr(0, line.size() - 2))));
      continue;
    }
    const auto colon = line.find(": ");
    std::string path;
    for (const std::string& name : open) path += name + ".";
    path += Lower(std::string(line.substr(0, colon)));
    std::string value(line.substr(colon + 2));
    const auto type = types.find(path);
    const std::string kind = type == types.end() ? "" : type->second;
    if (value.starts_with('"')) {
      value = HexOf(testing::ProtocUnescape(std::string_view(value).substr(1, value.size() - 2)));
    } else if (kind == "float") {
      value = FloatText(std::strtof(value.c_str(), nullptr));
    } else if (kind == "double") {
      value = DoubleText(std::strtod(value.c_str(), nullptr));
    }
    values.push_back(path + "=" + value);
  }
  std::sort(values.begin(), values.end());
  return values;
}

// A message encoded by protoc from its text form, and protoc's decoding of it.
struct PeerMessage {
  std::string bytes;
  std::string decoded;
};

PeerMessage EncodeWithProtoc(const SchemaFolder& folder, const std::string& include, const std::string& proto,
                             const std::string& type, const std::string& text_file) {
  const std::string bin = folder.Path("message.bin");
  const std::string protoc = "protoc -I" + include + " " + proto;
  EXPECT_EQ(RunCommand(protoc + " --encode=" + type + " < " + text_file + " > " + bin).status, 0)
      << "protoc is missing: scripts/setup.sh installs protobuf-compiler";
  const ProtocRun decoded = RunCommand(protoc + " --decode=" + type + " < " + bin);
  return PeerMessage{testing::ReadFileBytes(bin), decoded.output};
}

class SchemaDecoding : public ::testing::Test {
 protected:
  void SetUp() override { StartUp(); }
  void TearDown() override { wirekit::TearDown(); }
};

TEST_F(SchemaDecoding, EveryValueIsTheOneProtocDecodes) {
  SchemaFolder folder;
  // descriptor.proto, a real and rich schema: its own descriptor set (nested
  // messages, enums, repeated and packed fields, strings, options).
  const std::string set = folder.Path("set.pb");
  ASSERT_EQ(RunCommand("protoc -I/usr/include --include_imports -o " + set +
                       " google/protobuf/descriptor.proto google/protobuf/api.proto google/protobuf/type.proto")
                .status,
            0);
  const std::string set_text = folder.Path("set.txt");
  RunCommand("protoc -I/usr/include google/protobuf/descriptor.proto --decode=google.protobuf.FileDescriptorSet < " +
             set + " > " + set_text);
  struct Case {
    std::string include, proto, type, text;
  } cases[] = {
      {kFixtures, "feed.proto", "app.feed.Feed", kFixtures + "/feed.txt"},
      {"/usr/include", "google/protobuf/descriptor.proto", "google.protobuf.FileDescriptorSet", set_text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proto);
    const PeerMessage peer = EncodeWithProtoc(folder, c.include, c.proto, c.type, c.text);
    ProtoSchema schema;
    ASSERT_EQ(schema.LoadProtoFiles({c.include + "/" + c.proto}, {c.include}), std::vector<std::string>{});
    Decoded decoded;
    Decode(decoded, &schema, c.type, peer.bytes);
    std::map<std::string, std::string> types;
    const std::vector<std::string> ours = DeclaredValues(decoded, types);
    EXPECT_GT(ours.size(), 20u);
    EXPECT_EQ(ours, ProtocValues(peer.decoded, types));
  }

  // The descriptor set names its own types: decoded with itself as the schema.
  ProtoSchema from_set;
  const std::string set_bytes = testing::ReadFileBytes(set);
  ASSERT_EQ(from_set.LoadDescriptorSet(set_bytes, set), std::vector<std::string>{});
  Decoded decoded;
  Decode(decoded, &from_set, "FileDescriptorSet", set_bytes);
  std::map<std::string, std::string> types;
  EXPECT_EQ(DeclaredValues(decoded, types), ProtocValues(testing::ReadFileBytes(set_text), types));
}

// The subtree of each item: its text and those of the items below it, depth
// relative to it.
std::vector<std::string> Subtree(MemoryWindow& w, int item) {
  std::vector<std::string> lines;
  for (int j = item; j < w.TreeItemCount() && (j == item || w.TreeDepth(j) > w.TreeDepth(item)); ++j) {
    lines.push_back(std::to_string(w.TreeDepth(j) - w.TreeDepth(item)) + " " + w.TreeItemText(j));
  }
  return lines;
}

TEST_F(SchemaDecoding, FieldsAPartialSchemaDoesNotDeclareDecodeAsWithoutOne) {
  SchemaFolder folder;
  const PeerMessage peer = EncodeWithProtoc(folder, kFixtures, "feed.proto", "app.feed.Feed", kFixtures + "/feed.txt");
  ProtoSchema half;
  ASSERT_EQ(half.LoadProtoFiles({kFixtures + "/feed_half.proto"}, {}), std::vector<std::string>{});
  Decoded with;
  Decode(with, &half, "Feed", peer.bytes);
  Decoded without;
  Decode(without, nullptr, "", peer.bytes);

  // Headers by the bytes they cover, in the decode without a schema.
  std::map<std::pair<int, int>, int> header_at;
  const TreeBytes& plain = without.window.tree_bytes();
  for (int i = 0; i < without.window.TreeItemCount(); ++i) {
    if (without.window.TreeItemValue(i) != kItemHeader) continue;
    const ByteRange r = plain.ItemRange(i);
    header_at[{r.begin, r.end}] = i;
  }
  // Each outermost undeclared field inside a declared message: its lines are
  // those of the same bytes decoded without the schema.
  int undeclared = 0;
  const TreeBytes& record = with.window.tree_bytes();
  for (int i = 0; i < with.window.TreeItemCount(); ++i) {
    if (with.window.TreeItemValue(i) != kItemHeader || with.declared.by_item.contains(i)) continue;
    int up = with.window.TreeParent(i);
    while (up != -1 && with.window.TreeItemValue(up) != kItemHeader) up = with.window.TreeParent(up);
    if (up != -1 && !with.declared.by_item.contains(up)) continue;  // inside an undeclared field
    ++undeclared;
    const ByteRange r = record.ItemRange(i);
    ASSERT_TRUE(header_at.contains({r.begin, r.end})) << with.window.TreeItemText(i);
    EXPECT_EQ(Subtree(with.window, i), Subtree(without.window, header_at[{r.begin, r.end}]));
  }
  EXPECT_GE(undeclared, 10);  // author, scores, counters, extra, total (a varint, declared a string), ...
  // What it declares keeps its names.
  std::map<std::string, std::string> types;
  const std::vector<std::string> named = DeclaredValues(with, types);
  EXPECT_TRUE(std::find(named.begin(), named.end(), "items.deltas=-300") != named.end());
  EXPECT_FALSE(types.contains("total"));
}

// Declared fields whose bytes do not read as declared.
TEST_F(SchemaDecoding, BytesThatDoNotFitTheirDeclarationKeepTheLinesOfBytes) {
  SchemaFolder folder;
  folder.Write("edge.proto",
               "syntax = \"proto2\"; message Inner { optional int32 a = 1; }\n"
               "message Edge { optional Inner inner = 1; optional bytes blob = 2; optional string text = 3;"
               " repeated sint32 packed = 4; }");
  ProtoSchema schema;
  ASSERT_EQ(schema.LoadProtoFiles({folder.Path("edge.proto")}, {}), std::vector<std::string>{});
  struct Case {
    const char* what;
    std::string message;
    std::vector<std::string> lines;  // depth and text
    bool not_message;                // the content line says why it is not a message
  } cases[] = {
      {"a message that does not parse", testing::FromHex("0A02FFFF"),
       {"0 0A [1, Length_delimited(2)]  inner (Inner)", "1 02 {length: 2}", "2 FFFF"}, true},
      {"bytes holding a message", testing::FromHex("12020801"),
       {"0 12 [2, Length_delimited(2)]  blob (bytes)", "1 02 {length: 2}", "2 0801 {value: \x08\x01}"}, false},
      {"a string that is not UTF-8", testing::FromHex("1A02FFFE"),
       {"0 1A [3, Length_delimited(2)]  text (string)", "1 02 {length: 2}", "2 FFFE"}, false},
      {"a packed list cut short: no declaration", testing::FromHex("220180"),
       {"0 22 [4, Length_delimited(2)]", "1 01 {length: 1}", "2 80"}, true},
  };
  for (const Case& c : cases) {
    Decoded decoded;
    Decode(decoded, &schema, "Edge", c.message);
    MemoryWindow& w = decoded.window;
    std::vector<std::string> lines;
    for (int i = 0; i < w.TreeItemCount(); ++i) lines.push_back(std::to_string(w.TreeDepth(i)) + " " + w.TreeItemText(i));
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(w.tree_bytes().NotMessageOf(2) != nullptr, c.not_message) << c.what;
  }
}

}  // namespace
}  // namespace wirekit
