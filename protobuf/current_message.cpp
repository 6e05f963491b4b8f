#include "protobuf/current_message.h"

#include <utility>

namespace wirekit {

void CurrentMessage::Take(Source source, std::span<const std::uint8_t> bytes, InputForm form, std::string file) {
  const bool same = bytes.data() == tree_.message.data() && bytes.size() == tree_.message.size();
  TreeBytes fresh;
  if (same) {
    fresh.message = std::move(tree_.message);
  } else {
    fresh.message.assign(bytes.begin(), bytes.end());
  }
  ++generation_;
  tree_ = std::move(fresh);
  source_ = source;
  form_ = form;
  file_ = std::move(file);
}

void CurrentMessage::Clear() {
  if (!tree_.message.empty()) ++generation_;
  tree_ = TreeBytes();
  source_ = Source::kNone;
  form_ = InputForm::kHex;
  file_.clear();
}

}  // namespace wirekit
