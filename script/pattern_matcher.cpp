/*
 * Compiles a pattern through RegexEngine, runs it over a stored copy of the subject, and keeps the
 * compiled expression and match list in shared pointers. The readers turn the match list's 0-based
 * spans into slices of that stored subject, translating the 1-based match and group numbers
 * callers use.
 */
#include "script/pattern_matcher.h"

namespace wirekit {
namespace {

// Copies the text between tokens unchanged and writes one double quote for each kQuoteToken.
Text ReplaceQuoteTokens(std::string_view pattern) {
  Text out;
  out.reserve(pattern.size());
  std::size_t last = 0;
  for (std::size_t at = pattern.find(PatternMatcher::kQuoteToken); at != std::string_view::npos;
       at = pattern.find(PatternMatcher::kQuoteToken, last)) {
    out.append(pattern.substr(last, at - last));
    out.push_back('"');
    last = at + PatternMatcher::kQuoteToken.size();
  }
  out.append(pattern.substr(last));
  return out;
}

}  // namespace

bool PatternMatcher::Match(std::string_view pattern, std::string_view subject, bool case_sensitive, bool multi_line,
                           bool global, bool quote_token) {
  // Dropped before compiling, so a failed Match leaves the readers reporting no matches rather
  // than stale ones.
  expression_.reset();
  matches_.reset();
  // The spans index these owned bytes, so later readers do not depend on the caller's buffer.
  subject_.assign(subject);

  const Text effective = quote_token ? ReplaceQuoteTokens(pattern) : Text(pattern);
  auto engine = RegexEngine::Compile(effective, {.ignore_case = !case_sensitive, .multi_line = multi_line});
  if (!engine) return false;
  expression_ = std::make_shared<const RegexEngine>(std::move(*engine));

  auto matches = expression_->Execute(subject_, global);
  if (!matches) return false;
  matches_ = std::make_shared<const RegexMatches>(std::move(*matches));
  global_ = global;
  return true;
}

Text PatternMatcher::GetPattern() const { return expression_ ? expression_->pattern() : Text(); }

Text PatternMatcher::ReplaceMatches(std::string_view replacement) const {
  if (!expression_ || !matches_) return {};
  return expression_->Replace(subject_, replacement, global_).value_or(Text());
}

int PatternMatcher::GetMatchCount() const { return matches_ ? matches_->count() : 0; }

Text PatternMatcher::GetMatchText(int match, int* position) const {
  if (position != nullptr) *position = -1;
  if (match < 1 || match > GetMatchCount()) return {};
  // Group 0 is the whole match; match numbers shift to the engine's 0-based list.
  return Slice(matches_->Group(match - 1, 0), position);
}

Text PatternMatcher::GetSubMatchText(int match, int sub_match, int* position) const {
  if (position != nullptr) *position = -1;
  if (match < 1 || match > GetMatchCount() || sub_match < 1 || sub_match > matches_->group_count()) return {};
  return Slice(matches_->Group(match - 1, sub_match), position);
}

int PatternMatcher::GetSubMatchCount() const { return GetMatchCount() > 0 ? matches_->group_count() : 0; }

Text PatternMatcher::Slice(RegexMatches::Span span, int* position) const {
  // A group that took no part yields the empty text, with position left at -1.
  if (!span.set()) return {};
  if (position != nullptr) *position = static_cast<int>(span.begin);
  return subject_.substr(span.begin, span.size());
}

}  // namespace wirekit
