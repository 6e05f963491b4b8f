/*
 * Checks ReadingsOf, which lists the ways a payload of a given value kind can be read, each as a
 * name, a text and a cut mark. Table rows run through ReadingsTable, whose expected string names
 * every reading in order. Describe rebuilds that string from the actual readings, writing "*"
 * wherever the row did, so a row pins only the values it cares about. Separate tests hold
 * Base64Reading to the rules of the base64 input form, TimeReading to its window of years, and the
 * length limit to whole elements.
 */
#include "protobuf/readings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "protobuf/input_forms.h"
#include "tests/support/spaced_hex.h"

namespace wirekit {
namespace {

using testing::FromSpaced;
using testing::Spaced;

// Copies the characters as bytes, with no terminator, so "hello" gives the five bytes of the
// payload.
Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

// "as=value|as=value", a value "*" matching anything; the cut mark shows as
// a trailing "...".
std::string Describe(const std::vector<Reading>& readings, const std::string& expected) {
  std::string out;
  // e marks where the next '|'-separated part of the expectation starts. It moves in step with the
  // readings, so part k is matched against reading k.
  std::size_t e = 0;
  for (const Reading& r : readings) {
    if (!out.empty()) out += '|';
    out += std::string(r.as) + '=';
    // Keep "*" in the description where the expectation does not care.
    const std::size_t end = expected.find('|', e);
    // The last part has no '|' after it and runs to the end of the string.
    const std::string want = expected.substr(e, end == std::string::npos ? std::string::npos : end - e);
    // Once the expectation runs out, e sits at its end, and any further reading is matched against
    // an empty part and printed in full. Extra readings therefore make the strings differ.
    e = end == std::string::npos ? expected.size() : end + 1;
    // For example, with expected "uint32=1|float=*", the float reading prints as "float=*"
    // whatever its value. A reading that was cut gets "..." so a row can demand it.
    out += want == std::string(r.as) + "=*" ? "*" : r.value + (r.cut ? "..." : "");
  }
  return out;
}

// One table row: a label for failure messages, the kind the payload is read as, the payload bytes,
// and the expected Describe string.
struct Case {
  const char* name;
  ValueKind kind;
  Bytes payload;
  std::string expected;  // see Describe
};

// Lets gtest print a failing row as its name and payload in spaced hex instead of raw parameter
// bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name << " [" << Spaced(c.payload) << "]"; }

class ReadingsTable : public ::testing::TestWithParam<Case> {};

TEST_P(ReadingsTable, ListsTheReadingsThatApplyInOrder) {
  const Case& c = GetParam();
  EXPECT_EQ(Describe(ReadingsOf(c.kind, c.payload), c.expected), c.expected);
}

// Base-128, seven bits a byte, least significant first.
Bytes Varint(std::uint64_t value) {
  Bytes out;
  // Each pass emits the low seven bits with the high bit set and shifts right by 7. For 150 this
  // pushes 0x96, leaves 1, and the last line pushes 0x01, which gives "96 01" as in the 150 row.
  for (; value >= 0x80; value >>= 7) out.push_back(static_cast<std::uint8_t>(value | 0x80));
  out.push_back(static_cast<std::uint8_t>(value));
  return out;
}

Bytes LittleEndian(std::uint64_t value, int width) {
  Bytes out;
  // Byte i holds bits 8i to 8i+7, so 0x3DCCCCCD at width 4 gives CD CC CC 3D.
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return out;
}

// Most 32-bit values fall in the window of years as seconds (up to 2106):
// their time readings are not checked here but in TimeReading's table.
//
// The sint64 rows: zigzag writes n as 2n (n >= 0) or -2n-1 (n < 0).
INSTANTIATE_TEST_SUITE_P(
    Varints, ReadingsTable,
    ::testing::Values(
        Case{"zero", ValueKind::kVarint, {0x00}, "uint64=0|sint64=0|bool=false"},
        Case{"one", ValueKind::kVarint, {0x01}, "uint64=1|sint64=-1|bool=true"},
        Case{"two", ValueKind::kVarint, {0x02}, "uint64=2|sint64=1"},
        Case{"150", ValueKind::kVarint, FromSpaced("96 01"), "uint64=150|sint64=75"},
        Case{"2^63", ValueKind::kVarint, Varint(1ull << 63), "uint64=9223372036854775808|sint64=4611686018427387904"},
        Case{"-1 as int64 writes it", ValueKind::kVarint, FromSpaced("FF FF FF FF FF FF FF FF FF 01"),
             "uint64=18446744073709551615|sint64=-9223372036854775808"},
        Case{"bits past the 64th dropped", ValueKind::kVarint, FromSpaced("FF FF FF FF FF FF FF FF FF 7F"),
             "uint64=18446744073709551615|sint64=-9223372036854775808"},
        Case{"seconds in 2000", ValueKind::kVarint, Varint(946684800),
             "uint64=946684800|sint64=473342400|time=2000-01-01T00:00:00Z"},
        Case{"milliseconds", ValueKind::kVarint, Varint(1715000000123),
             "uint64=1715000000123|sint64=-857500000062|time=2024-05-06T12:53:20.123Z"}));

// The uint32 values 4290772992 and 4286578688 lie past 4102444799, the last second TimeReading
// accepts, and 1 lies before its first, so those rows list no time. Four bytes read as kFixed64
// give no reading at all.
INSTANTIATE_TEST_SUITE_P(
    FixedWidth, ReadingsTable,
    ::testing::Values(
        Case{"float 5.5, little-endian", ValueKind::kFixed32, FromSpaced("00 00 B0 40"),
             "uint32=1085276160|float=5.5|time=*"},
        Case{"float 0.1 shortest", ValueKind::kFixed32, LittleEndian(0x3DCCCCCD, 4), "uint32=1036831949|float=0.1|time=*"},
        Case{"float nan", ValueKind::kFixed32, FromSpaced("00 00 C0 7F"), "uint32=2143289344|float=nan|time=*"},
        Case{"float -nan", ValueKind::kFixed32, FromSpaced("00 00 C0 FF"), "uint32=4290772992|float=-nan"},
        Case{"float inf", ValueKind::kFixed32, FromSpaced("00 00 80 7F"), "uint32=2139095040|float=inf|time=*"},
        Case{"float -inf", ValueKind::kFixed32, FromSpaced("00 00 80 FF"), "uint32=4286578688|float=-inf"},
        Case{"float smallest subnormal", ValueKind::kFixed32, FromSpaced("01 00 00 00"), "uint32=1|float=1e-45"},
        Case{"fixed32 seconds", ValueKind::kFixed32, LittleEndian(4102444799, 4),
             "uint32=4102444799|float=*|time=2099-12-31T23:59:59Z"},
        Case{"fixed32 before 2000", ValueKind::kFixed32, LittleEndian(946684799, 4), "uint32=946684799|float=*"},
        Case{"double 2^60 as an integer", ValueKind::kFixed64, LittleEndian(0x43B0000000000000, 8),
             "uint64=4877398396442247168|double=1152921504606846976"},
        Case{"double 1e+100", ValueKind::kFixed64, LittleEndian(0x54B249AD2594C37D, 8),
             "uint64=6103021453049119613|double=1e+100"},
        Case{"double smallest subnormal", ValueKind::kFixed64, LittleEndian(1, 8), "uint64=1|double=5e-324"},
        Case{"double -nan", ValueKind::kFixed64, LittleEndian(0xFFF8000000000000, 8),
             "uint64=18444492273895866368|double=-nan"},
        Case{"fixed64 milliseconds", ValueKind::kFixed64, LittleEndian(946684800000, 8),
             "uint64=946684800000|double=*|time=2000-01-01T00:00:00.000Z"},
        Case{"fixed of the wrong width", ValueKind::kFixed64, FromSpaced("00 00 B0 40"), ""}));

// Byte arrays of ASCII text are also runs of one-byte varints.
INSTANTIATE_TEST_SUITE_P(
    ByteArrays, ReadingsTable,
    ::testing::Values(
        Case{"empty", ValueKind::kByteArray, {}, ""},
        Case{"ascii", ValueKind::kByteArray, Ascii("hello"), "utf8=hello|packed-varint=104,101,108,108,111"},
        Case{"utf8 in the code page", ValueKind::kByteArray, FromSpaced("E4 BD A0 E5 A5 BD"), "utf8=\xC4\xE3\xBA\xC3"},
        Case{"gbk as it stands", ValueKind::kByteArray, FromSpaced("C4 E3 BA C3"), "gbk=\xC4\xE3\xBA\xC3|packed-float=*"},
        Case{"gbk with tab, CR, LF", ValueKind::kByteArray, FromSpaced("C4 E3 09 0D 0A"), "gbk=\xC4\xE3\t\r\n|packed-varint=*"},
        Case{"gbk with a control character", ValueKind::kByteArray, FromSpaced("C4 E3 01"), "packed-varint=*"},
        Case{"gbk with a four-byte C1 control", ValueKind::kByteArray, FromSpaced("C4 E3 81 30 81 30"), "packed-varint=*"},
        Case{"gb18030 four-byte characters do not count", ValueKind::kByteArray, FromSpaced("41 81 30 81 35"), "packed-varint=*"},
        Case{"a lone 80 is neither", ValueKind::kByteArray, FromSpaced("C4 E3 80"), ""},
        Case{"packed varints", ValueKind::kByteArray, FromSpaced("96 01 00 FF FF FF FF FF FF FF FF FF 01"),
             "packed-varint=150,0,18446744073709551615"},
        Case{"packed run ending mid-varint", ValueKind::kByteArray, FromSpaced("96 01 96"), ""},
        Case{"packed varint of 11 bytes", ValueKind::kByteArray, FromSpaced("FF FF FF FF FF FF FF FF FF FF 01"), ""},
        Case{"packed floats and doubles", ValueKind::kByteArray,
             FromSpaced("00 00 80 3F 00 00 00 C0 00 00 C0 7F 00 00 80 FF"),
             "packed-float=1,-2,nan,-inf|packed-double=*"},
        Case{"base64 padded", ValueKind::kByteArray, Ascii("QUJDRA=="),
             "utf8=QUJDRA==|packed-varint=*|packed-float=*|packed-double=*|base64=41424344"},
        Case{"base64 unpadded", ValueKind::kByteArray, Ascii("QUJDREVGRw"),
             "utf8=QUJDREVGRw|packed-varint=*|base64=41424344454647"},
        Case{"base64 leftover bits ignored", ValueKind::kByteArray, Ascii("QUJDREVGRx"),
             "utf8=QUJDREVGRx|packed-varint=*|base64=41424344454647"},
        Case{"base64 url-safe", ValueKind::kByteArray, Ascii("-_-_-_-_"),
             "utf8=-_-_-_-_|packed-varint=*|packed-float=*|packed-double=*|base64=FBFFBFFBFFBF"},
        Case{"base64 standard", ValueKind::kByteArray, Ascii("+/+/+/+/"),
             "utf8=+/+/+/+/|packed-varint=*|packed-float=*|packed-double=*|base64=FBFFBFFBFFBF"},
        Case{"base64 alphabets mixed", ValueKind::kByteArray, Ascii("+_+_+_+_"),
             "utf8=+_+_+_+_|packed-varint=*|packed-float=*|packed-double=*"},
        Case{"base64 padding that completes nothing", ValueKind::kByteArray, Ascii("QUJDREVGRw="),
             "utf8=QUJDREVGRw=|packed-varint=*"},
        Case{"base64 one character left over", ValueKind::kByteArray, Ascii("QUJDREVGR"), "utf8=QUJDREVGR|packed-varint=*"},
        Case{"base64 with a space", ValueKind::kByteArray, Ascii("QUJD REVG"), "utf8=QUJD REVG|packed-varint=*"},
        Case{"base64 too short", ValueKind::kByteArray, Ascii("QUJDRA="), "utf8=QUJDRA=|packed-varint=*"}));

// The edges of the window of years, as seconds and as milliseconds.
// A payload reads as base64 exactly when the base64 input form takes it
// without white space, at least 8 characters giving at least 4 bytes: one
// set of rules, whichever way the text came in.
TEST(Base64Reading, AgreesWithTheBase64InputForm) {
  std::mt19937 random(20261213);  // fixed: a failure prints its text
  // The base64 characters of both alphabets, padding, the two blanks the test looks for, and '!'
  // as a character outside every alphabet.
  constexpr std::string_view kCharacters = "AQgz09+/-_= \n!";
  int read = 0;
  for (int i = 0; i < 20000; ++i) {
    // Lengths run from 0 to 13, enough to fall on either side of the 8-character minimum.
    std::string text(random() % 14, ' ');
    for (char& c : text) c = kCharacters[random() % kCharacters.size()];
    const FormResult form = ReadInputForm(text, InputForm::kBase64);
    const bool blank = text.find_first_of(" \n") != std::string::npos;
    std::optional<Bytes> expected;
    // A reading is expected only when the input form accepts the text without error, the text has
    // no space or newline, it has at least 8 characters, and it decodes to at least 4 bytes.
    // Otherwise Base64Reading must give nothing.
    if (!form.error && !blank && text.size() >= 8 && form.bytes.size() >= 4) expected = form.bytes;
    ASSERT_EQ(Base64Reading(Ascii(text)), expected) << "'" << text << "'";
    read += expected.has_value();
  }
  // Guards against a generator that almost never produces acceptable base64, which would make the
  // comparison empty.
  EXPECT_GT(read, 50);  // the reading applied often enough to compare
}

TEST(TimeReading, ShowsValuesInsideTheWindowOfYears) {
  struct Row {
    std::uint64_t value;
    bool seconds_only;
    const char* expected;  // "" for none
  } rows[] = {
      {946684800, false, "2000-01-01T00:00:00Z"},         {946684799, false, ""},
      {4102444799, false, "2099-12-31T23:59:59Z"},        {4102444800, false, ""},
      {946684800000, false, "2000-01-01T00:00:00.000Z"},  {946684799999, false, ""},
      {4102444799999, false, "2099-12-31T23:59:59.999Z"}, {4102444800000, false, ""},
      {951782400, false, "2000-02-29T00:00:00Z"},         {946684800000, true, ""},
      {0, false, ""},                                     {~0ull, false, ""},
  };
  for (const Row& row : rows) {
    // value_or("") turns "no reading" into the empty expected text. In the seconds_only row the
    // millisecond value 946684800000 finds nothing.
    EXPECT_EQ(TimeReading(row.value, row.seconds_only).value_or(""), row.expected) << row.value;
  }
}

TEST(Readings, LongValuesAreCutAtTheLimitOnWholeElements) {
  const Bytes ones(1000, 0x01);
  // 1000 bytes of 0x01 with a limit of 10. The row expects four readings, each checked for its cut
  // mark.
  const auto readings = ReadingsOf(ValueKind::kByteArray, ones, 10);
  ASSERT_EQ(readings.size(), 4u);  // utf8, packed-varint, packed-float, packed-double
  EXPECT_EQ(readings[0].value, std::string(10, '\x01'));
  EXPECT_TRUE(readings[0].cut);
  // That is nine characters. One more element, ",1", would make eleven, past the limit of 10, so
  // the list stops on a whole element and is marked cut.
  EXPECT_EQ(readings[1].value, "1,1,1,1,1");
  EXPECT_TRUE(readings[1].cut);

  // A UTF-8 text is cut between characters, never inside one.
  const Bytes text = FromSpaced("E4 BD A0 E5 A5 BD");
  const auto cut = ReadingsOf(ValueKind::kByteArray, text, 4);
  ASSERT_FALSE(cut.empty());
  // The six bytes are two three-byte characters. With a limit of 4, only the first survives, shown
  // as the two bytes the code page gives it.
  EXPECT_EQ(cut[0].value, "\xC4\xE3");
  EXPECT_TRUE(cut[0].cut);

  const auto whole = ReadingsOf(ValueKind::kByteArray, ones);
  // With no limit argument, all 1000 elements print whole: 1000 digits and 999 commas.
  EXPECT_EQ(whole[1].value.size(), 1999u);
  EXPECT_FALSE(whole[1].cut);
}

}  // namespace
}  // namespace wirekit
