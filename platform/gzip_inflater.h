// Gzip inflation (RFC 1952) on zlib, for message bytes that arrive compressed.
//
// The data is inflated in one streaming pass straight into a ByteBuffer that
// grows as the output does. The output is capped: a crafted stream of a few
// megabytes can claim gigabytes ("a zip bomb"), so inflation stops as soon as
// the output would pass the cap and the data is refused. The memory used is
// about the output so far, never more than the cap plus zlib's own 40 kB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/byte_buffer.h"

namespace wirekit {

inline constexpr std::size_t kInflateCap = std::size_t{1} << 30;  // 1 GiB

// The three bytes every gzip member of today starts with: the magic 1F 8B and
// the method "deflate".
inline bool LooksLikeGzip(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0x1F && bytes[1] == 0x8B && bytes[2] == 0x08;
}

// Why gzip data was refused.
enum class InflateFault : std::uint8_t {
  kNone,
  kCannotStart,   // zlib could not set up a stream
  kOutOfMemory,
  kTooLarge,      // the output would pass `cap` bytes
  kBytesAfterEnd, // bytes after the last member that are no gzip member
  kEndsEarly,     // the data ends before its last member does
  kBadHeader,     // zlib refuses a member's header (`zlib_reason` says how)
  kBadCheck,      // a member's CRC-32 or length does not match its data
  kCorrupt,       // zlib refuses the compressed data
};
inline constexpr int kInflateFaultCount = static_cast<int>(InflateFault::kCorrupt) + 1;

struct InflateResult {
  ByteBuffer bytes;
  // Empty on success; else why the data was refused, in English
  // (InflateReasonInEnglish), and `bytes` is empty.
  std::string error;
  InflateFault fault = InflateFault::kNone;
  std::string zlib_reason;  // zlib's own words, for the last three faults
  std::size_t cap = 0;      // the cap, for kTooLarge
  bool ok() const { return error.empty(); }
};

// The reason as wirekit-cli says it: "corrupt gzip data: incorrect header
// check", "gzip data ends early", "gzip output larger than 1024 MiB".
std::string InflateReasonInEnglish(InflateFault fault, const std::string& zlib_reason, std::size_t cap);

// Inflates one gzip member, or several concatenated (as `gzip -dc` reads
// them). Data after the last member's trailer that is not a member is refused
// as corrupt. `cap` bounds the output in bytes.
InflateResult GunzipBytes(std::span<const std::uint8_t> gzip, std::size_t cap = kInflateCap);

}  // namespace wirekit
