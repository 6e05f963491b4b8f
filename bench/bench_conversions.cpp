// The conversions page in process: the statistics refresh that runs after
// every edit of the input box, MD5 alone, and the long conversion commands,
// each through the in-memory window as the CLI runs them.
//
// Sizes are of the input text (1 MB = 1e6 bytes here, as the targets are).
#include <benchmark/benchmark.h>

#include <random>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/statistics_panel.h"
#include "convert/byte_list.h"
#include "convert/conversion_texts.h"
#include "platform/md5.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

Bytes RandomBytes(std::size_t size) {
  std::mt19937_64 random(7);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// A byte list of about `size` characters: the worst case of the refresh,
// which then also counts the list's bytes.
Text ByteListText(std::size_t size) {
  Text text = FormatByteList(RandomBytes(size / 3));
  text.resize(size - 1);
  text += '}';
  return text;
}

// Text without a comma (base64-like letters): the refresh skips the count.
Text PlainText(std::size_t size) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const Bytes random = RandomBytes(size);
  Text text(size, 'A');
  for (std::size_t i = 0; i < size; ++i) text[i] = kLetters[random[i] % 64];
  return text;
}

void StatisticsRefresh(benchmark::State& state, bool byte_list) {
  const auto size = static_cast<std::size_t>(state.range(0));
  MemoryWindow window;
  window.SetText(kInputBox, byte_list ? ByteListText(size) : PlainText(size));
  for (auto _ : state) RefreshStatistics(window);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void Md5(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const Text text = PlainText(size);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeMd5(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// A click on `button` with `input` in the input box; bytes are input bytes.
void Click(benchmark::State& state, std::string_view button, const Text& input) {
  MemoryWindow window;
  window.SetText(kInputBox, input);
  for (auto _ : state) Dispatch(window, button, Event::kClicked);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

constexpr std::size_t k10MB = 10'000'000;

void HexToByte(benchmark::State& state) { Click(state, kHexToBytesButton, EncodeHexPairs(RandomBytes(k10MB / 2))); }
void ByteToHex(benchmark::State& state) { Click(state, kBytesToHexButton, ByteListText(k10MB)); }
void HexToString(benchmark::State& state) { Click(state, kHexToTextButton, EncodeHexPairs(RandomBytes(k10MB / 2))); }
void StringToByte(benchmark::State& state) { Click(state, kTextToBytesButton, PlainText(k10MB)); }
void RemoveSpaces(benchmark::State& state) { Click(state, kRemoveSpacesButton, PlainText(k10MB)); }

BENCHMARK_CAPTURE(StatisticsRefresh, byte_list, true)
    ->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(StatisticsRefresh, plain_text, false)
    ->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Md5)->Arg(100'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HexToByte)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ByteToHex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HexToString)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StringToByte)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RemoveSpaces)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace wirekit

BENCHMARK_MAIN();
