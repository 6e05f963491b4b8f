// The names of the two edit boxes that the conversion commands read and write.
#pragma once

#include <string_view>

namespace wirekit {

inline constexpr std::string_view kInputBox = "编辑框_输入";
inline constexpr std::string_view kOutputBox = "编辑框_输出";

}  // namespace wirekit
