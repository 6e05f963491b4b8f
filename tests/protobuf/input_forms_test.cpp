// Input forms: every form's reading with its offsets, auto detection, gzip
// inflation and gRPC frames.
#include "protobuf/input_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/gzip_inflater.h"
#include "tests/support/gzip_data.h"
#include "tests/support/spaced_hex.h"

namespace wirekit {
namespace {

using testing::Gzip;

std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Str(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// A row: the input, and either the bytes it gives or the offset it is refused at.
struct FormCase {
  std::string input;
  std::string bytes;
  long error_at = -1;
};

void ExpectForm(InputForm form, const FormCase& c) {
  SCOPED_TRACE(c.input);
  const FormResult result = ReadInputForm(c.input, form);
  if (c.error_at < 0) {
    ASSERT_FALSE(result.error) << result.error->what;
    EXPECT_EQ(Str(result.bytes), c.bytes);
  } else {
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, MessageInputError::Kind::kForm);
    EXPECT_EQ(result.error->form, form);
    EXPECT_EQ(result.error->offset, static_cast<std::size_t>(c.error_at)) << result.error->what;
    EXPECT_TRUE(result.bytes.empty());
  }
}

const std::string kMessage("\x08\x96\x01\x12\x03" "abc", 8);

TEST(InputForms, Base64) {
  const FormCase cases[] = {
      {"CJYBEgNhYmM=", kMessage},
      {"CJYBEgNhYmM", kMessage},                  // padding optional
      {" CJYB\r\n\tEgNh YmM= \n", kMessage},      // white space anywhere
      {"", ""},
      {"YR", "a"},                                // unused bits of the last character ignored
      {"YQ==", "a"},
      {"-_-_", "\xFB\xFF\xBF"},                   // URL-safe
      {"+/+/", "\xFB\xFF\xBF"},                   // standard
      {"CJ!B", "", 2},
      {"+/-_", "", 2},                            // both alphabets in one text
      {"CJYBE", "", 4},                           // a last group of one character
      {"CJYB=", "", 4},                           // padding after a complete group
      {"CJY=B", "", 4},                           // a digit after the padding
      {"CJY==", "", 4},                           // more padding than the group needs
      {"CJ=", "", 3},                             // padding that does not complete the group
      {"CJYB\xE4\xB8\xAD", "", 4},                // a character beyond ASCII
  };
  for (const FormCase& c : cases) ExpectForm(InputForm::kBase64, c);
}

TEST(InputForms, EscapedStrings) {
  const FormCase cases[] = {
      {R"(\b\226\001\022\003abc)", kMessage},                 // protoc and C print octal
      {R"("\x08\x96\x01\x12\x03abc")", kMessage},             // quoted, hexadecimal escapes
      {R"(b'\x08\x96\x01\x12\x03abc')", kMessage},            // a Python bytes literal
      {R"(\n\r\t\a\b\f\v\\\'\"\?)", "\n\r\t\a\b\f\v\\'\"?"},
      {R"(\0\12\1234)", std::string("\0\n\x53" "4", 4)},      // 1 to 3 octal digits
      {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},                       // text stands for its UTF-8 bytes
      {R"("")", ""},
      {R"("a)", "\"a"},                                       // no pair of quotes: kept
      {R"(ab\)", "", 2},
      {R"(\q)", "", 0},
      {R"(x\x4g)", "", 1},
      {R"(\400)", "", 0},
      {R"("\x0")", "", 1},                                    // offsets count the quote
  };
  for (const FormCase& c : cases) ExpectForm(InputForm::kEscaped, c);
}

TEST(InputForms, ByteLists) {
  const FormCase cases[] = {
      {"{8,150,1,18,3,97,98,99}", kMessage},
      {"{256,300}", std::string("\x00\x2C", 2)},  // the low 8 bits, as the conversions page keeps them
      {"{1 2 3}", "\x7B"},                        // spaces vanish before numbers are read
      {"{}", ""},
      {"{1,2,1234}", "", 5},
      {"{\xE4\xB8\xAD,1234}", "", 5},             // offsets in the input's UTF-8 bytes
  };
  for (const FormCase& c : cases) ExpectForm(InputForm::kBytes, c);
}

TEST(InputForms, HexKeepsTheInputBoxRules) {
  const FormCase cases[] = {
      {"08 96 01", "\x08\x96\x01"},
      {"0x08", std::string("\x00\x08", 2)},  // a non-digit counts as 0
      {"089", "\x08"},                       // an odd last digit is ignored
  };
  for (const FormCase& c : cases) ExpectForm(InputForm::kHex, c);
}

// An edit written back into hex the user laid out: only the changed bytes'
// digits are rewritten; text that is not plain hex is not spliced.
TEST(InputForms, SplicedHexKeepsTheLayoutAroundAChange) {
  struct SpliceCase {
    std::string text;
    std::string old_bytes;
    std::string new_bytes;
    std::optional<std::string> spliced;
  };
  const std::string dump = "0a 03 61 62\r\n63 64 65 66\r\n";
  const std::string old_dump("\x0a\x03" "abcdef", 8);
  const SpliceCase cases[] = {
      {dump, old_dump, std::string("\x0a\x03" "abXdef", 8), "0a 03 61 62\r\n58 64 65 66\r\n"},
      // the last byte of a line: its line end stays
      {dump, old_dump, std::string("\x0a\x03" "aYcdef", 8), "0a 03 61 59\r\n63 64 65 66\r\n"},
      // a length grows and a byte is inserted: the bytes from the one to the
      // other are written again, the lines before and after stay
      {dump, old_dump, std::string("\x0a\x04" "abcdZef", 9), "0a 04 61 62 63 64 5A 65 66\r\n"},
      // bytes removed take a separator with them
      {dump, old_dump, std::string("\x0a\x03" "ab" "ef", 6), "0a 03 61 62\r\n65 66\r\n"},
      {"0a 03 61 62", std::string("\x0a\x03" "ab", 4), std::string("\x03" "ab", 3), "03 61 62"},
      {"0a 03 61 62", std::string("\x0a\x03" "ab", 4), std::string("\x0a\x03" "a", 3), "0a 03 61"},
      // appended at the end; inserted at the start
      {"0a 03", std::string("\x0a\x03", 2), std::string("\x0a\x03\x01", 3), "0a 03 01"},
      {"0a 03", std::string("\x0a\x03", 2), std::string("\x01\x0a\x03", 3), "01 0a 03"},
      // digits without separators stay without
      {"0a036162", std::string("\x0a\x03" "ab", 4), std::string("\x0a\x03" "aZ", 4), "0a03615A"},
      {"0a 03", std::string("\x0a\x03", 2), std::string("\x0a\x03", 2), "0a 03"},
      // not plain hex, or not the old bytes: written whole by the caller
      {"0a\t03", std::string("\x0a\x03", 2), std::string("\x0a\x04", 2), std::nullopt},
      {"0x0a", std::string("\x00\x0a", 2), std::string("\x00\x0b", 2), std::nullopt},
      {"0a 03 6", std::string("\x0a\x03", 2), std::string("\x0a\x04", 2), std::nullopt},
      {"0a 03", std::string("\x0a\x03\x01", 3), std::string("\x0a\x04", 2), std::nullopt},
      {"0a 04", std::string("\x0a\x03", 2), std::string("\x0a\x05", 2), std::nullopt},  // typed into since
  };
  for (const SpliceCase& c : cases) {
    SCOPED_TRACE(c.text + " -> " + c.new_bytes);
    const std::optional<std::string> spliced = SpliceHexText(c.text, AsBytes(c.old_bytes), AsBytes(c.new_bytes));
    EXPECT_EQ(spliced, c.spliced);
    if (spliced) {
      EXPECT_EQ(Str(ReadInputForm(*spliced, InputForm::kHex).bytes), c.new_bytes);
    }
  }
}

TEST(InputForms, AutoDetection) {
  struct Case {
    std::string input;
    InputForm form;
    std::string bytes;
  };
  const Case cases[] = {
      {std::string("\x08\x96\x01", 3), InputForm::kBinary, ""},  // not UTF-8
      {"{8,150,1}", InputForm::kBytes, "\x08\x96\x01"},
      {"\n {8}", InputForm::kBytes, "\x08"},
      {"08 96\n01", InputForm::kHex, "\x08\x96\x01"},              // any white space between digits
      {"CAFE", InputForm::kHex, "\xCA\xFE"},                       // also base64, stays hex
      {"CJYB", InputForm::kBase64, "\x08\x96\x01"},
      {"CJYBEgNhYmM=", InputForm::kBase64, kMessage},
      {R"(\b\226\001)", InputForm::kEscaped, "\x08\x96\x01"},
      {"\x08\x01", InputForm::kEscaped, "\x08\x01"},              // control characters are UTF-8 text
      {"", InputForm::kHex, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(DetectInputForm(c.input), c.form);
    const MessageInput input = PrepareMessageInput(AsBytes(c.input), {.form = InputForm::kAuto});
    ASSERT_FALSE(input.error());
    EXPECT_EQ(input.form(), c.form);
    ASSERT_EQ(input.messages().size(), 1u);
    EXPECT_EQ(Str(input.messages()[0]), c.form == InputForm::kBinary ? c.input : c.bytes);
  }
  // A binary input is the message itself, not a copy.
  const std::string binary("\x08\x96\x01", 3);
  EXPECT_EQ(PrepareMessageInput(AsBytes(binary), {.form = InputForm::kAuto}).messages()[0].data(),
            AsBytes(binary).data());
}

TEST(InputForms, Gzip) {
  const std::string gzip = Gzip(kMessage);
  const std::string base64_of_gzip = [&] {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < gzip.size(); i += 3) {
      std::uint32_t v = static_cast<std::uint8_t>(gzip[i]) << 16;
      if (i + 1 < gzip.size()) v |= static_cast<std::uint8_t>(gzip[i + 1]) << 8;
      if (i + 2 < gzip.size()) v |= static_cast<std::uint8_t>(gzip[i + 2]);
      out += kDigits[v >> 18];
      out += kDigits[v >> 12 & 63];
      out += i + 1 < gzip.size() ? kDigits[v >> 6 & 63] : '=';
      out += i + 2 < gzip.size() ? kDigits[v & 63] : '=';
    }
    return out;
  }();
  std::string corrupt = gzip;
  corrupt[corrupt.size() / 2] ^= 0x55;
  std::string bad_crc = gzip;
  bad_crc[bad_crc.size() - 8] ^= 1;

  struct Case {
    const char* name;
    std::string input;
    InputOptions options;
    bool ok;
  };
  const Case cases[] = {
      {"valid, asked for", gzip, {.form = InputForm::kBinary, .gunzip = true}, true},
      {"valid, auto", gzip, {.form = InputForm::kAuto}, true},
      {"two members", gzip + gzip, {.form = InputForm::kBinary, .gunzip = true}, true},
      {"inside base64", base64_of_gzip, {.form = InputForm::kBase64, .gunzip = true}, true},
      {"inside base64, auto", base64_of_gzip, {.form = InputForm::kAuto}, true},
      {"truncated", gzip.substr(0, gzip.size() - 5), {.form = InputForm::kBinary, .gunzip = true}, false},
      {"header only", gzip.substr(0, 10), {.form = InputForm::kAuto}, false},
      {"corrupt", corrupt, {.form = InputForm::kBinary, .gunzip = true}, false},
      {"wrong CRC", bad_crc, {.form = InputForm::kBinary, .gunzip = true}, false},
      {"not gzip", kMessage, {.form = InputForm::kBinary, .gunzip = true}, false},
      {"trailing bytes", gzip + "xyz", {.form = InputForm::kBinary, .gunzip = true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MessageInput input = PrepareMessageInput(AsBytes(c.input), c.options);
    if (c.ok) {
      ASSERT_FALSE(input.error()) << input.error()->what;
      EXPECT_EQ(Str(input.messages()[0]), c.name == std::string("two members") ? kMessage + kMessage : kMessage);
    } else {
      ASSERT_TRUE(input.error());
      EXPECT_EQ(input.error()->kind, MessageInputError::Kind::kGzip);
      EXPECT_TRUE(input.messages().empty());
    }
  }
}

TEST(GunzipBytes, StopsAtTheCap) {
  const std::string zeros(1 << 20, '\0');
  const std::string gzip = Gzip(zeros);
  InflateResult refused = GunzipBytes(AsBytes(gzip), 1 << 16);
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.error.find("larger than"), std::string::npos) << refused.error;
  EXPECT_EQ(refused.bytes.size(), 0u);

  InflateResult exact = GunzipBytes(AsBytes(gzip), 1 << 20);  // output exactly at the cap
  ASSERT_TRUE(exact.ok()) << exact.error;
  EXPECT_EQ(exact.bytes.size(), std::size_t{1} << 20);
}

std::string Frame(std::uint8_t flag, const std::string& message) {
  std::string out(1, static_cast<char>(flag));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(message.size() >> shift));
  return out + message;
}

TEST(InputForms, GrpcFrames) {
  const std::string two = Frame(0, kMessage) + Frame(0, "") + Frame(0, "\x08\x01");
  const InputOptions grpc{.form = InputForm::kBinary, .grpc = true};
  MessageInput input = PrepareMessageInput(AsBytes(two), grpc);
  ASSERT_FALSE(input.error());
  ASSERT_EQ(input.messages().size(), 3u);
  EXPECT_EQ(Str(input.messages()[0]), kMessage);
  EXPECT_TRUE(input.messages()[1].empty());
  EXPECT_EQ(Str(input.messages()[2]), "\x08\x01");
  EXPECT_EQ(input.messages()[0].data(), AsBytes(two).data() + 5);  // split, not copied

  EXPECT_TRUE(PrepareMessageInput({}, grpc).messages().empty());  // no frames at all

  const std::string compressed = Frame(0, "\x08\x01") + Frame(1, Gzip(kMessage));
  input = PrepareMessageInput(AsBytes(compressed), {.form = InputForm::kBinary, .gunzip = true, .grpc = true});
  ASSERT_FALSE(input.error()) << input.error()->what;
  ASSERT_EQ(input.messages().size(), 2u);
  EXPECT_EQ(Str(input.messages()[1]), kMessage);
  // The whole input gzip, frames inside.
  input = PrepareMessageInput(AsBytes(Gzip(compressed)), {.form = InputForm::kBinary, .gunzip = true, .grpc = true});
  ASSERT_FALSE(input.error()) << input.error()->what;
  EXPECT_EQ(input.messages().size(), 2u);

  struct Bad {
    const char* name;
    std::string input;
    std::size_t offset;
    bool gunzip = false;
  };
  const Bad bad[] = {
      {"header past the end", Frame(0, kMessage) + std::string("\x00\x00\x00", 3), 13},
      {"length past the end", Frame(0, kMessage).substr(0, 12), 0},
      {"flag 2", Frame(2, kMessage), 0},
      {"compressed without gunzip", compressed, 7},
      {"compressed frame corrupt", Frame(1, "not gzip"), 0, true},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    input = PrepareMessageInput(AsBytes(b.input), {.form = InputForm::kBinary, .gunzip = b.gunzip, .grpc = true});
    ASSERT_TRUE(input.error());
    EXPECT_TRUE(input.messages().empty());
    if (input.error()->kind == MessageInputError::Kind::kFrames) {
      EXPECT_EQ(input.error()->offset, b.offset);
    }
  }
}

TEST(InputForms, NamesAndDescriptions) {
  for (InputForm form : {InputForm::kHex, InputForm::kAuto, InputForm::kBase64, InputForm::kEscaped,
                         InputForm::kBytes, InputForm::kBinary}) {
    EXPECT_EQ(InputFormNamed(InputFormName(form)), form);
  }
  EXPECT_FALSE(InputFormNamed("base32"));
  EXPECT_EQ(InputFormOfChoice(2), InputForm::kBase64);
  EXPECT_EQ(InputFormOfChoice(9), InputForm::kHex);
  EXPECT_EQ(DescribeInputError(*ReadInputForm("CJ!B", InputForm::kBase64).error),
            "not valid base64 at byte 2: '!' is not a base64 character");
}

}  // namespace
}  // namespace wirekit
