// JsonDocument: one JSON value held inside a JavaScript engine and worked on
// by sending script text to it.
//
// The value lives in the engine's global variable `da` (kName). Operations
// address a part of it by a path: the empty path is the whole value, a path
// that begins with "[" is an index or key in brackets ("[0]", "['a']"), any
// other path a member chain ("a.b"); a path that already begins with "da" and
// names an existing value is used as it stands (ResolvePath). Every result
// is the text, number or truth value of an evaluated expression; a script
// that fails gives false, 0 or the empty text.
//
// Backslashes: a text stored with SetValue keeps each backslash as U+2400
// inside the engine, and every text read back through the JSON and text
// readers turns U+2400 into a backslash again, so JSON.stringify never doubles
// a stored backslash.
//
// Engines: creating a document creates an engine loaded with the support
// script; Parse starts over with a fresh one, so nothing a previously
// evaluated text did to the engine's globals carries over. Copies (the
// copy constructor) share the engine; GetObject and GetItemObject hand back
// documents with engines of their own. Every engine keeps the time limit of
// ScriptEngine.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/script_engine.h"
#include "platform/text.h"

namespace wirekit {

class JsonDocument {
 public:
  static constexpr std::string_view kName = "da";

  // GetType codes.
  static constexpr int kTypeNone = 0;  // null, undefined or missing
  static constexpr int kTypeBoolean = 1;
  static constexpr int kTypeNumber = 2;
  static constexpr int kTypeObject = 4;
  static constexpr int kTypeArray = 5;
  static constexpr int kTypeString = 6;
  static constexpr int kTypeOther = -1;

  JsonDocument();  // runs Init

  // A fresh engine with the support script, and `da` = {}.
  void Init();

  // Starts over with a fresh engine and sets `da` to `text`: evaluated as
  // written when `literal` (a JSON text is a JavaScript literal), otherwise as
  // the argument of eval(), so that a quoted text is evaluated as script. True
  // when `da` is then neither null nor undefined.
  bool Parse(std::string_view text, bool literal);
  // As Parse, but in the document's current engine. For texts that cannot
  // change the engine's globals, such as JSON produced by JSON.stringify,
  // where it gives what Parse gives without the cost of a new engine.
  bool Load(std::string_view text, bool literal);
  // Sets `da` with the engine's JSON.parse, in the document's current engine;
  // false (and `da` null) when `text` is no strict JSON. Its cost grows
  // linearly with the text, while the engine compiles a large literal in
  // superlinear time (a 400 000-value array takes seconds).
  bool LoadJson(std::string_view text);

  bool Clear();  // `da` = {}
  Text ToJson();  // JSON.stringify of the whole value, compact

  // Stores `value` at `path`: as script text when `value_is_script` (merged
  // into an existing object with get__extend), otherwise as a string.
  bool SetValue(std::string_view path, std::string_view value, bool value_is_script);
  bool SetExpression(std::string_view path, std::string_view expression);

  // Rewrites `path` into a script expression below `da` and tells whether a
  // value (not null or undefined) is there.
  bool ResolvePath(Text& path);
  bool Exists(std::string_view path);
  int GetType(std::string_view path);  // one of kType*
  Text GetText(std::string_view path, bool as_json);

  // The names of the object's enumerable members whose values are not
  // functions, in enumeration order; an empty list for anything else.
  // Returns the list's size.
  int GetMemberNames(std::vector<Text>& names, std::string_view path);
  int GetCount(std::string_view path);  // an array's length, else 0

  // A new document holding a copy of the value at `path` (parsed from its
  // JSON text in the literal form).
  JsonDocument GetObject(std::string_view path);
  // Appends (or with `at_front`, prepends) `value`, making the target an
  // array first if it is none. A value that is no script is stored as a
  // string.
  bool AppendToArray(std::string_view value, std::string_view path, bool value_is_script, bool at_front);
  JsonDocument GetItemObject(int index, std::string_view path);
  Text GetItemText(int index, std::string_view path, bool as_json);
  bool SetItem(int index, std::string_view path, std::string_view value, bool value_is_script);
  bool RemoveItem(int index, std::string_view path);
  bool Delete(std::string_view path);
  bool SetNumber(std::string_view path, double number);
  double EvalNumber(std::string_view path);
  Text GetJson(std::string_view path);
  std::shared_ptr<ScriptEngine> GetEngine() const { return engine_; }
  // The string, number and boolean values directly below `path` (and, when
  // `recursive`, below its nested objects and arrays), as texts.
  int GetLeafValues(std::vector<Text>& values, std::string_view path, bool recursive);

  // True once an evaluation in this document's engine ran out of time.
  bool interrupted() const { return engine_ && engine_->interrupted(); }

 private:
  JsonDocument NewDocumentFromJson(const Text& json);

  Text name_{kName};
  std::shared_ptr<ScriptEngine> engine_;
};

}  // namespace wirekit
