// Hostile inputs through the in-memory window: each one completes, and the
// peak memory of the process that ran it stays within a stated bound.
//
// Every scenario runs in a child process of its own (fork), so that its peak
// resident set can be read with wait4 and one scenario's memory does not hide
// another's. Bounds were measured on the normal build (RelWithDebInfo) and set
// at about twice the measurement; the sanitizer build uses far more memory
// for its shadow and quarantine, so there only completion is checked.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "window/control_names.h"
#include "window/window_description.h"
#include "convert/bytes_helper.h"
#include "platform/address_sanitizer.h"
#include "platform/encoding.h"
#include "protobuf/protobuf_commands.h"
#include "tests/support/gzip_data.h"
#include "tests/support/nested_message.h"

namespace wirekit {
namespace {

struct ChildResult {
  bool completed = false;
  long peak_kib = 0;
};

// Runs `scenario` in a child process; it completes when it returns true.
ChildResult RunInChild(const std::function<bool()>& scenario) {
  const pid_t pid = fork();
  if (pid == 0) {
    const bool ok = scenario();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return {};
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss};
}

void ExpectWithin(const ChildResult& result, long bound_mib) {
  ASSERT_TRUE(result.completed);
  std::printf("peak %ld MiB (bound %ld MiB)\n", result.peak_kib / 1024, bound_mib);
#ifndef WIREKIT_UNDER_ASAN
  EXPECT_LE(result.peak_kib / 1024, bound_mib) << "peak " << result.peak_kib / 1024 << " MiB";
#else
  (void)bound_mib;
#endif
}

// Runs the deserialise button on `message` as hex text, then builder code.
bool DeserialiseAndGenerate(const Bytes& message, int* items = nullptr) {
  StartUp();
  MemoryWindow w;
  w.SetText(kInputBox, SharedBytesHelper().HexEncode(message));
  Dispatch(w, kDeserialiseButton, Event::kClicked);
  Dispatch(w, kMenuGenerateCode, Event::kSelected);
  if (items) *items = w.TreeItemCount();
  return true;
}

TEST(HostileInput, HundredThousandNestedLevels) {
  // Field 1, length-delimited, holding the next level: about 350 KB in all.
  const Bytes message = testing::NestedMessage(100000, {});
  // Measured: 11-12 MiB.
  ExpectWithin(RunInChild([&] {
                 int items = 0;
                 DeserialiseAndGenerate(message, &items);
                 return items > 0;
               }),
               32);
}

TEST(HostileInput, FiftyMegabytesOfRandomBytesAsHex) {
  // Measured: 304 MiB (the 100 MB hex text, its decoded copy and the
  // stream's copy).
  ExpectWithin(RunInChild([] {
                 std::mt19937_64 random(20261212);
                 Bytes message(50u << 20);
                 for (auto& b : message) b = static_cast<std::uint8_t>(random());
                 return DeserialiseAndGenerate(message);
               }),
               640);
}

TEST(HostileInput, MillionOneByteFields) {
  // Measured: 217 MiB for the tree items of a million fields and their builder code.
  ExpectWithin(RunInChild([] {
                 Bytes message;
                 message.reserve(2'000'000);
                 for (int i = 0; i < 1'000'000; ++i) {
                   message.push_back(0x08);
                   message.push_back(0x01);
                 }
                 int items = 0;
                 DeserialiseAndGenerate(message, &items);
                 return items >= 1'000'000;
               }),
               448);
}

TEST(HostileInput, LengthClaimingTwoGigabytes) {
  // A length of 2^31 - 1 with three bytes behind it must not allocate it.
  Bytes message{0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x01, 0x02, 0x03};
  // Measured: 4 MiB.
  ExpectWithin(RunInChild([&] { return DeserialiseAndGenerate(message); }), 16);
}

TEST(HostileInput, GzipBombIsRefusedAtTheCap) {
  // About 8 MiB of gzip data claiming 8 GiB of zeros, opened as a file on the
  // window: inflation stops once the output passes 1 GiB, holding no more.
  const auto path = std::filesystem::temp_directory_path() / ("wirekit_bomb_" + std::to_string(getpid()) + ".gz");
  std::ofstream(path, std::ios::binary) << testing::GzipZerosBomb(8 << 10);
  // Measured: 1035-1039 MiB (the output up to the cap, the compressed file).
  ExpectWithin(RunInChild([&] {
                 StartUp();
                 MemoryWindow w;
                 DeserialiseFile(w, path.string());
                 const Text status = w.GetText(kStatusLabel);
                 return w.TreeItemCount() == 0 && status == Utf8ToGb18030("gzip 数据无效：解压后超过 1024 MiB").value();
               }),
               1024 + 64);
  std::filesystem::remove(path);
}

TEST(HostileInput, SixtyFourMegabyteTextIntoTheStatistics) {
  // Measured: 135 MiB (the text and the copies the refresh reads).
  ExpectWithin(RunInChild([] {
                 StartUp();
                 MemoryWindow w;
                 Text text(64u << 20, 'a');
                 for (size_t i = 0; i < text.size(); i += 7) text[i] = ',';
                 w.SetText(kInputBox, text);
                 text.clear();
                 text.shrink_to_fit();
                 Dispatch(w, kInputBox, Event::kTextChanged);
                 return w.GetText(kTextLengthLabel).ends_with(std::to_string(64u << 20));
               }),
               288);
}

TEST(HostileInput, TenThousandDigitNumberInAByteList) {
  ExpectWithin(RunInChild([] {
                 StartUp();
                 MemoryWindow w;
                 w.SetText(kInputBox, "{1," + std::string(10000, '9') + ",2}");
                 for (auto button : {kBytesToTextButton, kBytesToNumberButton, kBytesToHexButton}) {
                   Dispatch(w, button, Event::kClicked);
                 }
                 Dispatch(w, kInputBox, Event::kTextChanged);
                 // One "error" box per parse: three buttons and the statistics refresh.
                 return w.message_boxes().size() == 4;
               }),
               16);
}

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS").
long StatusKib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

struct ScriptRun {
  bool completed = false;
  long peak_growth_kib = -1;  // the process's own peak over its resident set before
  long milliseconds = -1;
};

// Clicks "JSON解析" on `script` in a child process, after a first click on a
// plain list has started the script worker (as a window that has listed
// before has it). The child's own peak is read in the child (the peak wait4
// gives would include the worker's).
ScriptRun ListJsonInChild(const std::string& script) {
  int report[2];
  if (pipe(report) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    StartUp();
    MemoryWindow w;
    w.SetText(kInputBox, "[1]");
    Dispatch(w, kJsonListButton, Event::kClicked);
    w.SetText(kInputBox, script);
    w.SetText(kOutputBox, "old");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak restarts from here
    const long before = StatusKib("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    Dispatch(w, kJsonListButton, Event::kClicked);
    ScriptRun run;
    run.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    run.peak_growth_kib = StatusKib("VmHWM") - before;
    run.completed = w.GetText(kOutputBox).empty() && w.message_boxes().empty();
    (void)!write(report[1], &run, sizeof run);
    _exit(0);
  }
  close(report[1]);
  ScriptRun run;
  if (pid < 0 || read(report[0], &run, sizeof run) != sizeof run) run = {};
  close(report[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return run;
}

TEST(HostileInput, ScriptsEndWithinTheTimeLimitAndCostTheWindowNoMemory) {
  const char* scripts[] = {
      R"([(function(){var s="x";while(true){s=s+s}})()])",                 // string doubling
      R"([(function(){var a=[];while(true){a.push([a.length,"xxxxxxxx"])}})()])",  // array growth
      R"([(function(){while(true){}})()])",                                // endless loop
      R"([(function f(n){return f(n+1)+1})(0)])",                          // deep recursion
  };
  for (const char* script : scripts) {
    const ScriptRun run = ListJsonInChild(script);
    std::printf("%s: %ld ms, peak +%ld KiB\n", script, run.milliseconds, run.peak_growth_kib);
    EXPECT_TRUE(run.completed) << script;
    // The worker is killed a sixteenth past the two-second limit at the
    // latest; the rest is the listing's few other evaluations.
#ifndef WIREKIT_UNDER_ASAN
    EXPECT_LE(run.milliseconds, 2500) << script;
#endif
    EXPECT_GE(run.peak_growth_kib, 0) << script;
    EXPECT_LE(run.peak_growth_kib, 8 << 10) << script;
  }
}

}  // namespace
}  // namespace wirekit
