#include "convert/bytes_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/support/spaced_hex.h"

namespace wirekit {
namespace {

using testing::FromSpaced;
using testing::Spaced;

// Printable text for failure messages: control and high bytes as \xNN.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    }
  }
  return out;
}

const BytesHelper& helper() { return SharedBytesHelper(); }

TEST(HexCodec, EveryByteValueRoundTrips) {
  Bytes all(256);
  std::string upper, lower;
  for (int b = 0; b < 256; ++b) {
    all[b] = static_cast<std::uint8_t>(b);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", b);
    upper += digits;
    std::snprintf(digits, sizeof digits, "%02x", b);
    lower += digits;
  }
  EXPECT_EQ(helper().HexEncode(all), upper);
  EXPECT_EQ(helper().HexDecode(upper), all);
  EXPECT_EQ(helper().HexDecode(lower), all);
  EXPECT_EQ(helper().HexDecode(helper().HexEncodeSpaced(all)), all);
}

TEST(HexCodec, EncodersWriteUpperCasePairs) {
  struct Case { const char* bytes; const char* plain; const char* spaced; };
  const Case cases[] = {
      {"", "", ""},
      {"7F", "7F", "7F"},
      {"0F 10", "0F10", "0F 10"},
      {"00 AB FF", "00ABFF", "00 AB FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(helper().HexEncode(FromSpaced(c.bytes)), c.plain);
    EXPECT_EQ(helper().HexEncodeSpaced(FromSpaced(c.bytes)), c.spaced);
  }
}

// Spaces go first (walking GBK characters), then "\r\n" pairs in one pass,
// then the rest is paired with non-digits counting as 0.
TEST(HexCodec, DecodeRemovesSpacesAndLineBreaksThenPairsEverything) {
  struct Case { std::string text; const char* bytes; };
  const Case cases[] = {
      {"", ""},
      {"0a Bc\r\n1", "0A BC"},
      {"41\n42", "41 04"},              // a lone line feed is a digit 0
      {"\r41", "04"},                   // so is a lone carriage return
      {"41\r", "41"},                   // a trailing one is the odd character
      {"4 1", "41"},
      {"4\xA1\xA1" "1", "41"},          // full-width space
      {"4\r \n1", "41"},                // the space goes first, then "\r\n"
      {"\r\r\n\n41", "00 41"},          // one pass: the outer \r \n stay
      {"F", ""},
      {"GG", "00"},
      {"0x41", "00 41"},
      {"4\t1", "40"},
      {"41\x81", "41"},                 // a lead byte that ends the text is dropped
      {"\xB0\xA1" "41", "00 41"},       // a GBK character is two digits 0
      {"\xA1\xA1\xA1" "41", "04"},      // after the space, A1 takes '4' with it
      {"4\xB0\xA1\xA1" "1", "40 00"},   // A1 A1 across two characters is no space
      {"\x81 41", "00 41"},             // a space inside a character stays
      {"\x81\r\n41", "04"},             // "\r\n" is removed even from inside one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Escaped(c.text));
    EXPECT_EQ(Spaced(helper().HexDecode(c.text)), c.bytes);
  }
}

// The decoder pairs long plain runs in blocks; a separator at any offset of a
// run must not shift the pairing.
TEST(HexCodec, DecodeSeparatorAtEveryOffsetOfALongRun) {
  const std::string run = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
  const Bytes expected = helper().HexDecode(run);
  ASSERT_EQ(expected.size(), run.size() / 2);
  for (const std::string separator : {" ", "\xA1\xA1", "\r\n", " \r \n "}) {
    for (std::size_t at = 0; at <= run.size(); ++at) {
      std::string text = run;
      text.insert(at, separator);
      ASSERT_EQ(helper().HexDecode(text), expected) << Escaped(text);
    }
  }
}

// The three removal steps done the slow, obvious way, to compare the
// one-pass decoder with.
Bytes ReferenceHexDecode(const std::string& text) {
  std::string no_spaces;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c != ' ') no_spaces += text[i];
      ++i;
    } else if (i + 1 < text.size()) {
      if (!(c == 0xA1 && static_cast<unsigned char>(text[i + 1]) == 0xA1)) no_spaces += text.substr(i, 2);
      i += 2;
    } else {
      break;
    }
  }
  std::string rest;
  for (std::size_t i = 0; i < no_spaces.size(); ++i) {
    if (no_spaces.compare(i, 2, "\r\n") == 0) {
      ++i;
    } else {
      rest += no_spaces[i];
    }
  }
  auto digit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) ? std::stoi(std::string(1, c), nullptr, 16) : 0; };
  Bytes out;
  for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(digit(rest[i]) * 16 + digit(rest[i + 1])));
  }
  return out;
}

TEST(HexCodec, DecodeAgreesWithTheStepByStepRemovalOnRandomTexts) {
  const std::string alphabet = "0123456789abcdefABCDEFGx \r\n\t\xA1\xB0";
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    std::uniform_int_distribution<std::size_t> length(0, 60);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
    ASSERT_EQ(Spaced(helper().HexDecode(text)), Spaced(ReferenceHexDecode(text))) << Escaped(text);
  }
}

TEST(BigEndianReads, ReadTheLastBytesZeroPaddedInFront) {
  struct Case { const char* bytes; std::int16_t int16; std::int32_t int32; std::int64_t int64; };
  const Case cases[] = {
      {"", 0, 0, 0},
      {"01", 1, 1, 1},
      {"01 00", 256, 256, 256},
      {"00 00 01 00", 256, 256, 256},
      {"FF FF FF FE", -2, -2, 4294967294},
      {"12 34 56 78 9A", 0x789A, 878082202, 0x123456789A},
      {"FF FF FF FF FF FF FF FF", -1, -1, -1},
      {"80 00 00 00 00 00 00 00", 0, 0, INT64_MIN},
      {"01 02 03 04 05 06 07 08 09", 0x0809, 0x06070809, 144964032628459529},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Bytes bytes = FromSpaced(c.bytes);
    EXPECT_EQ(helper().ReadBigEndianInt16(bytes), c.int16);
    EXPECT_EQ(helper().ReadBigEndianInt32(bytes), c.int32);
    EXPECT_EQ(helper().ReadBigEndianInt64(bytes), c.int64);
  }
}

TEST(BigEndianWrites, MostSignificantByteFirstAndReadBackWhole) {
  EXPECT_EQ(Spaced(helper().Int32ToBigEndian(0x01020304)), "01 02 03 04");
  EXPECT_EQ(Spaced(helper().Int16ToBigEndian(-2)), "FF FE");
  EXPECT_EQ(Spaced(helper().ByteToBigEndian(0xAB)), "AB");
  EXPECT_EQ(Spaced(helper().Int64ToBigEndian(0x0102030405060708)), "01 02 03 04 05 06 07 08");
  for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, INT64_MIN, INT64_MAX, std::int64_t{0x1234567890}}) {
    EXPECT_EQ(helper().ReadBigEndianInt64(helper().Int64ToBigEndian(v)), v);
    const auto v32 = static_cast<std::int32_t>(v);
    EXPECT_EQ(helper().ReadBigEndianInt32(helper().Int32ToBigEndian(v32)), v32);
  }
}

TEST(SmallHelpers, ListsFirstByteReversalAndCopy) {
  EXPECT_EQ(helper().BytesToDecimalList(FromSpaced("01 02 FF")), "1,2,255");
  EXPECT_EQ(helper().BytesToDecimalList({}), "");
  EXPECT_EQ(helper().BytesToDottedQuad(FromSpaced("C0 A8 00 01 07")), "192.168.0.1");
  EXPECT_EQ(helper().BytesToDottedQuad(FromSpaced("0A")), "10.0.0.0");
  EXPECT_EQ(helper().ReadFirstByte(FromSpaced("FF 01")), 255);
  EXPECT_EQ(helper().ReadFirstByte({}), 0);
  EXPECT_EQ(Spaced(helper().ReverseBytes(FromSpaced("01 02 03"))), "03 02 01");
  EXPECT_TRUE(helper().ReverseBytes({}).empty());
  Bytes array = FromSpaced("EE EE EE EE");
  EXPECT_EQ(helper().ToByteArray(FromSpaced("01 02"), array), 2u);
  EXPECT_EQ(Spaced(array), "01 02");
}

TEST(ExtractBetween, FirstRunOrEveryRunInMode1) {
  const Bytes source = ToBytes("a<1>b<22>c<>d<3");
  std::vector<Bytes> runs{ToBytes("untouched")};
  auto extract = [&](const char* start, const char* end, int mode) {
    return ToText(helper().ExtractBetween(source, ToBytes(start), ToBytes(end), mode, runs));
  };
  EXPECT_EQ(extract("<", ">", 0), "1");
  EXPECT_EQ(extract("b<", ">", 0), "22");
  EXPECT_EQ(extract("", "<", 0), "a");
  EXPECT_EQ(extract("d<", "", 0), "3");
  EXPECT_EQ(extract("", "", 0), "a<1>b<22>c<>d<3");
  EXPECT_EQ(extract("x", ">", 0), "");
  EXPECT_EQ(extract("d", ">", 0), "");  // no end marker after the start
  EXPECT_EQ(runs.size(), 1u);           // other modes leave the list alone

  EXPECT_EQ(extract("<", ">", 1), "1");
  ASSERT_EQ(runs.size(), 3u);           // the unterminated "<3" is no run
  EXPECT_EQ(ToText(runs[1]), "22");
  EXPECT_EQ(ToText(runs[2]), "");
  // A single run is answered like the first of several.
  EXPECT_EQ(extract("b<", ">", 1), "22");
  EXPECT_EQ(runs.size(), 1u);
  EXPECT_EQ(extract("x", ">", 1), "");
  EXPECT_TRUE(runs.empty());
}

TEST(SpacedHexDecode, OneBytePerSpaceSeparatedPiece) {
  struct Case { const char* text; const char* bytes; };
  const Case cases[] = {
      {"", ""},
      {"41 42 ff", "41 42 FF"},
      {"7", "07"},
      {"123", "23"},          // low eight bits of the value
      {"1fz", "1F"},          // digits up to the first non-digit
      {"zz 41", "00 41"},     // a piece without leading digits is 0
      {"41  42", "41 00 42"}, // two spaces enclose an empty piece
      {"-1", "00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Spaced(helper().SpacedHexDecode(c.text)), c.bytes);
  }
}

TEST(RandomBytes, CountGivesTheLength) {
  EXPECT_TRUE(helper().RandomBytes(0).empty());
  EXPECT_TRUE(helper().RandomBytes(-5).empty());
  const Bytes bytes = helper().RandomBytes(1000);
  ASSERT_EQ(bytes.size(), 1000u);
  EXPECT_NE(std::count(bytes.begin(), bytes.end(), bytes[0]), 1000);
}

TEST(SharedBytesHelper, AnswersTheRegisteredInstanceElseABuiltInOne) {
  BytesHelper& built_in = SharedBytesHelper();
  auto registered = built_in.Clone();
  ASSERT_NE(registered, nullptr);
  SetSharedBytesHelper(registered.get());
  EXPECT_EQ(&SharedBytesHelper(), registered.get());
  SharedBytesHelper().Destroy();
  SetSharedBytesHelper(nullptr);
  EXPECT_EQ(&SharedBytesHelper(), &built_in);
}

}  // namespace
}  // namespace wirekit
