// Hex extraction by pattern and the JSON value listing, whole clicks through
// the in-memory window, and the per-value document route for comparison.
#include <benchmark/benchmark.h>

#include <string>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "platform/script_engine.h"
#include "script/json_document.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

// A "hexdump -C" style dump: offset column, 16 spaced byte pairs, text
// column (dots, or Chinese characters in GBK); CR LF lines.
std::string HexDump(std::size_t size, bool chinese = false) {
  std::string dump;
  dump.reserve(size + 100);
  const char* kDigits = "0123456789abcdef";
  for (unsigned line = 0; dump.size() < size; ++line) {
    char offset[16];
    std::snprintf(offset, sizeof offset, "%08x  ", line * 16);
    dump += offset;
    for (int i = 0; i < 16; ++i) {
      const unsigned byte = (line * 31 + i * 7) & 0xFF;
      dump += kDigits[byte >> 4];
      dump += kDigits[byte & 15];
      dump += i == 7 ? "  " : " ";
    }
    dump += chinese ? " |\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4|\r\n"
                    : " |................|\r\n";
  }
  return dump;
}

// Spaced pairs: "48 65 6c ..." (every pair is a match).
std::string SpacedPairs(std::size_t size) {
  std::string text;
  text.reserve(size + 3);
  while (text.size() < size) text += "4f ";
  return text;
}

std::string JsonArray(int count) {
  std::string json = "[";
  for (int i = 0; i < count; ++i) {
    if (i > 0) json += ',';
    switch (i % 4) {
      case 0: json += std::to_string(i); break;
      case 1: json += "\"item " + std::to_string(i) + "\""; break;
      case 2: json += "{\"id\":" + std::to_string(i) + ",\"ok\":true}"; break;
      default: json += "[" + std::to_string(i) + ",2.5,null]"; break;
    }
  }
  return json + "]";
}

void RunClick(benchmark::State& state, const std::string& input, std::string_view button) {
  MemoryWindow window;
  for (auto _ : state) {
    window.SetText(kInputBox, input);
    Dispatch(window, button, Event::kClicked);
    benchmark::DoNotOptimize(window.GetText(kOutputBox).size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_ExtractHexDump(benchmark::State& state) {
  RunClick(state, HexDump(static_cast<std::size_t>(state.range(0)) << 20), kExtractHexButton);
}
BENCHMARK(BM_ExtractHexDump)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Not ASCII: matched through a UTF-8 copy and mapped back to GBK offsets.
void BM_ExtractHexDumpChinese(benchmark::State& state) {
  RunClick(state, HexDump(static_cast<std::size_t>(state.range(0)) << 20, true), kExtractHexButton);
}
BENCHMARK(BM_ExtractHexDumpChinese)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractHexSpacedPairs(benchmark::State& state) {
  RunClick(state, SpacedPairs(static_cast<std::size_t>(state.range(0)) << 20), kExtractHexButton);
}
BENCHMARK(BM_ExtractHexSpacedPairs)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// One run of hex digits with no break: the worst case for the repeated group.
void BM_ExtractHexOneRun(benchmark::State& state) {
  RunClick(state, std::string(static_cast<std::size_t>(state.range(0)) << 20, 'a'), kExtractHexButton);
}
BENCHMARK(BM_ExtractHexOneRun)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JsonList(benchmark::State& state) {
  RunClick(state, JsonArray(static_cast<int>(state.range(0))), kJsonListButton);
  state.counters["values/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JsonList)->Arg(10)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a script costs a command beside the script itself: a fresh worker
// (process start, engine, one round trip), a new engine in the running
// worker and its first evaluation, and one more evaluation.
void BM_ScriptWorkerStart(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    ScriptEngine::StopWorker();
    state.ResumeTiming();
    ScriptEngine engine;
    benchmark::DoNotOptimize(engine.EvalTruth("true"));
  }
}
BENCHMARK(BM_ScriptWorkerStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScriptEngineOpen(benchmark::State& state) {
  for (auto _ : state) {
    ScriptEngine engine;
    benchmark::DoNotOptimize(engine.EvalTruth("true"));
  }
}
BENCHMARK(BM_ScriptEngineOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ScriptRoundTrip(benchmark::State& state) {
  ScriptEngine engine;
  for (auto _ : state) benchmark::DoNotOptimize(engine.EvalTruth("true"));
}
BENCHMARK(BM_ScriptRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The route of one GetObject and ToJson per value (two fresh engines each),
// for comparison with the listing.
void BM_JsonListOneDocumentPerValue(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string input = JsonArray(count);
  for (auto _ : state) {
    JsonDocument document;
    document.Parse(input, false);
    std::string out;
    for (int i = 0; i < count; ++i) {
      out += document.GetObject("['" + std::to_string(i) + "']").ToJson();
      out += ',';
    }
    benchmark::DoNotOptimize(out.size());
  }
  state.counters["values/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JsonListOneDocumentPerValue)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace wirekit

BENCHMARK_MAIN();
