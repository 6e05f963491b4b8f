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

// Element documents are round-tripped in batches through one engine: one
// program reads a batch of texts as one JSON array and stringifies each
// element, which is what Parse with the literal flag and ToJson do with each
// text in a document of its own (an empty text leaves that document's value
// null). That holds for texts that read alike as JSON and as a literal
// (ReadsAlikeAsJsonAndLiteral); the texts are JSON.stringify's, so nothing
// runs and the engine's globals stay as they were. Other texts take the
// literal route one by one, in a fresh engine when the text is script.
// One program per batch rather than three statements per value, and JSON.parse
// rather than a literal, because compiling dominates: the engine compiles a
// large literal in superlinear time.
// A batch ends after this many texts or bytes. While JSON.parse reads the
// batch, its own list holds at most kBatchValues items besides the lists open
// inside one text, which ReadsAlikeAsJsonAndLiteral bounds.
constexpr std::size_t kBatchValues = 1000;
constexpr std::size_t kBatchBytes = 256 << 10;
// Inside the nesting the engine's compiler accepts (between 1000 and 2000),
// and within the open values the engine holds.
constexpr int kMaxAlikeDepth = 500;
constexpr int kMaxAlikeValues = ScriptEngine::kMaxOpenListItems;

class ElementRoundTrip {
 public:
  // Appends ToJson of a document parsed (literal form) from `json`;
  // `is_script` when the text is script rather than JSON.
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
    if (!ReadsAlikeAsJsonAndLiteral(json, kMaxAlikeDepth, kMaxAlikeValues)) {
      Flush();
      AppendLoaded(json);
      return;
    }
    if (pending_.size() >= kBatchValues || pending_bytes_ >= kBatchBytes) Flush();
    pending_.push_back(json);
    pending_bytes_ += json.size();
  }

  void Flush() {
    if (pending_.empty()) return;
    Text array = "[";
    for (const Text& json : pending_) {
      array += json.empty() ? Text("null") : json;
      array += ',';
    }
    array.back() = ']';
    const Text program =
        "var str_out = (function (values) {\n"
        "  var out = [], i;\n"
        "  for (i = 0; i < values.length; i++) out[i] = JSON.stringify(values[i]).replace(str_reg, '\\\\');\n"
        "  return out;\n"
        "})(JSON.parse('" + EscapeForScriptString(array) + "'))";
    std::optional<std::vector<Text>> texts;
    if (document_.GetEngine()->Run(program)) texts = document_.GetEngine()->EvalTextArray("str_out");
    if (texts && texts->size() == pending_.size()) {
      for (const Text& text : *texts) Append(text);
    } else {
      for (const Text& json : pending_) AppendLoaded(json);
    }
    pending_.clear();
    pending_bytes_ = 0;
  }

  const Text& output() const { return output_; }
  bool interrupted() const { return interrupted_ || document_.interrupted(); }

 private:
  void AppendLoaded(const Text& json) {
    document_.Load(json, /*literal=*/true);
    Append(document_.ToJson());
  }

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

// True when the text starts, after JSON white space, with "[" or "{": then
// eval() of it reads it as a literal (a quoted root would be evaluated as the
// script it holds, which JSON.parse does not do).
bool HasArrayOrObjectRoot(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (text[first] == '[' || text[first] == '{');
}

}  // namespace

Text ListJsonValues(std::string_view input) {
  const Text script = RemoveBackslashes(input);
  JsonDocument document;
  // JSON input is read with JSON.parse where that gives what eval() gives:
  // the engine compiles a literal of a few hundred thousand values in seconds.
  const bool read_as_json = HasArrayOrObjectRoot(script) &&
                            ReadsAlikeAsJsonAndLiteral(script, kMaxAlikeDepth, kMaxAlikeValues) &&
                            document.LoadJson(script);
  if (!read_as_json) document.Parse(script, /*literal=*/false);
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
