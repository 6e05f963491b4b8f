// Throughput of the hexadecimal codec on 64 MiB inputs. Bytes per second are
// counted on the input side (text for the decoder, bytes for the encoder) per
// wall-clock second, so a loaded machine shows in the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <span>

#include "convert/bytes_helper.h"

namespace wirekit {
namespace {

constexpr std::size_t kInputSize = 64u << 20;

Bytes RandomInput(std::size_t size) {
  std::mt19937_64 random(42);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// 64 MiB of hexadecimal text laid out as the input box may hold it.
Text HexText(const char* layout) {
  const BytesHelper& helper = SharedBytesHelper();
  const std::string kind = layout;
  if (kind == "plain") return helper.HexEncode(RandomInput(kInputSize / 2));
  if (kind == "spaced") return helper.HexEncodeSpaced(RandomInput(kInputSize / 3 + 1));
  // lines of 32 bytes in spaced digits, each ended by CR LF
  constexpr std::size_t kLineBytes = 32;
  const Bytes bytes = RandomInput(kInputSize / 3);
  Text text;
  text.reserve(kInputSize + kInputSize / 32);
  for (std::size_t at = 0; at < bytes.size(); at += kLineBytes) {
    const std::size_t n = std::min(kLineBytes, bytes.size() - at);
    text += helper.HexEncodeSpaced(std::span<const std::uint8_t>(bytes).subspan(at, n));
    text += "\r\n";
  }
  return text;
}

void DecodeHex(benchmark::State& state, const char* layout) {
  const Text text = HexText(layout);
  for (auto _ : state) {
    Bytes bytes = SharedBytesHelper().HexDecode(text);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void EncodeHex(benchmark::State& state) {
  const Bytes bytes = RandomInput(kInputSize);
  for (auto _ : state) {
    Text text = SharedBytesHelper().HexEncode(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void EncodeHexSpaced(benchmark::State& state) {
  const Bytes bytes = RandomInput(kInputSize);
  for (auto _ : state) {
    Text text = SharedBytesHelper().HexEncodeSpaced(bytes);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK_CAPTURE(DecodeHex, plain, "plain")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeHex, spaced, "spaced")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeHex, spaced_crlf_lines, "lines")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EncodeHex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EncodeHexSpaced)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace wirekit

BENCHMARK_MAIN();
