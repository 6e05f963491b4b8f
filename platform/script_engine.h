// ScriptEngine: a JavaScript engine (QJSEngine) that evaluates script text and
// hands results back as truth values, numbers or GBK `Text`.
//
// Script text goes in as GBK and comes out as GBK; a text that is not valid
// GB18030 does not evaluate. The engine offers only the language and its
// built-in objects: there is no access to files, processes or the network,
// and no module loading.
//
// Time limit: every evaluation runs under a watchdog. One that uses more
// processor time than the engine's time limit (a loop that never ends) is
// interrupted, and from then on the engine is spent: that evaluation and
// every later one fail at once. A command that creates one engine for the
// text it was given is thereby held to about one time limit, however many
// evaluations follow. The limit counts the processor time of the evaluating
// thread (compiling included), so that a busy machine does not cut a long but
// finite evaluation short; on an idle machine it is wall time as well.
//
// Failure is never raised: an evaluation that fails (syntax error, uncaught
// exception, time limit) gives false, 0, the empty text or std::nullopt.
// A text with more than 400 000 items in the bracketed lists open at one point
// (an array literal of that many values) fails without being run: the engine
// keeps those items on a fixed-size stack and crashes at about 550 000.
//
// An engine belongs to the thread that created it. When the process has no Qt
// application object yet, the first engine creates a QCoreApplication, which
// stays for the life of the process.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace wirekit {

class ScriptEngine {
 public:
  static constexpr std::chrono::milliseconds kTimeLimit{2000};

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

  // True once an evaluation ran out of time.
  bool interrupted() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wirekit
