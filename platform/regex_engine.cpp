#include "platform/regex_engine.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>

#include "platform/encoding.h"

namespace wirekit {
namespace {

// The JIT keeps one backtracking frame per repetition of a group, about a
// dozen bytes each; 256 MiB of address space (touched only as far as used)
// lets a run of some twenty million characters through.
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 256 * 1024 * 1024;

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;

CodePtr CompileCode(std::string_view pattern, RegexOptions options, bool utf) {
  uint32_t flags = PCRE2_ALT_BSUX;
  if (utf) flags |= PCRE2_UTF | PCRE2_NO_UTF_CHECK;
  if (options.ignore_case) flags |= PCRE2_CASELESS;
  flags |= options.multi_line ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;

  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  if (context == nullptr) return nullptr;
  pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
  pcre2_set_compile_extra_options(context, PCRE2_EXTRA_ALT_BSUX);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  CodePtr code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error,
                             &error_offset, context));
  pcre2_compile_context_free(context);
  if (code) pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);  // without JIT the interpreter runs
  return code;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Length of the GB18030 character that starts at `i`: one byte below 0x80,
// four when a digit follows the lead byte, two otherwise.
std::size_t Gb18030CharLength(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  if (byte(i) < 0x80) return 1;
  if (i + 1 < text.size() && byte(i + 1) >= 0x30 && byte(i + 1) <= 0x39) return 4;
  return 2;
}

std::size_t Utf8CharLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Maps character-boundary offsets of the UTF-8 copy of a subject back to the
// GBK original. Between two non-ASCII characters both advance in step, so only
// the characters whose lengths differ leave an anchor.
class OffsetMap {
 public:
  // False when the two texts do not pair up character by character.
  bool Build(std::string_view gbk, std::string_view utf8) {
    std::size_t g = 0, u = 0;
    while (g < gbk.size() && u < utf8.size()) {
      std::size_t gl = Gb18030CharLength(gbk, g);
      std::size_t ul = Utf8CharLength(static_cast<unsigned char>(utf8[u]));
      g += gl;
      u += ul;
      if (gl != ul) anchors_.push_back({u, g});
    }
    return g == gbk.size() && u == utf8.size();
  }

  // `hint` is the index of the first anchor past an earlier offset (0 at
  // first); offsets that come in ascending order then cost O(1) on average.
  std::size_t ToGbk(std::size_t utf8_offset, std::size_t& hint) const {
    if (hint > 0 && anchors_[hint - 1].utf8 > utf8_offset) {
      hint = static_cast<std::size_t>(
          std::upper_bound(anchors_.begin(), anchors_.end(), utf8_offset,
                           [](std::size_t value, const Anchor& a) { return value < a.utf8; }) -
          anchors_.begin());
    }
    while (hint < anchors_.size() && anchors_[hint].utf8 <= utf8_offset) ++hint;
    if (hint == 0) return utf8_offset;
    const Anchor& a = anchors_[hint - 1];
    return a.gbk + (utf8_offset - a.utf8);
  }

 private:
  struct Anchor {
    std::size_t utf8;
    std::size_t gbk;
  };
  std::vector<Anchor> anchors_;
};

// Runs `code` over `subject`, appending every match (or the first) to `out`
// with offsets mapped through `map` (nullptr: the subject is the original).
bool Run(const pcre2_code* code, bool utf, std::string_view subject, bool global, const OffsetMap* map,
         RegexMatches& out) {
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  pcre2_match_context* context = pcre2_match_context_create(nullptr);
  pcre2_jit_stack* stack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
  bool ok = data != nullptr && context != nullptr;
  if (ok && stack != nullptr) pcre2_jit_stack_assign(context, nullptr, stack);

  const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
  const uint32_t options = utf ? PCRE2_NO_UTF_CHECK : 0;
  std::vector<RegexMatches::Span> spans(static_cast<std::size_t>(out.group_count()) + 1);
  std::size_t hint = 0;  // see OffsetMap::ToGbk; follows the match starts
  std::size_t match_hint = 0;
  auto mapped = [&](PCRE2_SIZE offset) {
    return static_cast<std::uint32_t>(map != nullptr ? map->ToGbk(offset, match_hint) : offset);
  };

  PCRE2_SIZE start = 0;
  while (ok && start <= subject.size()) {
    int rc = pcre2_match(code, text, subject.size(), start, options, data, context);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc < 0) {
      ok = false;
      break;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    if (ovector[1] < ovector[0]) {  // \K after the end: no sensible span
      ok = false;
      break;
    }
    if (map != nullptr) map->ToGbk(ovector[0], hint);
    for (std::size_t g = 0; g < spans.size(); ++g) {
      match_hint = hint;  // the group's offsets lie at or after the match start, mostly
      const bool set = g < static_cast<std::size_t>(rc) && ovector[2 * g] != PCRE2_UNSET;
      spans[g] = set ? RegexMatches::Span{mapped(ovector[2 * g]), mapped(ovector[2 * g + 1])} : RegexMatches::Span{};
    }
    out.Append(spans.data());
    if (!global) break;
    start = ovector[1];
    if (ovector[0] == ovector[1]) {  // an empty match: go on one character further
      if (start >= subject.size()) break;
      start += utf ? Utf8CharLength(text[start]) : 1;
    }
  }

  if (stack != nullptr) pcre2_jit_stack_free(stack);
  pcre2_match_context_free(context);
  pcre2_match_data_free(data);
  return ok;
}

void AppendGroup(Text& out, std::string_view subject, const RegexMatches& matches, int match, int group) {
  RegexMatches::Span span = matches.Group(match, group);
  if (span.set()) out.append(subject.substr(span.begin, span.size()));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Expands the ECMAScript replacement template for one match.
void AppendReplacement(Text& out, std::string_view subject, std::string_view replacement,
                       const RegexMatches& matches, int match) {
  const RegexMatches::Span whole = matches.Group(match, 0);
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    const char next = i + 1 < replacement.size() ? replacement[i + 1] : '\0';
    if (c != '$' || next == '\0') {
      out.push_back(c);
    } else if (next == '$') {
      out.push_back('$');
      ++i;
    } else if (next == '&') {
      AppendGroup(out, subject, matches, match, 0);
      ++i;
    } else if (next == '`') {
      out.append(subject.substr(0, whole.begin));
      ++i;
    } else if (next == '\'') {
      out.append(subject.substr(whole.end));
      ++i;
    } else if (IsDigit(next)) {
      const int one = next - '0';
      const char after = i + 2 < replacement.size() ? replacement[i + 2] : '\0';
      const int two = IsDigit(after) ? one * 10 + (after - '0') : 0;
      if (two >= 1 && two <= matches.group_count()) {
        AppendGroup(out, subject, matches, match, two);
        i += 2;
      } else if (one >= 1 && one <= matches.group_count()) {
        AppendGroup(out, subject, matches, match, one);
        i += 1;
      } else {
        out.push_back('$');
      }
    } else {
      out.push_back('$');
    }
  }
}

}  // namespace

struct RegexEngine::Code {
  Text pattern;
  RegexOptions options;
  bool utf = false;  // the pattern was converted to UTF-8 and compiled in UTF mode
  CodePtr code;
  int group_count = 0;
};

std::optional<RegexEngine> RegexEngine::Compile(std::string_view pattern, RegexOptions options) {
  auto code = std::make_shared<Code>();
  code->pattern = Text(pattern);
  code->options = options;
  if (auto utf8 = Gb18030ToUtf8(pattern)) {
    code->utf = true;
    code->code = CompileCode(*utf8, options, true);
  } else {
    code->code = CompileCode(pattern, options, false);
  }
  if (!code->code) return std::nullopt;
  uint32_t groups = 0;
  pcre2_pattern_info(code->code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
  code->group_count = static_cast<int>(groups);
  return RegexEngine(std::move(code));
}

std::optional<RegexMatches> RegexEngine::Execute(std::string_view subject, bool global) const {
  if (subject.size() >= kMaxSubjectSize) return std::nullopt;
  RegexMatches matches(code_->group_count);
  if (code_->utf) {
    if (IsAscii(subject)) {
      if (!Run(code_->code.get(), true, subject, global, nullptr, matches)) return std::nullopt;
      return matches;
    }
    if (auto utf8 = Gb18030ToUtf8(subject)) {
      OffsetMap map;
      if (map.Build(subject, *utf8)) {
        if (!Run(code_->code.get(), true, *utf8, global, &map, matches)) return std::nullopt;
        return matches;
      }
    }
    // Not GB18030 text: match its bytes with a byte-mode copy of the pattern.
    CodePtr bytes = CompileCode(code_->pattern, code_->options, false);
    if (!bytes) return std::nullopt;
    RegexMatches byte_matches(static_cast<int>(code_->group_count));
    uint32_t groups = 0;
    pcre2_pattern_info(bytes.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    if (static_cast<int>(groups) != code_->group_count) return std::nullopt;
    if (!Run(bytes.get(), false, subject, global, nullptr, byte_matches)) return std::nullopt;
    return byte_matches;
  }
  if (!Run(code_->code.get(), false, subject, global, nullptr, matches)) return std::nullopt;
  return matches;
}

std::optional<Text> RegexEngine::Replace(std::string_view subject, std::string_view replacement, bool global) const {
  auto matches = Execute(subject, global);
  if (!matches) return std::nullopt;
  Text out;
  out.reserve(subject.size());
  std::size_t last = 0;
  for (int m = 0; m < matches->count(); ++m) {
    const RegexMatches::Span whole = matches->Group(m, 0);
    out.append(subject.substr(last, whole.begin - last));
    AppendReplacement(out, subject, replacement, *matches, m);
    last = whole.end;
  }
  out.append(subject.substr(last));
  return out;
}

const Text& RegexEngine::pattern() const { return code_->pattern; }

int RegexEngine::group_count() const { return code_->group_count; }

}  // namespace wirekit
