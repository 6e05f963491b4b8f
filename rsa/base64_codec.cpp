#include "rsa/base64_codec.h"

#include <array>
#include <cstdint>

namespace wirekit {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr int kNotInAlphabet = -1;
constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kFullWidthSpaceByte = 0xA1;  // the full-width space is A1 A1
constexpr std::uint8_t kFirstLeadByte = 0x80;
constexpr int kGroupChars = 4;
constexpr int kGroupBytes = 3;
constexpr int kGroupComplete = kGroupChars + 1;  // stop position of a group that read all four

constexpr std::array<int, 256> MakeDecodeTable() {
  std::array<int, 256> table{};
  for (auto& value : table) value = kNotInAlphabet;
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<int>(i);
  }
  return table;
}

constexpr std::array<int, 256> kDecodeTable = MakeDecodeTable();

// Drops half-width and full-width spaces, walking GBK characters whole.
std::string WithoutSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte >= kFirstLeadByte) {
      if (i + 1 >= text.size()) break;  // a lead byte without its trail byte
      const auto trail = static_cast<std::uint8_t>(text[i + 1]);
      if (byte != kFullWidthSpaceByte || trail != kFullWidthSpaceByte) out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (byte != kSpace) out.push_back(text[i]);
    ++i;
  }
  return out;
}

}  // namespace

Text Base64Encode(const Bytes& bytes) {
  if (bytes.empty()) return {};
  const std::size_t remainder = bytes.size() % kGroupBytes;
  const std::size_t groups = (bytes.size() + kGroupBytes - 1) / kGroupBytes;
  Text out;
  out.reserve(groups * kGroupChars);
  for (std::size_t g = 0; g < groups; ++g) {
    const std::size_t at = g * kGroupBytes;
    const unsigned b1 = bytes[at];
    const unsigned b2 = at + 1 < bytes.size() ? bytes[at + 1] : 0;
    const unsigned b3 = at + 2 < bytes.size() ? bytes[at + 2] : 0;
    out.push_back(kAlphabet[b1 >> 2]);
    out.push_back(kAlphabet[((b1 & 3) << 4) + (b2 >> 4)]);
    out.push_back(kAlphabet[((b2 & 15) << 2) + (b3 >> 6)]);
    out.push_back(kAlphabet[b3 & 63]);
  }
  if (remainder > 0) {
    const std::size_t pads = kGroupBytes - remainder;
    out.replace(out.size() - pads, pads, pads, kPad);
  }
  return out;
}

Bytes Base64Decode(std::string_view text, bool strip_trailing_zeros, const UiYield& yield_to_ui) {
  const std::string clean = WithoutCrLfPairs(WithoutSpaces(text));
  const std::size_t n = clean.size();
  const std::size_t groups = (n + kGroupChars - 1) / kGroupChars;

  Bytes out;
  out.reserve(groups * kGroupBytes);
  // q[1..4]; kept across groups on purpose (see the header).
  std::array<unsigned, kGroupChars + 1> q{};
  int stop = kGroupComplete;
  for (std::size_t g = 0; g < groups; ++g) {
    stop = kGroupComplete;
    for (int j = 1; j <= kGroupChars; ++j) {
      const std::size_t pos = g * kGroupChars + (j - 1);
      if (pos >= n) {
        q[j] = 0;  // past the end: reads as a character of value 0
        continue;
      }
      const auto byte = static_cast<std::uint8_t>(clean[pos]);
      q[j] = byte;
      const int value = kDecodeTable[byte];
      if (value == kNotInAlphabet) {
        stop = j;
        break;
      }
      q[j] = static_cast<unsigned>(value);
    }
    out.push_back(static_cast<std::uint8_t>((q[1] * 4) | (q[2] / 16)));
    out.push_back(static_cast<std::uint8_t>((q[2] * 16) | (q[3] / 4)));
    out.push_back(static_cast<std::uint8_t>((q[3] * 64) | q[4]));
    if (yield_to_ui) yield_to_ui();
  }
  if (stop < kGroupComplete) {
    const std::size_t drop = static_cast<std::size_t>(kGroupComplete - stop);
    out.resize(out.size() > drop ? out.size() - drop : 0);
  }
  if (strip_trailing_zeros) {
    while (!out.empty() && out.back() == 0) out.pop_back();
  }
  return out;
}

}  // namespace wirekit
