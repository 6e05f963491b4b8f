// TreePrinter: writes the tree view's items the way `wirekit-cli decode`
// prints them, one item at a time, in index order.
//
// Lines (the default): each item's text on a line of its own, indented two
// spaces per level; control characters inside a text are written as \n, \r,
// \t or \xHH so that one item stays one line. JSON (--json): one array with an
// object per item, value lines (item values 3 to 6) with their "path":
//
//   [
//   {"index":0,"parent":-1,"text":"08[1, Varint(0)]","value":1,"bold":false,"check":0},
//   {"index":1,"parent":0,"text":"96 01{value: 150}","value":4,"bold":true,"check":1,"path":"08"}
//   ]
//
// The header of a field declared by a schema also carries its "name" and
// "type" ({"index":0,…,"check":0,"name":"id","type":"int64"}).
//
// Item texts are GBK. They are written as UTF-8 with LF line ends, or, when
// raw, as the GBK bytes with CR LF line ends. JSON is UTF-8 with LF line ends
// whether raw or not: a JSON text is UTF-8 by definition (RFC 8259), so raw
// changes the bytes of the lines format only. Output is collected in a buffer
// and handed to the sink in pieces of a quarter megabyte, so printing millions
// of items costs a few hundred writes and no conversion call per line
// (double-byte characters are converted once each and remembered).
//
// With details (decode --detail), every JSON object also carries its byte
// "range", value lines their "readings" and a byte array that failed as a
// message its "not_message"; the lines format follows each value line with
// one line per reading, "NAME: TEXT", and "not a message: REASON at byte N",
// one level deeper.
//
// No item added means no output at all, also for JSON.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "protobuf/readings.h"
#include "window/tree_bytes.h"

namespace wirekit::cli {

// What decode --detail adds to an item.
struct ItemDetail {
  ByteRange range;
  std::span<const Reading> readings;  // value lines only
  const TreeBytes::NotMessage* not_message = nullptr;
};

// One tree item as it is printed.
struct PrintedItem {
  int index = 0;
  int parent = -1;  // -1 for a top-level item
  int depth = 0;    // 0 for a top-level item
  std::string_view text;
  int value = 0;
  bool bold = false;
  int check = 0;
  std::string_view path;  // printed in JSON for value lines only
  const ItemDetail* detail = nullptr;
  // A header of a field read by a schema's declaration: its name and type,
  // printed in JSON when not empty.
  std::string_view name;
  std::string_view type;
};

class TreePrinter {
 public:
  enum class Format { kLines, kJson };
  // Receives the output in order; each piece is valid only during the call.
  using Sink = std::function<void(std::string_view)>;

  TreePrinter(Format format, bool raw, Sink sink);
  ~TreePrinter();
  TreePrinter(const TreePrinter&) = delete;
  TreePrinter& operator=(const TreePrinter&) = delete;

  Format format() const { return format_; }
  // Whether the GBK bytes are printed as they are: asked raw, lines format.
  bool raw() const { return raw_; }

  // Prints one item. REQUIRES: items come in index order, before Finish.
  void Add(const PrintedItem& item);
  // The same for the lines format, which needs only the depth and the text:
  // a caller adding millions of items passes them in registers, not through
  // a record in memory.
  void AddLine(int depth, std::string_view text);

  // Hands over lines another printer of the lines format (same raw choice)
  // printed for `items` items, as if they had been added here.
  // REQUIRES: the lines format, before Finish.
  void AddPrintedLines(std::string_view lines, std::size_t items);

  // Hands what is buffered to the sink now. (The lines format has nothing to
  // close: a printer of it may go on printing after a Flush.)
  void Flush();

  // Closes the JSON array (when there were items) and hands everything still
  // buffered to the sink. Further calls do nothing.
  void Finish();

 private:
  class Utf8Cache;

  // Makes room for `bytes` more bytes, handing the buffer over first when it
  // is full; answers where to write.
  char* Room(std::size_t bytes) {
    if (size_ >= kFlushBytes || capacity_ - size_ < bytes) MakeRoom(bytes);
    return buffer_.get() + size_;
  }
  void MakeRoom(std::size_t bytes);
  void Commit(char* end) { size_ = static_cast<std::size_t>(end - buffer_.get()); }
  char* LineEnd(char* p) const;
  // Appends GBK text escaped for the format, converted unless raw.
  char* Escaped(char* p, std::string_view text, bool json);
  char* NonAscii(char* p, std::string_view piece);
  char* JsonDetail(char* p, const PrintedItem& item);
  void DetailLines(const PrintedItem& item);

  static constexpr std::size_t kFlushBytes = 1 << 18;

  Format format_;
  bool raw_;
  Sink sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::size_t items_ = 0;
  bool finished_ = false;
  std::unique_ptr<Utf8Cache> cache_;
};

}  // namespace wirekit::cli
