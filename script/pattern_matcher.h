// PatternMatcher: runs one regular expression over one subject text and reads
// the matches and their captured groups back as GBK `Text`.
//
// It lives for one command: Match compiles and runs the pattern, the readers
// then look at the result of the latest Match. Copies share the compiled
// pattern and the match list (both immutable) and hold their own copy of the
// subject. Nothing here shows a message: Match reports failure by its result.
#pragma once

#include <memory>
#include <string_view>

#include "platform/regex_engine.h"
#include "platform/text.h"

namespace wirekit {

class PatternMatcher {
 public:
  // In a pattern matched with the quote-token flag, this token stands for a
  // double quote (which is awkward to write in some places): "#引号" in GBK.
  static constexpr std::string_view kQuoteToken = "#\xD2\xFD\xBA\xC5";

  // Compiles `pattern` and runs it over `subject`. Matching ignores case unless
  // `case_sensitive`; `multi_line` lets "^" and "$" match at line breaks;
  // `global` finds every match instead of the first; with `quote_token` every
  // kQuoteToken in the pattern becomes a double quote first. True when the
  // pattern ran, also when it found nothing; false when the engine rejected
  // the pattern or could not run it over this subject (the previous result is
  // gone either way).
  bool Match(std::string_view pattern, std::string_view subject, bool case_sensitive = false,
             bool multi_line = true, bool global = true, bool quote_token = false);

  // Does nothing; kept so that the operations stay complete.
  void Placeholder(int) {}

  // The pattern of the latest Match as the engine got it (quote tokens
  // replaced), or the empty text before any Match.
  Text GetPattern() const;

  // The subject of the latest Match with its matches replaced by
  // `replacement` ($&, $1 ... expand as in ECMAScript). Empty before a
  // successful Match.
  Text ReplaceMatches(std::string_view replacement) const;

  int GetMatchCount() const;

  // The text of match number `match` (from 1); the empty text when there is
  // no such match. When `position` is given it receives the match's 0-based
  // byte offset in the subject (-1 when there is no such match).
  Text GetMatchText(int match, int* position = nullptr) const;

  // The text of captured group `sub_match` (from 1) of match number `match`
  // (from 1): the group's last repetition, or the empty text when the group
  // took no part or does not exist. `position` as for GetMatchText (-1 when
  // the group took no part).
  Text GetSubMatchText(int match, int sub_match, int* position = nullptr) const;

  // The number of captured groups of the first match; 0 when nothing matched.
  int GetSubMatchCount() const;

 private:
  Text Slice(RegexMatches::Span span, int* position) const;

  std::shared_ptr<const RegexEngine> expression_;
  std::shared_ptr<const RegexMatches> matches_;
  Text subject_;
  bool global_ = true;  // the latest Match's global flag, which ReplaceMatches follows
};

}  // namespace wirekit
