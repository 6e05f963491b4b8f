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
//
// A schema speaks of fields by number, so what the user says of a field (its
// reading, its name) is written along the same steps read as numbers
// (FieldStep): "0A-2.08" is field 1, then field 1 inside it.
#pragma once

#include <cstdint>
#include <span>

#include "convert/varint.h"
#include "platform/text.h"
#include "protobuf/text_append.h"

namespace wirekit {

// One step of a path by numbers: the field number and the wire type of the
// step's tag, and whether a field of that number occurs more than once in the
// message holding it (then it is a repeated field).
struct FieldStep {
  std::int32_t number = 0;
  WireType wire_type = WireType::kVarint;
  bool repeated = false;
  friend bool operator==(const FieldStep&, const FieldStep&) = default;
};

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
