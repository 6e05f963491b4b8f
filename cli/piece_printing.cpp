#include "cli/piece_printing.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/memory_window.h"
#include "cli/tree_printing_window.h"
#include "protobuf/message_pieces.h"
#include "protobuf/tree_presentation.h"

namespace wirekit::cli {
namespace {

// How many pieces past the one to be written next may be taken: bounds the
// output held in buffers to a few pieces' worth.
constexpr std::size_t kPiecesAhead = 4;

// JSON: every piece through the one printing window, in order.
void PrintOneAfterAnother(std::span<const std::uint8_t> message, const MessagePieces& pieces, DecodeOptions options,
                          TreePrinter& printer) {
  MemoryWindow inner;
  TreePrintingWindow window(inner, printer);
  ProtobufDecoder decoder;
  for (std::size_t k = 0; k < pieces.count(); ++k) {
    ParsePiece(decoder, message, pieces, k, options);
    ShowInTree(decoder, window, &window);  // the window builds the field paths from the tags
  }
}

// Lines: pieces taken in turn by the threads, printed into buffers, written
// in order by whichever thread finds the next one ready. A piece whose output
// outgrows `held_bytes` (one top-level field of megabytes) waits until it is
// the next to be written, hands over what it holds and prints the rest
// straight through: nothing else prints meanwhile, since the pieces after it
// are written only once it is ready.
class PieceRun {
 public:
  PieceRun(std::span<const std::uint8_t> message, const MessagePieces& pieces, DecodeOptions options,
           TreePrinter& printer, std::size_t held_bytes)
      : message_(message), pieces_(pieces), options_(options), printer_(printer), held_bytes_(held_bytes),
        outputs_(pieces.count()), items_(pieces.count(), 0), ready_(pieces.count(), false) {}

  void Work() {
    // One decoder, printer and printing window per thread for the whole run:
    // their memory (and the printer's cache of converted characters) is
    // reused from piece to piece.
    MemoryWindow inner;  // the printing window's other controls: never touched here
    ProtobufDecoder decoder;
    std::size_t k = 0;
    std::string* output = nullptr;
    bool straight = false;  // piece k prints straight through
    TreePrinter piece_printer(TreePrinter::Format::kLines, printer_.raw(), [&](std::string_view lines) {
      if (straight) return printer_.AddPrintedLines(lines, 0);
      output->append(lines);
      if (output->size() < held_bytes_) return;
      WaitToBeNext(k);
      printer_.AddPrintedLines(*output, 0);
      output->clear();
      straight = true;
    });
    TreePrintingWindow window(inner, piece_printer);
    std::unique_lock lock(mutex_);
    for (;;) {
      taken_.wait(lock, [this] { return next_piece_ >= count() || next_piece_ < next_write_ + kPiecesAhead; });
      if (next_piece_ >= count()) return;
      k = next_piece_++;
      std::string buffer = TakeBuffer();
      lock.unlock();

      output = &buffer;
      straight = false;
      window.TreeClear();
      ParsePiece(decoder, message_, pieces_, k, options_);
      ShowInTree(decoder, window);
      piece_printer.Flush();
      const auto items = static_cast<std::size_t>(window.TreeItemCount());

      lock.lock();
      outputs_[k] = std::move(buffer);
      items_[k] = items;
      ready_[k] = true;
      WriteReady(lock);
    }
  }

 private:
  std::size_t count() const { return pieces_.count(); }

  // Returns once every piece before `k` is written.
  void WaitToBeNext(std::size_t k) {
    std::unique_lock lock(mutex_);
    taken_.wait(lock, [&] { return next_write_ == k; });
  }

  std::string TakeBuffer() {
    if (spare_.empty()) return {};
    std::string buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
  }

  // Writes the pieces that are ready in order, unless another thread is at
  // it (it will find this one). Called and returns with the lock held.
  void WriteReady(std::unique_lock<std::mutex>& lock) {
    if (writing_) return;
    writing_ = true;
    while (next_write_ < count() && ready_[next_write_]) {
      std::string output = std::move(outputs_[next_write_]);
      const std::size_t items = items_[next_write_];
      lock.unlock();
      printer_.AddPrintedLines(output, items);
      output.clear();
      lock.lock();
      spare_.push_back(std::move(output));
      ++next_write_;
      taken_.notify_all();
    }
    writing_ = false;
  }

  std::span<const std::uint8_t> message_;
  const MessagePieces& pieces_;
  DecodeOptions options_;
  TreePrinter& printer_;
  std::size_t held_bytes_;

  std::mutex mutex_;
  std::condition_variable taken_;  // a piece was written: more may be taken
  std::size_t next_piece_ = 0;
  std::size_t next_write_ = 0;
  bool writing_ = false;
  std::vector<std::string> outputs_;
  std::vector<std::size_t> items_;
  std::vector<bool> ready_;
  std::vector<std::string> spare_;  // written buffers, kept for reuse
};

}  // namespace

DeserialiseResult PrintInPieces(std::span<const std::uint8_t> message, DecodeOptions options, TreePrinter& printer,
                                unsigned threads, std::size_t piece_bytes, std::size_t held_bytes) {
  DeserialiseResult result;
  if (message.empty()) {
    result.no_bytes = true;
    return result;
  }
  const MessagePieces pieces = CutIntoPieces(message, options, piece_bytes);
  if (pieces.not_message) {
    result.not_message = pieces.not_message;
    return result;
  }
  if (printer.format() == TreePrinter::Format::kJson) {
    PrintOneAfterAnother(message, pieces, options, printer);
    return result;
  }
  // One piece (one top-level field holding all): nothing to hold it for.
  PieceRun run(message, pieces, options, printer, pieces.count() == 1 ? 0 : held_bytes);
  const auto helpers = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, pieces.count()) - 1);
  std::vector<std::thread> started;
  for (unsigned i = 0; i < helpers; ++i) started.emplace_back([&run] { run.Work(); });
  run.Work();
  for (std::thread& thread : started) thread.join();
  return result;
}

}  // namespace wirekit::cli
