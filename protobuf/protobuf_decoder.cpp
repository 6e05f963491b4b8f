/*
 * Decodes protobuf wire bytes into one vector of nodes linked by index (parent, first child, next
 * sibling), taking each non-empty length-delimited payload for a nested message until a check
 * proves otherwise. ParseStream loops over fields of the innermost open level, which `open_`
 * holds. Each field goes to DecodeField (varint and length-delimited only) or to DecodeFieldFull
 * (every wire type, optionally guided by a schema). store_ remembers where each opened message
 * ends, so ResumeAtEnd and ResumeIn close levels when the stream reaches that offset. A failed
 * check goes through TurnIntoBytes and MarkNotMessage: the innermost message becomes a byte array,
 * the reason goes into not_messages_, and the stream jumps past it; path lookups scan the nodes
 * linearly.
 */
#include "protobuf/protobuf_decoder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "convert/varint.h"
#include "platform/encoding.h"
#include "protobuf/text_append.h"

namespace wirekit {
namespace {

constexpr std::string_view kRootName = "root";

// A varint at data[at, limit): `count` bytes up to and including the first
// below 0x80 (ended), or, when none comes within kMaxVarintBytes and before
// `limit`, the bytes looked at (not ended).
struct VarintScan {
  std::int32_t count;
  bool ended;
};

// The scan reads data directly and never moves the stream; room is capped both by the limit and by
// kMaxVarintBytes. With at equal to limit, room is 0 and the answer is {0, false}. Bytes 96 01
// give {2, true}; three bytes 80 80 80 up to the limit give {3, false}.
VarintScan ScanVarint(const std::uint8_t* data, std::int32_t at, std::int32_t limit) {
  const std::int32_t room = std::min<std::int32_t>(limit - at, kMaxVarintBytes);
  for (std::int32_t i = 0; i < room; ++i) {
    if ((data[at + i] & kVarintContinuationBit) == 0) return {i + 1, true};
  }
  // Not ended: a count equal to kMaxVarintBytes means the scan gave up because the varint is too
  // long, which DecodeFieldFull reports differently from one cut off by the limit.
  return {room, false};
}

}  // namespace

bool IsPrintableText(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t kC1Lead = 0xC2;  // U+0080..U+00BF are C2 80..C2 BF
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t b = bytes[i];
    // Rejects C0 controls other than tab, CR and LF, and rejects DEL (0x7F).
    if (b < 0x20 ? (b != '\t' && b != '\r' && b != '\n') : b == 0x7F) return false;
    // C1 controls U+0080..U+009F are encoded C2 80..C2 9F, so C2 followed by a byte up to 9F is
    // refused: C2 85 fails, C2 A0 (no-break space) passes.
    if (b == kC1Lead && i + 1 < bytes.size() && bytes[i + 1] <= 0x9F) return false;
  }
  // Validity is checked last, over the whole span, after the cheaper per-byte control checks.
  return IsValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

namespace {

// Splits off the text before the first '.' of `rest`.
std::string_view NextSegment(std::string_view& rest) {
  // With no dot the whole of `rest` is the segment and `rest` becomes empty: "0A.08" gives "0A"
  // and leaves "08".
  const auto dot = rest.find('.');
  const std::string_view segment = rest.substr(0, dot);
  rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  return segment;
}

// The reasons in the window's words (UTF-8 here, GBK on the screen).
std::string_view ReasonInChinese(NotMessageReason reason) {
  switch (reason) {
    // The trailing space is there because NotMessageInChinese appends the wire type number right
    // after this text.
    case NotMessageReason::kWireType: return "不支持的线类型 ";
    case NotMessageReason::kLengthBeyondEnd: return "长度超出末尾";
    case NotMessageReason::kVarintBeyondEnd: return "变长整数超出末尾";
    case NotMessageReason::kTagTooLong: return "标签超过5字节";
    case NotMessageReason::kFixedBeyondEnd: return "定长字段超出末尾";
    case NotMessageReason::kGroupNotClosed: return "分组未结束";
    case NotMessageReason::kEndGroupWithoutStart: return "分组结束标记没有开始";
    case NotMessageReason::kTooDeep: return "嵌套超过100层";
    case NotMessageReason::kFieldNumberOutOfRange: return "字段号超出范围";
    case NotMessageReason::kVarintTooLong: return "变长整数超过10字节";
  }
  // Reached only for a value outside the enumerators; gives an empty piece.
  return {};
}

// Relies on kVarintTooLong being the last enumerator and the values running from 0 without gaps,
// so every reason indexes `reasons`.
constexpr int kReasonCount = static_cast<int>(NotMessageReason::kVarintTooLong) + 1;

// The GBK pieces of the window's sentence, converted once: a large message
// can hold hundreds of thousands of payloads that are not messages, and a
// converter opened for each would cost more than decoding them.
struct ChineseSentence {
  Text opening;                              // "不是消息："
  std::array<Text, kReasonCount> reasons;
  Text at;                                   // "，在第 "
  Text closing;                              // " 字节"
};

const ChineseSentence& ChineseSentenceOnce() {
  // A function-local static: built on the first call only, and the language makes that
  // initialization happen once even with concurrent first callers.
  static const ChineseSentence sentence = [] {
    // A conversion that fails leaves that piece empty instead of failing the sentence.
    const auto gbk = [](std::string_view utf8) { return Utf8ToGb18030(utf8).value_or(Text()); };
    ChineseSentence s;
    s.opening = gbk("不是消息：");
    for (int r = 0; r < kReasonCount; ++r) s.reasons[r] = gbk(ReasonInChinese(static_cast<NotMessageReason>(r)));
    s.at = gbk("，在第 ");
    s.closing = gbk(" 字节");
    return s;
  }();
  return sentence;
}

}  // namespace

Text NotMessageInChinese(const NotMessage& why) {
  const ChineseSentence& s = ChineseSentenceOnce();
  // Sentence order: opening, reason, the wire type number only for kWireType, "at", the offset,
  // closing; wire type 6 at offset 12 gives the sentence shown in the header.
  Text text = s.opening;
  text += s.reasons[static_cast<int>(why.reason)];
  if (why.reason == NotMessageReason::kWireType) AppendDecimal(text, why.wire_type);
  text += s.at;
  AppendDecimal(text, why.offset);
  text += s.closing;
  return text;
}

Text NotMessageReasonText(const NotMessage& why) {
  switch (why.reason) {
    // Only the wire type case carries a number; every other reason is fixed text.
    case NotMessageReason::kWireType: {
      Text text("wire type ");
      AppendDecimal(text, why.wire_type);
      return text;
    }
    case NotMessageReason::kLengthBeyondEnd: return "length beyond the end";
    case NotMessageReason::kVarintBeyondEnd: return "varint beyond the end";
    case NotMessageReason::kTagTooLong: return "tag longer than 5 bytes";
    case NotMessageReason::kFixedBeyondEnd: return "fixed field beyond the end";
    case NotMessageReason::kGroupNotClosed: return "group not closed";
    case NotMessageReason::kEndGroupWithoutStart: return "end of group without its start";
    case NotMessageReason::kTooDeep: return "nesting deeper than 100";
    case NotMessageReason::kFieldNumberOutOfRange: return "field number out of range";
    case NotMessageReason::kVarintTooLong: return "varint longer than 10 bytes";
  }
  return {};
}

std::int64_t FieldNumber(std::span<const std::uint8_t> tag) {
  // The tag's varint value shifted right: tag 0A (value 10) gives field 1, tag 12 (value 18) gives
  // field 2.
  return VarintValue(tag.data(), tag.size()) >> kFieldNumberShift;
}

NodeId ProtobufDecoder::Parse(std::span<const std::uint8_t> input, DecodeOptions options) {
  // Dispose releases the previous tree and its capacity before the copy is loaded.
  Dispose();
  // Offsets and lengths are held as int32, so an input larger than that is refused outright with
  // kNoNode.
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNoNode;
  stream_.LoadBytes(input);
  return ParseStream(0, static_cast<std::int32_t>(input.size()), options);
}

NodeId ProtobufDecoder::ParseInPlace(std::span<const std::uint8_t> input, DecodeOptions options) {
  Dispose();
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNoNode;
  // The stream only reads what it is attached to.
  stream_.AttachMemory(const_cast<std::uint8_t*>(input.data()), static_cast<std::int32_t>(input.size()));
  return ParseStream(0, static_cast<std::int32_t>(input.size()), options);
}

// Unlike the other parses this one does not call Dispose, so the vectors keep their capacity from
// stretch to stretch; only root_ is reset, so a refused call reports no root.
NodeId ProtobufDecoder::ParseRangeInPlace(std::span<const std::uint8_t> input, std::int32_t begin,
                                          std::int32_t end, DecodeOptions options,
                                          std::span<const TopLevelCount> before) {
  root_ = kNoNode;
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNoNode;
  const auto size = static_cast<std::int32_t>(input.size());
  // The stretch must lie within the input: 0 <= begin <= end <= size.
  if (begin < 0 || end < begin || end > size) return kNoNode;
  for (const TopLevelCount& earlier : before) {
    // Each earlier tag must lie wholly inside the input and be 1..kMaxTagBytes long, because
    // ParseStream builds spans over those bytes to seed the occurrence counts. The test is written
    // as offset > size - length so that offset + length cannot overflow.
    if (earlier.tag_offset < 0 || earlier.tag_length < 1 || earlier.tag_length > kMaxTagBytes ||
        earlier.tag_offset > size - earlier.tag_length) {
      return kNoNode;
    }
  }
  stream_.AttachMemory(const_cast<std::uint8_t*>(input.data()), size);
  // The root level ends at `end`, so every length and varint check inside the stretch is bounded
  // by it.
  return ParseStream(begin, end, options, before);
}

NodeId ProtobufDecoder::ParseTopLevelInPlace(std::span<const std::uint8_t> input, DecodeOptions options,
                                             const FieldStarts& field_start) {
  Dispose();
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNoNode;
  stream_.AttachMemory(const_cast<std::uint8_t*>(input.data()), static_cast<std::int32_t>(input.size()));
  // A limit of 0 is below open_.size() (always at least 1), so every non-empty length-delimited
  // payload goes to AddTooDeep as a byte array without a recorded reason. Groups still open,
  // because their check uses kMaxMessageDepth.
  message_depth_limit_ = 0;
  // An empty std::function counts as no listener: the fields are then kept as nodes, as Parse
  // would keep them.
  top_level_fields_ = field_start ? &field_start : nullptr;
  const NodeId root = ParseStream(0, static_cast<std::int32_t>(input.size()), options);
  // Both members outlive this call, so they are put back to their defaults; otherwise a later
  // Parse would inherit the zero depth limit and the listener.
  top_level_fields_ = nullptr;
  message_depth_limit_ = kMaxMessageDepth;
  return root;
}

void ProtobufDecoder::ForgetTopLevelField() {
  // Back at the top level with a field in the tree: it is complete (a group
  // ends with its end tag), and nothing later refers to it: no message is
  // opened in this pass, and a check that fails at the top level turns the
  // root alone into bytes.
  (*top_level_fields_)(nodes_[1].value.tag_offset);
  // Truncating drops the field and everything under it, so the next field is created as node 1
  // again; declared_ is trimmed in step so both stay indexed by node.
  nodes_.resize(1);
  if (schema_ != nullptr) declared_.resize(1);
  // Both links are reset so the next AddField chains its node as the root's first child instead of
  // after a node that no longer exists.
  nodes_[kRootNode].first_child = kNoNode;
  open_.front().last_child = kNoNode;
}

NodeId ProtobufDecoder::ParseStream(std::int32_t begin, std::int32_t end, DecodeOptions options,
                                    std::span<const TopLevelCount> before) {
  const auto size = static_cast<std::size_t>(end - begin);
  store_.Init();
  // Every field takes at least two input bytes (tag and value, or tag and
  // length): reserving for that avoids regrowing; untouched capacity costs
  // address space, not memory.
  // A decoder reading stretch after stretch grows its room by half at least,
  // not to the byte: every regrowth is fresh memory to fault in.
  // (A top-level pass that forgets its fields holds only open groups.)
  nodes_.clear();
  // Every field takes at least two bytes, so a 1000-byte stretch reserves 501 nodes; a top-level
  // pass that forgets its fields needs only 64.
  const std::size_t room = top_level_fields_ != nullptr ? 64 : size / 2 + 1;
  // Grows by at least half of the current capacity: with 400 slots and 501 needed, 600 are
  // reserved.
  if (nodes_.capacity() < room) nodes_.reserve(std::max(room, nodes_.capacity() * 3 / 2));
  store_.Reserve(size, begin);
  occurrences_.Reset();
  not_messages_.clear();
  schema_ = options.schema;
  declared_.clear();
  // declared_ runs parallel to nodes_ only when a schema is given; the root's entry is always
  // kNoSchemaIndex.
  if (schema_ != nullptr) {
    if (declared_.capacity() < room) declared_.reserve(room);
    declared_.push_back(kNoSchemaIndex);
  }
  // A schema forces the full rules, whatever options.full says.
  const bool full = options.full || schema_ != nullptr;
  DecodedNode root;
  // The root's end: the size of the input, or the end of the stretch read.
  root.value.payload_length = end;
  root.value.kind = NodeKind::kObject;
  nodes_.push_back(root);
  current_ = kRootNode;
  // The root level: not a group, ends at `end`, reads by the full rules when asked, and is typed
  // only when a schema is present.
  open_.assign(1, Level{kRootNode, kNoNode, end, false, full, schema_ != nullptr ? options.type : kNoSchemaIndex});
  open_groups_ = 0;
  occurrences_.OpenLevel();
  // Tags of top-level fields before the stretch are counted from their bytes in the input, so the
  // stretch's fields continue those counts instead of starting over.
  for (const TopLevelCount& earlier : before) {
    occurrences_.StartAt({stream_.DataAddress() + earlier.tag_offset, static_cast<std::size_t>(earlier.tag_length)},
                         earlier.count);
  }
  stream_.SetPosition(begin);
  // Starts at begin, so a failure at the very first field names begin.
  failed_top_level_field_ = begin;
  // current_ becomes kNoNode only when the root itself turns into bytes, which ends the loop even
  // before `end`.
  while (current_ != kNoNode && stream_.GetPosition() < end) {
    // Only fields begun directly at the root move this mark, so after a root failure it names the
    // top-level field the failure lies in, however deep the failing check was.
    if (current_ == kRootNode) failed_top_level_field_ = stream_.GetPosition();
    // The full flag belongs to each level: a printable payload under the full rules opens a level
    // with full off, and everything inside it then uses the default rules.
    if (open_.back().full) {
      DecodeFieldFull();
    } else {
      DecodeField();
    }
    // current_ is the root only when no group is open, so a field is forgotten only once it is
    // complete; after a root failure current_ is kNoNode and nothing is forgotten.
    if (top_level_fields_ != nullptr && current_ == kRootNode && nodes_.size() > 1) ForgetTopLevelField();
  }
  // Working state is cleared, but nodes_ and not_messages_ stay as the result.
  store_.Clear();
  open_.clear();
  open_groups_ = 0;
  occurrences_.Reset();
  // Failures are recorded in the order they are found, not by node: an inner payload (higher id)
  // can be recorded before the message around it (lower id) fails. WhyNotMessage's binary search
  // needs node order.
  std::sort(not_messages_.begin(), not_messages_.end(),
            [](const NotMessage& a, const NotMessage& b) { return a.node < b.node; });
  // A root turned into bytes means the input was not a message.
  root_ = nodes_[kRootNode].value.kind == NodeKind::kByteArray ? kNoNode : kRootNode;
  return root_;
}

void ProtobufDecoder::Dispose() {
  // Swapping with empty vectors frees their memory, which clear() would keep; open_ is only
  // cleared.
  std::vector<DecodedNode>().swap(nodes_);
  std::vector<std::int32_t>().swap(declared_);
  schema_ = nullptr;
  std::vector<NotMessage>().swap(not_messages_);
  open_.clear();
  open_groups_ = 0;
  current_ = kNoNode;
  root_ = kNoNode;
}

const NotMessage* ProtobufDecoder::WhyNotMessage(NodeId id) const {
  // Binary search over not_messages_, which ParseStream leaves sorted by node.
  const auto it = std::lower_bound(not_messages_.begin(), not_messages_.end(), id,
                                   [](const NotMessage& why, NodeId wanted) { return why.node < wanted; });
  return it != not_messages_.end() && it->node == id ? &*it : nullptr;
}

void ProtobufDecoder::DecodeField() {
  const std::int32_t field_start = stream_.GetPosition();
  const std::uint8_t* tag_start = nullptr;
  std::int32_t tag_count = 0;
  // SkipVarint moves the stream past the tag and reports where it began and how many bytes it
  // took.
  stream_.SkipVarint(tag_start, tag_count);
  if (tag_count > kMaxTagBytes) return TurnIntoBytes(NotMessageReason::kTagTooLong, field_start);
  const std::span<const std::uint8_t> tag(tag_start, static_cast<std::size_t>(tag_count));
  // The wire type is taken from the low bits of the tag bytes.
  const WireType wire_type = WireTypeOf(tag);
  const std::int32_t end = open_.back().end;

  if (wire_type == WireType::kVarint) {
    const std::uint8_t* varint_start = nullptr;
    std::int32_t varint_count = 0;
    stream_.SkipVarint(varint_start, varint_count);
    // The varint was read past the level's end into the enclosing message, so the level is not a
    // message.
    if (stream_.GetPosition() > end) return TurnIntoBytes(NotMessageReason::kVarintBeyondEnd, field_start);
    AddField(NodeKind::kVarint, tag, Offset(varint_start), varint_count);
    return ResumeAtEnd();
  }

  if (wire_type == WireType::kLengthDelimited) {
    const std::uint8_t* length_start = nullptr;
    std::int32_t length_count = 0;
    // PeekVarint reads the length without moving the stream, so a refused field leaves the stream
    // at the length varint.
    const std::int64_t length = stream_.PeekVarint(length_start, length_count);
    const std::int64_t rest = stream_.Remaining();
    // The first test is against what is left of the whole input; it also refuses a length that
    // came out negative.
    if (length > rest || length < 0) return TurnIntoBytes(NotMessageReason::kLengthBeyondEnd, field_start);
    // Computed in 64 bits so the sum cannot overflow. Example: position 5, a 1-byte length of 3,
    // level end 8: 5 + 1 + 3 = 9 > 8, refused.
    if (std::int64_t{stream_.GetPosition()} + length_count + length > end) {
      return TurnIntoBytes(NotMessageReason::kLengthBeyondEnd, field_start);
    }
    stream_.SkipVarint(length_start, length_count);
    const std::int32_t start = stream_.GetPosition();
    const auto payload_length = static_cast<std::int32_t>(length);
    // A zero-length payload is always a byte array: it is never opened as a message.
    if (payload_length == 0) {
      AddField(NodeKind::kByteArray, tag, start, 0);
      return ResumeAtEnd();
    }
    // open_.size() is the root plus every open level. With the default limit of 100, a payload
    // found while 100 levels are open below the root becomes a byte array instead of level 101.
    if (open_.size() > message_depth_limit_) return AddTooDeep(tag, start, payload_length);
    const NodeId message = AddField(NodeKind::kObject, tag, start, payload_length);
    // Opened under the default rules; the message's end is stored so ResumeAtEnd can close it when
    // the stream reaches it.
    return OpenMessage(message, start + payload_length, false);
  }

  // Any wire type other than 0 and 2 turns the enclosing message into bytes.
  TurnIntoBytes(NotMessageReason::kWireType, field_start, static_cast<std::uint8_t>(wire_type));
}

void ProtobufDecoder::DecodeFieldFull() {
  // This path reads the bytes directly, bounded by the level's end, and moves the stream itself
  // with SetPosition after each field.
  const std::uint8_t* data = stream_.DataAddress();
  const std::int32_t field_start = stream_.GetPosition();
  const std::int32_t end = open_.back().end;

  const VarintScan tag_scan = ScanVarint(data, field_start, end);
  // Length is tested before termination: a tag running past kMaxTagBytes bytes is kTagTooLong even
  // if it ends later or runs into the end.
  if (tag_scan.count > kMaxTagBytes) return TurnIntoBytes(NotMessageReason::kTagTooLong, field_start);
  if (!tag_scan.ended) return TurnIntoBytes(NotMessageReason::kVarintBeyondEnd, field_start);
  const std::span<const std::uint8_t> tag(data + field_start, static_cast<std::size_t>(tag_scan.count));
  const auto tag_value = static_cast<std::uint64_t>(VarintValue(tag.data(), tag.size()));
  const std::uint64_t number = tag_value >> kFieldNumberShift;
  // Field number 0 (tags 00..07) and numbers above kMaxFieldNumber are refused.
  if (number < 1 || number > static_cast<std::uint64_t>(kMaxFieldNumber)) {
    return TurnIntoBytes(NotMessageReason::kFieldNumberOutOfRange, field_start);
  }
  const std::int32_t at = field_start + tag_scan.count;  // after the tag

  const WireType wire_type = WireTypeOf(tag_value);
  // A declaration is looked up only inside a level whose message type is known.
  std::int32_t declared = open_.back().type == kNoSchemaIndex ? kNoSchemaIndex : Declaration(number, wire_type);
  switch (wire_type) {
    case WireType::kVarint: {
      const VarintScan scan = ScanVarint(data, at, end);
      if (!scan.ended) {
        // A scan that stopped at kMaxVarintBytes without ending means too long; a shorter one was
        // cut off by the level's end.
        return TurnIntoBytes(scan.count == kMaxVarintBytes ? NotMessageReason::kVarintTooLong
                                                           : NotMessageReason::kVarintBeyondEnd,
                             field_start);
      }
      AddField(NodeKind::kVarint, tag, at, scan.count, declared);
      stream_.SetPosition(at + scan.count);
      return ResumeAtEnd();
    }
    case WireType::kFixed32:
    case WireType::kFixed64: {
      const bool wide = wire_type == WireType::kFixed64;
      const auto width = static_cast<std::int32_t>(wide ? kFixed64Bytes : kFixed32Bytes);
      // The fixed-width value must fit before the level's end, not merely before the end of the
      // input.
      if (end - at < width) return TurnIntoBytes(NotMessageReason::kFixedBeyondEnd, field_start);
      AddField(wide ? NodeKind::kFixed64 : NodeKind::kFixed32, tag, at, width, declared);
      stream_.SetPosition(at + width);
      return ResumeAtEnd();
    }
    case WireType::kLengthDelimited: {
      const VarintScan scan = ScanVarint(data, at, end);
      if (!scan.ended) return TurnIntoBytes(NotMessageReason::kLengthBeyondEnd, field_start);
      const auto length = static_cast<std::uint64_t>(VarintValue(data + at, static_cast<std::size_t>(scan.count)));
      const std::int32_t start = at + scan.count;
      // Compared unsigned, so any 64-bit value larger than the room is refused. Example: start 10,
      // end 12, length 3 is refused because 3 > 2.
      if (length > static_cast<std::uint64_t>(end - start)) {
        return TurnIntoBytes(NotMessageReason::kLengthBeyondEnd, field_start);
      }
      const auto payload_length = static_cast<std::int32_t>(length);
      stream_.SetPosition(start);
      if (payload_length == 0) {
        AddField(NodeKind::kByteArray, tag, start, 0, declared);
        return ResumeAtEnd();
      }
      const std::span<const std::uint8_t> payload(data + start, static_cast<std::size_t>(payload_length));
      std::int32_t type = kNoSchemaIndex;
      if (declared != kNoSchemaIndex) {
        const SchemaField& field = schema_->field(declared);
        // A declared message field is opened with its type. String, bytes and a whole packed run
        // stay bytes without being tried. Any other declared type drops its declaration and is
        // decoded as if undeclared.
        if (field.type == FieldType::kMessage) {
          type = field.message_type;
        } else if (field.type == FieldType::kString || field.type == FieldType::kBytes ||
                   IsPackedRun(field.type, payload)) {
          AddField(NodeKind::kByteArray, tag, start, payload_length, declared);
          stream_.SetPosition(start + payload_length);
          return ResumeAtEnd();
        } else {
          declared = kNoSchemaIndex;  // not a packed list: decoded as without the schema
        }
      }
      if (open_.size() > message_depth_limit_) return AddTooDeep(tag, start, payload_length, declared);
      const NodeId message = AddField(NodeKind::kObject, tag, start, payload_length, declared);
      // Inside, the full rules apply when the payload has a schema type or is not printable text;
      // printable undeclared text is read under the default rules.
      return OpenMessage(message, start + payload_length, type != kNoSchemaIndex || !IsPrintableText(payload), type);
    }
    case WireType::kStartGroup: {
      // Groups are bounded by kMaxMessageDepth and not by message_depth_limit_, and, having no
      // length, a group too deep cannot be kept as bytes, so the enclosing message fails.
      if (open_.size() > static_cast<std::size_t>(kMaxMessageDepth)) {
        return TurnIntoBytes(NotMessageReason::kTooDeep, field_start);
      }
      // The group's payload starts after its start tag; its length stays 0 until the end tag sets
      // it.
      const NodeId group = AddField(NodeKind::kGroup, tag, at, 0, declared);
      current_ = group;
      const std::int32_t type = declared == kNoSchemaIndex ? kNoSchemaIndex : schema_->field(declared).message_type;
      // The group level takes the enclosing message's end, so it cannot run past that message.
      open_.push_back(Level{group, kNoNode, end, true, true, type});
      ++open_groups_;
      occurrences_.OpenLevel();
      stream_.SetPosition(at);
      return ResumeAtEnd();
    }
    case WireType::kEndGroup: {
      const Level& level = open_.back();
      // The innermost level must be a group with the same field number: after a start tag 0B
      // (field 1), the end tag 0C closes it, but 14 (field 2) fails.
      if (!level.group || static_cast<std::uint64_t>(FieldNumber(Tag(level.node))) != number) {
        return TurnIntoBytes(NotMessageReason::kEndGroupWithoutStart, field_start);
      }
      NodeValue& group = nodes_[level.node].value;
      // The group's payload spans from after its start tag up to its end tag; the end tag's own
      // length is kept apart.
      group.payload_length = field_start - group.payload_offset;
      group.end_tag_length = static_cast<std::uint8_t>(tag_scan.count);
      CloseLevel();
      // The group sits inside the level below it, which receives the fields that follow.
      current_ = open_.back().node;
      stream_.SetPosition(at);
      return ResumeAtEnd();
    }
  }
  // Wire types 6 and 7 match no case and end here.
  TurnIntoBytes(NotMessageReason::kWireType, field_start, static_cast<std::uint8_t>(wire_type));
}

std::int32_t ProtobufDecoder::Declaration(std::uint64_t number, WireType wire_type) const {
  // Looked up in the innermost level's message type; a declaration whose wire type does not fit
  // counts as no declaration.
  const std::int32_t field = schema_->Find(open_.back().type, number);
  if (field == kNoSchemaIndex || MessageSchema::FitOf(schema_->field(field), wire_type) == WireFit::kNone) {
    return kNoSchemaIndex;
  }
  return field;
}

void ProtobufDecoder::AddTooDeep(std::span<const std::uint8_t> tag, std::int32_t start, std::int32_t length,
                                 std::int32_t declared) {
  // Too deep to open: kept as bytes, decoding goes on after it.
  const NodeId bytes = AddField(NodeKind::kByteArray, tag, start, length, declared);
  // The depth-limit-0 pass keeps nothing here, because it tries no payload as a message.
  if (message_depth_limit_ > 0) Record(bytes, NotMessageReason::kTooDeep, start);  // not when none is tried
  stream_.SetPosition(start + length);
  ResumeAtEnd();
}

void ProtobufDecoder::OpenMessage(NodeId message, std::int32_t end, bool full, std::int32_t type) {
  // Stores, for offset `end`, the enclosing node as where to resume once the stream reaches that
  // offset.
  store_.PushEnd(current_, end);
  current_ = message;
  open_.push_back(Level{message, kNoNode, end, false, full, type});
  occurrences_.OpenLevel();
}

void ProtobufDecoder::CloseLevel() {
  // open_groups_ and the occurrence counter's levels are kept in step with open_.
  if (open_.back().group) --open_groups_;
  open_.pop_back();
  occurrences_.CloseLevel();
}

NodeId ProtobufDecoder::AddField(NodeKind kind, std::span<const std::uint8_t> tag, std::int32_t payload_offset,
                                 std::int32_t payload_length, std::int32_t declared) {
  const auto id = static_cast<NodeId>(nodes_.size());
  DecodedNode node;
  node.parent = current_;
  node.value.payload_offset = payload_offset;
  node.value.payload_length = payload_length;
  node.value.tag_offset = Offset(tag.data());
  node.value.tag_length = static_cast<std::uint8_t>(tag.size());
  node.value.kind = kind;
  // The counter numbers this tag among the fields of the innermost level, giving the "-n" of its
  // name.
  node.occurrence = occurrences_.Count(tag);
  nodes_.push_back(node);
  // declared_ grows with nodes_, so node ids index both.
  if (schema_ != nullptr) declared_.push_back(declared);
  // current_ is the innermost open level: chain the field after its last.
  Level& level = open_.back();
  if (level.last_child == kNoNode) {
    nodes_[current_].first_child = id;
  } else {
    nodes_[level.last_child].next_sibling = id;
  }
  level.last_child = id;
  return id;
}

void ProtobufDecoder::ResumeAtEnd() {
  for (;;) {
    const std::int32_t position = stream_.GetPosition();
    if (open_groups_ > 0) {
      // Messages ending here close; a group still open in one of them makes
      // that message not a message.
      std::size_t level = open_.size();
      while (level > 0 && open_[level - 1].end == position && !open_[level - 1].group) --level;
      // The next level out is a group whose end, its message's end, is here: that message ended
      // while the group was still open. Example: the message ends at 20, a group inside it is
      // open, and the stream reaches 20 without the end tag.
      if (level > 0 && open_[level - 1].end == position) {
        const std::int32_t group_tag = nodes_[open_[level - 1].node].value.tag_offset;
        // The group's tag offset is recorded; when the failing message is the root, decoding is
        // over.
        if (!MarkNotMessage(level - 1, NotMessageReason::kGroupNotClosed, group_tag, 0)) return;
        continue;  // the stream stands at that message's end, which may close more
      }
    }
    // Closes every level above the node stored for this offset, if one ends here.
    if (store_.HasEnd(position)) ResumeIn(store_.TakeEnd(position));
    return;
  }
}

void ProtobufDecoder::ResumeIn(NodeId node) {
  while (!open_.empty() && open_.back().node != node) CloseLevel();
  current_ = node;
}

void ProtobufDecoder::TurnIntoBytes(NotMessageReason reason, std::int32_t offset, std::uint8_t wire_type) {
  // The message's end was recorded when it opened (by it, or by a message
  // around it that ends there too): ResumeAtEnd finds where to go on.
  if (MarkNotMessage(open_.size() - 1, reason, offset, wire_type)) ResumeAtEnd();
}

bool ProtobufDecoder::MarkNotMessage(std::size_t level, NotMessageReason reason, std::int32_t offset,
                                     std::uint8_t wire_type) {
  while (open_[level].group) --level;  // the root is no group
  while (open_.size() > level + 1) CloseLevel();
  current_ = open_[level].node;
  Record(current_, reason, offset, wire_type);
  DecodedNode& message = nodes_[current_];
  // The fields stay in nodes_ and keep their numbers, but are no longer linked from the tree.
  message.first_child = kNoNode;  // its fields are no longer part of the tree
  message.value.kind = NodeKind::kByteArray;
  // The stream jumps to the message's end, so decoding resumes after it in the enclosing level.
  stream_.SetPosition(End(current_));
  if (level > 0) return true;
  // The root failed: current_ = kNoNode ends ParseStream's loop.
  current_ = kNoNode;  // the root: the whole input is consumed
  return false;
}

void ProtobufDecoder::Record(NodeId node, NotMessageReason reason, std::int32_t offset, std::uint8_t wire_type) {
  not_messages_.push_back(NotMessage{node, reason, wire_type, offset});
}

std::int32_t ProtobufDecoder::End(NodeId id) const {
  return nodes_[id].start() + nodes_[id].value.payload_length;
}

std::int32_t ProtobufDecoder::Offset(const std::uint8_t* address) const {
  // Pointer distance from the start of the stream's data; it fits in int32 because larger inputs
  // are refused.
  return static_cast<std::int32_t>(address - stream_.DataAddress());
}

Text ProtobufDecoder::FieldPath(NodeId id, PathSpelling spelling) const {
  std::vector<NodeId> chain;
  // Walks the parents up to the root, collecting nodes; the root itself adds no step, so its path
  // is empty.
  for (NodeId n = id; n != kNoNode && n != kRootNode; n = nodes_[n].parent) chain.push_back(n);
  Text path;
  // Appended outermost first, so "0A" comes before "08" in "0A.08".
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) AppendPathStep(*it, path, spelling);
  return path;
}

Text ProtobufDecoder::UniqueName(NodeId id) const {
  const Text path = FieldPath(id, PathSpelling::kUniqueName);
  return path.empty() ? Text(kRootName) : Text(kRootName) + "." + path;
}

std::int32_t ProtobufDecoder::RegisteredNameCount() const {
  // Every node but the root has a name; an empty vector gives 0.
  return nodes_.empty() ? 0 : NodeCount() - 1;
}

NodeId ProtobufDecoder::FindPath(std::string_view path) const {
  if (nodes_.empty()) return kNoNode;
  NodeId parent = kRootNode;
  std::string_view rest = path;
  Text segment;
  do {
    const std::string_view wanted = NextSegment(rest);
    const bool last = rest.empty();
    NodeId found = kNoNode;
    // A linear scan over every node for a child of the current parent; the first match found is
    // kept, since the loop stops once found is set.
    for (NodeId id = 1; id < NodeCount() && found == kNoNode; ++id) {
      if (nodes_[id].parent != parent) continue;
      segment.clear();
      AppendPathStep(id, segment);
      if (segment == wanted) found = id;
      // A registry key of a first occurrence carries "-1".
      if (last && nodes_[id].occurrence == 1 && wanted.size() == segment.size() + 2 &&
          wanted.starts_with(segment) && wanted.ends_with("-1")) {
        found = id;
      }
    }
    // A segment with no match ends the lookup.
    if (found == kNoNode) return kNoNode;
    parent = found;
  } while (!rest.empty());
  return parent;
}

bool ProtobufDecoder::HasPath(std::string_view path) const { return FindPath(path) != kNoNode; }

// A copy, so the result does not depend on the tree staying alive.
Bytes ProtobufDecoder::PayloadAt(std::string_view path) const {
  const NodeId id = FindPath(path);
  if (id == kNoNode) return {};
  const auto payload = Payload(id);
  return Bytes(payload.begin(), payload.end());
}

std::int64_t ProtobufDecoder::VarintAt(std::string_view path) const {
  const NodeId id = FindPath(path);
  if (id == kNoNode) return 0;
  const auto payload = Payload(id);
  // Any node's payload is read as a varint; a missing path gives 0, the same as a varint of 0.
  return VarintValue(payload.data(), payload.size());
}

std::int32_t ProtobufDecoder::OccurrenceAt(std::string_view path) const {
  if (nodes_.empty()) return 0;
  const auto dot = path.rfind('.');
  NodeId parent = kRootNode;
  if (dot != std::string_view::npos) {
    // Every segment before the last must name an existing node.
    parent = FindPath(path.substr(0, dot));
    if (parent == kNoNode) return 0;
  }
  std::string_view base = dot == std::string_view::npos ? path : path.substr(dot + 1);
  // Drops a "-n" suffix; a base without '-' is kept whole.
  base = base.substr(0, base.find('-'));
  std::int32_t count = 0;
  Text hex;
  // Counts every child of the parent in nodes_, including fields of messages that later turned
  // into byte arrays.
  for (NodeId id = 1; id < NodeCount(); ++id) {
    if (nodes_[id].parent != parent) continue;
    hex.clear();
    // Compares by the tag's upper-case hex, the name without its occurrence.
    AppendHex(hex, Tag(id));
    if (hex == base) ++count;
  }
  return count;
}

}  // namespace wirekit
