// The tree that `decode` prints while the command adds the items must be the
// tree the in-memory window holds afterwards, line for line and byte for byte.
#include "cli/tree_printing_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/memory_window.h"
#include "app/startup.h"
#include "cli/tree_printer.h"
#include "protobuf/protobuf_commands.h"
#include "protobuf/tree_presentation.h"
#include "tests/support/started_window.h"

namespace wirekit::cli {
namespace {

using Format = TreePrinter::Format;

// Encodes v seven bits at a time, low bits first, setting the top bit on every byte but the last;
// 300 gives AC 02. The do-while makes 0 a single 00 byte.
Bytes Varint(std::uint64_t v) {
  Bytes out;
  do {
    out.push_back(static_cast<std::uint8_t>((v & 0x7F) | (v > 0x7F ? 0x80 : 0)));
    v >>= 7;
  } while (v != 0);
  return out;
}

// The tag is written as given, so callers pass the whole tag value, such as 0x12, not a field
// number. Only length-delimited fields get a length varint before the payload.
Bytes Field(std::uint64_t tag, const Bytes& payload, bool length_delimited) {
  Bytes out = Varint(tag);
  if (length_delimited) {
    const Bytes length = Varint(payload.size());
    out.insert(out.end(), length.begin(), length.end());
  }
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes Str(std::string_view s) { return Bytes(s.begin(), s.end()); }

// a is taken by value, so the result is built in that copy.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Every kind of line: varints of every size, nested messages ending together,
// texts with Chinese, control characters, quotes and backslashes, byte arrays
// that are not UTF-8, an empty field, repeated fields, a field that looks like
// a message until it is not, a tag of five bytes.
Bytes VariedMessage() {
  const Bytes inner = Field(0x08, Varint(150), false) + Field(0x12, Str("\xE4\xBD\xA0\xE5\xA5\xBD \"q\" \\ \t\r\n\x01"), true);
  // Three length-delimited levels close at the same byte, so the printer must end several levels
  // at once.
  const Bytes deep = Field(0x0A, Field(0x0A, Field(0x0A, Field(0x08, Varint(1), false), true), true), true);
  // 0xFFFFFFFFFFFFFFFF takes ten varint bytes, and 0x80808080 written as a tag takes five.
  Bytes message = Field(0x08, Varint(0xFFFFFFFFFFFFFFFFull), false) + Field(0x0A, inner, true) +
                  Field(0x0A, inner, true) + Field(0x12, Bytes{0xFF, 0x00, 0x41}, true) + Field(0x1A, Bytes{}, true) +
                  Field(0x22, Str("hello"), true) + Field(0x2A, Bytes{0xF0, 0x9F, 0x98, 0x80}, true) + deep +
                  Field(0x80808080, Varint(7), false) + Field(0x32, Bytes{0x41, 0x00, 0x42}, true);
  // Shifting by i % 60 gives varints from one byte up to ten.
  for (int i = 0; i < 300; ++i) message = message + Field(0x38, Varint(static_cast<std::uint64_t>(i) << (i % 60)), false);
  // The whole body nests under tag 0x42, and a top-level varint follows it, so printing must
  // return to the top level after a long nested run.
  return Field(0x42, message, true) + Field(0x08, Varint(2), false);
}

// Reference output: the printer is fed the stored items directly, after decoding has finished.
std::string Printed(Format format, bool raw, const std::vector<PrintedItem>& items) {
  std::string out;
  TreePrinter printer(format, raw, [&out](std::string_view piece) { out += piece; });
  for (const auto& item : items) printer.Add(item);
  printer.Finish();
  return out;
}

using TreePrintingWindowTest = testing::StartedWindowTest;

// The message is decoded once into a plain window and once through the printing window. The
// streamed output must equal printing the stored items, in both formats, with raw both off and on.
TEST_F(TreePrintingWindowTest, PrintsWhatTheStoredTreeHolds) {
  const Bytes message = VariedMessage();
  MemoryWindow stored;
  DeserialiseBytes(stored, message);
  ASSERT_GT(stored.TreeItemCount(), 600);
  std::vector<Text> paths;
  std::vector<PrintedItem> items;
  for (int i = 0; i < stored.TreeItemCount(); ++i) paths.push_back(ItemPath(stored, i));
  for (int i = 0; i < stored.TreeItemCount(); ++i) {
    items.push_back(PrintedItem{i, stored.TreeParent(i), stored.TreeDepth(i), stored.TreeItemTextView(i),
                                stored.TreeItemValue(i), stored.TreeItemBold(i), stored.TreeItemCheck(i), paths[i], nullptr, {}, {}});
  }

  for (const Format format : {Format::kLines, Format::kJson}) {
    for (const bool raw : {false, true}) {
      MemoryWindow inner;
      std::string out;
      TreePrinter printer(format, raw, [&out](std::string_view piece) { out += piece; });
      TreePrintingWindow window(inner, printer);
      DeserialiseBytes(window, message, &window);
      printer.Finish();
      EXPECT_EQ(out, Printed(format, raw, items)) << "json " << (format == Format::kJson) << " raw " << raw;
      EXPECT_EQ(window.TreeItemCount(), stored.TreeItemCount());
      // Printing through the wrapper must leave the inner window on the same page as a plain
      // decode.
      EXPECT_EQ(inner.current_page(), stored.current_page());
    }
  }
}

// The printing window answers only for the path from the root to the last item added. Once e is
// added at the top level, b no longer reports its value and a no longer has children, though both
// answered while they were on the path.
TEST_F(TreePrintingWindowTest, AnswersForThePathOfTheLastItem) {
  MemoryWindow inner;
  std::string out;
  TreePrinter printer(Format::kJson, false, [&out](std::string_view piece) { out += piece; });
  TreePrintingWindow window(inner, printer);
  // Header tags come from the presentation, not from the texts.
  const Bytes tag_0a{0x0A}, tag_08{0x08}, tag_10{0x10};
  // Tags passed to ItemShown build the paths: 0A.08 for the value under a and c, and 10 for the
  // value under e.
  const int a = window.TreeAddItem(-1, "header a", kItemHeader, false, 0);
  window.ItemShown(ShownItem{a, kItemHeader, 1, tag_0a, true});
  const int b = window.TreeAddItem(a, "02 {length: 2}", kItemLength, false, 0);
  const int c = window.TreeAddItem(b, "header c", kItemHeader, false, 0);
  window.ItemShown(ShownItem{c, kItemHeader, 2, tag_08, true});
  window.TreeAddItem(c, "00{value: 0}", kItemVarintValue, true, 1);
  EXPECT_EQ(window.TreeParent(c), b);
  EXPECT_EQ(window.TreeItemValue(b), kItemLength);
  EXPECT_TRUE(window.TreeHasChildren(b));
  const int e = window.TreeAddItem(-1, "header e", kItemHeader, false, 0);
  window.ItemShown(ShownItem{e, kItemHeader, 3, tag_10, true});
  // a, b, c and the value under c took indices 0 to 3.
  EXPECT_EQ(e, 4);
  EXPECT_EQ(window.TreeItemValue(b), 0);  // no longer on the path
  EXPECT_EQ(window.TreeParent(e), -1);
  EXPECT_FALSE(window.TreeHasChildren(a));  // no longer on the path
  EXPECT_FALSE(window.TreeHasChildren(e));
  window.TreeAddItem(e, "01{value: 1}", kItemVarintValue, true, 1);
  printer.Finish();
  EXPECT_NE(out.find("\"text\":\"00{value: 0}\",\"value\":4,\"bold\":true,\"check\":1,\"path\":\"0A.08\"}"),
            std::string::npos);
  EXPECT_NE(out.find("\"parent\":4,\"text\":\"01{value: 1}\",\"value\":4,\"bold\":true,\"check\":1,\"path\":\"10\"}"),
            std::string::npos);
}

TEST_F(TreePrintingWindowTest, EscapesAndConvertsAnywhereInALine) {
  // Texts of 8 to 17 bytes with the byte that needs care at the start, in the
  // middle and at the end; GBK trail bytes that look like ASCII.
  const struct {
    std::string_view gbk;
    std::string_view line;
    std::string_view json;
  } cases[] = {
      {"0123456789ABCDEF", "0123456789ABCDEF", "0123456789ABCDEF"},
      {"0123456789\n", "0123456789\\n", "0123456789\\n"},
      {"012345\\6789", "012345\\6789", "012345\\\\6789"},
      {"\t1234567", "\\t1234567", "\\t1234567"},
      {"01234567\"", "01234567\"", "01234567\\\""},
      {"0123456\x7F", "0123456\\x7F", "0123456\x7F"},
      {"ABCDEFGHI\xD6\xD0", "ABCDEFGHI中", "ABCDEFGHI中"},
      {"ABCDEFG\xB0\x41XYZ", "ABCDEFG癆XYZ", "ABCDEFG癆XYZ"},
      {"ABCDEFGHIJ\xB0\x41", "ABCDEFGHIJ癆", "ABCDEFGHIJ癆"},
      {"ABCDEFGHIJ\xB0\x41XYZWVUT", "ABCDEFGHIJ癆XYZWVUT", "ABCDEFGHIJ癆XYZWVUT"},
      {"ABCDEFGH\x81\x30\x81\x30", "ABCDEFGH\xC2\x80", "ABCDEFGH\xC2\x80"},
      {"0123456789ABCDE\x01", "0123456789ABCDE\\x01", "0123456789ABCDE\\u0001"},
  };
  for (const auto& c : cases) {
    // Depth 1 makes each line start with two spaces.
    const PrintedItem item{0, -1, 1, c.gbk, kItemHeader, false, 0, {}, nullptr, {}, {}};
    EXPECT_EQ(Printed(Format::kLines, false, {item}), "  " + std::string(c.line) + "\n") << c.gbk;
    const std::string json = Printed(Format::kJson, false, {item});
    const auto begin = json.find("\"text\":\"") + 8;
    EXPECT_EQ(json.substr(begin, json.find("\",\"value\"") - begin), c.json) << c.gbk;
    // Bytes 80 and above are negative as char and so are not counted as control characters. The
    // raw check runs only for texts without control characters, since raw lines keep the GBK bytes
    // and end in CR LF.
    const bool has_control = std::any_of(c.gbk.begin(), c.gbk.end(), [](char b) { return b >= 0 && (b < 0x20 || b == 0x7F); });
    if (!has_control) {
      EXPECT_EQ(Printed(Format::kLines, true, {item}), "  " + std::string(c.gbk) + "\r\n") << c.gbk;
    }
  }
}

// With no items added, even JSON prints no brackets.
TEST_F(TreePrintingWindowTest, NothingAddedPrintsNothing) {
  for (const Format format : {Format::kLines, Format::kJson}) {
    EXPECT_EQ(Printed(format, false, {}), "");
  }
}

}  // namespace
}  // namespace wirekit::cli
