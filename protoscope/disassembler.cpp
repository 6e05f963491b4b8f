#include "protoscope/disassembler.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "convert/varint.h"
#include "platform/encoding.h"
#include "protobuf/ordered_pieces.h"
#include "protobuf/protobuf_decoder.h"
#include "protobuf/text_append.h"

namespace wirekit {
namespace {

// A message at least this large is decoded a stretch at a time (see the
// header); a stretch ends at the first top-level field this far past its start.
constexpr std::size_t kPieceBytes = std::size_t{1} << 17;
constexpr std::size_t kPiecesWorthIt = 4;
// Text a writer that may hand it straight on holds at most (about).
constexpr std::size_t kHeldTextBytes = std::size_t{1} << 20;

constexpr DecodeOptions kEveryWireType{.full = true};

// Floats of these magnitudes are written as floats; beyond them a fixed
// field is far more likely an integer.
constexpr double kSmallestFloat = 1e-30;
constexpr double kLargestFloat = 1e30;
// Plain notation for a first digit at 10^-4 .. 10^15, exponent notation beyond.
constexpr int kPlainLowestExponent = -4;
constexpr int kPlainHighestExponent = 15;

constexpr std::string_view kIndent = "  ";
constexpr char kLowerHexDigits[] = "0123456789abcdef";

// Bytes the shortest varint of `value` takes.
int VarintSize(std::uint64_t value) {
  return value == 0 ? 1 : (std::bit_width(value) + kVarintBitsPerByte - 1) / kVarintBitsPerByte;
}

// Whether an integer token gives these varint bytes back: they end (the last
// byte below 0x80), and a tenth byte holds nothing beyond bit 63.
bool IntegerGivesBack(std::span<const std::uint8_t> varint) {
  if (varint.empty() || (varint.back() & kVarintContinuationBit) != 0) return false;
  return varint.size() < static_cast<std::size_t>(kMaxVarintBytes) || varint.back() <= 1;
}

// How many bytes longer than it needs a varint is. REQUIRES: IntegerGivesBack.
int ExtraBytes(std::span<const std::uint8_t> varint) {
  return static_cast<int>(varint.size()) -
         VarintSize(static_cast<std::uint64_t>(VarintValue(varint.data(), varint.size())));
}

void AppendLongForm(Text& out, int extra) {
  if (extra <= 0) return;
  out += "long-form:";
  AppendDecimal(out, extra);
  out.push_back(' ');
}

void AppendHexLiteral(Text& out, std::span<const std::uint8_t> bytes) {
  out.push_back('`');
  const std::size_t at = out.size();
  out.resize(at + 2 * bytes.size());
  char* p = out.data() + at;
  for (const std::uint8_t b : bytes) {
    *p++ = kLowerHexDigits[b >> 4];
    *p++ = kLowerHexDigits[b & 0x0F];
  }
  out.push_back('`');
}

void AppendEscapedByte(Text& out, std::uint8_t b) {
  out += "\\x";
  out.push_back(kLowerHexDigits[b >> 4]);
  out.push_back(kLowerHexDigits[b & 0x0F]);
}

// A quoted string: \\ \" \n, \xHH for the other control characters and DEL,
// every other byte as it is.
void AppendQuoted(Text& out, std::span<const std::uint8_t> bytes) {
  out.push_back('"');
  for (const std::uint8_t b : bytes) {
    if (b == '\\' || b == '"') {
      out.push_back('\\');
      out.push_back(static_cast<char>(b));
    } else if (b == '\n') {
      out += "\\n";
    } else if (b < 0x20 || b == 0x7F) {
      AppendEscapedByte(out, b);
    } else {
      out.push_back(static_cast<char>(b));
    }
  }
  out.push_back('"');
}

// A varint's value as a signed integer, `long-form:K` before an over-long one.
// REQUIRES: IntegerGivesBack.
void AppendInteger(Text& out, std::span<const std::uint8_t> varint) {
  AppendLongForm(out, ExtraBytes(varint));
  AppendDecimal(out, VarintValue(varint.data(), varint.size()));
}

// The shortest decimal that reads back to `value`, as `I.F` or `D.DDDeE`.
template <typename T>
void AppendFloat(Text& out, T value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // "-1.2345e+02": sign, digits around the point, exponent.
  const std::size_t e = text.find('e');
  std::string_view mantissa = text.substr(0, e);
  if (mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  char digit_buffer[32];
  std::size_t digit_count = 0;
  for (const char c : mantissa) {
    if (c != '.') digit_buffer[digit_count++] = c;
  }
  const std::string_view digits(digit_buffer, digit_count);
  int exponent = 0;
  std::string_view exponent_text = text.substr(e + 1);
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  if (exponent < kPlainLowestExponent || exponent > kPlainHighestExponent) {
    out.push_back(digits[0]);
    out.push_back('.');
    out += digits.size() > 1 ? digits.substr(1) : std::string_view("0");
    out.push_back('e');
    AppendDecimal(out, exponent);
    return;
  }
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return;
  }
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
    out += ".0";
    return;
  }
  out += digits.substr(0, whole);
  out.push_back('.');
  out += digits.substr(whole);
}

// A 32- or 64-bit payload: a float where that reads well, else the integer.
// REQUIRES: 4 or 8 bytes.
void AppendFixed(Text& out, std::span<const std::uint8_t> payload) {
  const bool wide = payload.size() == kFixed64Bytes;
  const std::uint64_t bits = LittleEndianValue(payload);
  const std::string_view suffix = wide ? "i64" : "i32";
  const double value = wide ? std::bit_cast<double>(bits) : std::bit_cast<float>(static_cast<std::uint32_t>(bits));
  if (std::isnan(value)) {
    out += "0x";
    for (int shift = wide ? 60 : 28; shift >= 0; shift -= 4) out.push_back(kLowerHexDigits[(bits >> shift) & 0x0F]);
    out += suffix;
    return;
  }
  const double magnitude = std::fabs(value);
  if (std::isinf(value) || value == 0 || (magnitude >= kSmallestFloat && magnitude <= kLargestFloat)) {
    if (wide) {
      AppendDoubleToken(out, value);
    } else {
      AppendFloatToken(out, std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    }
    return;
  }
  AppendDecimal(out, wide ? static_cast<std::int64_t>(bits)
                          : std::int64_t{static_cast<std::int32_t>(static_cast<std::uint32_t>(bits))});
  out += suffix;
}

// A length-delimited payload's content: a quoted string for printable UTF-8
// text, else a hex literal. Answers the GBK comment for a hex literal that
// reads as printable GBK text (UTF-8, line breaks and tabs escaped).
Text AppendContent(Text& out, std::span<const std::uint8_t> payload) {
  if (IsPrintableText(payload)) {
    AppendQuoted(out, payload);
    return {};
  }
  AppendHexLiteral(out, payload);
  Text comment;
  const auto gbk = GbkReading(payload);
  if (!gbk) return comment;
  const auto utf8 = Gb18030ToUtf8(*gbk);
  if (!utf8) return comment;
  comment = "GBK: ";
  for (const char c : *utf8) {
    if (c == '\r') {
      comment += "\\r";
    } else if (c == '\n') {
      comment += "\\n";
    } else if (c == '\t') {
      comment += "\\t";
    } else {
      comment.push_back(c);
    }
  }
  return comment;
}

// Writes the fields of a decoded tree (every wire type) as protoscope text.
class TreeWriter {
 public:
  // With `straight`, text is handed to it as it passes kHeldTextBytes
  // (the caller's text is then the rest).
  TreeWriter(std::span<const std::uint8_t> input, const DisassemblyHook* hook, Text& out,
             const TextSink* straight = nullptr)
      : input_(input), hook_(hook), out_(out), straight_(straight) {}

  // The root's fields, in order; the walk keeps its own stack.
  void WriteFields(const ProtobufDecoder& decoder) {
    open_.clear();
    numbers_.clear();
    NodeId node = decoder.Node(kRootNode).first_child;
    for (;;) {
      if (straight_ != nullptr && out_.size() >= kHeldTextBytes) {
        (*straight_)(out_);
        out_.clear();
      }
      if (node == kNoNode) {
        if (open_.empty()) return;
        const NodeId closed = open_.back();
        open_.pop_back();
        numbers_.pop_back();
        Close(decoder, closed);
        node = decoder.Node(closed).next_sibling;
        continue;
      }
      if (WriteField(decoder, node)) {
        open_.push_back(node);
        node = decoder.Node(node).first_child;
        continue;
      }
      numbers_.pop_back();
      node = decoder.Node(node).next_sibling;
    }
  }

  // Bytes from `start` to `end` that are not a message: a comment and one
  // hex literal.
  void WriteTail(std::int32_t start, std::int32_t end, const NotMessage& why) {
    out_ += "# not a message from byte ";
    AppendDecimal(out_, start);
    out_ += ": ";
    out_ += NotMessageReasonText(why);
    out_.push_back('\n');
    AppendHexLiteral(out_, Slice(start, end));
    out_.push_back('\n');
  }

 private:
  std::span<const std::uint8_t> Slice(std::int32_t begin, std::int32_t end) const {
    return input_.subspan(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
  }

  void Indent(std::size_t depth) {
    for (std::size_t i = 0; i < depth; ++i) out_ += kIndent;
  }

  // `long-form:K N:` and, for a wire type the value does not imply, the type.
  void AppendTag(std::span<const std::uint8_t> tag, std::string_view type) {
    AppendLongForm(out_, ExtraBytes(tag));
    AppendDecimal(out_, static_cast<std::int64_t>(numbers_.back()));
    out_.push_back(':');
    if (type.empty()) {
      out_.push_back(' ');
    } else {
      out_ += type;
      out_.push_back(' ');
    }
  }

  void EndLine(const Text& comment) {
    if (!comment.empty()) {
      out_ += "  # ";
      out_ += comment;
    }
    out_.push_back('\n');
  }

  // Writes the line(s) of one field; answers true when it opened a message
  // or group whose fields follow. Leaves the field's number on numbers_.
  bool WriteField(const ProtobufDecoder& decoder, NodeId node) {
    const NodeValue& value = decoder.Node(node).value;
    const std::span<const std::uint8_t> tag = decoder.Tag(node);
    numbers_.push_back(static_cast<std::uint64_t>(VarintValue(tag.data(), tag.size())) >> kFieldNumberShift);
    const std::span<const std::uint8_t> payload = decoder.Payload(node);
    Indent(open_.size());

    const bool length_delimited = value.kind == NodeKind::kObject || value.kind == NodeKind::kByteArray;
    const std::int32_t tag_end = value.tag_offset + value.tag_length;
    const std::span<const std::uint8_t> length =
        length_delimited ? Slice(tag_end, value.payload_offset) : std::span<const std::uint8_t>();
    const bool length_given_back = !length_delimited || IntegerGivesBack(length);

    if (hook_ != nullptr && length_given_back) {
      const DisassembledField field{numbers_, value.kind, payload, length_delimited ? ExtraBytes(length) : 0};
      hook_value_.clear();
      DisassemblyHook::Choice choice = hook_->Choose(field, hook_value_);
      if (choice.value_written) {
        AppendTag(tag, {});
        out_ += hook_value_;
        EndLine(choice.comment);
        return false;
      }
      if (!choice.comment.empty()) return WriteDefault(value, tag, payload, length, choice.comment);
    }
    return WriteDefault(value, tag, payload, length, {});
  }

  bool WriteDefault(const NodeValue& value, std::span<const std::uint8_t> tag, std::span<const std::uint8_t> payload,
                    std::span<const std::uint8_t> length, const Text& named) {
    Text comment = named;
    switch (value.kind) {
      case NodeKind::kVarint:
        if (IntegerGivesBack(payload)) {
          AppendTag(tag, {});
          AppendInteger(out_, payload);
        } else {
          AppendTag(tag, "VARINT");
          AppendHexLiteral(out_, payload);
        }
        break;
      case NodeKind::kFixed32:
      case NodeKind::kFixed64:
        AppendTag(tag, {});
        AppendFixed(out_, payload);
        break;
      case NodeKind::kGroup:
        AppendTag(tag, {});
        out_ += "!{";
        EndLine(comment);
        return true;
      case NodeKind::kObject:
      case NodeKind::kByteArray: {
        if (!IntegerGivesBack(length)) {
          AppendTag(tag, "LEN");
          AppendHexLiteral(out_, length);
          out_.push_back(' ');
          const Text gbk = AppendContent(out_, payload);
          if (comment.empty()) comment = gbk;
          break;
        }
        AppendTag(tag, {});
        AppendLongForm(out_, ExtraBytes(length));
        out_.push_back('{');
        if (value.kind == NodeKind::kObject) {
          EndLine(comment);
          return true;
        }
        const Text gbk = AppendContent(out_, payload);
        out_.push_back('}');
        if (comment.empty()) comment = gbk;
        break;
      }
    }
    EndLine(comment);
    return false;
  }

  // The end of a message or group: a group's over-long end tag, then `}`.
  void Close(const ProtobufDecoder& decoder, NodeId node) {
    const NodeValue& value = decoder.Node(node).value;
    if (value.kind == NodeKind::kGroup) {
      const std::int32_t end_tag = value.payload_offset + value.payload_length;
      const int extra = ExtraBytes(Slice(end_tag, end_tag + value.end_tag_length));
      if (extra > 0) {
        Indent(open_.size() + 1);
        out_ += "long-form:";
        AppendDecimal(out_, extra);
        out_.push_back('\n');
      }
    }
    Indent(open_.size());
    out_ += "}\n";
  }

  std::span<const std::uint8_t> input_;
  const DisassemblyHook* hook_;
  Text& out_;
  const TextSink* straight_;
  std::vector<NodeId> open_;            // the open messages and groups
  std::vector<std::uint64_t> numbers_;  // field numbers down to the current field
  Text hook_value_;
};

// Decodes [begin, end) of `input` at once and writes it: the fields, then,
// when a check fails, the tail from the top-level field it fails in.
void WriteRange(ProtobufDecoder& decoder, std::span<const std::uint8_t> input, std::int32_t begin,
                std::int32_t end, const DisassembleOptions& options, Text& out,
                const TextSink* straight = nullptr) {
  TreeWriter writer(input, options.hook, out, straight);
  if (decoder.ParseRangeInPlace(input, begin, end, kEveryWireType) != kNoNode) {
    writer.WriteFields(decoder);
    return;
  }
  const NotMessage why = *decoder.WhyNotMessage(kRootNode);
  std::int32_t tail = decoder.FailedTopLevelField();
  // The fields before the one that failed read as they did; should they not,
  // the tail takes them too rather than lose a byte.
  if (tail > begin && decoder.ParseRangeInPlace(input, begin, tail, kEveryWireType) != kNoNode) {
    writer.WriteFields(decoder);
  } else {
    tail = begin;
  }
  writer.WriteTail(tail, end, why);
}

// The stretches of a large message: bounds of whole top-level fields, and the
// tail from where the decoder's checks fail.
struct Pieces {
  std::vector<std::int32_t> bounds;  // from 0 to the end of the fields
  std::optional<NotMessage> why;     // set when there is a tail
  std::size_t count() const { return bounds.size() - 1; }
};

Pieces CutIntoPieces(std::span<const std::uint8_t> message) {
  Pieces pieces;
  pieces.bounds.push_back(0);
  const auto field_start = [&pieces](std::int32_t start) {
    if (static_cast<std::size_t>(start - pieces.bounds.back()) >= kPieceBytes) pieces.bounds.push_back(start);
  };
  ProtobufDecoder top_level;
  std::int32_t fields_end = static_cast<std::int32_t>(message.size());
  if (top_level.ParseTopLevelInPlace(message, kEveryWireType, field_start) == kNoNode) {
    pieces.why = *top_level.WhyNotMessage(kRootNode);
    fields_end = top_level.FailedTopLevelField();  // every field heard starts before it
  }
  if (pieces.bounds.back() != fields_end) pieces.bounds.push_back(fields_end);
  return pieces;
}

void DisassembleInPieces(std::span<const std::uint8_t> message, const TextSink& sink,
                         const DisassembleOptions& options) {
  const Pieces pieces = CutIntoPieces(message);
  if (pieces.count() == 1) {
    // One field holding (almost) all: its text goes straight on.
    ProtobufDecoder decoder;
    Text text;
    WriteRange(decoder, message, pieces.bounds[0], pieces.bounds[1], options, text, &sink);
    sink(text);
  } else {
    // Stretches taken in turn by the threads, each written into a text of
    // its own, the texts handed to the sink in order.
    OrderedPieces<Text> run(pieces.count(), [&sink](Text& text) { sink(text); });
    RunOnThreads(options.threads, pieces.count(), [&] {
      ProtobufDecoder decoder;  // its room is reused from stretch to stretch
      Text text;
      for (std::size_t k; run.Take(k, text);) {
        WriteRange(decoder, message, pieces.bounds[k], pieces.bounds[k + 1], options, text);
        run.Put(k, std::move(text));
      }
    });
  }
  if (pieces.why) {
    Text tail;
    TreeWriter(message, nullptr, tail)
        .WriteTail(pieces.bounds.back(), static_cast<std::int32_t>(message.size()), *pieces.why);
    sink(tail);
  }
}

// Input beyond what the decoder's offsets reach: a comment and one hex
// literal, written a slice at a time.
void WriteUndecoded(std::span<const std::uint8_t> message, const TextSink& sink) {
  sink("# not decoded: more than 2147483647 bytes\n`");
  Text hex;
  for (std::size_t at = 0; at < message.size(); at += kPieceBytes) {
    hex.clear();
    AppendHexLiteral(hex, message.subspan(at, std::min(kPieceBytes, message.size() - at)));
    sink(std::string_view(hex).substr(1, hex.size() - 2));
  }
  sink("`\n");
}

bool InRange(std::span<const std::uint8_t> message, std::int32_t begin, std::int32_t end) {
  return begin >= 0 && begin <= end && static_cast<std::size_t>(end) <= message.size();
}

}  // namespace

void DisassembleMessageTo(std::span<const std::uint8_t> message, const TextSink& sink,
                          const DisassembleOptions& options) {
  if (message.size() > static_cast<std::size_t>(INT32_MAX)) return WriteUndecoded(message, sink);
  if (message.size() >= kPiecesWorthIt * kPieceBytes) return DisassembleInPieces(message, sink, options);
  ProtobufDecoder decoder;
  Text text;
  WriteRange(decoder, message, 0, static_cast<std::int32_t>(message.size()), options, text, &sink);
  sink(text);
}

Text DisassembleMessage(std::span<const std::uint8_t> message, const DisassembleOptions& options) {
  Text text;
  DisassembleMessageTo(message, [&text](std::string_view piece) { text += piece; }, options);
  return text;
}

Text DisassembleFields(std::span<const std::uint8_t> message, std::int32_t begin, std::int32_t end,
                       const DisassembleOptions& options) {
  Text text;
  if (message.size() > static_cast<std::size_t>(INT32_MAX) || !InRange(message, begin, end) || begin == end) {
    return text;
  }
  ProtobufDecoder decoder;
  WriteRange(decoder, message, begin, end, options, text);
  return text;
}

Text ValueToken(ValueKind kind, std::span<const std::uint8_t> payload) {
  Text token;
  switch (kind) {
    case ValueKind::kVarint:
      if (IntegerGivesBack(payload)) {
        AppendInteger(token, payload);
      } else {
        AppendHexLiteral(token, payload);
      }
      break;
    case ValueKind::kFixed32:
    case ValueKind::kFixed64:
      if (payload.size() == (kind == ValueKind::kFixed32 ? kFixed32Bytes : kFixed64Bytes)) {
        AppendFixed(token, payload);
      } else {
        AppendHexLiteral(token, payload);
      }
      break;
    case ValueKind::kByteArray:
      AppendContent(token, payload);
      break;
  }
  return token;
}

void AppendLongFormToken(Text& out, int extra) { AppendLongForm(out, extra); }

void AppendFloatToken(Text& out, float value) {
  if (std::isinf(value)) {
    out += value < 0 ? "-inf32" : "inf32";
    return;
  }
  AppendFloat(out, value);
  out += "i32";
}

void AppendDoubleToken(Text& out, double value) {
  if (std::isinf(value)) {
    out += value < 0 ? "-inf64" : "inf64";
    return;
  }
  AppendFloat(out, value);
}

void AppendStringToken(Text& out, std::span<const std::uint8_t> bytes) { AppendQuoted(out, bytes); }

void AppendHexToken(Text& out, std::span<const std::uint8_t> bytes) { AppendHexLiteral(out, bytes); }

}  // namespace wirekit
