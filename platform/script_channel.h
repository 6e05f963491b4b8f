// ScriptChannel: the framing both ends of the script worker's socket use.
//
// The program evaluates script text in a worker process (`wirekit-script`),
// never in its own: a script that never ends, exhausts memory or crashes the
// engine then costs only the worker, which the program kills and replaces.
// The two talk over one stream socket, the worker's descriptor kChannelFd,
// in frames: a 4-byte little-endian length, then that many bytes.
//
//   worker, once started:  [status]                          (kOk: ready)
//   request:               [op][engine id, 4 bytes LE][payload]
//   reply (evaluations):   [status][payload]
//
// kOpen carries the engine's time limit in milliseconds (4 bytes LE); kClose
// nothing; neither has a reply. The evaluations carry the script text as
// UTF-8 and are answered with kOk and their value (kRun: nothing; kTruth: one
// byte 0/1; kNumber: the 8 bytes of the double, little-endian; kText: UTF-8;
// kTextArray: each element as a 4-byte length and its UTF-8), or with
// kFailed (syntax error, uncaught exception, not an array, unknown engine) or
// kInterrupted (the time limit ran out: that engine is spent).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wirekit::script_channel {

// The worker's end of the socket, as the parent hands it over.
constexpr int kChannelFd = 3;

// The worker's address-space limit. No reply can be larger.
constexpr std::uint64_t kAddressSpaceLimit = 512ull << 20;

// The worker's script stack: 8 bytes per item of the lists open at one time
// (see ScriptEngine::kMaxOpenListItems), where the engine's default of 4 MiB
// held about 550 000.
constexpr int kScriptStackBytes = 16 << 20;

enum Op : std::uint8_t { kOpen = 1, kClose, kRun, kTruth, kNumber, kText, kTextArray };
enum Status : std::uint8_t { kOk = 0, kFailed, kInterrupted };

inline void PutU32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The 4-byte value at `at`; REQUIRES: at + 4 <= bytes.size().
inline std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Writes one frame holding `body`; false when the other end is gone.
// Never raises SIGPIPE.
bool WriteFrame(int fd, std::string_view body);

}  // namespace wirekit::script_channel
