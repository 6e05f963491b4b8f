#include "script/json_listing.h"

#include <optional>
#include <vector>

#include "script/json_document.h"
#include "script/script_text.h"

namespace wirekit {
namespace {

// The listing reads every value in one evaluation instead of one GetObject
// per value: an evaluation costs tens of microseconds of compiling, which
// would dominate a long array. For each listed value it yields two texts: the
// text GetObject would hand to the element's document (empty when the value
// has no JSON text), and "1" when that text had U+2400 characters turned into
// backslashes (the element is then script, not plain JSON). The values listed
// are those of the root array, or of the root object's enumerable members
// whose values are not functions (the names get__name_All gives).
constexpr std::string_view kReadValuesScript = R"JS(
(function (root) {
  var tag = Object.prototype.toString.call(root), keys = [], out = [], i, k, json, text;
  if (tag == '[object Object]') {
    for (k in root) if (typeof root[k] != 'function') keys[keys.length] = k;
  } else if (tag == '[object Array]') {
    for (i = 0; i < root.length; i++) keys[i] = String(i);
  }
  for (i = 0; i < keys.length; i++) {
    try {
      json = JSON.stringify(root[keys[i]]);
      text = json.replace(str_reg, '\\');
    } catch (e) {
      json = text = '';
    }
    out[2 * i] = text;
    out[2 * i + 1] = json === text ? '' : '1';
  }
  return out;
})(da)
)JS";

// Element documents of plain JSON are round-tripped in batches through one
// engine: each statement group does what Parse with the literal flag and
// ToJson do in a document of its own. Plain JSON runs no code, so the engine's
// globals stay as they were and the result is the same as with fresh engines.
constexpr std::size_t kBatchValues = 1000;
constexpr std::size_t kBatchBytes = 1 << 20;

class ElementRoundTrip {
 public:
  // Appends ToJson of a document parsed (literal form) from each text.
  void Add(const Text& json, bool is_script) {
    if (is_script) {
      Flush();
      // Script may change the engine's globals: give it a document of its own.
      JsonDocument document;
      document.Parse(json, /*literal=*/true);
      Append(document.ToJson());
      interrupted_ = interrupted_ || document.interrupted();
      return;
    }
    pending_.push_back(json);
    pending_bytes_ += json.size();
    if (pending_.size() >= kBatchValues || pending_bytes_ >= kBatchBytes) Flush();
  }

  void Flush() {
    if (pending_.empty()) return;
    Text program = "var str_out = [];\n";
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      program += "var da = null;\n";
      if (!pending_[i].empty()) program += "var da = " + pending_[i] + ";\n";
      program += "str_out[" + std::to_string(i) + "] = JSON.stringify(da).replace(str_reg, '\\\\');\n";
    }
    std::optional<std::vector<Text>> texts;
    if (document_.GetEngine()->Run(program)) texts = document_.GetEngine()->EvalTextArray("str_out");
    if (texts && texts->size() == pending_.size()) {
      for (const Text& text : *texts) Append(text);
    } else {
      // Some text is no valid literal (the whole batch failed to compile):
      // one document load per value.
      for (const Text& json : pending_) {
        document_.Load(json, /*literal=*/true);
        Append(document_.ToJson());
      }
    }
    pending_.clear();
    pending_bytes_ = 0;
  }

  const Text& output() const { return output_; }
  bool interrupted() const { return interrupted_ || document_.interrupted(); }

 private:
  void Append(const Text& text) {
    output_ += text;
    output_ += ',';
  }

  JsonDocument document_;
  std::vector<Text> pending_;
  std::size_t pending_bytes_ = 0;
  Text output_;
  bool interrupted_ = false;
};

}  // namespace

Text ListJsonValues(std::string_view input) {
  JsonDocument document;
  document.Parse(RemoveBackslashes(input), /*literal=*/false);
  auto values = document.GetEngine()->EvalTextArray(kReadValuesScript);
  if (!values || document.interrupted()) return {};

  ElementRoundTrip elements;
  for (std::size_t i = 0; i + 1 < values->size(); i += 2) elements.Add((*values)[i], !(*values)[i + 1].empty());
  elements.Flush();
  if (elements.interrupted()) return {};
  return elements.output();
}

}  // namespace wirekit
