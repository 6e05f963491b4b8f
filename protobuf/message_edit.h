// Edits of a message as pure functions over its bytes.
//
// A field's bytes lie inside the payloads of the fields that enclose it, and
// each length-delimited one of those starts with a varint of its payload's
// length. Changing the field's bytes changes every such length by the same
// difference, plus whatever the inner lengths' varints grew or shrank by.
// ReplaceInMessage takes the bytes, the range to replace, the ranges of the
// enclosing length varints and the new bytes, and gives the new message with
// every one of those lengths rewritten; nothing else changes. Groups have no
// length: an enclosing group contributes nothing to rewrite.
//
// A length is written in as many bytes as before when the new value still
// fits in them (an over-long length keeps its extra bytes, a length that
// shrinks below its size keeps its size as an over-long varint only when it
// was over-long already), otherwise in the fewest bytes. Worked example,
// field 1 holding field 2 holding "ab" (0A 04 12 02 61 62), the string
// replaced by "abc": the inner length 02 becomes 03 and the outer 04 becomes
// 05: 0A 05 12 03 61 62 63. With the outer length written over-long as
// 84 00, it becomes 85 00.
//
// The editor in the window finds the ranges in the items' bytes (see
// window/tree_bytes.h); the same function serves the CLI and the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/text.h"
#include "window/tree_bytes.h"

namespace wirekit {

// Replaces the bytes in `range` of `message` by `replacement` (an empty one
// deletes them) and rewrites the lengths at `lengths`: the varints of the
// length-delimited fields whose payloads hold `range`, in any order.
// Nothing when the ranges do not fit together: a range outside the message,
// a length that is not a varint of at most ten bytes or whose payload does
// not hold `range`, or a new length of 2^31 bytes or more.
std::optional<Bytes> ReplaceInMessage(std::span<const std::uint8_t> message, ByteRange range,
                                      std::span<const ByteRange> lengths, std::span<const std::uint8_t> replacement);

// The bytes of a length varint holding `value` in `old_size` bytes before:
// the same size when `value` fits in it and the old varint was longer than
// its value needed (`was_long`), else the fewest bytes.
Bytes RewrittenLength(std::uint64_t value, int old_size, bool was_long);

}  // namespace wirekit
