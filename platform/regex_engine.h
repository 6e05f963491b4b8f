// RegexEngine: the regular-expression engine (PCRE2 with JIT) behind the
// pattern matcher.
//
// Patterns and subjects are GBK `Text`. Matching works on characters, not on
// bytes: both are converted to UTF-8 internally, so a double-byte character is
// never split and its trail byte is never taken for an ASCII letter (the trail
// byte of 0x81 0x41 is not an "A"). Every offset handed back counts bytes of
// the GBK subject. A subject that is not valid GB18030 is matched byte by byte.
//
// The syntax is close to the ECMAScript one: \xhh and \uhhhh escapes, "$" at
// the very end only (unless multi-line), "." and the line anchors treat CR, LF
// and CR LF as line breaks, \w and \d are ASCII only. A repeated capturing
// group holds its last repetition. Global matching after an empty match
// resumes one character further on, as ECMAScript does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace wirekit {

struct RegexOptions {
  bool ignore_case = false;
  bool multi_line = false;  // "^" and "$" also match at line breaks
};

// The matches of one run, in subject order. Group 0 is the whole match,
// groups 1..group_count() the capturing groups.
class RegexMatches {
 public:
  static constexpr std::uint32_t kUnset = 0xFFFFFFFFu;

  struct Span {
    std::uint32_t begin = kUnset;  // byte offset in the GBK subject; kUnset: the group took no part
    std::uint32_t end = kUnset;
    bool set() const { return begin != kUnset; }
    std::size_t size() const { return set() ? end - begin : 0; }
  };

  explicit RegexMatches(int group_count) : group_count_(group_count) {}

  int count() const { return static_cast<int>(spans_.size() / Stride()); }
  int group_count() const { return group_count_; }
  // REQUIRES: 0 <= match < count(), 0 <= group <= group_count().
  Span Group(int match, int group) const { return spans_[static_cast<std::size_t>(match) * Stride() + group]; }

  void Append(const Span* groups) { spans_.insert(spans_.end(), groups, groups + Stride()); }

 private:
  std::size_t Stride() const { return static_cast<std::size_t>(group_count_) + 1; }

  int group_count_;
  std::vector<Span> spans_;  // Stride() spans per match; 32-bit offsets keep millions of matches small
};

// A compiled pattern. Copies share the compiled code; it is immutable, so a
// RegexEngine may be used from several threads.
class RegexEngine {
 public:
  // Subjects from this size on are refused (offsets are 32-bit).
  static constexpr std::size_t kMaxSubjectSize = 0xFFFFFFF0u;

  // Compiles `pattern` (GBK). std::nullopt when the engine rejects it.
  static std::optional<RegexEngine> Compile(std::string_view pattern, RegexOptions options);

  // Finds the first match, or every match when `global` is set. std::nullopt
  // when the engine could not run over this subject (too large, or a resource
  // limit such as a multi-megabyte run of one repeated group).
  std::optional<RegexMatches> Execute(std::string_view subject, bool global) const;

  // The subject with the first match (every match when `global`) replaced by
  // `replacement`, in which $$, $&, $`, $' and $1..$99 stand for a dollar,
  // the match, the text before it, the text after it and a captured group,
  // as in ECMAScript. std::nullopt when Execute fails.
  std::optional<Text> Replace(std::string_view subject, std::string_view replacement, bool global) const;

  const Text& pattern() const;  // as given to Compile
  int group_count() const;

 private:
  struct Code;
  explicit RegexEngine(std::shared_ptr<const Code> code) : code_(std::move(code)) {}

  std::shared_ptr<const Code> code_;
};

}  // namespace wirekit
