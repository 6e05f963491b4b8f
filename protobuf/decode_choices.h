// The decoding the analysis strip chooses, for the commands that decode: the
// deserialise command (按钮_解析, opening a file) and the code generator
// (生成代码). wirekit-cli's --full sets the same check box on its window.
#pragma once

#include "protobuf/protobuf_decoder.h"
#include "window/control_names.h"
#include "window/window.h"

namespace wirekit {

// Every wire type while the check box 全部类型 (kFullDecodingBox) is checked;
// the default decoding otherwise.
inline DecodeOptions DecodeOptionsOf(Window& window) {
  return DecodeOptions{.full = window.GetChoice(kFullDecodingBox) == 1};
}

}  // namespace wirekit
