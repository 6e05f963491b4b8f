/*
 * Drives two buttons of a started in-memory window and checks what they write to the output box.
 * One button reads a varint from a braced decimal byte list. The other splits the input text into
 * lines of 64 bytes and appends them. Each helper sets the input, clicks the named control and
 * returns the output text, and the window's recorded message boxes show whether an error was
 * reported.
 */
#include "convert/bytes_to_number.h"

#include <gtest/gtest.h>

#include <string>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "platform/encoding.h"
#include "tests/support/started_window.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

class BytesToNumberButton : public testing::StartedWindowTest {
 protected:
  Text Number(const Text& input) { return ClickWith(kBytesToNumberButton, input); }
};

TEST_F(BytesToNumberButton, ReadsOneVarintFromTheByteList) {
  const struct {
    const char* input;
    const char* output;
  } kCases[] = {
      {"{}", "0"},
      {"", "0"},
      {"{1}", "1"},
      {"{150,1}", "150"},
      {"{172,2}", "300"},
      {"{1,2}", "1"},    // the first byte ends the varint
      {"{128}", "0"},    // cut off after a continuation bit
      {"{300}", "44"},   // the byte-list value wraps before decoding
      {"{255,255,255,255,15}", "4294967295"},
      {"{255,255,255,255,255,255,255,127}", "72057594037927935"},
      {"{255,255,255,255,255,255,255,255,255,1}", "-1"},
      {"{255,255,255,255,255,255,255,255,255,127}", "-1"},  // the tenth byte gives only bit 63
      {"{255,255,255,255,255,255,255,255,255,126}", "9223372036854775807"},
      {"{128,128,128,128,128,128,128,128,128,128,1}", "-9223372036854775808"},
      {"{128,128,128,128,128,128,128,128,128,128,2}", "0"},
  };
  // Worked case: {172,2} starts with 0xAC, whose low seven bits give 44 with the continuation bit
  // set, and 2 shifted by 7 adds 256, giving 300. Past nine full bytes only a byte's lowest bit
  // counts, landing in bit 63: 127 sets it (-1) and 126 leaves it clear (INT64_MAX).
  for (const auto& c : kCases) EXPECT_EQ(Number(c.input), c.output) << c.input;
  EXPECT_TRUE(window_.message_boxes().empty());
}

TEST_F(BytesToNumberButton, ATooLongNumberShowsTheErrorAndWritesZero) {
  // A number the byte list counts as too long is reported in a message box, and the output is 0
  // rather than a partial value.
  EXPECT_EQ(Number("{172,2000}"), "0");
  ASSERT_EQ(window_.message_boxes().size(), 1u);
  EXPECT_EQ(window_.message_boxes()[0].text, "error");
}

class KeySplittingButton : public testing::StartedWindowTest {
 protected:
  Text Split(const Text& input) { return ClickWith(kSplitKeyButton, input); }
};

TEST_F(KeySplittingButton, AppendsLinesOf64BytesAndOneShorterLine) {
  const std::string a64(64, 'a');
  const std::string b36(36, 'b');
  const struct {
    std::string input;
    std::string appended;
  } kCases[] = {
      {"", "\r\n"},
      {"0123456789", "0123456789\r\n"},
      {a64 + b36, a64 + "\r\n" + b36 + "\r\n"},
      {a64 + a64, a64 + "\r\n" + a64 + "\r\n\r\n"},
      {std::string(63, 'x') + "\xD6\xD0", std::string(63, 'x') + "\xD6\r\n\xD0\r\n"},  // cut inside 中
  };
  // Lines are cut by byte count, so a 128-byte input ends with an empty line and the last case
  // splits a double-byte character across two lines.
  for (const auto& c : kCases) {
    // Cleared for each case because the command appends to the output box instead of replacing it.
    window_.SetText(kOutputBox, "");
    EXPECT_EQ(Split(c.input), c.appended) << c.input;
  }
}

TEST_F(KeySplittingButton, KeepsWhatTheOutputBoxHeld) {
  window_.SetText(kOutputBox, "old\r\n");
  Split("key");
  // The existing text and two clicks show that each click adds its own lines after whatever the
  // box already held.
  EXPECT_EQ(Split("key"), "old\r\nkey\r\nkey\r\n");
}

}  // namespace
}  // namespace wirekit
