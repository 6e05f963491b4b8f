#include "cli/piece_printing.h"

#include <string>
#include <utility>

#include "app/memory_window.h"
#include "cli/tree_printing_window.h"
#include "protobuf/message_pieces.h"
#include "protobuf/ordered_pieces.h"
#include "protobuf/tree_presentation.h"

namespace wirekit::cli {
namespace {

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

// The lines of one piece and how many items they show.
struct PrintedPiece {
  std::string lines;
  std::size_t items = 0;
  void clear() {
    lines.clear();
    items = 0;
  }
};

// Lines: pieces taken in turn by the threads, printed into buffers, written
// in order (OrderedPieces). A piece whose output outgrows `held_bytes` (one
// top-level field of megabytes) waits until it is the next to be written,
// hands over what it holds and prints the rest straight through: nothing
// else prints meanwhile, since the pieces after it are written only once it
// is put.
void PrintOnThreads(std::span<const std::uint8_t> message, const MessagePieces& pieces, DecodeOptions options,
                    TreePrinter& printer, unsigned threads, std::size_t held_bytes) {
  OrderedPieces<PrintedPiece> run(pieces.count(),
                                  [&printer](PrintedPiece& piece) { printer.AddPrintedLines(piece.lines, piece.items); });
  RunOnThreads(threads, pieces.count(), [&] {
    // One decoder, printer and printing window per thread for the whole run:
    // their memory (and the printer's cache of converted characters) is
    // reused from piece to piece.
    MemoryWindow inner;  // the printing window's other controls: never touched here
    ProtobufDecoder decoder;
    std::size_t k = 0;
    PrintedPiece piece;
    bool straight = false;  // piece k prints straight through
    TreePrinter piece_printer(TreePrinter::Format::kLines, printer.raw(), [&](std::string_view lines) {
      if (straight) return printer.AddPrintedLines(lines, 0);
      piece.lines.append(lines);
      if (piece.lines.size() < held_bytes) return;
      run.WaitToBeNext(k);
      printer.AddPrintedLines(piece.lines, 0);
      piece.lines.clear();
      straight = true;
    });
    TreePrintingWindow window(inner, piece_printer);
    while (run.Take(k, piece)) {
      straight = false;
      window.TreeClear();
      ParsePiece(decoder, message, pieces, k, options);
      ShowInTree(decoder, window);
      piece_printer.Flush();
      piece.items = static_cast<std::size_t>(window.TreeItemCount());
      run.Put(k, std::move(piece));
    }
  });
}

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
  PrintOnThreads(message, pieces, options, printer, threads, pieces.count() == 1 ? 0 : held_bytes);
  return result;
}

}  // namespace wirekit::cli
