#include "script/json_listing.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "script/json_document.h"
#include "script/script_text.h"

namespace wirekit {
namespace {

// The listing reads the values in a few evaluations instead of one GetObject
// per value: an evaluation costs tens of microseconds of compiling, which
// would dominate a long array. The values listed are those of the root array,
// or of the root object's enumerable members whose values are not functions
// (the names get__name_All gives); their keys are collected first, then the
// values are read in slices, so that no single evaluation of a long but
// finite listing comes near the engine's time limit.
constexpr std::string_view kCollectKeysScript = R"JS(
var str_keys = (function (root) {
  var tag = Object.prototype.toString.call(root), keys = [], i, k;
  if (tag == '[object Object]') {
    for (k in root) if (typeof root[k] != 'function') keys[keys.length] = k;
  } else if (tag == '[object Array]') {
    for (i = 0; i < root.length; i++) keys[i] = String(i);
  }
  return keys;
})(da);
str_keys.length
)JS";

// For each value of a slice, two texts: the text GetObject would hand to the
// element's document (empty when the value has no JSON text), and "1" when
// that text had U+2400 characters turned into backslashes (the element is then
// script, not plain JSON).
constexpr std::string_view kReadSliceScript = R"JS(
(function (root, keys, from, to) {
  var out = [], i, json, text;
  for (i = from; i < to; i++) {
    try {
      json = JSON.stringify(root[keys[i]]);
      text = json.replace(str_reg, '\\');
    } catch (e) {
      json = text = '';
    }
    out[out.length] = text;
    out[out.length] = json === text ? '' : '1';
  }
  return out;
})(da, str_keys, )JS";

constexpr int kSliceValues = 10000;

// Element documents of plain JSON are round-tripped in batches through one
// engine: one program evaluates a batch of texts as the elements of one array
// literal and stringifies each, which is what Parse with the literal flag and
// ToJson do with each text in a document of its own (an empty text leaves
// that document's value null). Plain JSON runs no code, so the engine's
// globals stay as they were and the result is the same as with fresh engines
// (unless the evaluated input replaced JSON.stringify itself, in which case
// the texts are whatever it made them). One program per batch rather than per
// value, because compiling dominates: about 3.5 µs per value this way, 15 µs
// with three statements per value.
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
    Text program = "var str_out = (function (values) {\n"
                   "  var out = [], i;\n"
                   "  for (i = 0; i < values.length; i++) out[i] = JSON.stringify(values[i]).replace(str_reg, '\\\\');\n"
                   "  return out;\n"
                   "})([\n";
    for (const Text& json : pending_) {
      program += json.empty() ? Text("null") : json;  // an empty text leaves the document's null
      program += ",\n";
    }
    program += "])";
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
  ScriptEngine& engine = *document.GetEngine();
  const double count = engine.EvalNumber(kCollectKeysScript);
  if (!(count > 0) || document.interrupted()) return {};

  ElementRoundTrip elements;
  for (double from = 0; from < count; from += kSliceValues) {
    const double to = std::min(count, from + kSliceValues);
    auto values = engine.EvalTextArray(Text(kReadSliceScript) + std::to_string(static_cast<long long>(from)) + ", " +
                                       std::to_string(static_cast<long long>(to)) + ")");
    if (!values) return {};
    for (std::size_t i = 0; i + 1 < values->size(); i += 2) elements.Add((*values)[i], !(*values)[i + 1].empty());
  }
  elements.Flush();
  if (elements.interrupted()) return {};
  return elements.output();
}

}  // namespace wirekit
