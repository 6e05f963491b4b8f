// gRPC framing of any bytes (after the binary form or auto detection, with
// and without --gunzip): a refusal holds no messages and names an offset
// inside what was framed; otherwise, where the bytes are framed as they are,
// the messages are what a walk over the frame headers finds: an uncompressed
// frame's very bytes, a compressed frame inflated.
// The first byte chooses the options: bit 0 --gunzip, bit 1 auto detection.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/gzip_inflater.h"
#include "protobuf/input_forms.h"

using namespace wirekit;

namespace {

constexpr std::size_t kHeader = 5;

bool Same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The frames as their headers give them, checked against `messages`.
void CheckFrames(std::span<const std::uint8_t> bytes, const std::vector<std::span<const std::uint8_t>>& messages) {
  std::size_t k = 0;
  for (std::size_t at = 0; at < bytes.size(); ++k) {
    if (bytes.size() - at < kHeader || k >= messages.size()) std::abort();
    const std::size_t length = std::size_t{bytes[at + 1]} << 24 | std::size_t{bytes[at + 2]} << 16 |
                               std::size_t{bytes[at + 3]} << 8 | bytes[at + 4];
    if (length > bytes.size() - at - kHeader) std::abort();
    const std::span<const std::uint8_t> frame = bytes.subspan(at + kHeader, length);
    if (bytes[at] == 0) {
      if (frame.data() != messages[k].data() || frame.size() != messages[k].size()) std::abort();
    } else {
      const InflateResult inflated = GunzipBytes(frame);
      if (bytes[at] != 1 || !inflated.ok() || !Same(inflated.bytes.bytes(), messages[k])) std::abort();
    }
    at += kHeader + length;
  }
  if (k != messages.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const InputOptions options{.form = (data[0] & 2) != 0 ? InputForm::kAuto : InputForm::kBinary,
                             .gunzip = (data[0] & 1) != 0,
                             .grpc = true};
  const std::span<const std::uint8_t> input(data + 1, size - 1);
  const MessageInput prepared = PrepareMessageInput(input, options);
  const bool framed_as_given = options.form == InputForm::kBinary && !LooksLikeGzip(input);
  if (const auto& error = prepared.error()) {
    if (!prepared.messages().empty()) std::abort();
    if (framed_as_given && error->kind == MessageInputError::Kind::kFrames && error->offset >= input.size()) {
      std::abort();
    }
    return 0;
  }
  if (framed_as_given) CheckFrames(input, prepared.messages());
  return 0;
}
