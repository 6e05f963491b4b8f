// Builder code: a program text that re-creates a decoded message with a
// `_Protobuf` builder, one call per leaf field.
//
// The text (GBK, every line ending in CR LF) declares the builder pb and sets
// every leaf in depth-first order; nested messages have no line of their own,
// their nesting shows only in the dotted path of their fields:
//
//   .版本 2
//
//   .局部变量 pb, _Protobuf
//
//   pb.setVarint (“08”, 150)
//   pb.setVarint (“12.08”, 1)
//   pb.setStr (“1A”, "abc")
//   pb.setBin (“22”, {255,0})
//   pb.setBin (“2A”, { })
//   pb.setVarint (“08-2”, 2)
//
// A path is the node's name without "root." (repeated fields keep their -2,
// -3 suffixes); the quotes around it are the full-width “ and ”. A varint's
// value is the exact signed 64-bit value of its bytes. A byte array becomes a
// setStr line only when its text can stand in the literal unchanged: valid
// UTF-8 with no zero byte, no double quote, no CR and no LF; every other byte
// array becomes a setBin line with its bytes, so that the generated code
// re-creates exactly the bytes it was made from. An empty byte array is
// written "{ }".
//
// Decoding every wire type adds three kinds: a 32-bit field gives
// pb.setInt (“0D”, 1085276160), its payload read little-endian as a signed
// 32-bit value; a 64-bit field gives pb.setLong (“09”, 5) when its last
// (most significant) byte is 0, else pb.setLong_bys (“09”, {0,0,0,0,0,0,240,63})
// with its bytes in wire order; a group has no line, and its fields follow
// with its path as their prefix, as a nested message's do.
//
// A field read by a schema's declaration (ProtobufDecoder::DeclaredField)
// has its name in a comment after its line: pb.setVarint (“08”, 150) ' id.
//
// The tree is visited by WalkTree (protobuf/tree_walk.h), so the nesting of
// the input cannot exhaust the call stack.
#pragma once

#include <cstdint>
#include <span>

#include "platform/text.h"
#include "protobuf/protobuf_decoder.h"

namespace wirekit {

// The header and one line per leaf of the decoder's tree; the header alone
// when the decoder has no root.
Text GenerateBuilderCode(const ProtobufDecoder& decoder);

// Appends the lines of `node` and of everything below it to `code`. Answers
// 0 for a byte-array root (nothing written), else 1; kNoNode writes nothing.
int EmitNodeCode(const ProtobufDecoder& decoder, NodeId node, Text& code);

// The bytes as GBK text when they are valid UTF-8, up to their first zero
// character; empty when they are not UTF-8.
Text TextFromUtf8(std::span<const std::uint8_t> bytes);

}  // namespace wirekit
