#include "platform/script_engine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/encoding.h"
#include "platform/helper_program.h"
#include "platform/script_channel.h"

extern char** environ;

namespace wirekit {
namespace {

using namespace script_channel;
using Clock = std::chrono::steady_clock;

// How long a fresh worker may take to report that it is ready.
constexpr std::chrono::seconds kStartLimit{10};

constexpr std::string_view kWorkerName = "wirekit-script";

thread_local std::function<void()>* t_while_waiting = nullptr;

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return Gb18030ToUtf8(gbk);
}

Text Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return Text(utf8);
  return Utf8ToGb18030(utf8).value_or(Text());
}

// The worker program: WIREKIT_SCRIPT_WORKER when set; else the installed one
// or the one beside the running program; else, for a program that runs from
// the build tree (programs, tests and benchmarks), the one the build made. An
// installed program never falls back to a build tree.
std::string FindWorker() {
  if (const char* given = std::getenv("WIREKIT_SCRIPT_WORKER"); given != nullptr && *given != '\0') return given;
  if (std::string found = FindHelperProgram(kWorkerName); !found.empty()) return found;
  if (RunningProgram().starts_with(WIREKIT_BUILD_DIR "/")) return WIREKIT_SCRIPT_WORKER_BUILD_PATH;
  return std::string(kWorkerName);
}

struct Reply {
  Status status = kFailed;
  std::string payload;
};

// The worker process of this process: started on demand, shared by every
// engine, replaced after it was killed or died. Engines are named by the
// worker's generation and a number; an engine of an earlier generation is
// spent. One request at a time (a mutex for threads; a flag against a
// request made from the waiting callback).
class WorkerProcess {
 public:
  static WorkerProcess& Instance() {
    static WorkerProcess* instance = new WorkerProcess;  // lives as long as the process
    return *instance;
  }

  struct Handle {
    std::uint64_t generation = 0;  // 0: no worker
    std::uint32_t id = 0;
  };

  Handle Open(std::chrono::milliseconds time_limit) {
    std::lock_guard lock(mutex_);
    if (busy_ || !EnsureRunning()) return {};
    const Handle handle{generation_, next_id_++};
    std::string request = Header(kOpen, handle.id);
    PutU32(request, static_cast<std::uint32_t>(std::min<std::chrono::milliseconds::rep>(time_limit.count(), 0x7FFFFFFF)));
    if (!WriteFrame(fd_, request)) {
      Kill();
      return {};
    }
    return handle;
  }

  void Close(Handle handle) {
    std::lock_guard lock(mutex_);
    if (!Alive(handle)) return;
    if (!WriteFrame(fd_, Header(kClose, handle.id))) Kill();
  }

  bool Alive(Handle handle) {
    std::lock_guard lock(mutex_);
    return handle.generation != 0 && handle.generation == generation_ && fd_ >= 0;
  }

  Reply Evaluate(Handle handle, Op op, std::string_view utf8, std::chrono::milliseconds hard_limit) {
    std::lock_guard lock(mutex_);
    if (busy_ || !Alive(handle) || owner_ != getpid()) return {kInterrupted, {}};
    busy_ = true;
    Reply reply = Exchange(handle, op, utf8, hard_limit);
    busy_ = false;
    return reply;
  }

  int pid() {
    std::lock_guard lock(mutex_);
    return fd_ >= 0 && owner_ == getpid() ? pid_ : 0;
  }

  void Stop() {
    std::lock_guard lock(mutex_);
    Kill();
  }

  std::string start_failure() {
    std::lock_guard lock(mutex_);
    return start_failure_;
  }

 private:
  static std::string Header(Op op, std::uint32_t id) {
    std::string header(1, static_cast<char>(op));
    PutU32(header, id);
    return header;
  }

  Reply Exchange(Handle handle, Op op, std::string_view utf8, std::chrono::milliseconds hard_limit) {
    std::string request = Header(op, handle.id);
    request += utf8;
    if (!WriteFrame(fd_, request)) {
      Kill();
      return {kInterrupted, {}};
    }
    std::string body;
    if (!ReadFrame(body, Clock::now() + hard_limit) || body.empty()) {
      Kill();  // out of time, or the worker died
      return {kInterrupted, {}};
    }
    return {static_cast<Status>(body[0]), body.substr(1)};
  }

  // A worker of this process is running, or one was started and is ready.
  bool EnsureRunning() {
    if (owner_ != getpid()) {  // a forked copy of this process: the workers are the parent's
      Forget();
      killed_.clear();
    }
    if (fd_ >= 0) return true;
    ReapKilled();
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      start_failure_ = std::string("cannot start the script worker: ") + std::strerror(errno);
      return false;
    }
    int child_end = ends[1];
    if (child_end == kChannelFd) {  // dup2 onto itself would keep close-on-exec
      child_end = fcntl(ends[1], F_DUPFD_CLOEXEC, kChannelFd + 1);
      close(ends[1]);
    }
    const std::string program = FindWorker();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_end, kChannelFd);
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = child_end < 0 ? -1 : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (child_end >= 0) close(child_end);
    if (spawned != 0) {
      // An installation without the worker: say so (once), or every script
      // would just come out empty.
      start_failure_ = "cannot start the script worker " + program + ": " + std::strerror(child_end < 0 ? errno : spawned);
      static bool said = false;
      if (!std::exchange(said, true)) std::fprintf(stderr, "wirekit: %s\n", start_failure_.c_str());
      close(ends[0]);
      return false;
    }
    fd_ = ends[0];
    pid_ = pid;
    owner_ = getpid();
    ++generation_;
    std::string ready;
    if (!ReadFrame(ready, Clock::now() + kStartLimit) || ready != std::string(1, static_cast<char>(kOk))) {
      start_failure_ = "the script worker " + program + " did not start";
      std::fprintf(stderr, "wirekit: %s\n", start_failure_.c_str());
      Kill();
      return false;
    }
    start_failure_.clear();
    return true;
  }

  // Reads one frame, letting the waiting callback run while nothing comes;
  // false after `deadline` or when the worker is gone. Replies are bounded
  // by what the worker can hold.
  bool ReadFrame(std::string& body, Clock::time_point deadline) {
    char header[4];
    if (!ReadAll(header, sizeof header, deadline)) return false;
    const std::uint32_t size = GetU32(std::string_view(header, sizeof header), 0);
    if (size > kAddressSpaceLimit) return false;
    body.resize(size);
    return ReadAll(body.data(), size, deadline);
  }

  bool ReadAll(char* data, std::size_t size, Clock::time_point deadline) {
    while (size > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      const bool tick = t_while_waiting != nullptr && *t_while_waiting;
      pollfd channel{fd_, POLLIN, 0};
      const int ready = poll(&channel, 1, static_cast<int>(tick ? std::min(left, ScriptEngine::kWaitTick).count() : left.count()));
      if (ready < 0 && errno != EINTR) return false;
      if (ready <= 0) {
        if (tick) (*t_while_waiting)();
        continue;
      }
      const ssize_t got = read(fd_, data, size);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0) return false;
      data += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

  // Kills the worker without waiting for it: freeing a large address space
  // takes the system a while. It is reaped later (ReapKilled).
  void Kill() {
    ReapKilled();
    if (fd_ < 0) return;
    if (owner_ == getpid()) {
      kill(pid_, SIGKILL);
      killed_.push_back(pid_);
    }
    Forget();
  }

  void ReapKilled() {
    std::erase_if(killed_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
  }

  void Forget() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    pid_ = 0;
    ++generation_;  // every engine of that worker is spent
  }

  std::recursive_mutex mutex_;  // recursive: a request from the waiting callback finds busy_ set
  int fd_ = -1;
  pid_t pid_ = 0;
  pid_t owner_ = 0;  // the process that started the worker
  std::uint64_t generation_ = 0;
  std::uint32_t next_id_ = 1;
  bool busy_ = false;
  std::vector<pid_t> killed_;  // killed workers not reaped yet
  std::string start_failure_;  // why the last start failed; empty after one that worked
};

}  // namespace

ScriptEngine::WhileWaiting::WhileWaiting(std::function<void()> tick)
    : tick_(std::move(tick)), previous_(t_while_waiting) {
  t_while_waiting = &tick_;
}

ScriptEngine::WhileWaiting::~WhileWaiting() { t_while_waiting = previous_; }

class ScriptEngine::Impl {
 public:
  explicit Impl(std::chrono::milliseconds time_limit)
      : hard_limit_(HardLimit(time_limit)), handle_(WorkerProcess::Instance().Open(time_limit)) {}

  ~Impl() { WorkerProcess::Instance().Close(handle_); }

  // Evaluates `code` in the worker; std::nullopt when it failed or the
  // engine is spent. Sets `interrupted_` when time ran out or the worker was
  // lost.
  std::optional<std::string> Evaluate(Op op, std::string_view code) {
    if (interrupted()) return std::nullopt;
    auto program = GbkToUtf8(code);
    if (!program) return std::nullopt;
    Reply reply = WorkerProcess::Instance().Evaluate(handle_, op, *program, hard_limit_);
    if (reply.status == kInterrupted) interrupted_ = true;
    if (reply.status != kOk) return std::nullopt;
    return std::move(reply.payload);
  }

  bool interrupted() const { return interrupted_ || !WorkerProcess::Instance().Alive(handle_); }

 private:
  const std::chrono::milliseconds hard_limit_;
  const WorkerProcess::Handle handle_;
  bool interrupted_ = false;
};

ScriptEngine::ScriptEngine(std::chrono::milliseconds time_limit) : impl_(std::make_unique<Impl>(time_limit)) {}

ScriptEngine::~ScriptEngine() = default;

bool ScriptEngine::Run(std::string_view code) { return impl_->Evaluate(kRun, code).has_value(); }

bool ScriptEngine::EvalTruth(std::string_view expression) {
  auto value = impl_->Evaluate(kTruth, expression);
  return value && value->size() == 1 && (*value)[0] != 0;
}

double ScriptEngine::EvalNumber(std::string_view expression) {
  auto value = impl_->Evaluate(kNumber, expression);
  if (!value || value->size() != sizeof(double)) return 0.0;
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>((*value)[i]);
  double number = 0;
  std::memcpy(&number, &bits, sizeof number);
  return number;
}

Text ScriptEngine::EvalText(std::string_view expression) {
  auto value = impl_->Evaluate(kText, expression);
  return value ? Utf8ToGbk(*value) : Text();
}

std::optional<std::vector<Text>> ScriptEngine::EvalTextArray(std::string_view expression) {
  auto value = impl_->Evaluate(kTextArray, expression);
  if (!value) return std::nullopt;
  std::vector<Text> texts;
  const std::string_view elements = *value;
  for (std::size_t at = 0; at + 4 <= elements.size();) {
    const std::uint32_t size = GetU32(elements, at);
    at += 4;
    if (size > elements.size() - at) return std::nullopt;
    texts.push_back(Utf8ToGbk(elements.substr(at, size)));
    at += size;
  }
  return texts;
}

bool ScriptEngine::interrupted() const { return impl_->interrupted(); }

int ScriptEngine::WorkerProcessId() { return WorkerProcess::Instance().pid(); }

void ScriptEngine::StopWorker() { WorkerProcess::Instance().Stop(); }

std::string ScriptEngine::WorkerStartFailure() { return WorkerProcess::Instance().start_failure(); }

}  // namespace wirekit
