// The sentences of the assembler's reasons: English for wirekit-cli (and
// AssemblyError::what), Chinese for the window. Both tables switch over every
// AssemblyFault, so a fault added without its sentences does not compile
// quietly (-Wswitch) and the tests ask each fault for both.
#include <cstdint>
#include <string>

#include "convert/hex_text.h"
#include "platform/encoding.h"
#include "protoscope/assembler.h"

namespace wirekit {
namespace {

// Wraps the subject in single quotes exactly as it stands, so a quote inside the subject is not
// escaped.
std::string Quoted(const std::string& subject) { return "'" + subject + "'"; }

// The range of an integer with the suffix `suffix`.
std::string Range(const std::string& suffix, std::string_view to) {
  // Gives the integer range that the suffix admits. "i32" gives -2^31 to 2^32-1, "z" gives -2^63
  // to 2^63-1, and "" or "i64" gives -2^63 to 2^64-1. For example, Range("z", " to ") returns
  // "-2^63 to 2^63-1".
  const std::string_view low = suffix == "i32" ? "-2^31" : "-2^63";
  const std::string_view high = suffix == "i32" ? "2^32-1" : suffix == "z" ? "2^63-1" : "2^64-1";
  return std::string(low) + std::string(to) + std::string(high);
}

// The subject as GBK: its text, with a byte that is not part of a UTF-8
// character (a subject may be cut from any text) written as \xHH.
std::string SubjectInGbk(const std::string& subject) {
  // Builds a UTF-8 copy of the subject in which each unreadable byte becomes four ASCII
  // characters, so the GB18030 conversion below only ever sees well-formed text.
  std::string utf8;
  const auto* s = reinterpret_cast<const std::uint8_t*>(subject.data());
  for (std::size_t at = 0; at < subject.size();) {
    std::uint32_t code = 0;
    // A length of 0 means no UTF-8 character starts at this byte. That byte is written in
    // upper-case hex, so the bytes 'a' 0xFF become the text a\xFF.
    const std::size_t length = ReadUtf8Sequence(s + at, subject.size() - at, code);
    if (length == 0) {
      utf8 += {'\\', 'x', kUpperHexDigits[s[at] >> 4], kUpperHexDigits[s[at] & 15]};
      // Stepping past just one byte lets the next byte start a fresh attempt. Each byte that no
      // character claims gets its own escape.
      ++at;
    } else {
      utf8.append(subject, at, length);
      at += length;
    }
  }
  // If conversion fails, the subject becomes empty rather than losing the whole reason. The
  // sentence around it is still written.
  return Utf8ToGb18030(utf8).value_or(std::string());
}

}  // namespace

// Quotes a word subject in single quotes. The two escape faults print their subject bare, because
// it already starts with its backslash.
std::string AssemblyReasonInEnglish(const AssemblyError& error) {
  const std::string& subject = error.subject;
  const std::string& detail = error.detail;
  switch (error.fault) {
    case AssemblyFault::kUnknownWord: return "unknown word " + Quoted(subject);
    // Example: subject "5000000000i32" with detail "i32" gives "'5000000000i32' is out of range
    // (-2^31 to 2^32-1)".
    case AssemblyFault::kOutOfRange: return Quoted(subject) + " is out of range (" + Range(detail, " to ") + ")";
    case AssemblyFault::kFloatTooLarge:
      return Quoted(subject) + (detail == "i32" ? " is too large for a 32-bit float" : " is too large for a double");
    case AssemblyFault::kNotFieldNumber: return Quoted(subject) + " is not a field number";
    case AssemblyFault::kUnknownWireType: return "unknown wire type " + Quoted(subject);
    case AssemblyFault::kColonWithoutNumber: return "':' without a field number before it";
    case AssemblyFault::kLongFormCount: return "long-form: needs a number of extra bytes, not " + Quoted(subject);
    // The detail goes straight after "long-form:", so the sentence echoes the token as it was
    // written. Detail "12" reads "long-form:12 makes a varint longer than 10 bytes".
    case AssemblyFault::kLongFormTooLong: return "long-form:" + detail + " makes a varint longer than 10 bytes";
    case AssemblyFault::kLongFormNotFollowed: return "long-form:" + detail + " must come before an integer, a tag or {";
    case AssemblyFault::kBangWithoutBrace: return "'!' must be followed by '{'";
    case AssemblyFault::kGroupWithoutTag: return "!{ without a tag before it";
    case AssemblyFault::kCloseWithoutOpen: return "} without a matching {";
    case AssemblyFault::kUnclosedBrace: return "unclosed {";
    case AssemblyFault::kUnclosedGroup: return "unclosed !{";
    case AssemblyFault::kUnclosedString: return "unclosed string";
    case AssemblyFault::kBadHexEscape: return "\\x needs two hexadecimal digits";
    case AssemblyFault::kOctalEscapeTooLarge: return "octal escape " + subject + " is above \\377";
    case AssemblyFault::kUnknownEscape: return "unknown escape " + subject;
    case AssemblyFault::kUnclosedHexLiteral: return "unclosed hex literal";
    case AssemblyFault::kNotHexDigit: return "hex literal holds " + Quoted(subject) + ", not a hexadecimal digit";
    case AssemblyFault::kOddHexDigits: return "hex literal has an odd number of digits";
  }
  // Reached only for a value that is none of the enumerators, and gives an empty reason.
  return {};
}

// The subject is converted on its own, because it may hold bytes that are not UTF-8. The fixed
// pieces around it are each converted from UTF-8.
Text AssemblyReasonInChinese(const AssemblyError& error) {
  // Each sentence is pieces of UTF-8 around the subject (GBK already).
  const std::string subject = SubjectInGbk(error.subject);
  const std::string& detail = error.detail;
  // A piece that fails to convert becomes empty, so the rest of the sentence still appears.
  const auto gbk = [](std::string_view utf8) { return Utf8ToGb18030(utf8).value_or(std::string()); };
  const auto around = [&](std::string_view before, std::string_view after) {
    return gbk(before) + subject + gbk(after);
  };
  switch (error.fault) {
    case AssemblyFault::kUnknownWord: return around("不认识的词“", "”");
    // The range text, with " 到 " between its ends, is joined into the UTF-8 tail and converted
    // together with it.
    case AssemblyFault::kOutOfRange: return around("“", "”超出范围（" + Range(detail, " 到 ") + "）");
    case AssemblyFault::kFloatTooLarge:
      return around("“", detail == "i32" ? "”太大，32 位浮点数放不下" : "”太大，双精度浮点数放不下");
    case AssemblyFault::kNotFieldNumber: return around("“", "”不是字段号");
    case AssemblyFault::kUnknownWireType: return around("不认识的线类型“", "”");
    case AssemblyFault::kColonWithoutNumber: return gbk("“:”前面缺少字段号");
    case AssemblyFault::kLongFormCount: return around("long-form: 后面要写多出的字节数，这里是“", "”");
    // Unlike the subject, the detail is joined into the UTF-8 text before conversion rather than
    // placed around converted pieces.
    case AssemblyFault::kLongFormTooLong: return gbk("long-form:" + detail + " 使变长整数超过 10 个字节");
    case AssemblyFault::kLongFormNotFollowed: return gbk("long-form:" + detail + " 后面要跟整数、标签或 {");
    case AssemblyFault::kBangWithoutBrace: return gbk("“!”后面要跟“{”");
    case AssemblyFault::kGroupWithoutTag: return gbk("!{ 前面缺少标签");
    case AssemblyFault::kCloseWithoutOpen: return gbk("} 没有配对的 {");
    case AssemblyFault::kUnclosedBrace: return gbk("{ 没有闭合");
    case AssemblyFault::kUnclosedGroup: return gbk("!{ 没有闭合");
    case AssemblyFault::kUnclosedString: return gbk("字符串没有闭合");
    case AssemblyFault::kBadHexEscape: return gbk("\\x 后面要跟两个十六进制数字");
    case AssemblyFault::kOctalEscapeTooLarge: return around("八进制转义 ", " 超过 \\377");
    // The piece after the subject is empty, so the sentence ends with the escape itself.
    case AssemblyFault::kUnknownEscape: return around("不认识的转义 ", "");
    case AssemblyFault::kUnclosedHexLiteral: return gbk("十六进制串没有闭合");
    case AssemblyFault::kNotHexDigit: return around("十六进制串中的“", "”不是十六进制数字");
    case AssemblyFault::kOddHexDigits: return gbk("十六进制串的数字个数是奇数");
  }
  // As in the English table, only an unknown fault value reaches here, and the result is empty.
  return {};
}

}  // namespace wirekit
