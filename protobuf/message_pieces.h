// MessagePieces: a large message cut into stretches of whole top-level fields.
//
// What a field of a message decodes to depends on its own bytes only (and on
// the input's end, which the decoder's checks keep reading as the whole
// input's), so the top-level fields of a message can be decoded a stretch at
// a time (ProtobufDecoder::ParseRangeInPlace) into the same trees as a parse
// of the whole message gives, in much less memory, and on several threads.
// Whether the whole input is a message at all is decided first, by one pass
// over the top level that does not look into payloads; only then is anything
// decoded in pieces, so a message that fails at its very end prints nothing.
//
//   08 96 01 | 12 03 0A 01 41 | 1A 00      three top-level fields, 10 bytes
//   CutIntoPieces(..., 5)  ->  bounds {0, 8, 10}: a piece ends at the first
//   field start at least 5 bytes past its own start, or at the input's end
//
// A field's name counts the fields before it with the same tag (root.08-2),
// and at the top level those may lie in earlier pieces: the pass over the top
// level counts the top-level tags, and each piece keeps how many fields of
// each of its top-level tags came before it, so ParsePiece names every node
// as the whole parse does.
//
// Nothing here holds threads; the caller decides how the pieces are run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protobuf/protobuf_decoder.h"

namespace wirekit {

struct MessagePieces {
  // Set when the input is not a message: why, as a parse of it reports.
  std::optional<NotMessage> not_message;
  // Piece i is [bounds[i], bounds[i + 1]): bounds run from 0 to the input's
  // size, each one the start of a top-level field. Empty with not_message.
  std::vector<std::int32_t> bounds;
  // For piece i, counts[count_starts[i] .. count_starts[i + 1]): one entry
  // per tag of its top-level fields that top-level fields before it had too
  // (with how many). count_starts has one entry per bound.
  std::vector<TopLevelCount> counts;
  std::vector<std::int32_t> count_starts;

  std::size_t count() const { return bounds.empty() ? 0 : bounds.size() - 1; }
  // REQUIRES: piece < count().
  std::span<const TopLevelCount> CountsBefore(std::size_t piece) const {
    return std::span(counts).subspan(static_cast<std::size_t>(count_starts[piece]),
                                     static_cast<std::size_t>(count_starts[piece + 1] - count_starts[piece]));
  }
};

// Cuts `message` into pieces of whole top-level fields, each ending at the
// first field start at least `piece_bytes` past its own start (the last one
// at the end of the input). A message of one top-level field is one piece.
MessagePieces CutIntoPieces(std::span<const std::uint8_t> message, DecodeOptions options, std::size_t piece_bytes);

// Decodes piece `piece` of `message` with `decoder` (read where it lies, see
// ProtobufDecoder::ParseRangeInPlace): node for node, occurrences included,
// the part of the whole parse's tree below that piece's fields.
// REQUIRES: `pieces` is CutIntoPieces of `message` under `options`;
// piece < pieces.count().
NodeId ParsePiece(ProtobufDecoder& decoder, std::span<const std::uint8_t> message, const MessagePieces& pieces,
                  std::size_t piece, DecodeOptions options);

}  // namespace wirekit
