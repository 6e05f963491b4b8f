// MessageGenerator: random protobuf messages of every wire type, from a seed.
//
// Fields with numbers from 1 to 536 870 911, varints of every length
// (negative int64 among them), float/double and other fixed-width values,
// texts in several scripts (CARDINALITY_REQUIRED among them), byte arrays
// that are no message (they start with a wire type 7), empty fields, packed
// lists, nested messages and groups up to a few levels deep. Every message is
// valid under the wire format's rules.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string_view>

#include "convert/varint.h"
#include "platform/text.h"

namespace wirekit::testing {

class MessageGenerator {
 public:
  explicit MessageGenerator(std::uint64_t seed) : random_(seed) {}

  Bytes Message(int depth) {
    Bytes out;
    const int fields = 1 + static_cast<int>(Below(6));
    for (int i = 0; i < fields; ++i) AddField(out, depth);
    return out;
  }

 private:
  std::uint64_t Below(std::uint64_t n) { return random_() % n; }

  std::uint64_t FieldNumber() {
    static constexpr std::uint64_t kNumbers[] = {1, 2, 15, 16, 2047, 2048, 262143, 262144, 536870911};
    return Below(3) == 0 ? 1 + Below(536870911) : kNumbers[Below(std::size(kNumbers))];
  }

  static void Tag(Bytes& out, std::uint64_t number, WireType type) {
    AppendVarint(out, number << kFieldNumberShift | static_cast<std::uint64_t>(type));
  }

  static void LengthDelimited(Bytes& out, std::uint64_t number, const Bytes& payload) {
    Tag(out, number, WireType::kLengthDelimited);
    AppendVarint(out, payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
  }

  // A varint of every length: a value of 0 to 64 significant bits, or a
  // negative int64.
  std::uint64_t VarintValue() {
    const auto bits = static_cast<int>(Below(65));
    std::uint64_t value = bits == 0 ? 0 : random_() >> (64 - bits);
    if (Below(6) == 0) value = static_cast<std::uint64_t>(-static_cast<std::int64_t>(Below(1000000) + 1));
    return value;
  }

  void Fixed(Bytes& out, std::size_t width) {
    std::uint64_t bits = random_();
    if (Below(2) == 0) {  // a float or double, as schemas hold them
      const double value = static_cast<double>(static_cast<std::int64_t>(Below(2000000)) - 1000000) / 64.0;
      if (width == 4) {
        const float f = static_cast<float>(value);
        std::uint32_t b32;
        std::memcpy(&b32, &f, 4);
        bits = b32;
      } else {
        std::memcpy(&bits, &value, 8);
      }
    }
    for (std::size_t k = 0; k < width; ++k) out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
  }

  Bytes Text() {
    static constexpr std::string_view kTexts[] = {
        "hello", "CARDINALITY_REQUIRED", "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C",
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xCE\xB1\xCE\xB2\xCE\xB3",
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "\xF0\x9F\x98\x80 ok", "line\r\nnext\ttab",
        "google.protobuf.FieldDescriptorProto", "a"};
    const std::string_view text = kTexts[Below(std::size(kTexts))];
    return Bytes(text.begin(), text.end());
  }

  // Bytes that are no message for either side: they start with a wire type 7.
  Bytes Binary() {
    Bytes out = {0x07};
    const std::size_t n = Below(40);
    for (std::size_t k = 0; k < n; ++k) out.push_back(static_cast<std::uint8_t>(random_()));
    return out;
  }

  Bytes Packed() {
    Bytes out;
    const std::size_t n = 1 + Below(8);
    const bool fixed = Below(2) == 0;
    for (std::size_t k = 0; k < n; ++k) {
      if (fixed) {
        Fixed(out, 4);
      } else {
        AppendVarint(out, VarintValue());
      }
    }
    return out;
  }

  void AddField(Bytes& out, int depth) {
    const std::uint64_t number = FieldNumber();
    switch (Below(depth < 3 ? 10 : 8)) {
      case 0:
      case 1:
        Tag(out, number, WireType::kVarint);
        AppendVarint(out, VarintValue());
        return;
      case 2:
        Tag(out, number, WireType::kFixed32);
        return Fixed(out, 4);
      case 3:
        Tag(out, number, WireType::kFixed64);
        return Fixed(out, 8);
      case 4:
        return LengthDelimited(out, number, Text());
      case 5:
        return LengthDelimited(out, number, Below(3) == 0 ? Bytes{} : Binary());
      case 6:
        return LengthDelimited(out, number, Packed());
      case 7:
        Tag(out, number, WireType::kVarint);
        AppendVarint(out, Below(2));
        return;
      case 8:
        return LengthDelimited(out, number, Message(depth + 1));
      default: {
        Tag(out, number, WireType::kStartGroup);
        const Bytes body = Below(4) == 0 ? Bytes{} : Message(depth + 1);
        out.insert(out.end(), body.begin(), body.end());
        Tag(out, number, WireType::kEndGroup);
        return;
      }
    }
  }

  std::mt19937_64 random_;
};

}  // namespace wirekit::testing
