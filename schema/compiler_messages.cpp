#include "schema/compiler_messages.h"

#include <vector>

namespace wirekit {
namespace {

// A message the compiler writes, "{}" standing for a part it names (a type,
// a file, a number), and its words in Chinese, "{}" taking those parts in
// turn. The first that matches is taken, so the particular go before the
// general. Matching is by plain search, not a regular expression: a part
// can be as long as a name in a crafted file.
struct Wording {
  std::string_view english;
  std::string_view chinese;
};

constexpr Wording kWordings[] = {
    {"File not found.", "文件不存在"},
    {"Input file is a directory.", "这是一个文件夹"},
    {"Import \"{}\" was not found or had errors.", "导入的“{}”找不到或有错误"},
    {"Expected top-level statement (e.g. \"message\").", "此处应为顶层声明（如 message）"},
    {"Expected \"required\", \"optional\", or \"repeated\".", "此处应为 required、optional 或 repeated"},
    {"Expected \"{}\".", "此处应为“{}”"},
    {"Expected identifier.", "此处应为标识符"},
    {"Expected message name.", "此处应为消息名"},
    {"Expected enum name.", "此处应为枚举名"},
    {"Expected field name.", "此处应为字段名"},
    {"Expected field number.", "此处应为字段编号"},
    {"Expected type name.", "此处应为类型名"},
    {"Expected integer.", "此处应为整数"},
    {"Expected integer for field number.", "此处应为整数（字段编号）"},
    {"Expected string.", "此处应为字符串"},
    {"Expected a string naming the file to import.", "此处应为要导入的文件名（字符串）"},
    {"Missing field number.", "缺少字段编号"},
    {"Reached end of input in message definition (missing '}').", "消息定义没有结束（缺少“}”）"},
    {"Reached end of input in enum definition (missing '}').", "枚举定义没有结束（缺少“}”）"},
    {"String literals cannot cross line boundaries.", "字符串不能跨行"},
    {"Unexpected end of string.", "字符串没有闭合"},
    {"Unrecognized syntax identifier \"{}\".  This parser only recognizes \"proto2\" and \"proto3\".",
     "不认识的 syntax“{}”（只认 proto2 和 proto3）"},
    {"\"{}\" is not defined.", "“{}”未定义"},
    {"\"{}\" is already defined in file \"{}\".", "“{}”已在文件“{}”中定义"},
    {"\"{}\" is already defined.", "“{}”已定义"},
    {"\"{}\" seems to be defined in \"{}\", which is not imported by \"{}\".  To use it here, please add the "
     "necessary import.",
     "“{}”定义在“{}”中，而“{}”没有导入它"},
    {"Field number {} has already been used in \"{}\" by field \"{}\".", "字段编号 {} 在“{}”中已被字段“{}”使用"},
    {"Field numbers must be positive integers.", "字段编号必须是正整数"},
};

constexpr std::string_view kPart = "{}";

// How many ": " of a line may end its place.
constexpr int kPlaceSeparatorsTried = 8;

// Whether `message` is `english` with some text for each "{}" (each the
// shortest that lets the next literal piece follow); the texts in `parts`.
bool Matches(std::string_view message, std::string_view english, std::vector<std::string_view>& parts) {
  parts.clear();
  std::size_t hole = english.find(kPart);
  const std::string_view head = english.substr(0, hole);
  if (!message.starts_with(head)) return false;
  std::size_t at = head.size();
  while (hole != std::string_view::npos) {
    const std::size_t next = english.find(kPart, hole + kPart.size());
    const std::string_view piece = english.substr(hole + kPart.size(), next - (hole + kPart.size()));
    // The last piece ends the message; the others are found in turn.
    const std::size_t found = next == std::string_view::npos
                                  ? (message.size() >= at + piece.size() && message.ends_with(piece)
                                         ? message.size() - piece.size()
                                         : std::string_view::npos)
                                  : message.find(piece, at);
    if (found == std::string_view::npos || found < at) return false;
    parts.push_back(message.substr(at, found - at));
    at = found + piece.size();
    hole = next;
  }
  return at == message.size();
}

// Whether `message` is one of the common messages; its words in `out`.
bool Word(std::string_view message, std::string& out) {
  std::vector<std::string_view> parts;
  for (const Wording& wording : kWordings) {
    if (!Matches(message, wording.english, parts)) continue;
    out.clear();
    std::size_t from = 0;
    for (const std::string_view part : parts) {
      const std::size_t hole = wording.chinese.find(kPart, from);
      out.append(wording.chinese.substr(from, hole - from)).append(part);
      from = hole + kPart.size();
    }
    out.append(wording.chinese.substr(from));
    return true;
  }
  return false;
}

}  // namespace

std::string CompilerMessageInChinese(std::string_view message) {
  std::string worded;
  return Word(message, worded) ? worded : std::string(message);
}

std::string CompilerLineInChinese(std::string_view line) {
  // The place ends at a ": "; the message is what follows the first one
  // after which a known message stands whole. A file name may hold ": ", a
  // place holds a file and an element, so a few are tried: a message that
  // quotes a crafted name full of them costs no more than a few passes.
  std::string worded;
  if (Word(line, worded)) return worded;
  std::size_t split = line.find(": ");
  for (int tried = 0; tried < kPlaceSeparatorsTried && split != std::string_view::npos;
       ++tried, split = line.find(": ", split + 1)) {
    if (Word(line.substr(split + 2), worded)) return std::string(line.substr(0, split + 2)) + worded;
  }
  return std::string(line);
}

}  // namespace wirekit
