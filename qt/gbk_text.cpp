#include "qt/gbk_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace wirekit {
namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* kQtUtf16 = "UTF-16LE";
#else
constexpr const char* kQtUtf16 = "UTF-16BE";
#endif
constexpr const char* kGb18030 = "GB18030";

// One iconv descriptor per direction, opened on first use and kept: the
// window converts on every read of a box and every painted tree row.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts all of `in` into `out` (which must be large enough); on an
  // invalid or truncated sequence writes `replacement` and skips `skip` bytes.
  // Returns the number of bytes written.
  size_t Run(const char* in, size_t in_size, char* out, size_t out_size, std::string_view replacement,
             size_t skip) {
    char* out_begin = out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    while (in_size > 0) {
      if (iconv(cd_, &src, &in_size, &out, &out_size) != static_cast<size_t>(-1)) break;
      if (errno == E2BIG || out_size < replacement.size()) break;  // cannot happen with the sizes below
      std::memcpy(out, replacement.data(), replacement.size());
      out += replacement.size();
      out_size -= replacement.size();
      const size_t n = in_size < skip ? in_size : skip;
      src += n;
      in_size -= n;
    }
    iconv(cd_, nullptr, nullptr, &out, &out_size);
    return static_cast<size_t>(out - out_begin);
  }

 private:
  iconv_t cd_;
};

bool IsAscii(std::string_view bytes) {
  for (char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool IsAscii(QStringView text) {
  for (QChar c : text) {
    if (c.unicode() >= 0x80) return false;
  }
  return true;
}

// How many bytes `a` and `b` have in common from their starts, or (with
// `from_end`) from their ends; 4 KiB compared at a time.
size_t CommonLength(std::string_view a, std::string_view b, bool from_end) {
  const size_t size = a.size() < b.size() ? a.size() : b.size();
  const char* pa = from_end ? a.data() + a.size() - size : a.data();
  const char* pb = from_end ? b.data() + b.size() - size : b.data();
  constexpr size_t kBlock = 4096;
  size_t same = 0;
  if (!from_end) {
    while (same + kBlock <= size && std::memcmp(pa + same, pb + same, kBlock) == 0) same += kBlock;
    while (same < size && pa[same] == pb[same]) ++same;
  } else {
    while (same + kBlock <= size && std::memcmp(pa + size - same - kBlock, pb + size - same - kBlock, kBlock) == 0) {
      same += kBlock;
    }
    while (same < size && pa[size - same - 1] == pb[size - same - 1]) ++same;
  }
  return same;
}

// The widget's characters of ASCII edit text: a CR LF pair is one.
std::optional<qsizetype> AsciiPlaces(std::string_view text) {
  // Eight bytes at a time for the high bits, memchr for the rare CR.
  std::uint64_t high = 0;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    high |= word;
  }
  for (; i < text.size(); ++i) high |= static_cast<unsigned char>(text[i]);
  if ((high & 0x8080808080808080ULL) != 0) return std::nullopt;
  size_t pairs = 0;
  for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
    pairs += cr + 1 < text.size() && text[cr + 1] == '\n';
  }
  return static_cast<qsizetype>(text.size() - pairs);
}

}  // namespace

std::optional<EditTextChange> ChangedSpan(std::string_view old_text, std::string_view new_text) {
  size_t prefix = CommonLength(old_text, new_text, false);
  if (prefix == old_text.size() && prefix == new_text.size()) return EditTextChange{};
  if (prefix > 0 && old_text[prefix - 1] == '\r') --prefix;  // the pair stays whole
  size_t suffix = CommonLength(old_text.substr(prefix), new_text.substr(prefix), true);
  // The suffix starts at a character of both texts (not inside a pair, not
  // at the second byte of a GBK character) and the prefix ends at one: ASCII
  // around the span.
  const auto splits = [&](std::string_view text) {
    const size_t at = text.size() - suffix;
    const auto byte = static_cast<unsigned char>(text[at - 1]);
    return byte >= 0x80 || (byte == '\r' && text[at] == '\n');
  };
  while (suffix > 0 && ((old_text.size() > suffix && splits(old_text)) ||
                        (new_text.size() > suffix && splits(new_text)))) {
    --suffix;
  }
  const std::optional<qsizetype> before = AsciiPlaces(old_text.substr(0, prefix));
  if (!before || !AsciiPlaces(old_text.substr(old_text.size() - suffix))) return std::nullopt;
  const qsizetype changed = EditTextToQString(old_text.substr(prefix, old_text.size() - suffix - prefix)).size();
  return EditTextChange{*before, *before + changed, new_text.substr(prefix, new_text.size() - suffix - prefix)};
}

QString GbkToQString(std::string_view gbk) {
  if (IsAscii(gbk)) return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
  static Converter converter(kQtUtf16, kGb18030);
  // Every GB18030 sequence gives at most one UTF-16 unit per byte, and the
  // replacement of one bad byte is one unit.
  QString out(static_cast<qsizetype>(gbk.size()), Qt::Uninitialized);
  const char16_t replacement = u'\uFFFD';
  const size_t written = converter.Run(gbk.data(), gbk.size(), reinterpret_cast<char*>(out.data()),
                                       gbk.size() * 2, {reinterpret_cast<const char*>(&replacement), 2}, 1);
  out.truncate(static_cast<qsizetype>(written / 2));
  return out;
}

Text QStringToGbk(QStringView text) {
  Text out;
  if (IsAscii(text)) {
    out.resize(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) out[static_cast<size_t>(i)] = static_cast<char>(text[i].unicode());
    return out;
  }
  static Converter converter(kGb18030, kQtUtf16);
  // At most four bytes per UTF-16 unit (a surrogate pair gives four bytes).
  out.resize(static_cast<size_t>(text.size()) * 4);
  const size_t written = converter.Run(reinterpret_cast<const char*>(text.utf16()),
                                       static_cast<size_t>(text.size()) * 2, out.data(), out.size(), "?", 2);
  out.resize(written);
  return out;
}

QString EditTextToQString(std::string_view gbk) {
  QString text = GbkToQString(gbk);
  if (gbk.find('\r') != std::string_view::npos) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

Text QStringToEditText(QStringView text) {
  bool has_separator = false;
  for (QChar c : text) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
      has_separator = true;
      break;
    }
  }
  Text gbk;
  if (has_separator) {
    QString copy = text.toString();
    copy.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    gbk = QStringToGbk(copy);
  } else {
    gbk = QStringToGbk(text);
  }
  // In GBK and GB18030 the byte 0x0A only ever stands for line feed, so the
  // expansion can work on bytes.
  size_t breaks = 0;
  for (char c : gbk) breaks += c == '\n';
  if (breaks == 0) return gbk;
  Text out;
  out.reserve(gbk.size() + breaks);
  for (char c : gbk) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

}  // namespace wirekit
