// Field paths: where a field is in a decoded message, spelled one way.
//
// A field is reached from the top level through the fields that hold it;
// each step is the field's tag bytes and its occurrence among the fields
// with the same tag bytes in its message (1 for the first). A path is those
// steps joined by ".", each step the upper-case hex of the tag bytes and,
// for an occurrence from the second on, "-" and the occurrence:
//
//   08 01 | 0A 02 08 05 | 0A 02 08 06    the third field's 08 is "0A-2.08"
//
// Two spellings are built from it: the unique name, with occurrences (the
// decoder's node names, the builder code's paths: "0A-2.08"), and the tag
// path, without them (what double-clicking a value line shows and the JSON
// "path" of decode: "0A.08", the same for every occurrence).
#pragma once

#include <cstdint>
#include <span>

#include "platform/text.h"
#include "protobuf/text_append.h"

namespace wirekit {

// Whether a path spells occurrences.
enum class PathSpelling : std::uint8_t { kUniqueName, kTagPath };

// Appends one step: "." first unless `path` is empty, the tag's hex, and
// "-N" for an occurrence N > 1 when the spelling has occurrences.
inline void AppendPathStep(Text& path, std::span<const std::uint8_t> tag, std::int32_t occurrence,
                           PathSpelling spelling) {
  if (!path.empty()) path.push_back('.');
  AppendHex(path, tag);
  if (spelling == PathSpelling::kUniqueName && occurrence > 1) {
    path.push_back('-');
    AppendDecimal(path, occurrence);
  }
}

}  // namespace wirekit
