// Printing the tree of a large message a piece at a time.
//
// `wirekit-cli decode` (without --detail) prints the items of a message's
// tree as the presentation adds them. A message of several megabytes is
// mostly a long run of top-level fields, and each one's items depend on its
// own bytes only (in JSON also on how many items came before). So such a
// message is cut at top-level fields into pieces of about kPieceBytes
// (CutIntoPieces), each piece decoded on its own and its items printed:
//
//   lines  the pieces are decoded and printed on two threads, each into an
//          output buffer of its own; the buffers are written in order, a
//          thread runs at most a few pieces ahead of the writing, and a piece
//          of megabytes prints straight through once it is next in order;
//   JSON   one piece after another, through the one printing window, so the
//          item numbers run on.
//
// Either way the output is byte for byte what decoding the whole message at
// once prints, and a decoder holds the nodes of one piece, not of the whole
// message. Whether the input is a message at all is decided before anything
// is printed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "cli/tree_printer.h"
#include "protobuf/protobuf_commands.h"
#include "protobuf/protobuf_decoder.h"

namespace wirekit::cli {

// Input bytes per piece: the output of one is about eight times as much.
inline constexpr std::size_t kPieceBytes = std::size_t{1} << 17;

// Threads that decode and print pieces of the lines format: two, as measured
// (bench/README.md), whatever the number of cores. No more than a few pieces
// are ever taken past the one written next, so threads beyond that number
// could never hold a piece at all.
inline constexpr unsigned kPrintingThreads = 2;

// Output a piece holds at most (one piece's is about 1 MB).
inline constexpr std::size_t kHeldBytes = std::size_t{4} << 20;

// True when `message` is large enough to be worth decoding in pieces.
inline bool WorthPieces(std::span<const std::uint8_t> message) { return message.size() >= 4 * kPieceBytes; }

// Decodes `message` and prints its tree with `printer`, as the deserialise
// command run against a TreePrintingWindow over `printer` does; answers
// what the command would (not_message when the input is not a message).
// `threads` caps the threads used for the lines format (1: none started);
// a piece holds at most about `held_bytes` of output before it waits to be
// the next written and prints straight through.
DeserialiseResult PrintInPieces(std::span<const std::uint8_t> message, DecodeOptions options, TreePrinter& printer,
                                unsigned threads, std::size_t piece_bytes = kPieceBytes,
                                std::size_t held_bytes = kHeldBytes);

}  // namespace wirekit::cli
