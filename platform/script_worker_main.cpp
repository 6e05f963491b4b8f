// wirekit-script: the worker process in which the program evaluates script
// text (script_channel.h describes how the two talk; ScriptEngine starts and
// replaces the worker).
//
// It serves the requests on kChannelFd one at a time, with one QJSEngine per
// open engine, until the program closes its end. Its limits:
// - address space kAddressSpaceLimit (RLIMIT_AS): a script that grows a string
//   or an array without end fails to allocate (the engine then throws or the
//   worker dies) instead of taking the machine's memory;
// - processor time: each evaluation runs under a watchdog that interrupts the
//   engine once the evaluating thread has used the engine's time limit; the
//   engine is then spent. What cannot be interrupted (one huge string copy,
//   compiling) the program stops by killing the worker a little later;
// - script stack kScriptStackBytes: the engine keeps the items of an array
//   literal (and of a JSON.parse array) on this stack while it builds them and
//   crashes past its end.
#include <QByteArray>
#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>
#include <QString>
#include <QStringList>

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/address_sanitizer.h"
#include "platform/script_channel.h"


#ifdef WIREKIT_UNDER_ASAN
// The sanitizer reserves terabytes of address space for its shadow, so the
// address-space limit cannot apply; it watches the resident set instead.
extern "C" const char* __asan_default_options() { return "hard_rss_limit_mb=1536"; }
#endif

namespace wirekit {
namespace {

using namespace script_channel;

bool ReadAll(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t got = read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool ReadFrame(int fd, std::string& body) {
  char header[4];
  if (!ReadAll(fd, header, sizeof header)) return false;
  body.resize(GetU32(std::string_view(header, sizeof header), 0));
  return ReadAll(fd, body.data(), body.size());
}

void AppendUtf8(std::string& out, const QJSValue& value) {
  if (value.isUndefined() || value.isNull()) return;
  const QByteArray utf8 = value.toString().toUtf8();  // a lone surrogate becomes U+FFFD
  out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

// Interrupts the engine of the running evaluation once the evaluating thread
// has used its time limit in processor time, not wall time, so that a busy
// machine does not cut a long but finite evaluation short; nothing in the
// engine can wait without using the processor (no I/O, no timers;
// Atomics.wait is refused). QJSEngine::setInterrupted is safe to call from
// another thread.
class Watchdog {
 public:
  Watchdog() {
    if (pthread_getcpuclockid(pthread_self(), &clock_) != 0) clock_ = CLOCK_MONOTONIC;
    thread_ = std::thread([this] { Watch(); });
  }
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void Arm(QJSEngine* engine, std::chrono::milliseconds limit) {
    {
      std::lock_guard lock(mutex_);
      engine_ = engine;
      limit_ = limit;
      start_ = Used();
      fired_ = false;
    }
    wake_.notify_one();
  }

  // Stops watching; true when the limit ran out meanwhile.
  bool Disarm() {
    std::lock_guard lock(mutex_);
    engine_ = nullptr;
    return fired_;
  }

 private:
  std::chrono::nanoseconds Used() const {
    timespec now{};
    clock_gettime(clock_, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }

  void Watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (engine_ == nullptr) {
        wake_.wait(lock);
      } else if (Used() - start_ >= limit_) {
        fired_ = true;
        engine_->setInterrupted(true);
        engine_ = nullptr;
      } else {
        wake_.wait_for(lock, kPoll);
      }
    }
  }

  static constexpr std::chrono::milliseconds kPoll{10};
  clockid_t clock_ = CLOCK_MONOTONIC;  // the evaluating thread's processor-time clock
  std::mutex mutex_;
  std::condition_variable wake_;
  QJSEngine* engine_ = nullptr;  // armed while not null
  std::chrono::milliseconds limit_{};
  std::chrono::nanoseconds start_{};
  bool fired_ = false;
  bool stop_ = false;
  std::thread thread_;
};

struct Engine {
  explicit Engine(std::chrono::milliseconds limit) : time_limit(limit) {}
  QJSEngine js;
  std::chrono::milliseconds time_limit;
  bool spent = false;  // ran out of time once: every later evaluation fails
};

class Worker {
 public:
  // Serves requests until the program closes its end.
  int Serve() {
    if (!WriteFrame(kChannelFd, std::string(1, static_cast<char>(kOk)))) return 1;
    std::string request;
    while (ReadFrame(kChannelFd, request)) {
      if (request.size() < 5) return 1;
      const auto op = static_cast<Op>(request[0]);
      const std::uint32_t id = GetU32(request, 1);
      const std::string_view payload = std::string_view(request).substr(5);
      if (op == kOpen) {
        if (payload.size() < 4) return 1;
        engines_[id] = std::make_unique<Engine>(std::chrono::milliseconds(GetU32(payload, 0)));
      } else if (op == kClose) {
        engines_.erase(id);
      } else if (!WriteFrame(kChannelFd, Evaluate(op, id, payload))) {
        return 1;
      }
    }
    return 0;
  }

 private:
  std::string Evaluate(Op op, std::uint32_t id, std::string_view utf8) {
    auto found = engines_.find(id);
    if (found == engines_.end()) return std::string(1, static_cast<char>(kFailed));
    Engine& engine = *found->second;
    if (engine.spent) return std::string(1, static_cast<char>(kInterrupted));
    const QString program = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string reply(1, static_cast<char>(kOk));
    watchdog_.Arm(&engine.js, engine.time_limit);
    // The conversion runs under the watchdog too: it may run script
    // (toString, valueOf, getters).
    QStringList stack;  // non-empty after an uncaught exception, also one that is no Error object
    const QJSValue value = engine.js.evaluate(program, QString(), 1, &stack);
    const bool evaluated = !value.isError() && stack.isEmpty();
    if (evaluated && !Convert(op, value, reply)) reply.assign(1, static_cast<char>(kFailed));
    if (!evaluated) reply.assign(1, static_cast<char>(kFailed));
    if (watchdog_.Disarm()) {
      engine.spent = true;
      reply.assign(1, static_cast<char>(kInterrupted));
    }
    return reply;
  }

  // Appends the value as `op` asks for it; false when it cannot be had.
  static bool Convert(Op op, const QJSValue& value, std::string& reply) {
    switch (op) {
      case kRun:
        return true;
      case kTruth:
        reply += value.toBool() ? '\1' : '\0';
        return true;
      case kNumber: {
        const double number = value.toNumber();
        std::uint64_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        for (int shift = 0; shift < 64; shift += 8) reply += static_cast<char>((bits >> shift) & 0xFF);
        return true;
      }
      case kText:
        AppendUtf8(reply, value);
        return true;
      case kTextArray: {
        if (!value.isArray()) return false;
        const quint32 length = value.property(QStringLiteral("length")).toUInt();
        std::string element;
        for (quint32 i = 0; i < length; ++i) {
          element.clear();
          AppendUtf8(element, value.property(i));
          PutU32(reply, static_cast<std::uint32_t>(element.size()));
          reply += element;
        }
        return true;
      }
      default:
        return false;
    }
  }

  Watchdog watchdog_;
  std::map<std::uint32_t, std::unique_ptr<Engine>> engines_;
};

void SetLimits() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the program
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);  // a crash here is expected now and then
#ifndef WIREKIT_UNDER_ASAN
  const rlimit address_space{kAddressSpaceLimit, kAddressSpaceLimit};
  setrlimit(RLIMIT_AS, &address_space);
#endif
}

}  // namespace
}  // namespace wirekit

int main(int argc, char** argv) {
  wirekit::SetLimits();
  qputenv("QV4_JS_MAX_STACK_SIZE", QByteArray::number(wirekit::script_channel::kScriptStackBytes));
  QCoreApplication app(argc, argv);
  wirekit::Worker worker;
  return worker.Serve();
}
