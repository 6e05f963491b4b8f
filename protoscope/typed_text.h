// TypedText: the DisassemblyHook that writes declared fields by their types,
// for `decode --text` with a schema.
//
// A field is declared when the field numbers leading to it name, from the
// root type down, declared message or group fields, and its own number a
// field of the innermost type whose wire type fits the field as the
// disassembler read it. Its line then ends with `  # NAME`, and its value is
// written as its type reads:
//
//   sint32/sint64    -300z            bool     true / false
//   float            1.5i32           double   0.1
//   fixed32/64       4000000000i32    sfixed   -42i32
//   string           {"下一页"}        bytes    {`89504e47`}
//   packed list      {1z -2z 3z}      (elements in the same forms)
//
// Whatever it writes assembles to exactly the field's bytes: a value whose
// bytes its token would not give back (an over-long sint, a bool of 2, a
// NaN, a string that is not UTF-8, a length no long-form gives back) keeps
// the disassembler's own writing, with the comment. Other declared fields
// (integers, enums, messages, groups) keep their writing and get the comment.
#pragma once

#include <cstdint>

#include "protobuf/message_schema.h"
#include "protoscope/disassembler.h"

namespace wirekit {

class TypedText : public DisassemblyHook {
 public:
  // REQUIRES: `schema` outlives the hook; `type` is one of its types.
  TypedText(const MessageSchema& schema, std::int32_t type) : schema_(schema), type_(type) {}
  Choice Choose(const DisassembledField& field, Text& value) const override;

 private:
  // The declaration the field is read by, or nullptr.
  const SchemaField* Declared(const DisassembledField& field) const;

  const MessageSchema& schema_;
  std::int32_t type_;
};

}  // namespace wirekit
