#include "protobuf/message_pieces.h"

namespace wirekit {

MessagePieces CutIntoPieces(std::span<const std::uint8_t> message, DecodeOptions options, std::size_t piece_bytes) {
  MessagePieces pieces;
  pieces.bounds.push_back(0);
  const auto field_start = [&pieces, piece_bytes](std::int32_t start) {
    if (static_cast<std::size_t>(start - pieces.bounds.back()) >= piece_bytes) pieces.bounds.push_back(start);
  };
  ProtobufDecoder top_level;
  if (top_level.ParseTopLevelInPlace(message, options, field_start) == kNoNode) {
    pieces.bounds.clear();
    if (const NotMessage* why = top_level.WhyNotMessage(kRootNode)) pieces.not_message = *why;
    return pieces;
  }
  const auto end = static_cast<std::int32_t>(message.size());
  if (pieces.bounds.back() != end || pieces.bounds.size() == 1) pieces.bounds.push_back(end);
  return pieces;
}

}  // namespace wirekit
