/*
 * Holds one copy of the decoded message, its per-item record, a generation counter and a flat
 * store of gRPC frames. Take replaces the bytes, empties the item record and frames, and always
 * bumps the generation. Clear empties everything but bumps only when there were bytes. KeepFrames
 * stores frames back to back with cumulative end offsets, which frames() turns back into spans.
 */
#include "protobuf/current_message.h"

#include <utility>

namespace wirekit {

void CurrentMessage::Take(Source source, std::span<const std::uint8_t> bytes, InputForm form, std::string file) {
  // bytes may be a view of tree_.message itself; comparing pointer and size detects that case, and
  // the vector is then moved rather than copied.
  const bool same = bytes.data() == tree_.message.data() && bytes.size() == tree_.message.size();
  TreeBytes fresh;
  if (same) {
    fresh.message = std::move(tree_.message);
  } else {
    // The copy is made before tree_ is replaced, because bytes may point into the old record.
    fresh.message.assign(bytes.begin(), bytes.end());
  }
  // Bumped even when the same bytes are taken again, since the item record is emptied.
  ++generation_;
  tree_ = std::move(fresh);
  frame_bytes_.clear();
  frame_ends_.clear();
  source_ = source;
  form_ = form;
  file_ = std::move(file);
}

void CurrentMessage::Clear() {
  // Clearing an already empty message leaves the generation unchanged.
  if (!tree_.message.empty()) ++generation_;
  tree_ = TreeBytes();
  source_ = Source::kNone;
  form_ = InputForm::kHex;
  file_.clear();
  frame_bytes_.clear();
  frame_ends_.clear();
}

void CurrentMessage::KeepFrames(const std::vector<std::span<const std::uint8_t>>& frames) {
  frame_bytes_.clear();
  frame_ends_.clear();
  for (const std::span<const std::uint8_t> frame : frames) {
    frame_bytes_.insert(frame_bytes_.end(), frame.begin(), frame.end());
    // The ends are cumulative: frames of 3, 0 and 2 bytes give the ends 3, 3 and 5.
    frame_ends_.push_back(frame_bytes_.size());
  }
}

std::vector<std::span<const std::uint8_t>> CurrentMessage::frames() const {
  std::vector<std::span<const std::uint8_t>> frames;
  frames.reserve(frame_ends_.size());
  std::size_t begin = 0;
  for (const std::size_t end : frame_ends_) {
    // Each span points into frame_bytes_ and stays valid until the next KeepFrames, Take or Clear.
    frames.push_back(std::span<const std::uint8_t>(frame_bytes_).subspan(begin, end - begin));
    begin = end;
  }
  return frames;
}

}  // namespace wirekit
