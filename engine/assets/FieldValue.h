#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A read-only value read from a template, scene or data file: null, bool, integer, number, string, list, or map
// (keys in file order). The engine's own view of a file, so that no JSON library reaches the engine's headers.
class FieldValue {
 public:
  enum class Kind : uint8_t { Null, Bool, Int, Float, String, List, Map };
  using List = std::vector<FieldValue>;
  using Map = std::vector<std::pair<std::string, FieldValue>>;

  FieldValue() = default;
  explicit FieldValue(bool b) : value_(b) {}
  explicit FieldValue(int64_t i) : value_(i) {}
  explicit FieldValue(int i) : value_(static_cast<int64_t>(i)) {}
  explicit FieldValue(double d) : value_(d) {}
  explicit FieldValue(std::string s) : value_(std::move(s)) {}
  explicit FieldValue(const char* s) : value_(std::string(s)) {}
  explicit FieldValue(List list) : value_(std::move(list)) {}
  explicit FieldValue(Map map) : value_(std::move(map)) {}

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }

  const bool* AsBool() const { return std::get_if<bool>(&value_); }
  const int64_t* AsInt() const { return std::get_if<int64_t>(&value_); }
  const std::string* AsString() const { return std::get_if<std::string>(&value_); }
  const List* AsList() const { return std::get_if<List>(&value_); }
  const Map* AsMap() const { return std::get_if<Map>(&value_); }
  // An integer or a number as a double; false for anything else.
  bool GetNumber(double& out) const;
  // The member of a map; null when this is not a map or has no such key.
  const FieldValue* Find(std::string_view key) const;

  // "a string", "a list", ... for messages.
  const char* KindName() const;
  // Compact JSON text of the value (for messages and tests).
  std::string ToJson() const;

  // Parses JSON text. On failure leaves `out` null, fills `error` (with the position) and returns false.
  static bool ParseJson(std::string_view text, FieldValue& out, std::string& error);

 private:
  std::variant<std::monostate, bool, int64_t, double, std::string, List, Map> value_;
};

}  // namespace engine
