#include "protobuf/protobuf_decoder.h"

#include <limits>

#include "protobuf/text_append.h"
#include "convert/varint.h"

namespace wirekit {
namespace {

constexpr std::string_view kRootName = "root";

// Splits off the text before the first '.' of `rest`.
std::string_view NextSegment(std::string_view& rest) {
  const auto dot = rest.find('.');
  const std::string_view segment = rest.substr(0, dot);
  rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  return segment;
}

}  // namespace

std::int64_t FieldNumber(std::span<const std::uint8_t> tag) {
  return VarintValue(tag.data(), tag.size()) >> kFieldNumberShift;
}

NodeId ProtobufDecoder::Parse(std::span<const std::uint8_t> input) {
  Dispose();
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNoNode;
  stream_.LoadBytes(input);
  return ParseStream(input.size());
}

NodeId ProtobufDecoder::ParseInPlace(std::span<const std::uint8_t> input) {
  Dispose();
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return kNoNode;
  // The stream only reads what it is attached to.
  stream_.AttachMemory(const_cast<std::uint8_t*>(input.data()), static_cast<std::int32_t>(input.size()));
  return ParseStream(input.size());
}

NodeId ProtobufDecoder::ParseStream(std::size_t size) {
  store_.Init();
  // Every field takes at least two input bytes (tag and value, or tag and
  // length): reserving for that avoids regrowing; untouched capacity costs
  // address space, not memory.
  nodes_.reserve(size / 2 + 1);
  store_.Reserve(size);
  occurrences_.Reset();

  DecodedNode root;
  root.value.payload_length = static_cast<std::int32_t>(size);
  root.value.kind = NodeKind::kObject;
  nodes_.push_back(root);
  current_ = kRootNode;
  open_.assign(1, kRootNode);
  last_child_.assign(1, kNoNode);
  occurrences_.OpenLevel();

  while (current_ != kNoNode && stream_.Remaining() > 0) DecodeField();

  store_.Clear();
  open_.clear();
  last_child_.clear();
  occurrences_.Reset();
  root_ = nodes_[kRootNode].value.kind == NodeKind::kByteArray ? kNoNode : kRootNode;
  return root_;
}

void ProtobufDecoder::Dispose() {
  std::vector<DecodedNode>().swap(nodes_);
  open_.clear();
  last_child_.clear();
  current_ = kNoNode;
  root_ = kNoNode;
}

void ProtobufDecoder::DecodeField() {
  const std::uint8_t* tag_start = nullptr;
  std::int32_t tag_count = 0;
  stream_.SkipVarint(tag_start, tag_count);
  if (tag_count > kMaxTagBytes) return TurnIntoBytes();
  const std::span<const std::uint8_t> tag(tag_start, static_cast<std::size_t>(tag_count));
  const WireType wire_type = WireTypeOf(tag);

  if (wire_type == WireType::kVarint) {
    const std::uint8_t* varint_start = nullptr;
    std::int32_t varint_count = 0;
    stream_.SkipVarint(varint_start, varint_count);
    if (stream_.GetPosition() > End(current_)) return TurnIntoBytes();
    AddField(NodeKind::kVarint, tag, Offset(varint_start), varint_count);
    return ResumeAtEnd();
  }

  if (wire_type == WireType::kLengthDelimited) {
    const std::uint8_t* length_start = nullptr;
    std::int32_t length_count = 0;
    const std::int64_t length = stream_.PeekVarint(length_start, length_count);
    const std::int64_t rest = stream_.Remaining();
    if (length > rest || length < 0) return TurnIntoBytes();
    if (std::int64_t{stream_.GetPosition()} + length_count + length > End(current_)) return TurnIntoBytes();
    stream_.SkipVarint(length_start, length_count);
    const std::int32_t start = stream_.GetPosition();
    const auto payload_length = static_cast<std::int32_t>(length);
    if (payload_length == 0) {
      AddField(NodeKind::kByteArray, tag, start, 0);
      return ResumeAtEnd();
    }
    if (open_.size() > static_cast<std::size_t>(kMaxMessageDepth)) {
      // Too deep to open: kept as bytes, decoding goes on after it.
      AddField(NodeKind::kByteArray, tag, start, payload_length);
      stream_.SetPosition(start + payload_length);
      return ResumeAtEnd();
    }
    const NodeId message = AddField(NodeKind::kObject, tag, start, payload_length);
    store_.PushEnd(current_, start + payload_length);
    current_ = message;
    open_.push_back(message);
    last_child_.push_back(kNoNode);
    occurrences_.OpenLevel();
    return;
  }

  TurnIntoBytes();
}

NodeId ProtobufDecoder::AddField(NodeKind kind, std::span<const std::uint8_t> tag, std::int32_t payload_offset,
                                 std::int32_t payload_length) {
  const auto id = static_cast<NodeId>(nodes_.size());
  DecodedNode node;
  node.parent = current_;
  node.value.payload_offset = payload_offset;
  node.value.payload_length = payload_length;
  node.value.tag_offset = Offset(tag.data());
  node.value.tag_length = static_cast<std::uint8_t>(tag.size());
  node.value.kind = kind;
  node.occurrence = occurrences_.Count(tag);
  nodes_.push_back(node);
  // current_ is the innermost open message: chain the field after its last.
  const bool innermost = !open_.empty() && open_.back() == current_;
  NodeId last = kNoNode;
  if (innermost) {
    last = last_child_.back();
  } else {  // not expected; the chain stays whole anyway
    for (NodeId n = nodes_[current_].first_child; n != kNoNode; n = nodes_[n].next_sibling) last = n;
  }
  if (last == kNoNode) {
    nodes_[current_].first_child = id;
  } else {
    nodes_[last].next_sibling = id;
  }
  if (innermost) last_child_.back() = id;
  return id;
}

void ProtobufDecoder::ResumeAtEnd() {
  const std::int32_t position = stream_.GetPosition();
  if (store_.HasEnd(position)) ResumeIn(store_.TakeEnd(position));
}

void ProtobufDecoder::ResumeIn(NodeId node) {
  while (!open_.empty() && open_.back() != node) {
    open_.pop_back();
    last_child_.pop_back();
    occurrences_.CloseLevel();
  }
  current_ = node;
}

void ProtobufDecoder::TurnIntoBytes() {
  DecodedNode& message = nodes_[current_];
  message.first_child = kNoNode;  // its fields are no longer part of the tree
  message.value.kind = NodeKind::kByteArray;
  const std::int32_t end = End(current_);
  stream_.SetPosition(end);
  if (store_.HasEnd(end)) {
    ResumeIn(store_.TakeEnd(end));
  } else {
    current_ = kNoNode;  // the root: the whole input is consumed
  }
}

std::int32_t ProtobufDecoder::End(NodeId id) const {
  return nodes_[id].start() + nodes_[id].value.payload_length;
}

std::int32_t ProtobufDecoder::Offset(const std::uint8_t* address) const {
  return static_cast<std::int32_t>(address - stream_.DataAddress());
}

void ProtobufDecoder::AppendNameSegment(NodeId id, Text& out) const {
  AppendHex(out, Tag(id));
  if (nodes_[id].occurrence > 1) {
    out.push_back('-');
    AppendDecimal(out, nodes_[id].occurrence);
  }
}

Text ProtobufDecoder::UniqueName(NodeId id) const {
  std::vector<NodeId> chain;
  for (NodeId n = id; n != kNoNode && n != kRootNode; n = nodes_[n].parent) chain.push_back(n);
  Text name(kRootName);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    name.push_back('.');
    AppendNameSegment(*it, name);
  }
  return name;
}

std::int32_t ProtobufDecoder::RegisteredNameCount() const {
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
    for (NodeId id = 1; id < NodeCount() && found == kNoNode; ++id) {
      if (nodes_[id].parent != parent) continue;
      segment.clear();
      AppendNameSegment(id, segment);
      if (segment == wanted) found = id;
      // A registry key of a first occurrence carries "-1".
      if (last && nodes_[id].occurrence == 1 && wanted.size() == segment.size() + 2 &&
          wanted.starts_with(segment) && wanted.ends_with("-1")) {
        found = id;
      }
    }
    if (found == kNoNode) return kNoNode;
    parent = found;
  } while (!rest.empty());
  return parent;
}

bool ProtobufDecoder::HasPath(std::string_view path) const { return FindPath(path) != kNoNode; }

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
  return VarintValue(payload.data(), payload.size());
}

std::int32_t ProtobufDecoder::OccurrenceAt(std::string_view path) const {
  if (nodes_.empty()) return 0;
  const auto dot = path.rfind('.');
  NodeId parent = kRootNode;
  if (dot != std::string_view::npos) {
    parent = FindPath(path.substr(0, dot));
    if (parent == kNoNode) return 0;
  }
  std::string_view base = dot == std::string_view::npos ? path : path.substr(dot + 1);
  base = base.substr(0, base.find('-'));
  std::int32_t count = 0;
  Text hex;
  for (NodeId id = 1; id < NodeCount(); ++id) {
    if (nodes_[id].parent != parent) continue;
    hex.clear();
    AppendHex(hex, Tag(id));
    if (hex == base) ++count;
  }
  return count;
}

}  // namespace wirekit
