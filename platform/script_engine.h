// ScriptEngine: a JavaScript engine (QJSEngine) that evaluates script text and
// hands results back as truth values, numbers or GBK `Text`.
//
// Script text goes in as GBK and comes out as GBK; a text that is not valid
// GB18030 does not evaluate. The engine offers only the language and its
// built-in objects: there is no access to files, processes or the network,
// and no module loading.
//
// Isolation: scripts run in a worker process (`wirekit-script`, beside the
// program or where the build put it), never in the program itself, so that a
// script that never ends, exhausts memory or crashes the engine costs only
// that evaluation. The worker is started on first use and serves every engine
// of the process (one JavaScript engine each) while it stays healthy; its
// address space is limited (see script_channel.h).
//
// Time limit: every evaluation runs under a watchdog in the worker. One that
// uses more processor time than the engine's time limit (a loop that never
// ends) is interrupted, and from then on the engine is spent: that evaluation
// and every later one fail at once. A command that creates one engine for the
// text it was given is thereby held to about one time limit, however many
// evaluations follow. What cannot be interrupted (one huge string copy,
// compiling a huge text) is stopped by killing the worker once the
// evaluation's wall time passes the limit by a sixteenth (HardLimit); every engine
// that lived in it is then spent as well, and the next engine created starts
// a fresh worker. An engine whose worker crashed or could not be started
// fails the same way.
//
// Failure is never raised: an evaluation that fails (syntax error, uncaught
// exception, time limit, worker gone) gives false, 0, the empty text or
// std::nullopt.
//
// While the worker evaluates, the calling thread waits; a WhileWaiting in
// scope on that thread is called meanwhile, about every kWaitTick (a window
// lets its pending messages run). Evaluations never nest: one started from
// that call fails.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace wirekit {

class ScriptEngine {
 public:
  static constexpr std::chrono::milliseconds kTimeLimit{2000};
  // The wall time after which an evaluation's worker is killed: a little
  // over the time limit, so that on an idle machine the watchdog stops an
  // endless loop first and the worker lives on.
  static constexpr std::chrono::milliseconds HardLimit(std::chrono::milliseconds time_limit) {
    return time_limit + time_limit / 16;
  }
  static constexpr std::chrono::milliseconds kWaitTick{10};
  // The items of bracketed lists open at one time (an array literal's values,
  // a JSON.parse array's) that the engine holds: it keeps them on its script
  // stack while it builds them, and past about two million the worker
  // crashes.
  static constexpr int kMaxOpenListItems = 1'500'000;

  // Calls `tick` while an evaluation of this thread waits for the worker,
  // for as long as it is in scope (the previous one is restored after).
  class WhileWaiting {
   public:
    explicit WhileWaiting(std::function<void()> tick);
    ~WhileWaiting();
    WhileWaiting(const WhileWaiting&) = delete;
    WhileWaiting& operator=(const WhileWaiting&) = delete;

   private:
    std::function<void()> tick_;
    std::function<void()>* previous_;
  };

  explicit ScriptEngine(std::chrono::milliseconds time_limit = kTimeLimit);
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Runs `code` as a program in the global scope ("var" declares globals).
  // True when it ran to its end without an uncaught exception.
  bool Run(std::string_view code);

  // Evaluates `expression` (also a program: the value is its completion
  // value) and converts the result as JavaScript does (Boolean(), Number()).
  bool EvalTruth(std::string_view expression);
  double EvalNumber(std::string_view expression);
  // String(value); undefined and null give the empty text.
  Text EvalText(std::string_view expression);
  // The elements of an array result, each converted as EvalText converts;
  // std::nullopt when the result is not an array.
  std::optional<std::vector<Text>> EvalTextArray(std::string_view expression);

  // True once an evaluation ran out of time or the worker was lost.
  bool interrupted() const;

  // The worker, for tests and measurements: its process id (0 when none
  // runs), and stopping it (engines that lived in it are spent).
  static int WorkerProcessId();
  static void StopWorker();
  // Why the last attempt to start the worker failed ("cannot start the
  // script worker PATH: REASON"); empty when it started or none was tried.
  // Engines made meanwhile are spent, so a caller can tell a listing that
  // is empty because no script ran from one that is empty by its input.
  static std::string WorkerStartFailure();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wirekit
