#include "platform/script_engine.h"

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>

namespace wirekit {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Processor time of the calling thread.
std::chrono::nanoseconds ThreadTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TEST(ScriptEngineTest, ConvertsResults) {
  ScriptEngine engine;
  EXPECT_TRUE(engine.Run("var x = [1, 'b']"));
  EXPECT_TRUE(engine.EvalTruth("x.length == 2"));
  EXPECT_DOUBLE_EQ(engine.EvalNumber("x[0] + 0.5"), 1.5);
  EXPECT_EQ(engine.EvalText("x[1] + x[0]"), "b1");
  EXPECT_EQ(engine.EvalText("null"), "");
  EXPECT_EQ(engine.EvalText("undefined"), "");
  EXPECT_EQ(engine.EvalTextArray("[1, 'b', null]"), (std::vector<Text>{"1", "b", ""}));
  EXPECT_EQ(engine.EvalTextArray("'not an array'"), std::nullopt);
  // GBK in, GBK out: 中 is D6 D0.
  EXPECT_EQ(engine.EvalText("'\xD6\xD0'.length + '\xD6\xD0'"), "1\xD6\xD0");
  EXPECT_EQ(engine.EvalText("String.fromCharCode(0x6587)"), "\xCE\xC4");
}

TEST(ScriptEngineTest, FailuresGiveEmptyValues) {
  ScriptEngine engine;
  for (const char* code : {"1 +", "no_such_name", "throw 5", "throw new Error('x')", "\xFF\xFF"}) {
    EXPECT_FALSE(engine.Run(code)) << code;
    EXPECT_FALSE(engine.EvalTruth(code)) << code;
    EXPECT_EQ(engine.EvalNumber(code), 0.0) << code;
    EXPECT_EQ(engine.EvalText(code), "") << code;
  }
  EXPECT_FALSE(engine.interrupted());
  EXPECT_EQ(engine.EvalText("'still' + ' fine'"), "still fine");
}

// JSON.parse of `count` ones: the engine holds the array's items on its
// script stack while it builds it.
std::string ParseOnes(int count) {
  std::string code = "JSON.parse('[";
  for (int i = 0; i < count; ++i) code += "1,";
  return code + "1]').length";
}

TEST(ScriptEngineTest, LongListsAndACrashingEngine) {
  ScriptEngine engine;
  // Crashed the engine in the program's own process once.
  EXPECT_EQ(engine.EvalNumber(ParseOnes(600000)), 600001.0);
  EXPECT_EQ(engine.EvalText("['" + std::string(600000, ',') + "'][0].length"), "600000");
  EXPECT_FALSE(engine.interrupted());

  // Past the worker's script stack the engine crashes: only the worker dies,
  // the evaluation fails, the engine is spent, and the next engine gets a
  // fresh worker.
  const int crashed = ScriptEngine::WorkerProcessId();
  EXPECT_EQ(engine.EvalNumber(ParseOnes(3 * ScriptEngine::kMaxOpenListItems)), 0.0);
  EXPECT_TRUE(engine.interrupted());
  EXPECT_FALSE(engine.EvalTruth("true"));
  ScriptEngine fresh;
  EXPECT_TRUE(fresh.EvalTruth("true"));
  EXPECT_NE(ScriptEngine::WorkerProcessId(), crashed);
  EXPECT_NE(ScriptEngine::WorkerProcessId(), 0);
}

TEST(ScriptEngineTest, OneWorkerServesEveryEngineWhileHealthy) {
  int worker = 0;
  {
    ScriptEngine first;
    first.Run("var x = 1");
    worker = ScriptEngine::WorkerProcessId();
    ASSERT_NE(worker, 0);
    ScriptEngine second;  // engines keep their globals apart
    EXPECT_EQ(second.EvalText("typeof x"), "undefined");
    EXPECT_EQ(first.EvalNumber("x"), 1.0);
  }
  ScriptEngine later;
  EXPECT_TRUE(later.EvalTruth("true"));
  EXPECT_EQ(ScriptEngine::WorkerProcessId(), worker);

  ScriptEngine::StopWorker();
  EXPECT_TRUE(later.interrupted());
  EXPECT_FALSE(later.EvalTruth("true"));
  ScriptEngine after;
  EXPECT_TRUE(after.EvalTruth("true"));
  EXPECT_NE(ScriptEngine::WorkerProcessId(), worker);
}

TEST(ScriptEngineTest, TheWaitingCallbackRunsAndCannotNest) {
  ScriptEngine engine(milliseconds(300));
  ScriptEngine other;
  int ticks = 0;
  bool nested = true;
  {
    ScriptEngine::WhileWaiting waiting([&] {
      ++ticks;
      nested = nested && other.EvalTruth("true");
    });
    EXPECT_FALSE(engine.Run("while (true) {}"));
  }
  EXPECT_GT(ticks, 0);
  EXPECT_FALSE(nested);
}

TEST(ScriptEngineTest, OffersNoHostAccess) {
  ScriptEngine engine;
  EXPECT_EQ(engine.EvalText("typeof require + typeof XMLHttpRequest + typeof Qt + typeof print + typeof console"),
            "undefinedundefinedundefinedundefinedundefined");
  EXPECT_FALSE(engine.Run("import('/etc/passwd')"));
}

TEST(ScriptEngineTest, EndlessScriptsAreStoppedAndSpendTheEngine) {
  const char* endless[] = {
      "while (true) {}",
      "({ toString: function () { for (;;) {} } })",  // runs while the result is converted
  };
  for (const char* code : endless) {
    ScriptEngine engine(milliseconds(200));
    const auto start = steady_clock::now();
    const auto start_cpu = ThreadTime();
    EXPECT_EQ(engine.EvalText(code), "") << code;
    // The caller waits without using the processor; the worker is stopped
    // within the limit's processor time or, at the latest, its hard limit.
    EXPECT_LT(ThreadTime() - start_cpu, milliseconds(700)) << code;
    EXPECT_LT(steady_clock::now() - start, milliseconds(20000)) << code;
    EXPECT_TRUE(engine.interrupted()) << code;
    EXPECT_FALSE(engine.EvalTruth("true")) << code;  // spent
  }
  ScriptEngine fresh(milliseconds(200));
  EXPECT_TRUE(fresh.EvalTruth("true"));
}

}  // namespace
}  // namespace wirekit
