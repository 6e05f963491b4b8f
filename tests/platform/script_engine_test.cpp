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

TEST(ScriptEngineTest, RefusesListsTheEngineCannotHold) {
  // The engine would crash on this array literal.
  std::string huge = "[";
  for (int i = 0; i < 600000; ++i) huge += "1,";
  huge += "1].length";
  ScriptEngine engine;
  EXPECT_EQ(engine.EvalNumber(huge), 0.0);
  // Commas inside strings are no items.
  EXPECT_EQ(engine.EvalText("['" + std::string(600000, ',') + "'][0].length"), "600000");
  EXPECT_FALSE(engine.interrupted());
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
    // The limit counts processor time; wall time depends on the machine's load.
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
