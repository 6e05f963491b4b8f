// CurrentMessage: the message the protobuf page shows, kept in one place.
//
// A decode hands its bytes here before it decodes them; the presentation
// then records, item by item, which bytes each tree item stands for (see
// window/tree_bytes.h). Everything that works on the message shown - the
// byte pane, builder code, an edit, a decode again after a choice changed -
// asks this object, never a view's leftovers.
//
// Where the bytes came from decides what "the message" is when it is asked
// for again: bytes from the input box live in the box (it is read again, in
// the form chosen then or now), a file's bytes and bytes a caller handed in
// live only here.
//
// A window keeps one (Window::Message); the in-memory window and the Qt
// window hold theirs for their whole life, the CLI's printing window none.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protobuf/input_forms.h"
#include "window/tree_bytes.h"

namespace wirekit {

class CurrentMessage {
 public:
  enum class Source : std::uint8_t {
    kNone,      // nothing decoded yet, or the last input was refused
    kInputBox,  // the input box, read in form()
    kFile,      // the file at file(), inflated when it was gzip data
    kBytes,     // bytes a caller handed to the decode (wirekit-cli, tests)
  };

  CurrentMessage() = default;
  CurrentMessage(const CurrentMessage&) = delete;
  CurrentMessage& operator=(const CurrentMessage&) = delete;

  Source source() const { return source_; }
  // The file's path when source() is kFile.
  const std::string& file() const { return file_; }
  // The form the input box was read in when source() is kInputBox.
  InputForm form() const { return form_; }

  // The bytes last decoded (empty when there are none).
  std::span<const std::uint8_t> bytes() const { return tree_.message; }
  // The items' bytes: filled while the tree is filled; empty when the bytes
  // are not a message.
  const TreeBytes& tree() const { return tree_; }
  // Changes with every Take and Clear, so a view over bytes() and tree()
  // knows when to take them again.
  std::uint64_t generation() const { return generation_; }

  // The bytes about to be decoded, from `source`: copied (unless `bytes` is
  // bytes() itself), the item record emptied. `file` is kept for kFile,
  // `form` for kInputBox.
  void Take(Source source, std::span<const std::uint8_t> bytes, InputForm form = InputForm::kHex,
            std::string file = {});
  // The record the presentation fills, item by item, while it adds the tree's
  // items. REQUIRES: Take was called for the tree being filled.
  TreeBytes& TreeToFill() { return tree_; }
  // Nothing current: no bytes, no items, no source, no frames.
  void Clear();

  // gRPC frames decoded together are no one message (nothing is current),
  // but what describes them all, such as a type inferred from every frame,
  // needs their bytes: the frames are copied here until the next Take or
  // Clear.
  void KeepFrames(const std::vector<std::span<const std::uint8_t>>& frames);
  // The frames kept, one span each (empty ones included); none when no
  // frames were decoded last.
  std::vector<std::span<const std::uint8_t>> frames() const;

 private:
  Source source_ = Source::kNone;
  InputForm form_ = InputForm::kHex;
  std::string file_;
  TreeBytes tree_;
  std::uint64_t generation_ = 0;
  std::vector<std::uint8_t> frame_bytes_;  // the frames one after another
  std::vector<std::size_t> frame_ends_;    // where each frame ends in frame_bytes_
};

}  // namespace wirekit
