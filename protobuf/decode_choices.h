// The decoding the analysis strip chooses, for the commands that decode: the
// deserialise command (按钮_解析, opening a file) and the code generator
// (生成代码). wirekit-cli's --full sets the same check box on its window.
//
// The message type to decode with (the strip's 结构 list, wirekit-cli's
// --type) is one choice for the whole program: whoever loads schemas sets it,
// the decoding commands read it. A chosen type implies every wire type.
#pragma once

#include <memory>

#include "protobuf/message_schema.h"
#include "protobuf/protobuf_decoder.h"
#include "window/control_names.h"
#include "window/window.h"

namespace wirekit {

// A message type of a schema; no schema (the default) is no type.
struct SchemaChoice {
  std::shared_ptr<const MessageSchema> schema;
  std::int32_t type = kNoSchemaIndex;
};

// Sets and reads the chosen type. Not meant to change while a command runs.
void ChooseSchemaType(SchemaChoice choice);
const SchemaChoice& ChosenSchemaType();

// Every wire type while the check box 全部类型 (kFullDecodingBox) is checked;
// the default decoding otherwise; guided by the chosen type when there is one.
inline DecodeOptions DecodeOptionsOf(Window& window) {
  DecodeOptions options{.full = window.GetChoice(kFullDecodingBox) == 1};
  const SchemaChoice& chosen = ChosenSchemaType();
  if (chosen.schema != nullptr && chosen.type != kNoSchemaIndex) {
    options.schema = chosen.schema.get();
    options.type = chosen.type;
    options.full = true;
  }
  return options;
}

}  // namespace wirekit
