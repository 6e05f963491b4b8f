/*
 * Checks the static window description and the event table, and then how a started window built on
 * MemoryWindow reacts to events. The description tests fix the title, geometry, pages, menu and
 * control count. They require control names to be unique across the main and analysis tables, each
 * text to be representable in GBK, and FindControl to find each control; the help labels must keep
 * their CRLF breaks. The event-table test requires each row to name the main window, a menu item
 * or a described control, only once per event, and to have a command. The fixture tests dispatch
 * events and check start-up and tear-down state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "tests/support/started_window.h"
#include "window/control_names.h"
#include "window/window_description.h"
#include "convert/bytes_helper.h"
#include "platform/encoding.h"
#include "rsa/signature_buffer.h"

namespace wirekit {
namespace {

TEST(WindowDescription, TitleGeometryPagesAndMenu) {
  const auto& d = MainWindowDescription();
  EXPECT_EQ(d.title_utf8, "协议分析工具/进制转换/PB反序列化  ByTarvel");
  EXPECT_EQ(d.outer.left, 50);
  EXPECT_EQ(d.outer.width, 899);
  EXPECT_EQ(d.outer.height, 620);
  ASSERT_EQ(d.page_captions.size(), 3u);
  EXPECT_EQ(d.page_captions[1], "Protobuf反序列化");
  ASSERT_EQ(d.menu_items.size(), 3u);
  EXPECT_EQ(d.menu_items[0], "生成代码");
  EXPECT_EQ(d.menu_items[2], "CopyText");
  EXPECT_EQ(d.controls.size(), 34u);

  std::set<std::string_view> names;
  // Both tables feed one name set, so a name used in either table fails the insert. FindControl
  // must return the very element in the table, not an equal copy.
  for (auto table : {d.controls, AnalysisControls()}) {
    for (const auto& c : table) {
      EXPECT_TRUE(names.insert(c.name).second) << c.name;
      EXPECT_TRUE(Utf8ToGb18030(c.initial_text_utf8)) << c.name;  // every text is GBK-representable
      EXPECT_EQ(FindControl(c.name), &c) << c.name;
    }
  }
  for (std::string_view entry : ListEntries(kInputFormList)) EXPECT_TRUE(Utf8ToGb18030(entry)) << entry;
  const auto* button = FindControl(kSplitKeyButton);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->top, 495);
  EXPECT_EQ(button->initial_text_utf8, "公钥分割");
  EXPECT_EQ(FindControl("no such control"), nullptr);
}

TEST(WindowDescription, HelpTextsKeepTheirLineBreaks) {
  const auto* summary = FindControl(kSummaryLabel);
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(summary->initial_text_utf8.starts_with("功能概要\r\n\r\n1.字节转文本："));
  EXPECT_NE(summary->initial_text_utf8.find("不以\\0结束"), std::string_view::npos);
  EXPECT_NE(summary->initial_text_utf8.find("Protobuf  需要"), std::string_view::npos);
  EXPECT_TRUE(summary->initial_text_utf8.ends_with("\r\n\r\n11.RSA验签与签名"));

  const auto* notes = FindControl(kRsaNotesLabel);
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->initial_text_utf8,
            "1.请选择加密模式。\r\n\r\nrsa1和rsa2都是公匙加密模式\r\n\r\nrsa2多了一个填充模式\r\n\r\n"
            "默认10001。返回16进制\r\n\r\n\r\n2.sign签名验签才用的上。\r\n\r\n其他加密签名不用管他");
}

TEST(EventTable, EveryRowNamesAControlOrMenuItemOnce) {
  std::set<std::pair<std::string_view, Event>> seen;
  const auto& menu = MainWindowDescription().menu_items;
  for (const auto& row : EventTable()) {
    EXPECT_TRUE(seen.insert({row.control, row.event}).second) << row.control;
    const auto edits = EditMenuItems();
    const bool is_menu = std::find(menu.begin(), menu.end(), row.control) != menu.end() ||
                         std::find(edits.begin(), edits.end(), row.control) != edits.end();
    // A row may name the main window, a menu item, an edit-menu item or a described control; any
    // other name is a stray.
    EXPECT_TRUE(row.control == kMainWindow || is_menu || FindControl(row.control)) << row.control;
    EXPECT_NE(row.command, nullptr) << row.control;
  }
}

using AppTest = testing::StartedWindowTest;

TEST_F(AppTest, CreatedEventAppliesTheInputFont) {
  ASSERT_TRUE(Dispatch(window_, kMainWindow, Event::kCreated));
  auto format = window_.char_format(kInputBox);
  ASSERT_TRUE(format);
  EXPECT_EQ(*format, (CharFormat{.face = "\xCB\xCE\xCC\xE5", .size_points = 9, .offset_points = 0,
                                 .effects = 0, .colour = kAutoColour}));
}

TEST_F(AppTest, NothingRowsChangeNothing) {
  MemoryWindow fresh;
  for (auto [control, event] : {std::pair{kRsa1Button, Event::kClicked}, {kRsa2Button, Event::kClicked},
                                {kInputBox, Event::kKeyReleased}}) {
    // These rows exist and dispatch succeeds, yet each must leave every control text as a fresh
    // MemoryWindow has it, show no message box and leave the clipboard empty.
    EXPECT_TRUE(Dispatch(window_, control, event)) << control;
  }
  for (const auto& c : MainWindowDescription().controls) {
    EXPECT_EQ(window_.GetText(c.name), fresh.GetText(c.name)) << c.name;
  }
  EXPECT_TRUE(window_.message_boxes().empty());
  EXPECT_FALSE(window_.clipboard());
  // Dispatch returns false when no row matches the pair of control and event.
  EXPECT_FALSE(Dispatch(window_, kRsa1Button, Event::kDoubleClicked));  // no row, no handler
}

TEST_F(AppTest, StartUpAndTearDownOwnTheProcessObjects) {
  EXPECT_TRUE(IsStartedUp());
  EXPECT_TRUE(HasSignatureBuffer());
  EXPECT_TRUE(SignatureBuffer().empty());
  EXPECT_EQ(GetInputFont().size_points, 9);
  EXPECT_EQ(GetInputFont().colour, kAutoColour);
  // Qualified so that it calls the free function and not the TearDown member that every gtest
  // fixture inherits.
  wirekit::TearDown();
  EXPECT_FALSE(IsStartedUp());
  EXPECT_FALSE(HasSignatureBuffer());
  wirekit::TearDown();  // a second tear-down is harmless
  // Started again so that the test ends in the same started state it began in.
  StartUp();
  EXPECT_TRUE(IsStartedUp());
}

}  // namespace
}  // namespace wirekit
