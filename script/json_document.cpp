/*
 * Keeps one JSON value in the engine global `da` and carries out each operation by building script
 * text and evaluating it there. Nearly every operation first runs ResolvePath to turn the caller's
 * path into an expression under `da`, then evaluates a read, assignment or helper call built on
 * it. Those helpers and the globals str_Code and str_reg come from Init, so they exist in every
 * engine a document uses.
 */
#include "script/json_document.h"

#include <charconv>
#include <cmath>
#include <string>

#include "script/script_text.h"

namespace wirekit {
namespace {

// Four helpers of our own, loaded into every engine. The engine's native JSON
// object does the stringifying (compact: no indentation, no spaces).
constexpr std::string_view kSupportScript = R"JS(
function get__nodeValue(str_json, recursion) {
  for (var key in str_json) {
    var value = str_json[key];
    var t = Object.prototype.toString.call(value);
    if (t == '[object Object]' || t == '[object Array]') {
      if (recursion) get__nodeValue(value, recursion);
    } else if (t == '[object String]' || t == '[object Number]' || t == '[object Boolean]') {
      str_all.push(value);
    }
  }
  return str_all;
}
function get__count(c) {
  return Object.prototype.toString.call(c) == '[object Array]' ? c.length : 0;
}
function get__name_All(a) {
  if (Object.prototype.toString.call(a) != '[object Object]') return '';
  var names = [];
  for (var k in a) {
    if (typeof a[k] != 'function') names.push(k);
  }
  return names.join('\r\n');
}
function get__extend(target, source) {
  if (Object.prototype.toString.call(target) == '[object Array]') {
    for (var i = 0; i < source.length; i++) target.push(source[i]);
    return target;
  }
  for (var k in source) {
    var kind = typeof target[k];
    if (kind == 'string' || kind == 'boolean' || kind == 'undefined') {
      target[k] = source[k];
    } else if (kind == 'number') {
      target = target.concat(source);
    } else if (kind == 'object') {
      target[k] = get__extend(target[k], source[k]);
    }
  }
  return target;
}
)JS";

// Turns each U+2400 of a text read from the engine back into a backslash.
constexpr std::string_view kRestoreBackslashes = ".replace(str_reg, '\\\\')";

// "[2020年7月20日20时0分0秒]" in GBK: the separator GetLeafValues joins with.
constexpr std::string_view kLeafSeparator =
    "[2020\xC4\xEA" "7\xD4\xC2" "20\xC8\xD5" "20\xCA\xB1" "0\xB7\xD6" "0\xC3\xEB]";

// Keeps empty pieces between and after separators ("a\r\n" gives "a" and ""), but the empty text
// gives no parts, so an empty engine result becomes an empty list.
std::vector<Text> Split(std::string_view text, std::string_view separator) {
  std::vector<Text> parts;
  if (text.empty()) return parts;
  std::size_t last = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, last)) {
    parts.emplace_back(text.substr(last, at - last));
    last = at + separator.size();
  }
  parts.emplace_back(text.substr(last));
  return parts;
}

// Wraps an expression so the engine returns its compact JSON text with each stored U+2400 turned
// back into a backslash.
Text Stringify(std::string_view expression) {
  return "JSON.stringify(" + Text(expression) + ")" + Text(kRestoreBackslashes);
}

Text Quoted(std::string_view value) { return "'" + EscapeForScriptString(value) + "'"; }

// to_chars gives the shortest text that reads back to the same double (2.5 gives "2.5"), while NaN
// and the infinities need their script names instead of to_chars' "nan" and "inf".
Text NumberText(double number) {
  if (std::isnan(number)) return "NaN";
  if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return Text(buffer, result.ptr);
}

// NaN fails `number >= 0`, so it gives 0 like negatives and values above INT_MAX; 3.9 truncates to
// 3.
int ToInt(double number) {
  if (!(number >= 0) || number > 2147483647.0) return 0;
  return static_cast<int>(number);
}

}  // namespace

JsonDocument::JsonDocument() { Init(); }

void JsonDocument::Init() {
  engine_ = std::make_shared<ScriptEngine>();
  engine_->Run(kSupportScript);
  // str_Code is the character 9216 (U+2400) that stands in for a stored backslash, and str_reg
  // finds every occurrence for the readers' replace.
  engine_->Run("var " + name_ + " = {}, str_Code = String.fromCharCode(9216), str_reg = new RegExp(str_Code, 'g')");
}

bool JsonDocument::Parse(std::string_view text, bool literal) {
  Init();
  return Load(text, literal);
}

bool JsonDocument::Load(std::string_view text, bool literal) {
  if (!engine_) return false;
  // Nulling `da` first means a text that fails to evaluate leaves null rather than the previous
  // value, so the check below gives false.
  engine_->Run("var " + name_ + " = null");
  if (literal) {
    engine_->Run("var " + name_ + " = " + Text(text));
  } else {
    engine_->Run("var " + name_ + " = eval(" + Text(text) + ")");
  }
  return engine_->EvalTruth(name_ + " != null");
}

bool JsonDocument::LoadJson(std::string_view text) {
  if (!engine_) return false;
  engine_->Run("var " + name_ + " = null");
  // JSON.parse of malformed text throws, the assignment never happens, and `da` stays null from
  // the line above.
  engine_->Run("var " + name_ + " = JSON.parse(" + Quoted(text) + ")");
  return engine_->EvalTruth(name_ + " != null");
}

bool JsonDocument::Clear() { return engine_ && engine_->EvalTruth(name_ + " = {}"); }

Text JsonDocument::ToJson() { return engine_ ? engine_->EvalText(Stringify(name_)) : Text(); }

bool JsonDocument::SetValue(std::string_view path, std::string_view value, bool value_is_script) {
  if (!engine_) return false;
  Text p(path);
  const bool existed = ResolvePath(p);
  if (value_is_script) {
    const Text tag = engine_->EvalText("Object.prototype.toString.call(" + p + ")");
    // Only an existing object is merged; an empty value merges "{}", which leaves it as it was,
    // while any other target is overwritten by eval of the value.
    if (existed && tag == "[object Object]") {
      const Text source = value.empty() ? Text("{}") : Text(value);
      return engine_->EvalTruth(p + " = get__extend(" + p + ", " + source + ")");
    }
    return engine_->EvalTruth(p + " = eval(" + Text(value) + ")");
  }
  // Plain strings go in as literals with each backslash swapped for str_Code, the form every
  // reader turns back.
  return engine_->EvalTruth(p + " = " + Quoted(value) + ".replace(/\\\\/g, str_Code)");
}

bool JsonDocument::SetExpression(std::string_view path, std::string_view expression) {
  if (!engine_) return false;
  Text p(path);
  ResolvePath(p);
  return engine_->EvalTruth(p + " = eval(" + Text(expression) + ")");
}

bool JsonDocument::ResolvePath(Text& path) {
  if (!engine_) return false;
  // A path already rooted at `da` is kept only when something is there; otherwise it gets the
  // prefix below like any other path.
  if (path.starts_with(name_) && engine_->EvalTruth(path + " != null")) return true;
  // Examples: "" gives "da", "[0]" gives "da[0]", "a.b" gives "da.a.b".
  if (path.empty()) {
    path = name_;
  } else if (path.front() == '[') {
    path = name_ + path;
  } else {
    path = name_ + "." + path;
  }
  return engine_->EvalTruth(path + " != null");
}

bool JsonDocument::Exists(std::string_view path) {
  Text p(path);
  return ResolvePath(p);
}

int JsonDocument::GetType(std::string_view path) {
  if (!engine_) return kTypeOther;
  Text p(path);
  ResolvePath(p);
  if (engine_->EvalTruth(p + " == null")) return kTypeNone;
  const Text tag = engine_->EvalText("Object.prototype.toString.call(" + p + ")");
  if (tag == "[object String]") return kTypeString;
  if (tag == "[object Array]") return kTypeArray;
  if (tag == "[object Object]") return kTypeObject;
  if (tag == "[object Number]") return kTypeNumber;
  if (tag == "[object Boolean]") return kTypeBoolean;
  return kTypeOther;
}

Text JsonDocument::GetText(std::string_view path, bool as_json) {
  if (!engine_) return {};
  Text p(path);
  ResolvePath(p);
  if (as_json) return engine_->EvalText(Stringify(p));
  // Without as_json the value's own toString is used: [1,2] gives "1,2" and an object "[object
  // Object]".
  return engine_->EvalText(p + ".toString()" + Text(kRestoreBackslashes));
}

int JsonDocument::GetMemberNames(std::vector<Text>& names, std::string_view path) {
  names.clear();
  if (!engine_) return 0;
  Text p(path);
  ResolvePath(p);
  // The helper joins names with CRLF and Split cuts them apart again; a non-object yields '' and
  // so an empty list.
  names = Split(engine_->EvalText("get__name_All(" + p + ")"), "\r\n");
  return static_cast<int>(names.size());
}

int JsonDocument::GetCount(std::string_view path) {
  if (!engine_) return 0;
  Text p(path);
  ResolvePath(p);
  return ToInt(engine_->EvalNumber("get__count(" + p + ")"));
}

JsonDocument JsonDocument::GetObject(std::string_view path) {
  if (!engine_) return NewDocumentFromJson({});
  Text p(path);
  ResolvePath(p);
  // The copy travels as JSON text into a document with a fresh engine, so later changes to either
  // side do not reach the other.
  return NewDocumentFromJson(engine_->EvalText(Stringify(p)));
}

bool JsonDocument::AppendToArray(std::string_view value, std::string_view path, bool value_is_script,
                                 bool at_front) {
  if (!engine_) return false;
  Text p(path);
  ResolvePath(p);
  const Text v = value_is_script ? Text(value) : Quoted(value);
  // Any existing non-array value at the path is replaced by a new array before push or unshift, so
  // that value is lost.
  return engine_->EvalTruth("if (Object.prototype.toString.call(" + p + ") != '[object Array]') { " + p +
                            " = new Array() } " + p + (at_front ? ".unshift(" : ".push(") + v + ")");
}

JsonDocument JsonDocument::GetItemObject(int index, std::string_view path) {
  if (!engine_) return NewDocumentFromJson({});
  Text p(path);
  ResolvePath(p);
  return NewDocumentFromJson(engine_->EvalText(Stringify(p + "[" + std::to_string(index) + "]")));
}

Text JsonDocument::GetItemText(int index, std::string_view path, bool as_json) {
  if (!engine_) return {};
  Text p(path);
  ResolvePath(p);
  const Text item = p + "[" + std::to_string(index) + "]";
  if (as_json) return engine_->EvalText(Stringify(item));
  // replace is a String method, so this form gives the text of string items only.
  return engine_->EvalText(item + Text(kRestoreBackslashes));
}

bool JsonDocument::SetItem(int index, std::string_view path, std::string_view value, bool value_is_script) {
  if (!engine_) return false;
  Text p(path);
  ResolvePath(p);
  const Text v = value_is_script ? Text(value) : Quoted(value);
  // Assigning past the end lengthens the array, leaving holes that JSON.stringify writes as null.
  return engine_->EvalTruth(p + "[" + std::to_string(index) + "] = " + v);
}

bool JsonDocument::RemoveItem(int index, std::string_view path) {
  if (!engine_) return false;
  Text p(path);
  ResolvePath(p);
  return engine_->EvalTruth(p + ".splice(" + std::to_string(index) + ", 1)");
}

bool JsonDocument::Delete(std::string_view path) {
  if (!engine_) return false;
  Text p(path);
  ResolvePath(p);
  return engine_->EvalTruth("delete " + p);
}

bool JsonDocument::SetNumber(std::string_view path, double number) {
  if (!engine_) return false;
  Text p(path);
  ResolvePath(p);
  return engine_->EvalTruth(p + " = " + NumberText(number));
}

double JsonDocument::EvalNumber(std::string_view path) {
  if (!engine_) return 0.0;
  Text p(path);
  ResolvePath(p);
  return engine_->EvalNumber(p);
}

Text JsonDocument::GetJson(std::string_view path) {
  if (!engine_) return {};
  Text p(path);
  ResolvePath(p);
  return engine_->EvalText(Stringify(p));
}

int JsonDocument::GetLeafValues(std::vector<Text>& values, std::string_view path, bool recursive) {
  values.clear();
  if (!engine_) return 0;
  Text p(path);
  ResolvePath(p);
  // get__nodeValue pushes into the global str_all and returns it, so it must be reset here or
  // values from an earlier call would remain.
  engine_->Run("var str_all = new Array()");
  engine_->Run("get__nodeValue(" + p + ", " + (recursive ? "true" : "false") + ")");
  // Joined in the engine with kLeafSeparator and cut apart by Split; no leaves join to the empty
  // text, giving a count of 0.
  values = Split(engine_->EvalText("str_all.join('" + Text(kLeafSeparator) + "')"), kLeafSeparator);
  return static_cast<int>(values.size());
}

JsonDocument JsonDocument::NewDocumentFromJson(const Text& json) {
  JsonDocument document;
  // Parse gives a fresh engine; an empty json text leaves the new document's value null, because
  // Load nulls `da` before the assignment fails.
  document.Parse(json, /*literal=*/true);
  return document;
}

}  // namespace wirekit
