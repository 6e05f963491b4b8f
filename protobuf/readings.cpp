#include "protobuf/readings.h"

#include <bit>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/encoding.h"
#include "protobuf/text_append.h"
#include "convert/strict_base64.h"
#include "convert/varint.h"

namespace wirekit {
namespace {

constexpr std::string_view kAsUint64 = "uint64";
constexpr std::string_view kAsSint64 = "sint64";
constexpr std::string_view kAsBool = "bool";
constexpr std::string_view kAsTime = "time";
constexpr std::string_view kAsUint32 = "uint32";
constexpr std::string_view kAsFloat = "float";
constexpr std::string_view kAsDouble = "double";
constexpr std::string_view kAsUtf8 = "utf8";
constexpr std::string_view kAsGbk = "gbk";
constexpr std::string_view kAsPackedVarint = "packed-varint";
constexpr std::string_view kAsPackedFloat = "packed-float";
constexpr std::string_view kAsPackedDouble = "packed-double";
constexpr std::string_view kAsBase64 = "base64";

// The window's names of the readings, by the names above.
constexpr std::pair<std::string_view, std::string_view> kChineseNames[] = {
    {kAsUint64, "无符号64位"},
    {kAsSint64, "有符号(zigzag)"},
    {kAsBool, "布尔"},
    {kAsTime, "时间"},
    {kAsUint32, "无符号32位"},
    {kAsFloat, "单精度浮点"},
    {kAsDouble, "双精度浮点"},
    {kAsUtf8, "UTF-8文本"},
    {kAsGbk, "GBK文本"},
    {kAsPackedVarint, "打包变长整数"},
    {kAsPackedFloat, "打包单精度"},
    {kAsPackedDouble, "打包双精度"},
    {kAsBase64, "Base64解码"},
};

// The window of plausible timestamps: [2000-01-01, 2100-01-01) UTC.
constexpr std::uint64_t kTimeWindowStart = 946684800;    // 2000-01-01T00:00:00Z
constexpr std::uint64_t kTimeWindowEnd = 4102444800;     // 2100-01-01T00:00:00Z
constexpr std::uint64_t kMillisPerSecond = 1000;
constexpr std::uint64_t kSecondsPerDay = 86400;

constexpr std::size_t kBase64MinChars = 8;
constexpr std::size_t kBase64MinBytes = 4;

// Little-endian, the byte order of the wire format's fixed-width fields.
std::uint64_t LittleEndian(std::span<const std::uint8_t> bytes) { return LittleEndianValue(bytes); }

template <typename T>
Text NumberText(T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Text(buffer, result.ptr);
}

// "YYYY-MM-DDTHH:MM:SS", then ".mmm" when `millis` >= 0, then "Z".
Text UtcText(std::uint64_t seconds, int millis) {
  const std::chrono::sys_days day{std::chrono::days{static_cast<std::int64_t>(seconds / kSecondsPerDay)}};
  const std::chrono::year_month_day date{day};
  const std::uint64_t in_day = seconds % kSecondsPerDay;
  char buffer[40];
  int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02u:%02u:%02u", static_cast<int>(date.year()),
                        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                        static_cast<unsigned>(in_day / 3600), static_cast<unsigned>(in_day / 60 % 60),
                        static_cast<unsigned>(in_day % 60));
  if (millis >= 0) n += std::snprintf(buffer + n, sizeof buffer - n, ".%03d", millis);
  buffer[n++] = 'Z';
  return Text(buffer, static_cast<std::size_t>(n));
}

bool InTimeWindow(std::uint64_t seconds) { return seconds >= kTimeWindowStart && seconds < kTimeWindowEnd; }

// Joins list elements with "," until the text would pass the limit.
class ListText {
 public:
  explicit ListText(std::size_t limit) : limit_(limit) {}
  // Answers false once the list is cut: further elements are not wanted.
  bool Add(std::string_view element) {
    const std::size_t need = element.size() + (text_.empty() ? 0 : 1);
    if (text_.size() + need > limit_) {
      cut_ = true;
      return false;
    }
    if (!text_.empty()) text_.push_back(',');
    text_ += element;
    return true;
  }
  Reading Take(std::string_view as) { return Reading{as, std::move(text_), cut_}; }

 private:
  std::size_t limit_;
  Text text_;
  bool cut_ = false;
};

template <typename T>
bool AddNumber(ListText& list, T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return list.Add(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void AddVarintReadings(std::span<const std::uint8_t> payload, std::vector<Reading>& out) {
  const auto value = static_cast<std::uint64_t>(VarintValue(payload.data(), payload.size()));
  out.push_back({kAsUint64, NumberText(value)});
  const std::int64_t zigzag = static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
  out.push_back({kAsSint64, NumberText(zigzag)});
  if (value <= 1) out.push_back({kAsBool, value == 1 ? "true" : "false"});
  if (auto time = TimeReading(value, false)) out.push_back({kAsTime, std::move(*time)});
}

void AddFixedReadings(ValueKind kind, std::span<const std::uint8_t> payload, std::vector<Reading>& out) {
  const std::uint64_t bits = LittleEndian(payload);
  if (kind == ValueKind::kFixed32) {
    out.push_back({kAsUint32, NumberText(bits)});
    out.push_back({kAsFloat, FloatText(std::bit_cast<float>(static_cast<std::uint32_t>(bits)))});
    if (auto time = TimeReading(bits, true)) out.push_back({kAsTime, std::move(*time)});
  } else {
    out.push_back({kAsUint64, NumberText(bits)});
    out.push_back({kAsDouble, DoubleText(std::bit_cast<double>(bits))});
    if (auto time = TimeReading(bits, false)) out.push_back({kAsTime, std::move(*time)});
  }
}

// The length of the longest prefix of `bytes`, at most `limit`, that ends on
// a whole UTF-8 character (continuation bytes are 10xxxxxx).
std::size_t Utf8PrefixLength(std::span<const std::uint8_t> bytes, std::size_t limit) {
  if (bytes.size() <= limit) return bytes.size();
  std::size_t n = limit;
  while (n > 0 && (bytes[n] & 0xC0) == 0x80) --n;
  return n;
}

std::string_view AsChars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// GB18030 byte structure: 00-7F one byte; a lead byte 81-FE followed by
// 40-7E or 80-FE is a two-byte character, followed by 30-39 the start of a
// four-byte character (lead, 30-39, 81-FE, 30-39).
constexpr bool IsGbLead(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }
constexpr bool IsGbTrail(std::uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
constexpr bool IsGbFourByteDigit(std::uint8_t b) { return b >= 0x30 && b <= 0x39; }
constexpr bool IsAllowedControl(std::uint8_t b) { return b == '\t' || b == '\r' || b == '\n'; }
constexpr bool IsAsciiControl(std::uint8_t b) { return (b < 0x20 && !IsAllowedControl(b)) || b == 0x7F; }

// Walks `bytes` as GB18030. Answers the number of two-byte characters, or
// nothing at a byte that breaks the structure or is an ASCII control
// character other than tab, CR and LF. `*cut` := the length of the longest
// prefix of at most `limit` bytes made of whole characters.
std::optional<std::size_t> ScanGb18030(std::span<const std::uint8_t> bytes, std::size_t limit, std::size_t* cut) {
  std::size_t two_byte = 0;
  std::size_t i = 0;
  *cut = 0;
  while (i < bytes.size()) {
    const std::uint8_t b = bytes[i];
    std::size_t width = 1;
    if (b < 0x80) {
      if (IsAsciiControl(b)) return std::nullopt;
    } else if (!IsGbLead(b) || i + 1 >= bytes.size()) {
      return std::nullopt;
    } else if (IsGbTrail(bytes[i + 1])) {
      width = 2;
      ++two_byte;
    } else if (IsGbFourByteDigit(bytes[i + 1]) && i + 3 < bytes.size() && IsGbLead(bytes[i + 2]) &&
               IsGbFourByteDigit(bytes[i + 3])) {
      width = 4;
    } else {
      return std::nullopt;
    }
    i += width;
    if (i <= limit) *cut = i;
  }
  return two_byte;
}

// True when UTF-8 `text` holds a control character (Unicode category Cc:
// U+0000-001F, U+007F-009F) other than tab, CR and LF.
bool HasControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (IsAsciiControl(b)) return true;
    // U+0080-009F are C2 80 .. C2 9F.
    if (b == 0xC2 && i + 1 < text.size() && static_cast<std::uint8_t>(text[i + 1]) <= 0x9F) return true;
  }
  return false;
}

// The unsigned values of a packed run of varints; nothing when the run ends
// inside a varint or holds one longer than kMaxVarintBytes.
std::optional<Reading> PackedVarintReading(std::span<const std::uint8_t> payload, std::size_t limit) {
  // Checked first: a run that turns out invalid costs no text.
  std::size_t in_varint = 0;
  for (std::uint8_t b : payload) {
    if ((b & kVarintContinuationBit) == 0) {
      in_varint = 0;
    } else if (++in_varint >= kMaxVarintBytes) {
      return std::nullopt;
    }
  }
  if (in_varint != 0) return std::nullopt;
  ListText list(limit);
  std::size_t start = 0;
  for (std::size_t i = 0; i < payload.size(); ++i) {
    if ((payload[i] & kVarintContinuationBit) != 0) continue;
    const auto value = static_cast<std::uint64_t>(VarintValue(payload.data() + start, i + 1 - start));
    if (!AddNumber(list, value)) break;
    start = i + 1;
  }
  return list.Take(kAsPackedVarint);
}

template <typename T>
Reading PackedFloatingReading(std::string_view as, std::span<const std::uint8_t> payload, std::size_t limit) {
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  ListText list(limit);
  for (std::size_t at = 0; at < payload.size(); at += sizeof(T)) {
    const auto bits = static_cast<Bits>(LittleEndian(payload.subspan(at, sizeof(T))));
    if (!AddNumber(list, std::bit_cast<T>(bits))) break;
  }
  return list.Take(as);
}

// GB18030 text with a two-byte character and no control character but tab,
// CR and LF (whether it is also UTF-8 is the caller's question).
bool IsGbkText(std::span<const std::uint8_t> payload) {
  std::size_t cut = 0;
  const auto two_byte = ScanGb18030(payload, payload.size(), &cut);
  if (!two_byte || *two_byte == 0) return false;
  // The structure is right; iconv knows which sequences are assigned, and
  // what the four-byte ones stand for (U+0080-009F are control characters).
  const auto utf8 = Gb18030ToUtf8(AsChars(payload));
  return utf8 && !HasControlCharacter(*utf8);
}

}  // namespace

Text FloatText(float value) { return NumberText(value); }
Text DoubleText(double value) { return NumberText(value); }

std::optional<Text> TimeReading(std::uint64_t value, bool seconds_only) {
  if (InTimeWindow(value)) return UtcText(value, -1);
  if (seconds_only) return std::nullopt;
  const std::uint64_t seconds = value / kMillisPerSecond;
  if (!InTimeWindow(seconds)) return std::nullopt;
  return UtcText(seconds, static_cast<int>(value % kMillisPerSecond));
}

std::optional<Text> Utf8Reading(std::span<const std::uint8_t> payload) {
  if (!IsValidUtf8(AsChars(payload))) return std::nullopt;
  return Utf8ToGb18030(AsChars(payload));
}

std::optional<Text> GbkReading(std::span<const std::uint8_t> payload) {
  if (IsValidUtf8(AsChars(payload)) || !IsGbkText(payload)) return std::nullopt;
  return Text(AsChars(payload));
}

std::optional<Bytes> Base64Reading(std::span<const std::uint8_t> payload) {
  if (payload.size() < kBase64MinChars) return std::nullopt;
  std::optional<Bytes> bytes = ReadStrictBase64(AsChars(payload), {.skip_white_space = false});
  if (!bytes || bytes->size() < kBase64MinBytes) return std::nullopt;
  return bytes;
}

std::vector<Reading> ReadingsOf(ValueKind kind, std::span<const std::uint8_t> payload, std::size_t value_limit) {
  std::vector<Reading> out;
  switch (kind) {
    case ValueKind::kVarint:
      AddVarintReadings(payload, out);
      return out;
    case ValueKind::kFixed32:
    case ValueKind::kFixed64:
      if (payload.size() == (kind == ValueKind::kFixed32 ? kFixed32Bytes : kFixed64Bytes)) {
        AddFixedReadings(kind, payload, out);
      }
      return out;
    case ValueKind::kByteArray:
      break;
  }
  if (payload.empty()) return out;

  const bool utf8 = IsValidUtf8(AsChars(payload));
  if (utf8) {
    const std::size_t shown = Utf8PrefixLength(payload, value_limit);
    if (auto text = Utf8ToGb18030(AsChars(payload.first(shown)))) {
      out.push_back({kAsUtf8, std::move(*text), shown < payload.size()});
    }
  } else if (IsGbkText(payload)) {
    std::size_t shown = 0;
    ScanGb18030(payload, value_limit, &shown);
    out.push_back({kAsGbk, Text(AsChars(payload.first(shown))), shown < payload.size()});
  }
  if (auto packed = PackedVarintReading(payload, value_limit)) out.push_back(std::move(*packed));
  if (payload.size() % kFixed32Bytes == 0) {
    out.push_back(PackedFloatingReading<float>(kAsPackedFloat, payload, value_limit));
  }
  if (payload.size() % kFixed64Bytes == 0) {
    out.push_back(PackedFloatingReading<double>(kAsPackedDouble, payload, value_limit));
  }
  if (auto decoded = Base64Reading(payload)) {
    const std::size_t shown = std::min(decoded->size(), value_limit / 2);
    Text hex;
    AppendHex(hex, std::span<const std::uint8_t>(*decoded).first(shown));
    out.push_back({kAsBase64, std::move(hex), shown < decoded->size()});
  }
  return out;
}

std::string_view ReadingNameInChinese(std::string_view as) {
  for (const auto& [name, chinese] : kChineseNames) {
    if (name == as) return chinese;
  }
  return as;
}

}  // namespace wirekit
