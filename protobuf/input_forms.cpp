/*
 * Turns the text of the input box or a file into message bytes, and writes bytes back as text.
 * Each InputForm has its own reader (hex, Base64, escaped string, byte list), and DetectInputForm
 * picks one from the characters when the form is auto. PrepareMessageInput chains the steps: it
 * reads the form, may inflate the whole input as gzip, then may split gRPC frames and inflate the
 * compressed ones, with one inflate budget shared by all. Every refusal is built by Refusal and
 * worded by Worded, so it carries its form, offset and fault. SpliceHexText rewrites only the
 * changed bytes' digits in hex text.
 */
#include "protobuf/input_forms.h"

#include <algorithm>
#include <array>

#include "convert/byte_list.h"
#include "convert/bytes_helper.h"
#include "convert/hex_text.h"
#include "convert/strict_base64.h"
#include "platform/encoding.h"
#include "platform/gzip_inflater.h"

namespace wirekit {
namespace {

// InputFormNamed and InputFormName convert between an index here and an InputForm by cast, so this
// order must follow the enumerators' order.
constexpr std::array<std::string_view, 6> kFormNames = {"hex", "auto", "base64", "escaped", "bytes", "binary"};

bool IsBlank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

const std::uint8_t* Data(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// Leaves `what` empty; callers that set more fields (base64, frame, inflate) set them before
// calling Worded.
MessageInputError Refusal(MessageInputError::Kind kind, InputForm form, std::size_t offset, InputFault fault,
                          std::uint64_t value = 0) {
  MessageInputError error;
  error.kind = kind;
  error.form = form;
  error.offset = offset;
  error.fault = fault;
  error.value = value;
  return error;
}

// Must run last, because the English reason reads fields such as base64, frame and inflate that
// callers fill after Refusal.
MessageInputError Worded(MessageInputError error) {
  error.what = InputReasonInEnglish(error);
  return error;
}

MessageInputError FormError(InputForm form, std::size_t offset, InputFault fault, std::uint64_t value = 0) {
  return Worded(Refusal(MessageInputError::Kind::kForm, form, offset, fault, value));
}

FormResult ReadBase64(std::string_view text) {
  FormResult result;
  result.form = InputForm::kBase64;
  StrictBase64Error error;
  // White space anywhere in the text is skipped; on failure the strict reader's offset becomes the
  // error offset.
  if (std::optional<Bytes> bytes = ReadStrictBase64(text, {.skip_white_space = true}, &error)) {
    result.bytes = std::move(*bytes);
  } else {
    MessageInputError refused = Refusal(MessageInputError::Kind::kForm, InputForm::kBase64, error.offset, InputFault::kBase64);
    // The whole Base64 error is kept so that InputReasonInEnglish can word it through
    // Base64ReasonInEnglish.
    refused.base64 = error;
    result.error = Worded(std::move(refused));
  }
  return result;
}

// An escaped string by the rules in the header.
FormResult ReadEscaped(std::string_view text) {
  FormResult result;
  result.form = InputForm::kEscaped;
  std::size_t begin = 0;
  std::size_t end = text.size();
  {
    std::size_t open = text.starts_with('b') ? 1 : 0;
    // Strips one pair of matching quotes, optionally after a b. For b'ab', open is 1 and the bytes
    // are read from "ab". A lone quote is not stripped because it would be both ends, and "bad" is
    // read whole because its second character is no quote.
    if (end - open >= 2 && (text[open] == '"' || text[open] == '\'') && text[end - 1] == text[open]) {
      begin = open + 1;
      --end;
    }
  }
  const std::uint8_t* s = Data(text);
  Bytes& out = result.bytes;
  out.resize(end - begin);  // an escape never gives more bytes than it has characters
  std::uint8_t* o = out.data();
  // Clears the bytes and moves the result out, so `return fail(...)` ends the whole reader with
  // only the error.
  auto fail = [&](std::size_t at, InputFault fault, std::uint64_t value = 0) {
    result.bytes.clear();
    result.error = FormError(InputForm::kEscaped, at, fault, value);
    return std::move(result);
  };
  for (std::size_t i = begin; i < end;) {
    const std::uint8_t c = s[i];
    if (c != '\\') {
      *o++ = c;
      ++i;
      continue;
    }
    // The offset of the backslash in the whole text, counting any b prefix and opening quote.
    const std::size_t at = i;
    if (i + 1 >= end) return fail(at, InputFault::kBackslashAtEnd);
    const std::uint8_t e = s[i + 1];
    // The backslash and the escape letter are passed before the switch, so each case only writes
    // its byte.
    i += 2;
    switch (e) {
      case 'n': *o++ = '\n'; continue;
      case 'r': *o++ = '\r'; continue;
      case 't': *o++ = '\t'; continue;
      case 'a': *o++ = '\a'; continue;
      case 'b': *o++ = '\b'; continue;
      case 'f': *o++ = '\f'; continue;
      case 'v': *o++ = '\v'; continue;
      case '\\': case '\'': case '"': case '?': *o++ = e; continue;
      case 'x':
        // Exactly two digits are taken: "\x4g" fails, and "\x414" gives 0x41 followed by the
        // character 4.
        if (i + 2 > end || !IsHexDigit(s[i]) || !IsHexDigit(s[i + 1])) {
          return fail(at, InputFault::kBadHexEscape);
        }
        *o++ = static_cast<std::uint8_t>(kHexDigitValue[s[i]] << 4 | kHexDigitValue[s[i + 1]]);
        i += 2;
        continue;
      default:
        break;
    }
    // Digits 8 and 9 are unknown escapes; the letter is kept as `value` so the reason can name it.
    if (e < '0' || e > '7') return fail(at, InputFault::kUnknownEscape, e);
    unsigned value = e - '0';
    // An octal escape takes up to three digits in all: "\1234" gives \123 (83) followed by the
    // character 4.
    for (int more = 0; more < 2 && i < end && s[i] >= '0' && s[i] <= '7'; ++more) value = value * 8 + (s[i++] - '0');
    // Three octal digits reach 511; "\377" (255) is the largest value accepted.
    if (value > 0xFF) return fail(at, InputFault::kOctalEscapeTooLarge);
    *o++ = static_cast<std::uint8_t>(value);
  }
  // Cuts off the room that escapes did not use.
  out.resize(static_cast<std::size_t>(o - out.data()));
  return result;
}

// The conversions page's byte-list reading, on the text's GB18030 bytes.
FormResult ReadByteList(std::string_view text) {
  FormResult result;
  result.form = InputForm::kBytes;
  // Valid UTF-8 always converts; other bytes are read as they stand.
  const std::optional<std::string> gbk = IsValidUtf8(text) ? Utf8ToGb18030(text) : std::nullopt;
  const std::string_view read = gbk ? std::string_view(*gbk) : text;
  ParsedByteList parsed = ParseByteList(read);
  if (!parsed.number_too_long) {
    result.bytes = std::move(parsed.bytes);
    return result;
  }
  std::size_t at = parsed.too_long_at;
  // Maps the offset back by re-encoding the prefix before it as UTF-8 and taking that length. If
  // the conversion fails, the UTF-8 prefix of the same length is used.
  if (gbk) at = Gb18030ToUtf8(read.substr(0, at)).value_or(std::string(text.substr(0, at))).size();
  result.error = FormError(InputForm::kBytes, at, InputFault::kNumberTooLong);
  return result;
}

// Hexadecimal text found by auto detection: white space of any kind goes,
// then the input box's pairing.
FormResult ReadBareHex(std::string_view text) {
  // The kHex case hands its text to HexDecode unchanged, but here every blank is removed first;
  // this reader never refuses.
  std::string digits;
  digits.reserve(text.size());
  for (char c : text) {
    if (!IsBlank(static_cast<std::uint8_t>(c))) digits.push_back(c);
  }
  return {SharedBytesHelper().HexDecode(digits), InputForm::kHex, std::nullopt};
}

}  // namespace

namespace {

// Standard alphabet with = padding, four characters for each group of up to three bytes. For the
// single byte 4D the group is 0x4D0000, its top six bits are 19 ('T'), the next six are 16 ('Q'),
// and then come "==", giving "TQ==".
std::string WriteBase64(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // The exact output size: three bytes give four characters, and a last partial group gives four.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t left = bytes.size() - at;
    const std::uint32_t group = (std::uint32_t{bytes[at]} << 16) | (left > 1 ? std::uint32_t{bytes[at + 1]} << 8 : 0) |
                                (left > 2 ? std::uint32_t{bytes[at + 2]} : 0);
    out.push_back(kDigits[group >> 18]);
    out.push_back(kDigits[(group >> 12) & 63]);
    out.push_back(left > 1 ? kDigits[(group >> 6) & 63] : '=');
    out.push_back(left > 2 ? kDigits[group & 63] : '=');
  }
  return out;
}

// Quotes and backslashes are always escaped, so ReadEscaped finds no enclosing quotes to strip.
// Octal escapes always have three digits (00 gives \000, FF gives \377), so a digit that follows
// can never join them.
std::string WriteEscaped(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const std::uint8_t b : bytes) {
    switch (b) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (b >= 0x20 && b < 0x7F) {
          out.push_back(static_cast<char>(b));
        } else {
          const char octal[] = {'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
                                static_cast<char>('0' + (b & 7))};
          out.append(octal, sizeof octal);
        }
    }
  }
  return out;
}

}  // namespace

std::string WriteInputForm(std::span<const std::uint8_t> bytes, InputForm form) {
  switch (form) {
    case InputForm::kHex:
    // Auto has no text of its own and is written as spaced hex.
    case InputForm::kAuto: return SharedBytesHelper().HexEncodeSpaced(bytes);
    case InputForm::kBase64: return WriteBase64(bytes);
    case InputForm::kEscaped: return WriteEscaped(bytes);
    case InputForm::kBytes: return FormatByteList(bytes);
    case InputForm::kBinary: break;
  }
  // Binary is the bytes themselves, unchanged.
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<std::string> SpliceHexText(std::string_view text, std::span<const std::uint8_t> old_bytes,
                                         std::span<const std::uint8_t> new_bytes) {
  // The bytes that differ: old [head, old_end) became new [head, new_end).
  const std::size_t shorter = std::min(old_bytes.size(), new_bytes.size());
  std::size_t head = 0;
  while (head < shorter && old_bytes[head] == new_bytes[head]) ++head;
  std::size_t tail = 0;
  // The tail is limited to shorter - head so that head and tail never overlap. Old 01 01 and new
  // 01 01 01 give head 2 and tail 0: one 01 is inserted at the end.
  while (tail < shorter - head && old_bytes[old_bytes.size() - 1 - tail] == new_bytes[new_bytes.size() - 1 - tail]) {
    ++tail;
  }
  const std::size_t old_end = old_bytes.size() - tail;
  const std::size_t new_end = new_bytes.size() - tail;
  // When no byte changed, the text is returned as it is, without being checked against old_bytes.
  if (head == old_end && head == new_end) return std::string(text);

  // The changed bytes' digits in the text: from the first digit of byte
  // `head` to just after the last digit of byte old_end - 1 (where the new
  // bytes go in when none is removed: before byte `head`, or at the end).
  // The same pass checks the text holds exactly `old_bytes` (the user may
  // have typed into the box since it was decoded).
  std::size_t start = text.size();
  std::size_t end = text.size();
  std::size_t digits = 0;
  unsigned high = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    // Only spaces and whole CR LF pairs may separate digits. A lone LF, a tab or any other
    // character makes the splice refuse.
    if (c == ' ') continue;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    if (!IsHexDigit(c)) return std::nullopt;
    const std::size_t byte = digits / 2;
    if (digits % 2 == 0) {
      // A digit starting a byte beyond old_bytes means the text holds more bytes than were
      // decoded.
      if (byte == old_bytes.size()) return std::nullopt;
      if (byte == head) start = i;
      high = kHexDigitValue[c];
    } else {
      if (old_bytes[byte] != (high << 4 | kHexDigitValue[c])) return std::nullopt;
      if (byte + 1 == old_end) end = i + 1;
    }
    ++digits;
  }
  // Refuses a text with fewer digits than old_bytes needs, or an odd number of digits.
  if (digits != 2 * old_bytes.size()) return std::nullopt;
  // For a pure insertion nothing is removed: the new digits go just before byte head's first
  // digit.
  if (head == old_end) end = start;

  // Digits written without separators stay so; otherwise the bytes are
  // spaced as the hex form writes them.
  const bool compact = start > 0 && start < text.size() && IsHexDigit(static_cast<std::uint8_t>(text[start - 1]));
  std::string_view before = text.substr(0, start);
  std::string_view after = text.substr(end);
  const std::span<const std::uint8_t> changed = new_bytes.subspan(head, new_end - head);
  std::string middle = compact ? std::string(SharedBytesHelper().HexEncode(changed)) : WriteInputForm(changed, InputForm::kHex);
  const auto digit_at = [](std::string_view s, std::size_t at) {
    return at < s.size() && IsHexDigit(static_cast<std::uint8_t>(s[at]));
  };
  // Deleting 02 from "01 02 03" leaves "01 " and " 03", and one space goes, giving "01 03".
  // Deleting 01 from "01 02" leaves " 02", which loses its leading space.
  if (middle.empty()) {
    // Removed bytes take one separator with them.
    if (!before.empty() && before.back() == ' ' && (after.empty() || after.front() == ' ' || after.front() == '\r')) {
      before.remove_suffix(1);
    } else if ((before.empty() || before.back() == '\n') && !after.empty() && after.front() == ' ') {
      after.remove_prefix(1);
    }
  } else if (!compact) {
    if (!before.empty() && digit_at(before, before.size() - 1)) middle.insert(0, " ");
    if (digit_at(after, 0)) middle.push_back(' ');
  }
  // Around the new digits stand exactly the unchanged bytes' digits, with
  // spaces and whole CR LF pairs only: the result reads as `new_bytes`.
  std::string spliced;
  spliced.reserve(before.size() + middle.size() + after.size());
  spliced.append(before).append(middle).append(after);
  return spliced;
}

InputForm InputFormOfChoice(int index) {
  // Negative indexes and any index above kBytes's give kHex, so the list never yields kBinary.
  if (index < 0 || index > static_cast<int>(InputForm::kBytes)) return InputForm::kHex;
  return static_cast<InputForm>(index);
}

// Exact, case-sensitive match against kFormNames; other spellings give no form.
std::optional<InputForm> InputFormNamed(std::string_view name) {
  for (std::size_t i = 0; i < kFormNames.size(); ++i) {
    if (kFormNames[i] == name) return static_cast<InputForm>(i);
  }
  return std::nullopt;
}

std::string_view InputFormName(InputForm form) { return kFormNames[static_cast<std::size_t>(form)]; }

std::string InputReasonInEnglish(const MessageInputError& error) {
  // Frame numbers count from 1, and the offset is that of the frame's header, as in "gRPC frame 2
  // at byte 12: flag 3 (only 0 and 1 exist)".
  const auto frame = [&error] {
    return "gRPC frame " + std::to_string(error.frame) + " at byte " + std::to_string(error.offset) + ": ";
  };
  switch (error.fault) {
    case InputFault::kBase64: return Base64ReasonInEnglish(error.base64);
    case InputFault::kBackslashAtEnd: return "a backslash ends the text";
    case InputFault::kBadHexEscape: return "\\x needs two hexadecimal digits";
    case InputFault::kUnknownEscape: return "unknown escape \\" + std::string(1, static_cast<char>(error.value));
    case InputFault::kOctalEscapeTooLarge: return "octal escape above \\377";
    case InputFault::kNumberTooLong: return "a number of four or more digits";
    case InputFault::kGzip:
      // Frame 0 marks inflation of the whole input, which gets no frame prefix.
      return (error.frame == 0 ? std::string() : "gRPC frame " + std::to_string(error.frame) + ": ") +
             InflateReasonInEnglish(error.inflate, error.zlib_reason, error.cap);
    case InputFault::kFrameHeaderPastEnd: return frame() + "the 5-byte header runs past the end";
    case InputFault::kFrameBadFlag: return frame() + "flag " + std::to_string(error.value) + " (only 0 and 1 exist)";
    case InputFault::kFrameLengthPastEnd: return frame() + "length " + std::to_string(error.value) + " runs past the end";
    case InputFault::kFrameCompressed: return frame() + "compressed (flag 1); inflate it with --gunzip";
  }
  return {};
}

std::string DescribeInputError(const MessageInputError& error) {
  switch (error.kind) {
    case MessageInputError::Kind::kForm:
      // Only form errors carry a form and an offset worth naming, as in "not valid base64 at byte
      // 12: ..."; gzip and frame reasons already say where.
      return "not valid " + std::string(InputFormName(error.form)) + " at byte " + std::to_string(error.offset) +
             ": " + error.what;
    case MessageInputError::Kind::kGzip:
    case MessageInputError::Kind::kFrames:
      break;
  }
  return error.what;
}

InputForm DetectInputForm(std::string_view input) {
  // Checks in order: non-UTF-8 is binary; a first non-blank '{' is a byte list; only hex digits
  // and blanks is hex; adding Base64 characters makes Base64; any other character makes an escaped
  // string. Empty or all-blank text is hex, and "deadbeef" is read as hex, never as Base64.
  if (!IsValidUtf8(input)) return InputForm::kBinary;
  std::size_t first = 0;
  while (first < input.size() && IsBlank(static_cast<std::uint8_t>(input[first]))) ++first;
  if (first < input.size() && input[first] == '{') return InputForm::kBytes;
  bool hex = true;
  for (std::size_t i = first; i < input.size(); ++i) {
    const auto c = static_cast<std::uint8_t>(input[i]);
    if (IsHexDigit(c) || IsBlank(c)) continue;
    hex = false;
    if (!IsStrictBase64Character(c)) return InputForm::kEscaped;
  }
  return hex ? InputForm::kHex : InputForm::kBase64;
}

FormResult ReadInputForm(std::string_view input, InputForm form) {
  switch (form) {
    case InputForm::kHex:
      return {SharedBytesHelper().HexDecode(input), InputForm::kHex, std::nullopt};
    case InputForm::kAuto: {
      const InputForm detected = DetectInputForm(input);
      if (detected == InputForm::kHex) return ReadBareHex(input);
      if (detected == InputForm::kBinary) return {Bytes(), InputForm::kBinary, std::nullopt};
      // The recursion goes one level only, because detection never answers kAuto.
      return ReadInputForm(input, detected);
    }
    case InputForm::kBase64:
      return ReadBase64(input);
    case InputForm::kEscaped:
      return ReadEscaped(input);
    case InputForm::kBytes:
      return ReadByteList(input);
    case InputForm::kBinary:
      break;
  }
  // Binary gives no bytes, and PrepareMessageInput then keeps the raw input.
  return {Bytes(), InputForm::kBinary, std::nullopt};
}

MessageInput PrepareMessageInput(std::span<const std::uint8_t> input, const InputOptions& options) {
  MessageInput result;
  std::span<const std::uint8_t> bytes = input;
  if (options.form == InputForm::kBinary) {
    result.form_ = InputForm::kBinary;
  } else {
    FormResult read = ReadInputForm({reinterpret_cast<const char*>(input.data()), input.size()}, options.form);
    result.form_ = read.form;
    if (read.error) {
      result.error_ = std::move(read.error);
      return result;
    }
    // When auto detection found binary, `bytes` stays the raw input.
    if (read.form != InputForm::kBinary) {
      result.decoded_ = std::move(read.bytes);
      bytes = result.decoded_;
    }
  }

  // Each inflation takes its output from the budget. The whole input and every frame together can
  // never inflate to more than kInflateCap.
  std::size_t budget = kInflateCap;
  auto inflate = [&](std::span<const std::uint8_t> gzip, ByteBuffer& into, std::size_t frame) {
    InflateResult inflated = GunzipBytes(gzip, budget);
    if (!inflated.ok()) {
      MessageInputError error = Refusal(MessageInputError::Kind::kGzip, result.form_, 0, InputFault::kGzip);
      error.frame = frame;
      error.inflate = inflated.fault;
      error.zlib_reason = std::move(inflated.zlib_reason);
      error.cap = inflated.cap;
      result.error_ = Worded(std::move(error));
      return false;
    }
    budget -= inflated.bytes.size();
    into = std::move(inflated.bytes);
    return true;
  };
  // Without frames, gunzip means the bytes are gzip data; with frames it is
  // about the frames, and the whole input is inflated only when it is gzip.
  // Auto detection inflates gzip data by itself.
  const bool inflate_whole = options.grpc ? LooksLikeGzip(bytes) && (options.gunzip || options.form == InputForm::kAuto)
                                          : options.gunzip || (options.form == InputForm::kAuto && LooksLikeGzip(bytes));
  if (inflate_whole) {
    // Frame 0 marks the error as one of the whole input.
    if (!inflate(bytes, result.inflated_, 0)) return result;
    bytes = result.inflated_.bytes();
  }
  if (!options.grpc) {
    result.messages_.push_back(bytes);
    return result;
  }

  constexpr std::size_t kFrameHeader = 5;
  constexpr std::uint8_t kCompressedFlag = 1;
  std::vector<std::span<const std::uint8_t>> frames;
  std::vector<std::uint8_t> compressed;
  // Each frame is a flag byte, a 4-byte big-endian length, and the payload. 00 00 00 00 02 08 01
  // is one uncompressed frame holding 08 01.
  for (std::size_t at = 0; at < bytes.size();) {
    auto refuse = [&](InputFault fault, std::uint64_t value = 0) {
      MessageInputError error = Refusal(MessageInputError::Kind::kFrames, result.form_, at, fault, value);
      error.frame = frames.size() + 1;
      result.error_ = Worded(std::move(error));
      // Returns the whole MessageInput from inside the loop, carrying only the error.
      return std::move(result);
    };
    if (bytes.size() - at < kFrameHeader) return refuse(InputFault::kFrameHeaderPastEnd);
    const std::uint8_t flag = bytes[at];
    if (flag > kCompressedFlag) return refuse(InputFault::kFrameBadFlag, flag);
    const std::uint32_t length = std::uint32_t{bytes[at + 1]} << 24 | std::uint32_t{bytes[at + 2]} << 16 |
                                 std::uint32_t{bytes[at + 3]} << 8 | bytes[at + 4];
    // Written as a subtraction, which the header check keeps non-negative, so a large length
    // cannot wrap a sum.
    if (length > bytes.size() - at - kFrameHeader) {
      return refuse(InputFault::kFrameLengthPastEnd, length);
    }
    if (flag == kCompressedFlag && !options.gunzip) return refuse(InputFault::kFrameCompressed);
    frames.push_back(bytes.subspan(at + kFrameHeader, length));
    compressed.push_back(flag);
    at += kFrameHeader + length;
  }
  // Every header is checked before any frame is inflated. The reservation covers every frame, so
  // emplace_back never reallocates and moves the buffers that earlier message spans point into.
  result.frames_.reserve(frames.size());
  for (std::size_t k = 0; k < frames.size(); ++k) {
    if (!compressed[k]) {
      result.messages_.push_back(frames[k]);
      continue;
    }
    result.frames_.emplace_back();
    if (!inflate(frames[k], result.frames_.back(), k + 1)) {
      // A failed frame leaves no partial list of messages beside its error.
      result.messages_.clear();
      return result;
    }
    result.messages_.push_back(result.frames_.back().bytes());
  }
  return result;
}

}  // namespace wirekit
