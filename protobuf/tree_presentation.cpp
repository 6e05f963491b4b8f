#include "protobuf/tree_presentation.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

#include "convert/varint.h"
#include "platform/encoding.h"
#include "protobuf/guess_text.h"
#include "protobuf/message_schema.h"
#include "protobuf/text_append.h"
#include "protobuf/tree_walk.h"

namespace wirekit {
namespace {

constexpr int kTopLevel = -1;

// Writers into a line buffer of known size; each answers the end of what it
// wrote. Header, length and varint lines are at most a few dozen bytes, so
// they are built on the stack without a growable text. The hexadecimal
// writers, WriteHex and WriteSpacedHex, come with AppendHex.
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

// The header line of a field: its tag bytes, then the number between the
// shape of its wire type, e.g. "08[1, Varint(0)]".
struct HeaderShape {
  std::string_view open;
  std::string_view close;
};

constexpr HeaderShape HeaderShapeOf(WireType wire_type) {
  switch (wire_type) {
    case WireType::kVarint: return {"[", ", Varint(0)]"};
    case WireType::kLengthDelimited: return {" [", ", Length_delimited(2)]"};
    case WireType::kFixed32: return {"[", ", fix-32-bits(5)]"};
    case WireType::kFixed64: return {"[", ", fix-64-bits(1)]"};
    case WireType::kStartGroup: return {" [", ", Start_group(3)]"};
    default: return {"[", "]"};  // an end tag has no line; 6 and 7 are never decoded
  }
}

char* Put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

class TreeWriter {
 public:
  TreeWriter(const ProtobufDecoder& decoder, Window& window, ItemsWithChildren& parents, TreeListener* listener)
      : decoder_(decoder), window_(window), parents_(parents), listener_(listener) {}

  // Adds the items of one node; answers the item its fields go under.
  int AddNode(NodeId id, int parent_item) {
    const DecodedNode& node = decoder_.Node(id);
    switch (node.value.kind) {
      case NodeKind::kObject:
        if (id == kRootNode) return parent_item;  // its fields go where it would
        return AddLengthDelimited(id, parent_item, node.first_child != kNoNode);
      case NodeKind::kByteArray: {
        const bool has_content = node.value.payload_length > 0;
        const SchemaField* declared = Declared(id);
        if (has_content && declared != nullptr && PackedElementWidth(declared->type) >= 0) {
          AddPacked(id, AddLengthDelimited(id, parent_item, true), *declared);
          return kTopLevel;
        }
        const int length_item = AddLengthDelimited(id, parent_item, has_content);
        if (has_content) AddContent(id, length_item, declared);
        return kTopLevel;
      }
      case NodeKind::kVarint:
      case NodeKind::kFixed32:
      case NodeKind::kFixed64:
        AddScalar(id, parent_item, node.value.kind);
        return kTopLevel;
      case NodeKind::kGroup:  // its fields go straight below its header
        return AddHeader(id, parent_item, node.first_child != kNoNode);
    }
    return kTopLevel;
  }

 private:
  int Add(NodeId id, int parent_item, std::string_view text, int value, bool has_children,
          const ByteRange* element = nullptr) {
    const bool value_line = IsValueItem(value);
    const int item = window_.TreeAddItem(parent_item, text, value, value_line, value_line ? 1 : 0);
    if (has_children) parents_.Mark(item);
    if (listener_ != nullptr) {
      listener_->ItemShown(ShownItem{item, value, id, decoder_.Tag(id), has_children, element});
    }
    return item;
  }

  // The declaration the field was read by, or nullptr.
  const SchemaField* Declared(NodeId id) const {
    const std::int32_t declared = decoder_.DeclaredField(id);
    return declared == kNoSchemaIndex ? nullptr : &decoder_.schema()->field(declared);
  }

  int AddHeader(NodeId id, int parent_item, bool has_children = true) {
    const auto tag = decoder_.Tag(id);
    const HeaderShape shape = HeaderShapeOf(WireTypeOf(tag));
    char* line = ShortLine(tag.size());
    char* p = WriteHex(line, tag);
    p = Put(p, shape.open);
    p = PutDecimal(p, FieldNumber(tag));
    p = Put(p, shape.close);
    const SchemaField* declared = Declared(id);
    if (declared == nullptr) return Add(id, parent_item, std::string_view(line, p - line), kItemHeader, has_children);
    // "  NAME (TYPE)": names and type names have no bound, so this line is built in line_.
    header_.assign(line, p);
    header_ += "  ";
    header_ += declared->name;
    header_ += " (";
    header_ += declared->type_name;
    header_ += ")";
    if (listener_ != nullptr) listener_->DeclaredHeaderComing(*declared);
    return Add(id, parent_item, header_, kItemHeader, has_children);
  }

  int AddLengthDelimited(NodeId id, int parent_item, bool has_children) {
    const int header = AddHeader(id, parent_item);

    const std::int32_t length = decoder_.Node(id).value.payload_length;
    varint_.clear();
    AppendVarint(varint_, static_cast<std::uint64_t>(length));
    char* line = ShortLine(varint_.size());
    char* p = WriteSpacedHex(line, varint_);
    p = PutLiteral(p, " {length: ");
    p = PutDecimal(p, length);
    p = PutLiteral(p, "}");
    return Add(id, header, std::string_view(line, p - line), kItemLength, has_children);
  }

  void AddContent(NodeId id, int length_item, const SchemaField* declared) {
    const auto payload = decoder_.Payload(id);
    line_.clear();
    AppendHex(line_, payload);
    const std::size_t hex_end = line_.size();
    line_ += " {value: ";
    if (declared != nullptr && declared->type == FieldType::kString && AppendUtf8AsSystemText(line_, payload)) {
      line_ += "}";
    } else if (AppendGuessedText(line_, payload)) {
      line_ += "}";
    } else {
      line_.resize(hex_end);
    }
    Add(id, length_item, line_, kItemContent, false);
  }

  // A packed list's elements, one value line each below its length line.
  void AddPacked(NodeId id, int length_item, const SchemaField& declared) {
    const auto payload = decoder_.Payload(id);
    const int width = PackedElementWidth(declared.type);
    const int value = width == 0 ? kItemVarintValue : width == 4 ? kItemFixed32Value : kItemFixed64Value;
    const std::int32_t base = decoder_.Node(id).value.payload_offset;
    ForEachPackedElement(declared.type, payload, [&](std::size_t at, std::span<const std::uint8_t> element) {
      line_.clear();
      AppendSpacedHex(line_, element);
      line_ += "{value: ";
      AppendDeclaredValue(*decoder_.schema(), declared, element, line_);
      line_ += "}";
      const auto begin = base + static_cast<std::int32_t>(at);
      const ByteRange range{begin, begin + static_cast<std::int32_t>(element.size())};
      Add(id, length_item, line_, value, false, &range);
    });
  }

  // A varint or fixed-width field: the header and the value line, whose value
  // is the varint's, or the payload read little-endian (the wire format's
  // byte order) as a signed 32- or 64-bit integer.
  void AddScalar(NodeId id, int parent_item, NodeKind kind) {
    const int header = AddHeader(id, parent_item);

    const auto payload = decoder_.Payload(id);
    const int value = kind == NodeKind::kVarint ? kItemVarintValue
                      : kind == NodeKind::kFixed32 ? kItemFixed32Value
                                                   : kItemFixed64Value;
    if (const SchemaField* declared = Declared(id)) {
      line_.clear();
      AppendSpacedHex(line_, payload);
      line_ += "{value: ";
      AppendDeclaredValue(*decoder_.schema(), *declared, payload, line_);
      line_ += "}";
      Add(id, header, line_, value, false);
      return;
    }
    char* line = ShortLine(payload.size());
    char* p = WriteSpacedHex(line, payload);
    p = PutLiteral(p, "{value: ");
    if (kind == NodeKind::kVarint) {
      p = PutDecimal(p, VarintValue(payload.data(), payload.size()));
    } else if (kind == NodeKind::kFixed32) {
      p = PutDecimal(p, static_cast<std::int32_t>(LittleEndianValue(payload)));
    } else {
      p = PutDecimal(p, static_cast<std::int64_t>(LittleEndianValue(payload)));
    }
    p = PutLiteral(p, "}");
    Add(id, header, std::string_view(line, p - line), value, false);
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
  ItemsWithChildren& parents_;
  TreeListener* listener_;
  char short_line_[kShortLineBytes];
  Text line_;  // content lines, whose length has no bound: reused for every one
  Text header_;  // headers of declared fields
  Bytes varint_;
};

}  // namespace

ItemsWithChildren ShowInTree(const ProtobufDecoder& decoder, Window& window, TreeListener* listener) {
  return ShowNode(decoder, window, decoder.root(), kTopLevel, listener);
}

ItemsWithChildren ShowNode(const ProtobufDecoder& decoder, Window& window, NodeId node, int parent_item,
                           TreeListener* listener) {
  ItemsWithChildren parents;
  TreeWriter writer(decoder, window, parents, listener);
  WalkTree(decoder, node, parent_item, [&](NodeId id, int outer) { return writer.AddNode(id, outer); });
  return parents;
}

namespace {

// The tag part of a header line's text, as the field path shows it: the
// text before the first "[" without its spaces (ASCII and the full-width GBK
// space): "0A [1, Length_delimited(2)]" -> "0A".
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

}  // namespace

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
