/*
 * Cuts a message into stretches of whole top-level fields during one top-level pass, then decodes
 * a single stretch at a time. CutIntoPieces receives each top-level field start from
 * ParseTopLevelInPlace and opens a new piece once the current one spans piece_bytes. For each
 * piece it also records how many earlier top-level fields shared each of its tags. ParsePiece
 * hands those counts to ParseRangeInPlace along with the piece's bounds.
 */
#include "protobuf/message_pieces.h"

#include "convert/varint.h"
#include "protobuf/occurrence_counter.h"

namespace wirekit {
namespace {

// The tag of the complete field starting at `start`: its varint, which the
// pass over the top level found no longer than a tag.
std::span<const std::uint8_t> TagAt(std::span<const std::uint8_t> message, std::int32_t start) {
  // The tag grows while the byte before it has its continuation bit set, capped at kMaxTagBytes
  // and at the input's end.
  std::size_t length = 1;
  const auto at = static_cast<std::size_t>(start);
  while (length < kMaxTagBytes && at + length < message.size() &&
         (message[at + length - 1] & kVarintContinuationBit) != 0) {
    ++length;
  }
  return message.subspan(at, length);
}

}  // namespace

MessagePieces CutIntoPieces(std::span<const std::uint8_t> message, DecodeOptions options, std::size_t piece_bytes) {
  MessagePieces pieces;
  pieces.bounds.push_back(0);
  pieces.count_starts.push_back(0);
  // Top-level fields so far, by tag; and the tags met in the current piece.
  OccurrenceCounter totals;
  OccurrenceCounter in_piece;
  totals.OpenLevel();
  in_piece.OpenLevel();
  const auto field_start = [&](std::int32_t start) {
    // The test runs before this field is counted, so the field that crosses the threshold begins
    // the new piece: with piece_bytes 5, starts 0, 3 and 8 give bounds 0 then 8.
    if (static_cast<std::size_t>(start - pieces.bounds.back()) >= piece_bytes) {
      pieces.bounds.push_back(start);
      pieces.count_starts.push_back(static_cast<std::int32_t>(pieces.counts.size()));
      in_piece.Reset();
      in_piece.OpenLevel();
    }
    const std::span<const std::uint8_t> tag = TagAt(message, start);
    const std::int32_t total = totals.Count(tag);
    // Only a tag's first field in the piece is recorded, with the number of earlier fields: a
    // third field of a tag overall that is the first in its piece records 2.
    if (in_piece.Count(tag) == 1 && total > 1) {
      pieces.counts.push_back(TopLevelCount{start, static_cast<std::int32_t>(tag.size()), total - 1});
    }
  };
  ProtobufDecoder top_level;
  if (top_level.ParseTopLevelInPlace(message, options, field_start) == kNoNode) {
    // On failure everything gathered is dropped, so bounds are empty and only not_message is set.
    pieces = MessagePieces();
    if (const NotMessage* why = top_level.WhyNotMessage(kRootNode)) pieces.not_message = *why;
    return pieces;
  }
  const auto end = static_cast<std::int32_t>(message.size());
  // Closes the last piece at the input's end; an empty message still becomes one piece, with
  // bounds {0, 0}.
  if (pieces.bounds.back() != end || pieces.bounds.size() == 1) {
    pieces.bounds.push_back(end);
    pieces.count_starts.push_back(static_cast<std::int32_t>(pieces.counts.size()));
  }
  return pieces;
}

NodeId ParsePiece(ProtobufDecoder& decoder, std::span<const std::uint8_t> message, const MessagePieces& pieces,
                  std::size_t piece, DecodeOptions options) {
  return decoder.ParseRangeInPlace(message, pieces.bounds[piece], pieces.bounds[piece + 1], options,
                                   pieces.CountsBefore(piece));
}

}  // namespace wirekit
