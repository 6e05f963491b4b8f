/*
 * Drives one started window through the protobuf page. Each test types hex into the input box,
 * clicks the deserialise button, and reads back the tree items' texts, values, bold and check
 * states and expansion, and the status label. All helpers act on the shared window_, so each
 * decode replaces the tree left by the one before. Some tests rely on that when they decode twice
 * in a row. The show-path, copy and generate-code commands are reached through Dispatch and Click
 * on the current item, and GuessText is checked on its own, without a window.
 */
#include "protobuf/tree_presentation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "platform/encoding.h"
#include "protobuf/guess_text.h"
#include "protobuf/protobuf_commands.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/nested_message.h"
#include "tests/support/started_window.h"
#include "tests/support/tree_item_texts.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

using testing::Hex;

// Fixture around the started window; its helpers act on window_ and leave their results there for
// the test to read back.
class ProtobufPage : public testing::StartedWindowTest {
 protected:
  // Sets the input text, then clicks. An ASSERT inside a void helper ends only this helper, so a
  // failed click is reported but the calling test carries on.
  void Deserialise(std::string_view hex) {
    window_.SetText(kInputBox, hex);
    ASSERT_TRUE(Click(kDeserialiseButton));
  }
  // Items as indented texts, two spaces per level.
  std::vector<std::string> Lines() { return testing::IndentedTreeLines(window_); }
  // Linear search for the first item whose text matches exactly; returns -1 when none does, and
  // that -1 is passed straight on as "no current item".
  int Find(std::string_view text) {
    for (int i = 0; i < window_.TreeItemCount(); ++i) {
      if (window_.TreeItemTextView(i) == text) return i;
    }
    return -1;
  }
};

// Tag lines show the tag bytes, the field number and the wire type. Length lines show the length
// varint, and value lines show the decoded value. For example, 96 01 is 0x16 + 1 * 128 = 150. F8
// FF FF FF 0F reads as 0xFFFFFFF8, which is field 536870911 with wire type 0. FF alone is not
// UTF-8, so its line has no value text.
TEST_F(ProtobufPage, ShowsEveryFieldAsHeaderLengthAndValueLines) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"08 96 01", {"08[1, Varint(0)]", "  96 01{value: 150}"}},
      {"0A 03 08 96 01",
       {"0A [1, Length_delimited(2)]", "  03 {length: 3}", "    08[1, Varint(0)]", "      96 01{value: 150}"}},
      {"12 05 68 65 6C 6C 6F", {"12 [2, Length_delimited(2)]", "  05 {length: 5}", "    68656C6C6F {value: hello}"}},
      {"0A 00", {"0A [1, Length_delimited(2)]", "  00 {length: 0}"}},
      {"08 FF FF FF FF FF FF FF FF FF 01", {"08[1, Varint(0)]", "  FF FF FF FF FF FF FF FF FF 01{value: -1}"}},
      {"08 FF FF FF FF FF FF FF FF 7F", {"08[1, Varint(0)]", "  FF FF FF FF FF FF FF FF 7F{value: 9223372036854775807}"}},
      {"12 04 F0 9F 98 80", {"12 [2, Length_delimited(2)]", "  04 {length: 4}", "    F09F9880 {value: \\uD83D\\uDE00}"}},
      {"12 01 FF", {"12 [2, Length_delimited(2)]", "  01 {length: 1}", "    FF"}},
      {"F8 FF FF FF 0F 01", {"F8FFFFFF0F[536870911, Varint(0)]", "  01{value: 1}"}},
  };
  // Every case must leave the window on the protobuf page, whatever page it was on before.
  for (const auto& c : cases) {
    Deserialise(c.input);
    EXPECT_EQ(Lines(), c.lines) << c.input;
    EXPECT_EQ(window_.current_page(), kProtobufPage);
  }
}

TEST_F(ProtobufPage, ValueLinesAreBoldAndCheckedAndParentsExpanded) {
  Deserialise("0A 03 08 96 01 12 01 FF");
  for (int i = 0; i < window_.TreeItemCount(); ++i) {
    const int value = window_.TreeItemValue(i);
    // Only the two kinds of value line are bold and checked; tag and length lines are neither.
    const bool value_line = value == kItemContent || value == kItemVarintValue;
    EXPECT_EQ(window_.TreeItemBold(i), value_line) << i;
    EXPECT_EQ(window_.TreeItemCheck(i), value_line ? 1 : 0) << i;
    // An item is expanded exactly when it has children, so the whole tree shows at once.
    EXPECT_EQ(window_.TreeIsExpanded(i), window_.TreeHasChildren(i)) << i;
  }
  std::vector<int> values;
  for (int i = 0; i < window_.TreeItemCount(); ++i) values.push_back(window_.TreeItemValue(i));
  EXPECT_EQ(values, (std::vector<int>{1, 2, 1, 4, 1, 2, 3}));
}

// A length line shows its varint bytes spaced. 127 fits in one byte. 300 needs two: 0xAC & 0x7F =
// 44, plus 2 * 128 = 300.
TEST_F(ProtobufPage, LengthLinesCarryTheLengthVarint) {
  Bytes input = {0x12, 0x7F};
  input.resize(input.size() + 127, 0xFF);
  // Item 1 is the length line directly under the field-2 tag.
  DeserialiseBytes(window_, input);
  EXPECT_EQ(window_.TreeItemText(1), "7F {length: 127}");
  input = {0x12, 0xAC, 0x02};
  input.resize(input.size() + 300, 0xFF);
  DeserialiseBytes(window_, input);
  EXPECT_EQ(window_.TreeItemText(1), "AC 02 {length: 300}");
}

// 0D is field 1 with wire type 5. Under the default choice this gives no message: the tree empties
// and the protobuf page is shown, with no message box.
TEST_F(ProtobufPage, InputThatIsNotAMessageEmptiesTheTree) {
  Deserialise("08 96 01");
  // Moving to page 0 first shows that a failed decode still brings the protobuf page forward.
  window_.SelectPage(0);
  Deserialise("0D 00 00 80 3F");
  EXPECT_EQ(window_.TreeItemCount(), 0);
  EXPECT_EQ(window_.current_page(), kProtobufPage);
  EXPECT_TRUE(window_.message_boxes().empty());

  Deserialise("08 96 01");
  window_.SelectPage(0);
  Deserialise(" \r\n");  // decodes to nothing: nothing happens
  // The earlier tree and page 0 both stay, so empty input changes neither.
  EXPECT_EQ(window_.TreeItemCount(), 2);
  EXPECT_EQ(window_.current_page(), 0);
}

// 1B is field 3 with wire type 3, a group start. The default choice rejects it, and the reason and
// byte offset go to the status label in GB18030.
TEST_F(ProtobufPage, TheFullDecodingChoiceReadsEveryWireTypeAndTheStatusLineSaysWhyNot) {
  Deserialise("1B 0D 00 00 B0 40 1C");
  EXPECT_EQ(window_.TreeItemCount(), 0);
  // 不是消息：不支持的线类型 3，在第 0 字节
  EXPECT_EQ(window_.GetText(kStatusLabel), Utf8ToGb18030("不是消息：不支持的线类型 3，在第 0 字节").value());

  // Choice 1 turns on full decoding. The group holds the fixed 32-bit field 1 (0D) and its four
  // bytes, and the end-group byte 1C gets no line of its own.
  window_.SetChoice(kFullDecodingBox, 1);
  Deserialise("1B 0D 00 00 B0 40 1C");
  EXPECT_EQ(window_.GetText(kStatusLabel), "");  // cleared by the next decode
  EXPECT_EQ(Lines(), (std::vector<std::string>{"1B [3, Start_group(3)]", "  0D[1, fix-32-bits(5)]",
                                                "    00 00 B0 40{value: 1085276160}"}));
  for (int i = 0; i < window_.TreeItemCount(); ++i) EXPECT_EQ(window_.TreeIsExpanded(i), window_.TreeHasChildren(i));

  // Fixed-width value lines work with show path and the copy items.
  window_.SetCurrentItem(Find("00 00 B0 40{value: 1085276160}"));
  // The path is the tag bytes of the value line's ancestors joined by dots, shown in a message box
  // with kPathCaption as its caption.
  ASSERT_TRUE(Dispatch(window_, kTreeView, Event::kDoubleClicked));
  EXPECT_EQ(window_.message_boxes(), (std::vector<MessageBoxRecord>{{"1B.0D", Text(kPathCaption)}}));
  ASSERT_TRUE(Click(kMenuCopyValue));
  EXPECT_EQ(window_.clipboard(), "1085276160");
  ASSERT_TRUE(Click(kMenuCopyText));
  EXPECT_EQ(window_.clipboard(), "00 00 B0 40{value: 1085276160}");
  ASSERT_TRUE(Click(kMenuGenerateCode));
  // The generated code must hold the same path and value, with the path between the window's own
  // byte sequences, matched here as raw bytes.
  EXPECT_NE(window_.clipboard()->find("pb.setInt (\xA1\xB0" "1B.0D\xA1\xB1, 1085276160)"), std::string::npos);

  // 0B opens a group on field 1 that nothing closes, so even full decoding gives no tree, and the
  // status line names the open group at byte 0.
  Deserialise("0B 08 01");
  EXPECT_EQ(window_.TreeItemCount(), 0);
  // 不是消息：分组未结束，在第 0 字节
  EXPECT_EQ(window_.GetText(kStatusLabel), Utf8ToGb18030("不是消息：分组未结束，在第 0 字节").value());
}

TEST(GuessText, ShowsValidUtf8AsGb2312OrEscapes) {
  struct Case { const char* hex; std::string text; } cases[] = {
      {"68 65 6C 6C 6F", "hello"},
      {"E4 BD A0 E5 A5 BD", "\xC4\xE3\xBA\xC3"},     // 你好
      {"F0 9F 98 80", "\\uD83D\\uDE00"},             // outside the basic plane
      {"E2 82 AC", "\\u20AC"},                        // the euro sign: not in GB2312
      {"41 00 42", "A"},                              // stops at the zero character
      {"00 41", ""},
      {"FF", ""},                                     // not UTF-8
      {"ED A0 80", ""},                               // an encoded surrogate is not UTF-8
      {"C0 80", ""},                                  // overlong
      {"41 0A 7D", "A\n}"},
      {"E4 BD A0 00 41", "\xC4\xE3"},               // stops at the zero character
      {"E4 BD A0 00 FF", ""},                         // bytes after the zero are not UTF-8
      {"E4 BD A0 E5 A5", ""},                         // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(GuessText(Hex(c.hex)), c.text) << c.hex;
  // Bytes that are not UTF-8 add nothing, even after text that was.
  Text out = "x";
  // Returns false and leaves out as it was, even though the first three bytes alone are valid.
  EXPECT_FALSE(AppendGuessedText(out, Hex("E4 BD A0 FF")));
  EXPECT_EQ(out, "x");
}

// Only value lines have a path. The length line and the "no current item" case add no box, so
// exactly two boxes appear: 0A.08 for the nested value and 08 for the top-level one.
TEST_F(ProtobufPage, ShowPathNamesTheTagsAboveAValueLine) {
  Deserialise("0A 03 08 96 01");
  window_.SetCurrentItem(Find("96 01{value: 150}"));
  ASSERT_TRUE(Dispatch(window_, kTreeView, Event::kDoubleClicked));
  window_.SetCurrentItem(Find("03 {length: 3}"));
  Dispatch(window_, kTreeView, Event::kDoubleClicked);  // not a value line: nothing
  window_.SetCurrentItem(-1);
  Dispatch(window_, kTreeView, Event::kDoubleClicked);
  Deserialise("08 96 01");
  window_.SetCurrentItem(1);
  Dispatch(window_, kTreeView, Event::kDoubleClicked);
  EXPECT_EQ(window_.message_boxes(), (std::vector<MessageBoxRecord>{{"0A.08", Text(kPathCaption)},
                                                                     {"08", Text(kPathCaption)}}));
}

// Right-click opens one popup. CopyValue copies what follows "{value: " on the current line, and
// copies nothing for a length line or when there is no item. CopyText copies the whole line text.
TEST_F(ProtobufPage, PopupAndCopyCommandsActOnTheCurrentItem) {
  Deserialise("0A 03 08 96 01 12 05 68 65 6C 6C 6F");
  ASSERT_TRUE(Dispatch(window_, kTreeView, Event::kRightButtonPressed));
  EXPECT_EQ(window_.popup_count(), 1);

  struct Case { int item; std::string value; std::string text; } cases[] = {
      {Find("03 {length: 3}"), "", "03 {length: 3}"},
      {Find("96 01{value: 150}"), "150", "96 01{value: 150}"},
      {Find("68656C6C6F {value: hello}"), "hello", "68656C6C6F {value: hello}"},
      {-1, "", ""},
  };
  for (const auto& c : cases) {
    window_.SetCurrentItem(c.item);
    ASSERT_TRUE(Dispatch(window_, "CopyValue", Event::kSelected));
    EXPECT_EQ(window_.clipboard(), c.value) << c.item;
    ASSERT_TRUE(Dispatch(window_, "CopyText", Event::kSelected));
    EXPECT_EQ(window_.clipboard(), c.text) << c.item;
  }
  // The value ends at the first closing brace after "{value: ", and without a closing brace it is
  // empty.
  EXPECT_EQ(ValueOfItemText("x {value: a}b}"), "a");
  EXPECT_EQ(ValueOfItemText("x {value: ab"), "");
}

// The item count 2 * levels + 3 is kMaxMessageDepth + 1 tag-and-length pairs, then one content
// line holding the undecoded rest. Its depth equals its index, so the items form a single chain.
TEST_F(ProtobufPage, HundredThousandLevelsShowTheFirstHundredAndTheRestAsBytes) {
  // 100 000 messages of field 1, each holding the next; the innermost holds 08 01.
  const Bytes input = testing::NestedMessage(100000, {0x08, 0x01});
  DeserialiseBytes(window_, input);
  const int levels = ProtobufDecoder::kMaxMessageDepth;
  ASSERT_EQ(window_.TreeItemCount(), 2 * levels + 3);
  EXPECT_EQ(window_.TreeItemValue(2 * levels + 2), kItemContent);
  EXPECT_EQ(window_.TreeDepth(2 * levels + 2), 2 * levels + 2);
}

}  // namespace
}  // namespace wirekit
