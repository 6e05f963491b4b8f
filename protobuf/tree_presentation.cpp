#include "protobuf/tree_presentation.h"

#include <charconv>
#include <cstring>
#include <vector>

#include "protobuf/guess_text.h"
#include "protobuf/text_append.h"
#include "protobuf/varint_value.h"

namespace wirekit {
namespace {

constexpr int kTopLevel = -1;

void EncodeVarintInto(Bytes& out, std::int64_t value) {
  auto v = static_cast<std::uint64_t>(value);
  do {
    const auto group = static_cast<std::uint8_t>(v & kVarintPayloadMask);
    v >>= kVarintBitsPerByte;
    out.push_back(v != 0 ? (group | kVarintContinuationBit) : group);
  } while (v != 0);
}

// Writers into a line buffer of known size; each answers the end of what it
// wrote. Header, length and varint lines are at most a few dozen bytes, so
// they are built on the stack without a growable text.
char* PutHex(char* p, std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    std::memcpy(p, text_append_internal::kHexPairs.digits + 2 * b, 2);
    p += 2;
  }
  return p;
}

char* PutSpacedHex(char* p, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) *p++ = ' ';
    std::memcpy(p, text_append_internal::kHexPairs.digits + 2 * bytes[i], 2);
    p += 2;
  }
  return p;
}

template <std::size_t N>
char* PutLiteral(char* p, const char (&literal)[N]) {
  std::memcpy(p, literal, N - 1);
  return p + N - 1;
}

char* PutDecimal(char* p, std::int64_t value) {
  if (value >= 0 && value < 10) {
    *p = static_cast<char>('0' + value);
    return p + 1;
  }
  return std::to_chars(p, p + 20, value).ptr;
}

// Room for the fixed-shape lines of the decoder's fields: tags of at most
// five bytes, varints of at most ten (29 characters spaced), a literal of at
// most 22 and a value of at most 20 characters.
constexpr std::size_t kShortLineBytes = 80;
// Characters a fixed-shape line needs besides the hex of its `bytes`.
constexpr std::size_t kShortLineFrame = 48;

class TreeWriter {
 public:
  TreeWriter(const ProtobufDecoder& decoder, Window& window) : decoder_(decoder), window_(window) {}

  // Adds the items of one node; answers the item its children go under, or
  // kNoChildren.
  static constexpr int kNoChildren = -2;
  int AddNode(NodeId id, int parent_item) {
    const DecodedNode& node = decoder_.Node(id);
    switch (node.value.kind) {
      case NodeKind::kObject:
        if (id == kRootNode) return kTopLevel;
        return AddLengthDelimited(id, parent_item);
      case NodeKind::kByteArray: {
        const int length_item = AddLengthDelimited(id, parent_item);
        if (node.value.payload_length > 0) AddContent(id, length_item);
        return kNoChildren;
      }
      case NodeKind::kVarint:
        AddVarint(id, parent_item);
        return kNoChildren;
    }
    return kNoChildren;
  }

 private:
  // The header line of a field: its tag bytes, then "<open>number<close>",
  // e.g. "08[1, Varint(0)]".
  template <std::size_t N, std::size_t M>
  int AddHeader(NodeId id, int parent_item, const char (&open)[N], const char (&close)[M]) {
    const auto tag = decoder_.Tag(id);
    char* line = ShortLine(tag.size());
    char* p = PutHex(line, tag);
    p = PutLiteral(p, open);
    p = PutDecimal(p, FieldNumber(tag));
    p = PutLiteral(p, close);
    return window_.TreeAddItem(parent_item, std::string_view(line, p - line), kItemHeader, false, 0);
  }

  int AddLengthDelimited(NodeId id, int parent_item) {
    const int header = AddHeader(id, parent_item, " [", ", Length_delimited(2)]");

    const std::int32_t length = decoder_.Node(id).value.payload_length;
    varint_.clear();
    EncodeVarintInto(varint_, length);
    char* line = ShortLine(varint_.size());
    char* p = PutSpacedHex(line, varint_);
    p = PutLiteral(p, " {length: ");
    p = PutDecimal(p, length);
    p = PutLiteral(p, "}");
    return window_.TreeAddItem(header, std::string_view(line, p - line), kItemLength, false, 0);
  }

  void AddContent(NodeId id, int length_item) {
    const auto payload = decoder_.Payload(id);
    line_.clear();
    AppendHex(line_, payload);
    const std::size_t hex_end = line_.size();
    line_ += " {value: ";
    if (AppendGuessedText(line_, payload)) {
      line_ += "}";
    } else {
      line_.resize(hex_end);
    }
    window_.TreeAddItem(length_item, line_, kItemContent, true, 1);
  }

  void AddVarint(NodeId id, int parent_item) {
    const int header = AddHeader(id, parent_item, "[", ", Varint(0)]");

    const auto payload = decoder_.Payload(id);
    char* line = ShortLine(payload.size());
    char* p = PutSpacedHex(line, payload);
    p = PutLiteral(p, "{value: ");
    p = PutDecimal(p, VarintValue(payload.data(), payload.size()));
    p = PutLiteral(p, "}");
    window_.TreeAddItem(header, std::string_view(line, p - line), kItemVarintValue, true, 1);
  }

  // A buffer for a fixed-shape line around `bytes` bytes shown in hex: the
  // one on the stack, or line_ should the bytes ever be longer than a field's
  // tag or varint can be.
  char* ShortLine(std::size_t bytes) {
    const std::size_t need = 3 * bytes + kShortLineFrame;
    if (need <= kShortLineBytes) return short_line_;
    line_.resize(need);
    return line_.data();
  }

  const ProtobufDecoder& decoder_;
  Window& window_;
  char short_line_[kShortLineBytes];
  Text line_;  // content lines, whose length has no bound: reused for every one
  Bytes varint_;
};

}  // namespace

Bytes VarintEncode(std::int64_t value) {
  Bytes out;
  EncodeVarintInto(out, value);
  return out;
}

void ShowInTree(const ProtobufDecoder& decoder, Window& window) {
  if (decoder.root() != kNoNode) ShowNode(decoder, window, decoder.root(), 0);
}

void ShowNode(const ProtobufDecoder& decoder, Window& window, NodeId node, int parent_item) {
  if (node == kNoNode) return;
  TreeWriter writer(decoder, window);
  // One frame per message being listed: its field to list next (kNoNode when
  // done) and the item its fields go under.
  struct Frame {
    NodeId next;
    int item;
  };
  std::vector<Frame> stack;
  auto enter = [&](NodeId id, int parent) {
    const int children_item = writer.AddNode(id, parent);
    const NodeId first = decoder.Node(id).first_child;
    if (children_item != TreeWriter::kNoChildren && first != kNoNode) stack.push_back(Frame{first, children_item});
  };
  enter(node, parent_item);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == kNoNode) {
      stack.pop_back();
      continue;
    }
    const NodeId child = top.next;
    top.next = decoder.Node(child).next_sibling;
    enter(child, top.item);  // may grow the stack: `top` is not used after this
  }
}

void AppendHeaderTag(std::string_view header_text, Text& out) {
  const std::string_view before = header_text.substr(0, header_text.find('['));
  for (std::size_t k = 0; k < before.size(); ++k) {
    const auto c = static_cast<unsigned char>(before[k]);
    if (c == ' ') continue;
    if (c >= 0x81 && k + 1 < before.size()) {  // a double-byte character
      if (!(c == 0xA1 && static_cast<unsigned char>(before[k + 1]) == 0xA1)) out.append(before.substr(k, 2));
      ++k;
      continue;
    }
    out.push_back(before[k]);
  }
}

Text ItemPath(Window& window, int item) {
  if (!IsValueItem(window.TreeItemValue(item))) return {};
  std::vector<Text> tags;
  for (int i = window.TreeParent(item); i != -1; i = window.TreeParent(i)) {
    if (window.TreeItemValue(i) != kItemHeader) continue;
    Text tag;
    AppendHeaderTag(window.TreeItemText(i), tag);
    tags.push_back(std::move(tag));
  }
  Text path;
  for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
    if (it != tags.rbegin()) path.push_back('.');
    path += *it;
  }
  return path;
}

}  // namespace wirekit
