// ProtobufDecoder: protobuf wire format to a tree of DecodedNodes, without a
// schema.
//
// The decoder guesses the structure. Every length-delimited field with a
// non-zero length is first taken for a nested message; when its content turns
// out not to be a message, the field is turned back into a byte array and
// decoding resumes after it in the enclosing message. Only wire types 0
// (varint) and 2 (length-delimited) are decoded; any other wire type makes
// the enclosing message a byte array. A field is read as
//
//   tag    = varint of 1..5 bytes; wire type = tag & 7, field number = tag >> 3
//   type 0 : varint of 1..10 bytes                    -> "VARINT"
//   type 2 : length varint, then `length` bytes       -> "OBJECT" (length > 0)
//                                                         or "BYTEARRAY" (0)
//
// e.g. 0A 03 08 96 01 is root -> root.0A (OBJECT, 3 bytes) -> root.0A.08
// (VARINT 96 01 = 150).
//
// A message turns into a byte array (and decoding goes on after it) when it
// holds a tag longer than 5 bytes, a wire type other than 0 and 2, a varint
// that runs past its end, or a length that is negative, larger than what
// follows in the input, or runs past its end. When that happens to the root,
// Parse answers kNoNode. A varint cut short by the end of the input is kept
// with the bytes that are there; one missing altogether invalidates.
//
// Bounded nesting: a length-delimited field that would open a message more
// than kMaxMessageDepth levels below the root is not tried as a message; it
// becomes a byte array at once. So a crafted input cannot make any walk over
// the tree deep, and every walk here uses an explicit stack anyway.
//
// Every wire type (DecodeOptions::full, off by default). The message is read
// under the wire format's own rules, and fields of wire types 1, 3 and 5 are
// decoded as well:
//
//   type 1 : 8 bytes                                    -> "64-BITS"
//   type 5 : 4 bytes                                    -> "32-BITS"
//   type 3 : fields up to the type-4 tag of the same    -> "GROUP"
//            field number; a group is one nesting level
//
// e.g. 0D 00 00 B0 40 is root -> root.0D (32-BITS 00 00 B0 40, the float
// 5.5). Besides, a field number must lie in 1 .. 536 870 911, and a varint
// (tag, value, length) must end inside its message and take at most 10
// bytes. A message ending with a group still open, an end tag that closes no
// open group (or another field number's), a group that would open deeper than
// kMaxMessageDepth, and wire types 6 and 7 make the enclosing message not a
// message; a group has no length to keep it as bytes. A length-delimited
// payload that is printable UTF-8 text (every character tab, CR, LF or not a
// control character) is read with the default rules, and so is everything
// inside it: a word such as CARDINALITY_REQUIRED could otherwise pass for a
// group of fixed-width fields.
//
// Decoding with a schema (DecodeOptions::schema): every wire type, and each
// message whose type is known (the root, and the declared message and group
// fields inside) reads its fields by their declarations. A declared field
// whose wire type fits (MessageSchema::FitOf) is read as declared: a message
// or group field is decoded with its type (whatever its payload looks like;
// one that does not parse is a byte array, as any other), a string or bytes
// field is a byte array never tried as a message, and a repeated scalar's
// length-delimited payload that is a whole run of elements is a byte array
// (the packed list). Every other field, and everything inside an undeclared
// field, is decoded as without a schema. DeclaredField tells which
// declaration a node was read by.
//
//   message M { repeated sint32 v = 1; }   0A 02 01 02 -> root.0A, a byte
//   array declared as v; without the schema 0A's payload is a message.
//
// Why not a message: for the root and for every length-delimited payload that
// was tried as a message and is a byte array, the decoder keeps the first
// check that failed and the offset (in the decoded bytes) of the tag of the
// field it failed on; a message that ends inside an open group names the
// group's tag, and a payload too deep to be tried its first byte.
//
// Names: the root is "root"; a field is its parent's name, ".", the upper-case
// hex of its raw tag bytes and, from the second field with that name under the
// same parent on, "-2", "-3", ...: root.08, root.08-2, root.0A-2.08 (the field
// path of protobuf/field_path.h). Fields of a message that later turned into
// a byte array keep their numbers and still count. Names are not stored:
// UniqueName builds one from the node's parent chain, and walks build paths
// step by step (AppendPathStep).
//
// Storage: the input is copied once into the decoder's stream (ParseInPlace
// reads it where it lies); nodes refer to
// payloads and tags by offset and to each other by index (parent, first child,
// next sibling); nodes live in one vector; nothing is allocated per node.
//
// Each decoder serves one parse at a time; Parse releases the previous tree.
// The tree, and the payload views into it, stay valid until the next Parse,
// Dispose or the decoder's destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "convert/varint.h"
#include "platform/text.h"
#include "protobuf/byte_stream.h"
#include "protobuf/decoded_node.h"
#include "protobuf/field_path.h"
#include "protobuf/message_schema.h"
#include "protobuf/node_store.h"
#include "protobuf/occurrence_counter.h"

namespace wirekit {

// The field number of a tag: its varint value shifted right by 3.
std::int64_t FieldNumber(std::span<const std::uint8_t> tag);

// Field numbers the wire format allows, with every wire type decoded.
inline constexpr std::int64_t kMaxFieldNumber = (std::int64_t{1} << 29) - 1;

struct DecodeOptions {
  bool full = false;  // every wire type, under the wire format's own rules
  // A schema guides the decoding (see "Decoding with a schema" above): the
  // root is a message of `type`. A schema implies `full`.
  const MessageSchema* schema = nullptr;
  std::int32_t type = kNoSchemaIndex;
};

// The first check a message failed.
enum class NotMessageReason : std::uint8_t {
  kWireType,                // a wire type this decoding does not read
  kLengthBeyondEnd,
  kVarintBeyondEnd,
  kTagTooLong,
  kFixedBeyondEnd,
  kGroupNotClosed,
  kEndGroupWithoutStart,
  kTooDeep,
  kFieldNumberOutOfRange,   // every wire type only
  kVarintTooLong,           // every wire type only
};

struct NotMessage {
  NodeId node = kNoNode;    // the root or a byte array
  NotMessageReason reason = NotMessageReason::kWireType;
  std::uint8_t wire_type = 0;  // for kWireType
  std::int32_t offset = 0;  // in the decoded bytes
};

// How many top-level fields before a stretch read on its own
// (ProtobufDecoder::ParseRangeInPlace) have the tag bytes found at
// `tag_offset` of the input, `tag_length` of them.
struct TopLevelCount {
  std::int32_t tag_offset = 0;
  std::int32_t tag_length = 0;
  std::int32_t count = 0;
};

// "wire type 6", "length beyond the end", ... as wirekit-cli prints them.
Text NotMessageReasonText(const NotMessage& why);
// The window's words for it, GBK: "不是消息：不支持的线类型 6，在第 12 字节", as the
// status line and the byte pane say it.
Text NotMessageInChinese(const NotMessage& why);

// Printable UTF-8 text: valid UTF-8 whose characters are all tab, CR, LF or
// not control characters (U+0000..U+001F, U+007F..U+009F). Decoding every
// wire type reads such a payload with the default rules.
bool IsPrintableText(std::span<const std::uint8_t> bytes);

class ProtobufDecoder {
 public:
  // Deepest level, below the root, at which a message is still opened.
  static constexpr int kMaxMessageDepth = 100;

  ProtobufDecoder() = default;
  ProtobufDecoder(const ProtobufDecoder&) = delete;
  ProtobufDecoder& operator=(const ProtobufDecoder&) = delete;

  // Decodes `input` (copied). Answers the root (kRootNode) when the input is a
  // message, kNoNode when it is not. An empty input is a message with no
  // fields.
  NodeId Parse(std::span<const std::uint8_t> input, DecodeOptions options = {});
  // As Parse, but reads `input` where it lies instead of copying it (a
  // message of many megabytes then costs no second copy to fault in). The
  // caller keeps `input` alive and unchanged while the tree is in use.
  NodeId ParseInPlace(std::span<const std::uint8_t> input, DecodeOptions options = {});

  // Decodes the top-level fields lying in [begin, end) of `input` (read where
  // it lies) as the root's fields. When that stretch is a run of whole
  // top-level fields of a message (as ParseTopLevelInPlace finds them), the
  // tree below the root is node for node what a parse of the whole input
  // gives below those fields: every check reads the input as that parse does
  // (its end stays the input's end, offsets are offsets into `input`). A
  // stretch that is not such a run answers what the checks make of it (and
  // one with a count of tags lying outside the input or longer than a tag,
  // kNoNode). Occurrences (the "-n" of names) of the stretch's top-level fields count
  // on from `before`, the counts of the top-level fields before the stretch
  // that share tags with it (MessagePieces keeps them), so root.08-2 is
  // root.08-2 in whichever stretch it lies. The vectors keep their room from
  // one parse to the next, so a decoder that reads a large message stretch by
  // stretch reuses memory already touched.
  NodeId ParseRangeInPlace(std::span<const std::uint8_t> input, std::int32_t begin, std::int32_t end,
                           DecodeOptions options = {}, std::span<const TopLevelCount> before = {});
  // Whether `input` is a message, without trying any length-delimited
  // payload as a message (each is a byte array): answers what Parse answers,
  // and WhyNotMessage(kRootNode) gives the same reason. Nothing is recorded
  // for the byte arrays. Without `field_start`, the root's fields are the
  // top-level fields Parse finds, groups with the fields inside them. With
  // it, `field_start` hears the offset of each top-level field, in input
  // order, once the field is complete (a group at its end tag), and the
  // decoder keeps no node of it: the pass holds the open groups only,
  // however many fields the message has. (Fields before the check that fails
  // on an input that is not a message are heard too.)
  using FieldStarts = std::function<void(std::int32_t)>;
  NodeId ParseTopLevelInPlace(std::span<const std::uint8_t> input, DecodeOptions options = {},
                              const FieldStarts& field_start = {});
  // Why the node is not a message: the root when the last parse answered
  // kNoNode, or a byte array whose payload was tried as a message (or was
  // too deep to be tried). nullptr for any other node.
  const NotMessage* WhyNotMessage(NodeId id) const;
  // After a parse (of any kind) that answered kNoNode: where the top-level
  // field that failed the check starts, so that the fields before it are
  // [begin, FailedTopLevelField()) and decode as they did in that parse.
  std::int32_t FailedTopLevelField() const { return failed_top_level_field_; }

  // Releases the tree of the last parse; root() is kNoNode afterwards.
  void Dispose();

  // The root of the last successful parse, or kNoNode.
  NodeId root() const { return root_; }

  // Every node created by the last parse, root first, in creation order,
  // including the fields of messages that later turned into byte arrays
  // (those are no longer chained from it).
  std::int32_t NodeCount() const { return static_cast<std::int32_t>(nodes_.size()); }
  // REQUIRES: 0 <= id < NodeCount().
  const DecodedNode& Node(NodeId id) const { return nodes_[id]; }

  // The declaration (an index into schema()->fields()) a node was read by,
  // or kNoSchemaIndex (the root, undeclared and misfitting fields, and every
  // node of a decoding without a schema).
  std::int32_t DeclaredField(NodeId id) const { return declared_.empty() ? kNoSchemaIndex : declared_[id]; }
  // The schema of the last parse, or nullptr.
  const MessageSchema* schema() const { return schema_; }

  std::string_view Label(NodeId id) const { return NodeLabel(nodes_[id].value.kind); }
  // The payload bytes (empty for the root) and the raw tag bytes of a node.
  std::span<const std::uint8_t> Payload(NodeId id) const {
    const NodeValue& value = nodes_[id].value;
    if (value.payload_offset == kNoPayload || value.payload_length <= 0) return {};
    return {stream_.DataAddress() + value.payload_offset, static_cast<std::size_t>(value.payload_length)};
  }
  std::span<const std::uint8_t> Tag(NodeId id) const {
    const NodeValue& value = nodes_[id].value;
    if (value.tag_length == 0) return {};
    return {stream_.DataAddress() + value.tag_offset, value.tag_length};
  }

  // The node's unique dotted name ("root", "root.0A-2.08"): "root" and its
  // field path (protobuf/field_path.h) spelled with occurrences.
  Text UniqueName(NodeId id) const;
  // The node's field path in either spelling ("0A-2.08", "0A.08"); empty for
  // the root.
  Text FieldPath(NodeId id, PathSpelling spelling) const;
  // Appends the node's own step of its field path to `path` (see
  // AppendPathStep). REQUIRES: id is not the root.
  void AppendPathStep(NodeId id, Text& path, PathSpelling spelling = PathSpelling::kUniqueName) const {
    wirekit::AppendPathStep(path, Tag(id), nodes_[id].occurrence, spelling);
  }

  // How many fields were given a name (every node but the root).
  std::int32_t RegisteredNameCount() const;

  // Lookups by path, a name without its "root." prefix ("0A.08", "08-2").
  // A last segment without "-n" means the first occurrence; "X-1" is also
  // accepted there. Fields of messages that turned into byte arrays are
  // found too. They scan the node vector: meant for occasional use.
  bool HasPath(std::string_view path) const;
  // A copy of the payload at the path; empty when there is none.
  Bytes PayloadAt(std::string_view path) const;
  // VarintValue of the payload at the path; 0 when there is none.
  std::int64_t VarintAt(std::string_view path) const;
  // How many fields share the path's base name (the path without a "-n"
  // suffix on its last segment); 0 when there is none.
  std::int32_t OccurrenceAt(std::string_view path) const;

 private:
  // One open message or group: what receives the fields.
  struct Level {
    NodeId node;
    NodeId last_child;   // its last field so far, or kNoNode
    std::int32_t end;    // where its message ends (a group: the message it lies in)
    bool group;
    bool full;           // read with every wire type
    std::int32_t type;   // its message type in the schema, or kNoSchemaIndex
  };

  // Decodes the root's fields in [begin, end) of what the stream holds.
  NodeId ParseStream(std::int32_t begin, std::int32_t end, DecodeOptions options,
                     std::span<const TopLevelCount> before = {});
  // One field at the stream's position inside current_, under the default
  // rules or under every wire type's.
  void DecodeField();
  void DecodeFieldFull();
  // Opens the message `message` (a node just added) ending at `end`.
  void OpenMessage(NodeId message, std::int32_t end, bool full, std::int32_t type = kNoSchemaIndex);
  // A payload too deep to be tried as a message: a byte array.
  void AddTooDeep(std::span<const std::uint8_t> tag, std::int32_t start, std::int32_t length,
                  std::int32_t declared = kNoSchemaIndex);
  void CloseLevel();
  // The innermost message (not group) is not a message: it becomes a byte
  // array and decoding resumes after it.
  void TurnIntoBytes(NotMessageReason reason, std::int32_t offset, std::uint8_t wire_type = 0);
  // Records why and marks the message of open_[level] (or the message a group
  // there lies in) as a byte array, closing the levels inside it; the stream
  // stands at its end. Answers false when that was the root.
  bool MarkNotMessage(std::size_t level, NotMessageReason reason, std::int32_t offset, std::uint8_t wire_type);
  void Record(NodeId node, NotMessageReason reason, std::int32_t offset, std::uint8_t wire_type = 0);
  // Creates a field node inside current_ and names it.
  NodeId AddField(NodeKind kind, std::span<const std::uint8_t> tag, std::int32_t payload_offset,
                  std::int32_t payload_length, std::int32_t declared = kNoSchemaIndex);
  // The declaration a field of the innermost message is read by, when its
  // wire type fits; kNoSchemaIndex otherwise.
  std::int32_t Declaration(std::uint64_t number, WireType wire_type) const;
  // After a field that ends at the position: a message that ends there with a
  // group still open is not a message; then resume where the store says.
  void ResumeAtEnd();
  // Makes `node` current_, closing the open messages nested below it.
  void ResumeIn(NodeId node);
  std::int32_t End(NodeId id) const;
  std::int32_t Offset(const std::uint8_t* address) const;
  // The node at `path` (see HasPath), or kNoNode.
  NodeId FindPath(std::string_view path) const;

  ByteStream stream_;
  std::vector<DecodedNode> nodes_;
  const MessageSchema* schema_ = nullptr;
  std::vector<std::int32_t> declared_;  // by node, while decoding with a schema
  NodeStore store_;
  OccurrenceCounter occurrences_;
  std::vector<Level> open_;  // the open messages and groups, root first
  std::int32_t open_groups_ = 0;
  std::vector<NotMessage> not_messages_;  // by node once a parse is done
  NodeId current_ = kNoNode;
  NodeId root_ = kNoNode;
  std::int32_t failed_top_level_field_ = 0;  // the last top-level field begun
  // How deep a length-delimited payload is still tried as a message:
  // kMaxMessageDepth, or 0 for ParseTopLevelInPlace.
  std::size_t message_depth_limit_ = kMaxMessageDepth;
  // ParseTopLevelInPlace's listener, while it runs with one: each finished
  // top-level field is told to it and forgotten (ForgetTopLevelField).
  const FieldStarts* top_level_fields_ = nullptr;
  void ForgetTopLevelField();
};

}  // namespace wirekit
