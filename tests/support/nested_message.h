// A crafted protobuf message nesting `levels` length-delimited fields (field
// 1), each holding the next, the innermost holding `innermost`: the input that
// would overflow a recursive walk. Built from the inside out in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/text.h"

namespace wirekit::testing {

inline Bytes NestedMessage(int levels, const Bytes& innermost) {
  auto varint_size = [](std::size_t n) {
    std::size_t k = 1;
    while (n >= 0x80) {
      n >>= 7;
      ++k;
    }
    return k;
  };
  // lengths[k]: the content length of level k, counted from the innermost.
  std::vector<std::size_t> lengths = {innermost.size()};
  for (int i = 1; i < levels; ++i) lengths.push_back(1 + varint_size(lengths.back()) + lengths.back());
  Bytes message;
  for (auto it = lengths.rbegin(); it != lengths.rend(); ++it) {
    message.push_back(0x0A);
    for (std::size_t n = *it;; n >>= 7) {
      message.push_back(static_cast<std::uint8_t>((n & 0x7F) | (n >= 0x80 ? 0x80 : 0)));
      if (n < 0x80) break;
    }
  }
  message.insert(message.end(), innermost.begin(), innermost.end());
  return message;
}

}  // namespace wirekit::testing
