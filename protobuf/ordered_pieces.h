// OrderedPieces: the pieces of a large message (message_pieces.h) worked on
// by several threads at once, their outputs handed on in piece order - as
// wirekit-cli decode prints a large message's tree and decode --text writes
// its text.
//
// Each thread takes the next piece not yet taken (Take), fills an output of
// its own with it and puts it back (Put). Whichever thread finds the next
// output to hand on ready hands it on, and every ready one after it, one
// thread at a time and without the lock held. At most kAhead pieces past the
// next to be handed on are taken, so the outputs held stay a few pieces'
// worth however large the message; outputs handed on are kept and given,
// cleared, to later pieces.
//
//   OrderedPieces<std::string> run(pieces.count(), [&](std::string& text) { sink(text); });
//   RunOnThreads(threads, pieces.count(), [&] {
//     std::string text;  // and a decoder of this thread's own
//     for (std::size_t k; run.Take(k, text);) { write piece k into text; run.Put(k, std::move(text)); }
//   });
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace wirekit {

// REQUIRES: Output is movable and has clear().
template <typename Output>
class OrderedPieces {
 public:
  static constexpr std::size_t kAhead = 4;

  // `hand_on` receives each piece's output, in piece order.
  OrderedPieces(std::size_t count, std::function<void(Output&)> hand_on)
      : count_(count), hand_on_(std::move(hand_on)), outputs_(count), ready_(count, false) {}

  // The next piece to work on into `piece`, and into `out` a cleared output
  // (one handed on before, when there is one); false once every piece is
  // taken. Waits while kAhead pieces past the next to hand on are taken.
  bool Take(std::size_t& piece, Output& out) {
    std::unique_lock lock(mutex_);
    handed_.wait(lock, [this] { return next_piece_ >= count_ || next_piece_ < next_hand_on_ + kAhead; });
    if (next_piece_ >= count_) return false;
    piece = next_piece_++;
    if (!spare_.empty()) {
      out = std::move(spare_.back());
      spare_.pop_back();
    }
    out.clear();
    return true;
  }

  // The output of `piece`, complete: hands it on when it is next, with the
  // ready ones after it, unless another thread is at it (it will find them).
  void Put(std::size_t piece, Output out) {
    std::unique_lock lock(mutex_);
    outputs_[piece] = std::move(out);
    ready_[piece] = true;
    if (handing_on_) return;
    handing_on_ = true;
    while (next_hand_on_ < count_ && ready_[next_hand_on_]) {
      Output next = std::move(outputs_[next_hand_on_]);
      lock.unlock();
      hand_on_(next);
      lock.lock();
      spare_.push_back(std::move(next));
      ++next_hand_on_;
      handed_.notify_all();
    }
    handing_on_ = false;
  }

  // Returns once every piece before `piece` is handed on. A piece whose
  // output grows too large to hold waits here, then hands its output on
  // itself as it is made: nothing else is handed on meanwhile, since the
  // pieces after it wait for it to be put.
  void WaitToBeNext(std::size_t piece) {
    std::unique_lock lock(mutex_);
    handed_.wait(lock, [&] { return next_hand_on_ == piece; });
  }

 private:
  const std::size_t count_;
  const std::function<void(Output&)> hand_on_;
  std::mutex mutex_;
  std::condition_variable handed_;  // an output was handed on: more may be taken
  std::size_t next_piece_ = 0;
  std::size_t next_hand_on_ = 0;
  bool handing_on_ = false;
  std::vector<Output> outputs_;
  std::vector<bool> ready_;
  std::vector<Output> spare_;  // outputs handed on, kept for reuse
};

// Runs `work` on `threads` threads at most, one per piece at most, the
// caller's own thread among them; returns when every one has returned.
inline void RunOnThreads(unsigned threads, std::size_t pieces, const std::function<void()>& work) {
  const auto helpers = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(pieces, 1)) - 1);
  std::vector<std::thread> started;
  for (unsigned i = 0; i < helpers; ++i) started.emplace_back(work);
  work();
  for (std::thread& thread : started) thread.join();
}

}  // namespace wirekit
