#include "protoscope/assembler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "convert/hex_text.h"
#include "convert/varint.h"

namespace wirekit {
namespace {

using u64 = std::uint64_t;

constexpr u64 kInt64MinMagnitude = u64{1} << 63;
constexpr u64 kInt32MinMagnitude = u64{1} << 31;
constexpr u64 kUint32Max = 0xFFFFFFFF;

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A word is a run of characters that are none of these: numbers, keywords,
// field numbers and type names are words, and the rest of the language's
// punctuation ends one, so `3:{"x"}` is four tokens.
enum : std::uint8_t { kSpace = 1, kEndsWord = 2 };
constexpr std::array<std::uint8_t, 256> kCharClass = [] {
  std::array<std::uint8_t, 256> table{};
  for (const char c : {' ', '\t', '\r', '\n'}) table[static_cast<std::uint8_t>(c)] = kSpace | kEndsWord;
  for (const char c : {'#', '{', '}', '"', '`', ':', '!'}) table[static_cast<std::uint8_t>(c)] = kEndsWord;
  return table;
}();
constexpr bool IsSpace(char c) { return kCharClass[static_cast<std::uint8_t>(c)] & kSpace; }
constexpr bool EndsWord(char c) { return kCharClass[static_cast<std::uint8_t>(c)] & kEndsWord; }

// What a value word stands for.
struct Value {
  enum class Kind { kInvalid, kVarint, kBool, kFixed32, kFixed64 };
  Kind kind = Kind::kInvalid;
  u64 bits = 0;  // the varint's value, the fixed-width payload, or 0/1
  // With kInvalid: why (the word itself is the subject).
  AssemblyFault fault = AssemblyFault::kUnknownWord;
  std::string_view detail;
};

Value Invalid(AssemblyFault fault, std::string_view detail = {}) { return {Value::Kind::kInvalid, 0, fault, detail}; }
Value Fixed32(std::uint32_t bits) { return {Value::Kind::kFixed32, bits, {}, {}}; }
Value Fixed64(u64 bits) { return {Value::Kind::kFixed64, bits, {}, {}}; }

// A word as an error names it, cut short (at a character boundary) when it
// is long.
std::string Shown(std::string_view word) {
  constexpr std::size_t kShown = 40;
  if (word.size() <= kShown) return std::string(word);
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<std::uint8_t>(word[cut]) & 0xC0) == 0x80) --cut;
  return std::string(word.substr(0, cut)) + "...";
}

// The sign of the magnitude of a float literal whose conversion was out of
// range: positive means too large, negative means it rounds to zero. Exact
// near the limits is not needed: the conversion fails only far from 1.
// `integer` and `fraction` are digit runs, `exponent` the digits after the
// exponent letter (with its '-'), `digit_scale` 1 for decimal, 4 for hex.
bool OverflowsUpward(std::string_view integer, std::string_view fraction, std::string_view exponent,
                     int digit_scale) {
  bool negative = !exponent.empty() && exponent[0] == '-';
  if (negative) exponent.remove_prefix(1);
  std::int64_t scale = 0;
  for (char c : exponent) scale = std::min<std::int64_t>(scale * 10 + (c - '0'), std::int64_t{1} << 40);
  if (negative) scale = -scale;
  std::size_t lead = integer.find_first_not_of('0');
  if (lead != std::string_view::npos) return scale + static_cast<std::int64_t>(integer.size() - lead) * digit_scale > 0;
  lead = fraction.find_first_not_of('0');
  return scale - static_cast<std::int64_t>(lead) * digit_scale > 0;
}

// A float literal: `number` is what from_chars reads (for hex without the
// 0x, the sign given apart), rounded once to float or double.
template <typename Float>
Value FloatValue(std::string_view number, bool negative, bool hex, std::string_view integer,
                 std::string_view fraction, std::string_view exponent) {
  Float value{};
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                         hex ? std::chars_format::hex : std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    if (OverflowsUpward(integer, fraction, exponent, hex ? 4 : 1)) {
      return Invalid(AssemblyFault::kFloatTooLarge, sizeof(Float) == 4 ? "i32" : "");
    }
    value = 0;
  } else if (ec != std::errc() || end != number.data() + number.size()) {
    return Invalid(AssemblyFault::kUnknownWord);
  }
  if (hex && negative) value = -value;
  if (!hex && negative && value == 0) value = -Float{0};  // from_chars keeps the sign; an underflow does not
  if constexpr (sizeof(Float) == 4) {
    return Fixed32(std::bit_cast<std::uint32_t>(value));
  } else {
    return Fixed64(std::bit_cast<u64>(value));
  }
}

// Reads a value word: true, false, inf32/inf64 with an optional '-', an
// integer or a float with its suffix (z, i32, i64).
Value ParseValue(std::string_view word) {
  // Most words are small decimal integers: read those without the general
  // path (at most 19 digits cannot overflow 64 bits).
  if (!word.empty() && word.size() <= 19 && IsDigit(word[0])) {
    u64 value = 0;
    std::size_t i = 0;
    while (i < word.size() && IsDigit(word[i])) value = value * 10 + static_cast<u64>(word[i++] - '0');
    if (i == word.size()) return {Value::Kind::kVarint, value, {}, {}};
  }
  if (word == "true") return {Value::Kind::kBool, 1, {}, {}};
  if (word == "false") return {Value::Kind::kBool, 0, {}, {}};
  const bool negative = word.starts_with('-');
  std::string_view rest = word.substr(negative ? 1 : 0);
  if (rest == "inf32") {
    return Fixed32(std::bit_cast<std::uint32_t>(negative ? -std::numeric_limits<float>::infinity()
                                                          : std::numeric_limits<float>::infinity()));
  }
  if (rest == "inf64") {
    return Fixed64(std::bit_cast<u64>(negative ? -std::numeric_limits<double>::infinity()
                                               : std::numeric_limits<double>::infinity()));
  }
  const bool hex = rest.starts_with("0x");
  if (hex) rest.remove_prefix(2);
  const auto is_digit = [hex](char c) { return hex ? IsHexDigit(static_cast<std::uint8_t>(c)) : IsDigit(c); };
  const auto digit_run = [&](std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && is_digit(s[n])) ++n;
    return s.substr(0, n);
  };
  const std::string_view integer = digit_run(rest);
  if (integer.empty()) return Invalid(AssemblyFault::kUnknownWord);
  std::size_t at = integer.size();
  std::string_view fraction;
  std::string_view exponent;
  const bool is_float = at < rest.size() && rest[at] == '.';
  if (is_float) {
    fraction = digit_run(rest.substr(at + 1));
    if (fraction.empty()) return Invalid(AssemblyFault::kUnknownWord);
    at += 1 + fraction.size();
    if (at < rest.size() && (hex ? rest[at] == 'p' || rest[at] == 'P' : rest[at] == 'e' || rest[at] == 'E')) {
      std::size_t e = at + 1;
      if (e < rest.size() && rest[e] == '-') ++e;
      std::size_t digits = e;
      while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
      if (digits == e) return Invalid(AssemblyFault::kUnknownWord);
      exponent = rest.substr(at + 1, digits - at - 1);
      at = digits;
    }
  }
  const std::string_view suffix = rest.substr(at);
  if (suffix != "" && suffix != "i32" && suffix != "i64" && (suffix != "z" || is_float)) {
    return Invalid(AssemblyFault::kUnknownWord);
  }

  if (is_float) {
    // Decimal: from_chars reads the sign itself; hex: it reads no "0x".
    const std::string_view number = hex ? rest.substr(0, at) : word.substr(0, word.size() - suffix.size());
    if (suffix == "i32") return FloatValue<float>(number, negative, hex, integer, fraction, exponent);
    return FloatValue<double>(number, negative, hex, integer, fraction, exponent);
  }

  u64 magnitude = 0;
  const auto [end, ec] = std::from_chars(integer.data(), integer.data() + integer.size(), magnitude, hex ? 16 : 10);
  // The range is the suffix's (AssemblyReasonInEnglish names it).
  const Value out_of_range = Invalid(AssemblyFault::kOutOfRange, suffix);
  if (ec != std::errc()) return out_of_range;
  const u64 bits = negative ? u64{0} - magnitude : magnitude;
  if (suffix == "i32") {
    if (negative ? magnitude > kInt32MinMagnitude : magnitude > kUint32Max) return out_of_range;
    return Fixed32(static_cast<std::uint32_t>(bits));
  }
  if (negative && magnitude > kInt64MinMagnitude) return out_of_range;
  if (suffix == "i64") return Fixed64(bits);
  if (suffix == "z") {
    if (!negative && magnitude >= kInt64MinMagnitude) return out_of_range;
    const auto signed_value = static_cast<std::int64_t>(bits);
    return {Value::Kind::kVarint, (bits << 1) ^ static_cast<u64>(signed_value >> 63), {}, {}};
  }
  return {Value::Kind::kVarint, bits, {}, {}};
}

// The wire type a tag without a type name gets from the token after it.
enum : std::uint8_t {
  kVarintType = static_cast<std::uint8_t>(WireType::kVarint),
  kFixed64Type = static_cast<std::uint8_t>(WireType::kFixed64),
  kLengthType = static_cast<std::uint8_t>(WireType::kLengthDelimited),
  kStartGroupType = static_cast<std::uint8_t>(WireType::kStartGroup),
  kEndGroupType = static_cast<std::uint8_t>(WireType::kEndGroup),
  kFixed32Type = static_cast<std::uint8_t>(WireType::kFixed32),
};

std::optional<std::uint8_t> WireTypeNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, std::uint8_t> kNames[] = {
      {"VARINT", kVarintType},        {"I64", kFixed64Type},        {"LEN", kLengthType},
      {"SGROUP", kStartGroupType},    {"EGROUP", kEndGroupType},    {"I32", kFixed32Type},
  };
  for (const auto& [text, type] : kNames) {
    if (name == text) return type;
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '7') return static_cast<std::uint8_t>(name[0] - '0');
  return std::nullopt;
}

constexpr std::string_view kLongForm = "long-form";
// No character of the text writes more than ten bytes (`-1` writes ten for
// two, the `}` of a group an end tag of ten at most, long-form:9 nine for
// eleven), so no length in braces exceeds ten times the text's size.
constexpr std::size_t kMostBytesPerCharacter = 10;

int VarintSize(u64 value) { return value < 0x80 ? 1 : 1 + (std::bit_width(value) - 1) / kVarintBitsPerByte; }

// Writes the varint of `value` padded to `size` bytes (at least its own size)
// and answers the end.
std::uint8_t* WriteVarint(std::uint8_t* out, u64 value, int size) {
  for (int i = 1; i < size; ++i) {
    *out++ = static_cast<std::uint8_t>((value & kVarintPayloadMask) | kVarintContinuationBit);
    value >>= kVarintBitsPerByte;
  }
  *out++ = static_cast<std::uint8_t>(value);
  return out;
}

class Assembler {
 public:
  // The bytes are rarely more than the text (a token of n characters writes
  // about n / 2 bytes): room for that is reserved once, never touched unused.
  explicit Assembler(std::string_view text)
      : text_(text), room_size_(VarintSize(kMostBytesPerCharacter * text.size())) {
    out_.reserve(text.size() + 16);
    rooms_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '{')));
  }

  Assembly Run() {
    if (!AssembleTokens() || !Finish()) return {Bytes(), std::move(error_)};
    CloseUpLengthRoom();
    return {std::move(out_), std::nullopt};
  }

 private:
  // An open `{` or `!{`.
  struct Frame {
    bool group = false;
    u64 end_tag = 0;               // group: the end-group tag
    std::size_t room = 0;          // length: index into rooms_
    std::size_t content = 0;       // length: where its content starts in out_
    std::size_t slack = 0;         // length: slack_ when it opened
    std::size_t opened = 0;        // offset of the brace (or '!') in the text
    int long_form = 0;             // length: extra bytes asked for
    std::size_t long_form_at = 0;  // offset of that long-form token
  };
  // The room reserved for one length, in the order the braces opened (which
  // is also the order of their places in out_): room for the longest length
  // the text can give, plus the brace's long-form, ten bytes at most.
  struct Room {
    std::uint64_t at : 48;
    std::uint64_t reserved : 8;
    std::uint64_t used : 8;
  };

  bool AssembleTokens() {
    while (SkipSpace(pos_) < text_.size()) {
      const bool group_tag_before = std::exchange(group_tag_pending_, false);
      bool ok = true;
      switch (text_[pos_]) {
        case '{': ok = OpenLength(); break;
        case '}': ok = Close(); break;
        case '!': ok = OpenGroup(group_tag_before); break;
        case '"': ok = NoLongForm() && String(); break;
        case '`': ok = NoLongForm() && HexLiteral(); break;
        default: ok = Word(); break;
      }
      if (!ok) return false;
    }
    return true;
  }

  bool Finish() {
    if (!NoLongForm()) return false;
    if (!frames_.empty()) {
      const Frame& open = frames_.back();
      return Fail(open.opened, open.group ? AssemblyFault::kUnclosedGroup : AssemblyFault::kUnclosedBrace);
    }
    return true;
  }

  // Moves `pos` past white space and comments; answers it.
  std::size_t SkipSpace(std::size_t& pos) const {
    while (pos < text_.size()) {
      const char c = text_[pos];
      if (IsSpace(c)) {
        ++pos;
      } else if (c == '#') {
        const std::size_t eol = text_.find('\n', pos);
        pos = eol == std::string_view::npos ? text_.size() : eol + 1;
      } else {
        break;
      }
    }
    return pos;
  }

  std::size_t WordEnd(std::size_t pos) const {
    while (pos < text_.size() && !EndsWord(text_[pos])) ++pos;
    return pos;
  }

  bool Fail(std::size_t offset, AssemblyFault fault, std::string subject = {}, std::string detail = {}) {
    error_.emplace();
    error_->offset = offset;
    error_->fault = fault;
    error_->subject = std::move(subject);
    error_->detail = std::move(detail);
    error_->what = AssemblyReasonInEnglish(*error_);
    for (std::size_t i = 0; i < offset; ++i) {
      const auto c = static_cast<std::uint8_t>(text_[i]);
      if (c == '\n') {
        ++error_->line;
        error_->column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++error_->column;
      }
    }
    return false;
  }

  // A long-form:N waiting for the varint it pads is a fault of its own when
  // something else comes next.
  bool NoLongForm() {
    if (long_form_ < 0) return true;
    return Fail(long_form_at_, AssemblyFault::kLongFormNotFollowed, {}, std::to_string(long_form_));
  }

  // Takes the pending long-form:N (0 when there is none).
  int TakeLongForm() { return std::max(std::exchange(long_form_, -1), 0); }

  bool AppendVarint(u64 value, int long_form, std::size_t long_form_at) {
    const int size = VarintSize(value) + long_form;
    if (size > kMaxVarintBytes) return TooLong(long_form, long_form_at);
    std::uint8_t varint[kMaxVarintBytes];
    Append(varint, WriteVarint(varint, value, size));
    return true;
  }

  bool TooLong(int long_form, std::size_t at) {
    return Fail(at, AssemblyFault::kLongFormTooLong, {}, std::to_string(long_form));
  }

  bool OpenLength() {
    const std::size_t opened = pos_++;
    const std::size_t long_form_at = long_form_at_;
    const int long_form = TakeLongForm();
    const int reserved = std::min(room_size_ + long_form, kMaxVarintBytes);
    rooms_.push_back({.at = out_.size(), .reserved = static_cast<std::uint8_t>(reserved), .used = 0});
    static constexpr std::uint8_t kRoom[kMaxVarintBytes] = {};
    Append(kRoom, kRoom + reserved);
    frames_.push_back({.room = rooms_.size() - 1,
                       .content = out_.size(),
                       .slack = slack_,
                       .opened = opened,
                       .long_form = long_form,
                       .long_form_at = long_form_at});
    return true;
  }

  bool OpenGroup(bool group_tag_before) {
    const std::size_t opened = pos_;
    if (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '{') return Fail(opened, AssemblyFault::kBangWithoutBrace);
    if (!NoLongForm()) return false;
    if (!group_tag_before) return Fail(opened, AssemblyFault::kGroupWithoutTag);
    pos_ += 2;
    frames_.push_back({.group = true, .end_tag = group_end_tag_, .opened = opened});
    return true;
  }

  bool Close() {
    const std::size_t closing = pos_++;
    if (frames_.empty()) return Fail(closing, AssemblyFault::kCloseWithoutOpen);
    const Frame frame = frames_.back();
    frames_.pop_back();
    if (frame.group) {
      const std::size_t long_form_at = long_form_at_;
      return AppendVarint(frame.end_tag, TakeLongForm(), long_form_at);
    }
    if (!NoLongForm()) return false;
    const u64 length = out_.size() - frame.content - (slack_ - frame.slack);
    const int size = VarintSize(length) + frame.long_form;
    if (size > kMaxVarintBytes) return TooLong(frame.long_form, frame.long_form_at);
    Room& room = rooms_[frame.room];
    WriteVarint(out_.data() + room.at, length, size);
    room.used = static_cast<std::uint8_t>(size);
    slack_ += room.reserved - static_cast<std::size_t>(size);
    return true;
  }

  // Moves every length up against what precedes it, dropping the unused
  // room, in one pass from the front.
  void CloseUpLengthRoom() {
    if (rooms_.empty()) return;
    std::uint8_t* data = out_.data();
    std::size_t write = rooms_[0].at;
    std::size_t read = rooms_[0].at;
    for (const Room& room : rooms_) {
      std::memmove(data + write, data + read, room.at - read);
      write += room.at - read;
      std::memmove(data + write, data + room.at, room.used);
      write += room.used;
      read = room.at + room.reserved;
    }
    std::memmove(data + write, data + read, out_.size() - read);
    out_.resize(write + out_.size() - read);
  }

  bool String() {
    const std::size_t opened = pos_++;
    while (true) {
      std::size_t stop = pos_;
      while (stop < text_.size() && text_[stop] != '"' && text_[stop] != '\\') ++stop;
      if (stop == text_.size()) return Fail(opened, AssemblyFault::kUnclosedString);
      const auto* text = reinterpret_cast<const std::uint8_t*>(text_.data());
      Append(text + pos_, text + stop);
      pos_ = stop + 1;
      if (text_[stop] == '"') return true;
      if (!Escape(stop)) return false;
    }
  }

  // The escape whose backslash is at `backslash`; pos_ is just after it.
  bool Escape(std::size_t backslash) {
    if (pos_ >= text_.size()) return Fail(backslash, AssemblyFault::kUnclosedString);
    const char c = text_[pos_];
    if (c == '\\' || c == '"') {
      out_.push_back(static_cast<std::uint8_t>(c));
      ++pos_;
    } else if (c == 'n') {
      out_.push_back('\n');
      ++pos_;
    } else if (c == 'x') {
      if (pos_ + 2 >= text_.size() || !IsHexDigit(static_cast<std::uint8_t>(text_[pos_ + 1])) ||
          !IsHexDigit(static_cast<std::uint8_t>(text_[pos_ + 2]))) {
        return Fail(backslash, AssemblyFault::kBadHexEscape);
      }
      out_.push_back(static_cast<std::uint8_t>(kHexDigitValue[static_cast<std::uint8_t>(text_[pos_ + 1])] << 4 |
                                               kHexDigitValue[static_cast<std::uint8_t>(text_[pos_ + 2])]));
      pos_ += 3;
    } else if (c >= '0' && c <= '7') {
      int value = 0;
      const std::size_t first = pos_;
      while (pos_ < text_.size() && pos_ - first < 3 && text_[pos_] >= '0' && text_[pos_] <= '7') {
        value = value * 8 + (text_[pos_++] - '0');
      }
      if (value > 0xFF) {
        return Fail(backslash, AssemblyFault::kOctalEscapeTooLarge, std::string(text_.substr(backslash, pos_ - backslash)));
      }
      out_.push_back(static_cast<std::uint8_t>(value));
    } else {
      return Fail(backslash, AssemblyFault::kUnknownEscape, std::string(text_.substr(backslash, 2)));
    }
    return true;
  }

  bool HexLiteral() {
    const std::size_t opened = pos_++;
    const std::size_t close = text_.find('`', pos_);
    if (close == std::string_view::npos) return Fail(opened, AssemblyFault::kUnclosedHexLiteral);
    const std::size_t count = close - pos_;
    const std::size_t at = out_.size();
    out_.resize(at + count / 2);
    std::uint8_t* write = out_.data() + at;
    for (std::size_t i = pos_; i < close; ++i) {
      if (!IsHexDigit(static_cast<std::uint8_t>(text_[i]))) {
        return Fail(i, AssemblyFault::kNotHexDigit, Shown(Character(i)));
      }
    }
    if (count % 2 != 0) return Fail(opened, AssemblyFault::kOddHexDigits);
    for (std::size_t i = pos_; i < close; i += 2) {
      *write++ = static_cast<std::uint8_t>(kHexDigitValue[static_cast<std::uint8_t>(text_[i])] << 4 |
                                           kHexDigitValue[static_cast<std::uint8_t>(text_[i + 1])]);
    }
    pos_ = close + 1;
    return true;
  }

  // The whole UTF-8 character at `at`, for an error message.
  std::string_view Character(std::size_t at) const {
    std::size_t end = at + 1;
    while (end < text_.size() && (static_cast<std::uint8_t>(text_[end]) & 0xC0) == 0x80) ++end;
    return text_.substr(at, end - at);
  }

  bool Word() {
    const std::size_t start = pos_;
    pos_ = WordEnd(pos_);
    const std::string_view word = text_.substr(start, pos_ - start);
    if (pos_ < text_.size() && text_[pos_] == ':') {
      if (word.empty()) return Fail(start, AssemblyFault::kColonWithoutNumber);
      ++pos_;
      return word == kLongForm ? LongForm(start) : Tag(start, word);
    }
    const Value value = ParseValue(word);
    switch (value.kind) {
      case Value::Kind::kInvalid: return Fail(start, value.fault, Shown(word), std::string(value.detail));
      case Value::Kind::kVarint: {
        const std::size_t long_form_at = long_form_at_;
        return AppendVarint(value.bits, TakeLongForm(), long_form_at);
      }
      case Value::Kind::kBool:
        if (!NoLongForm()) return false;
        out_.push_back(static_cast<std::uint8_t>(value.bits));
        return true;
      case Value::Kind::kFixed32: return NoLongForm() && AppendLittleEndian(value.bits, kFixed32Bytes);
      case Value::Kind::kFixed64: return NoLongForm() && AppendLittleEndian(value.bits, kFixed64Bytes);
    }
    return true;
  }

  bool AppendLittleEndian(u64 bits, std::size_t count) {
    std::uint8_t bytes[kFixed64Bytes];
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    Append(bytes, bytes + count);
    return true;
  }

  // Appends by copying a range: the output's reserved room is written once,
  // never cleared first.
  void Append(const std::uint8_t* begin, const std::uint8_t* end) { out_.insert(out_.end(), begin, end); }

  // long-form:N; pos_ is after the colon.
  bool LongForm(std::size_t start) {
    if (!NoLongForm()) return false;
    const std::size_t digits = pos_;
    pos_ = WordEnd(pos_);
    const std::string_view count = text_.substr(digits, pos_ - digits);
    int extra = 0;
    const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), extra);
    if (count.empty() || ec != std::errc() || end != count.data() + count.size() || !IsDigit(count[0])) {
      return Fail(start, AssemblyFault::kLongFormCount, Shown(count));
    }
    if (extra >= kMaxVarintBytes) return TooLong(extra, start);
    long_form_ = extra;
    long_form_at_ = start;
    return true;
  }

  // NUMBER: with an optional type; pos_ is after the colon.
  bool Tag(std::size_t start, std::string_view number) {
    const Value field = ParseValue(number);
    if (field.kind != Value::Kind::kVarint) {
      if (field.kind == Value::Kind::kInvalid && field.fault != AssemblyFault::kUnknownWord) {
        return Fail(start, field.fault, Shown(number), std::string(field.detail));
      }
      return Fail(start, AssemblyFault::kNotFieldNumber, Shown(number));
    }
    std::uint8_t type = kVarintType;
    if (pos_ < text_.size() && !EndsWord(text_[pos_])) {
      const std::size_t name_at = pos_;
      pos_ = WordEnd(pos_);
      const std::string_view name = text_.substr(name_at, pos_ - name_at);
      const auto named = WireTypeNamed(name);
      if (!named) return Fail(name_at, AssemblyFault::kUnknownWireType, Shown(name));
      type = *named;
    } else {
      type = InferredWireType();
      if (type == kStartGroupType) {
        group_tag_pending_ = true;
        group_end_tag_ = field.bits << kFieldNumberShift | kEndGroupType;
      }
    }
    const std::size_t long_form_at = long_form_at_;
    return AppendVarint(field.bits << kFieldNumberShift | type, TakeLongForm(), long_form_at);
  }

  // The wire type the token after pos_ implies; reads ahead without moving.
  std::uint8_t InferredWireType() const {
    std::size_t pos = pos_;
    if (SkipSpace(pos) >= text_.size()) return kVarintType;
    if (text_[pos] == '{') return kLengthType;
    if (text_[pos] == '!') return pos + 1 < text_.size() && text_[pos + 1] == '{' ? kStartGroupType : kVarintType;
    const std::size_t end = WordEnd(pos);
    const std::string_view word = text_.substr(pos, end - pos);
    if (end < text_.size() && text_[end] == ':') {
      if (word != kLongForm) return kVarintType;
      std::size_t after = WordEnd(end + 1);
      return SkipSpace(after) < text_.size() && text_[after] == '{' ? kLengthType : kVarintType;
    }
    // Only the suffix and a point tell the width of a valid value; an invalid
    // word is refused when it is read, whatever its tag got.
    if (word.ends_with("i32") || word.ends_with("inf32")) return kFixed32Type;
    if (word.ends_with("i64") || word.ends_with("inf64")) return kFixed64Type;
    return word.find('.') != std::string_view::npos ? kFixed64Type : kVarintType;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  Bytes out_;
  std::vector<Frame> frames_;
  const int room_size_;  // bytes of the longest length the text can give
  std::vector<Room> rooms_;
  std::size_t slack_ = 0;  // unused bytes in the rooms of lengths closed so far
  int long_form_ = -1;     // a long-form:N waiting for its varint, -1 when none
  std::size_t long_form_at_ = 0;
  bool group_tag_pending_ = false;  // the last token was a tag whose `!{` comes next
  u64 group_end_tag_ = 0;
  std::optional<AssemblyError> error_;
};

}  // namespace

Assembly Assemble(std::string_view text) { return Assembler(text).Run(); }

}  // namespace wirekit
