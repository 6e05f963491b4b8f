#include "codegen/builder_code.h"

#include <algorithm>
#include <string_view>

#include "platform/encoding.h"
#include "convert/varint.h"
#include "protobuf/text_append.h"
#include "protobuf/tree_walk.h"

namespace wirekit {
namespace {

constexpr std::string_view kCrLf = "\r\n";
// ".版本 2", "", ".局部变量 pb, _Protobuf", "" in GBK.
constexpr std::string_view kHeader =
    ".\xB0\xE6\xB1\xBE 2\r\n\r\n.\xBE\xD6\xB2\xBF\xB1\xE4\xC1\xBF pb, _Protobuf\r\n\r\n";
constexpr std::string_view kOpenQuote = "\xA1\xB0";   // “
constexpr std::string_view kCloseQuote = "\xA1\xB1";  // ”

std::string_view AsChars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// True when the bytes, as text, can stand between the double quotes of a
// setStr literal and mean exactly these bytes.
bool FitsStringLiteral(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    if (b == 0 || b == '"' || b == '\r' || b == '\n') return false;
  }
  return IsValidUtf8(AsChars(bytes));
}

void AppendByteList(Text& out, std::span<const std::uint8_t> bytes) {
  out.push_back('{');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) out.push_back(',');
    AppendDecimal(out, bytes[i]);
  }
  out.push_back('}');
}

class CodeWriter {
 public:
  CodeWriter(const ProtobufDecoder& decoder, Text& code) : decoder_(decoder), code_(code) {}

  void Leaf(NodeId id, std::string_view path) {
    const auto payload = decoder_.Payload(id);
    switch (decoder_.Node(id).value.kind) {
      case NodeKind::kVarint:
        Open("pb.setVarint (", path);
        AppendDecimal(code_, VarintValue(payload.data(), payload.size()));
        break;
      case NodeKind::kByteArray:
        if (payload.empty()) {
          Open("pb.setBin (", path);
          code_ += "{ }";
        } else if (FitsStringLiteral(payload)) {
          Open("pb.setStr (", path);
          code_.push_back('"');
          code_ += TextFromUtf8(payload);
          code_.push_back('"');
        } else {
          Open("pb.setBin (", path);
          AppendByteList(code_, payload);
        }
        break;
      case NodeKind::kFixed32:
        Open("pb.setInt (", path);
        AppendDecimal(code_, static_cast<std::int32_t>(LittleEndianValue(payload)));
        break;
      case NodeKind::kFixed64:
        // A value whose most significant byte (the last) is 0 fits the
        // number literal; any other keeps its bytes, in wire order.
        if (payload.back() == 0) {
          Open("pb.setLong (", path);
          AppendDecimal(code_, static_cast<std::int64_t>(LittleEndianValue(payload)));
        } else {
          Open("pb.setLong_bys (", path);
          AppendByteList(code_, payload);
        }
        break;
      case NodeKind::kObject:
      case NodeKind::kGroup:  // no line: its fields carry its path
        return;
    }
    code_ += ")";
    if (const std::int32_t declared = decoder_.DeclaredField(id); declared != kNoSchemaIndex) {
      code_ += " ' ";
      code_ += decoder_.schema()->field(declared).name;
    }
    code_ += kCrLf;
  }

 private:
  void Open(std::string_view call, std::string_view path) {
    code_ += call;
    code_ += kOpenQuote;
    code_ += path;
    code_ += kCloseQuote;
    code_ += ", ";
  }

  const ProtobufDecoder& decoder_;
  Text& code_;
};

}  // namespace

Text TextFromUtf8(std::span<const std::uint8_t> bytes) {
  const std::string_view utf8 = AsChars(bytes);
  Text text;
  if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; })) {
    text.assign(utf8);  // ASCII reads the same in GB18030
  } else if (auto converted = Utf8ToGb18030(utf8)) {
    text = std::move(*converted);
  } else {
    return {};
  }
  text.resize(std::min(text.size(), text.find('\0')));
  return text;
}

int EmitNodeCode(const ProtobufDecoder& decoder, NodeId node, Text& code) {
  if (node == kNoNode) return 1;
  if (node == kRootNode && decoder.Node(node).value.kind == NodeKind::kByteArray) return 0;
  CodeWriter writer(decoder, code);

  // The path of `node` itself; each field appends its segment to the path of
  // its message, whose length is the context of the walk.
  Text path = decoder.FieldPath(node, PathSpelling::kUniqueName);
  WalkTree(decoder, node, path.size(), [&](NodeId id, std::size_t outer) {
    if (id != node) {
      path.resize(outer);
      decoder.AppendPathStep(id, path, PathSpelling::kUniqueName);
    }
    writer.Leaf(id, path);
    return path.size();
  });
  return 1;
}

Text GenerateBuilderCode(const ProtobufDecoder& decoder) {
  Text code(kHeader);
  EmitNodeCode(decoder, decoder.root(), code);
  return code;
}

}  // namespace wirekit
