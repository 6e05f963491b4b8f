#include "platform/script_engine.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>
#include <QString>
#include <QStringList>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/encoding.h"

namespace wirekit {
namespace {

void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "wirekit";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);  // lives as long as the process
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<QString> ToQString(std::string_view gbk) {
  if (IsAscii(gbk)) return QString::fromLatin1(gbk.data(), static_cast<qsizetype>(gbk.size()));
  auto utf8 = Gb18030ToUtf8(gbk);
  if (!utf8) return std::nullopt;
  return QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
}

Text FromQString(const QString& text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (ascii) {
    QByteArray latin1 = text.toLatin1();
    return Text(latin1.constData(), static_cast<std::size_t>(latin1.size()));
  }
  QByteArray utf8 = text.toUtf8();  // a lone surrogate becomes U+FFFD
  return Utf8ToGb18030(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))).value_or(Text());
}

// The engine keeps the items of an array literal, an argument list or a
// JSON.parse array on its fixed-size script stack while it builds them, and
// crashes when they pass about 550 000. A text whose bracketed lists could
// hold more at one time is refused. The scan knows quoted strings and nothing
// else of the language: a miscount only moves the limit a little.
constexpr int kMaxOpenItems = 400000;

bool MayOverflowScriptStack(std::string_view code) {
  std::vector<int> open;  // commas so far in each open bracket
  int items = 0;          // their sum
  char quote = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quote != 0) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'' || c == '`') {
      quote = c;
    } else if (c == '[' || c == '{' || c == '(') {
      open.push_back(0);
    } else if ((c == ']' || c == '}' || c == ')') && !open.empty()) {
      items -= open.back();
      open.pop_back();
    } else if ((c == ',' || c == ':') && !open.empty()) {
      ++open.back();
      if (++items > kMaxOpenItems) return true;
    }
  }
  return false;
}

Text ValueText(const QJSValue& value) {
  if (value.isUndefined() || value.isNull()) return {};
  return FromQString(value.toString());
}

}  // namespace

class ScriptEngine::Impl {
 public:
  explicit Impl(std::chrono::milliseconds time_limit) : time_limit_(time_limit) {
    if (pthread_getcpuclockid(pthread_self(), &clock_) != 0) clock_ = CLOCK_MONOTONIC;
    watchdog_ = std::thread([this] { Watch(); });
  }

  ~Impl() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    watchdog_.join();
  }

  // Evaluates `code` and converts its value with `convert`, both under the
  // watchdog (a conversion may run script: toString, valueOf, getters).
  // std::nullopt when the code did not evaluate or time ran out.
  template <typename Convert>
  auto Evaluate(std::string_view code, Convert convert) -> std::optional<decltype(convert(QJSValue()))> {
    if (interrupted() || MayOverflowScriptStack(code)) return std::nullopt;
    auto program = ToQString(code);
    if (!program) return std::nullopt;
    std::optional<decltype(convert(QJSValue()))> result;
    Arm();
    QStringList stack;  // non-empty after an uncaught exception, also one that is no Error object
    QJSValue value = engine_.evaluate(*program, QString(), 1, &stack);
    if (!value.isError() && stack.isEmpty()) result = convert(value);
    Disarm();
    if (interrupted()) return std::nullopt;
    return result;
  }

  bool interrupted() const {
    std::lock_guard lock(mutex_);
    return interrupted_;
  }

 private:
  // Processor time used so far by the thread that evaluates.
  std::chrono::nanoseconds Used() const {
    timespec now{};
    clock_gettime(clock_, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }

  void Arm() {
    {
      std::lock_guard lock(mutex_);
      start_ = Used();
      armed_ = true;
    }
    wake_.notify_one();
  }

  void Disarm() {
    std::lock_guard lock(mutex_);
    armed_ = false;
  }

  // The watchdog thread: while an evaluation runs, looks every kPoll at the
  // processor time it has used and interrupts the engine once that passes the
  // limit. Processor time, not wall time, so that a busy machine does not cut
  // a long but finite evaluation short; nothing in the engine can wait
  // without using the processor (no I/O, no timers; Atomics.wait is refused).
  // QJSEngine::setInterrupted is safe to call from another thread.
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (!armed_) {
        wake_.wait(lock);
      } else if (Used() - start_ >= time_limit_) {
        interrupted_ = true;
        armed_ = false;
        engine_.setInterrupted(true);
      } else {
        wake_.wait_for(lock, kPoll);
      }
    }
  }

  // Declared first so that it is destroyed last, after the watchdog stopped.
  QJSEngine engine_;
  const std::chrono::milliseconds time_limit_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  static constexpr std::chrono::milliseconds kPoll{10};
  clockid_t clock_ = CLOCK_MONOTONIC;  // the evaluating thread's processor-time clock
  std::chrono::nanoseconds start_{};   // Used() when the running evaluation began
  bool armed_ = false;
  bool stop_ = false;
  bool interrupted_ = false;  // set by the watchdog; never cleared
  std::thread watchdog_;
};

ScriptEngine::ScriptEngine(std::chrono::milliseconds time_limit) {
  EnsureApplication();
  impl_ = std::make_unique<Impl>(time_limit);
}

ScriptEngine::~ScriptEngine() = default;

bool ScriptEngine::Run(std::string_view code) {
  return impl_->Evaluate(code, [](const QJSValue&) { return true; }).has_value();
}

bool ScriptEngine::EvalTruth(std::string_view expression) {
  return impl_->Evaluate(expression, [](const QJSValue& value) { return value.toBool(); }).value_or(false);
}

double ScriptEngine::EvalNumber(std::string_view expression) {
  return impl_->Evaluate(expression, [](const QJSValue& value) { return value.toNumber(); }).value_or(0.0);
}

Text ScriptEngine::EvalText(std::string_view expression) {
  return impl_->Evaluate(expression, ValueText).value_or(Text());
}

std::optional<std::vector<Text>> ScriptEngine::EvalTextArray(std::string_view expression) {
  auto texts = impl_->Evaluate(expression, [](const QJSValue& value) -> std::optional<std::vector<Text>> {
    if (!value.isArray()) return std::nullopt;
    const quint32 length = value.property(QStringLiteral("length")).toUInt();
    std::vector<Text> out;
    out.reserve(length);
    for (quint32 i = 0; i < length; ++i) out.push_back(ValueText(value.property(i)));
    return out;
  });
  if (!texts) return std::nullopt;
  return std::move(*texts);
}

bool ScriptEngine::interrupted() const { return impl_->interrupted(); }

}  // namespace wirekit
