#pragma once

// Turning a command's result into the JSON form the reply carries. Results are plain values, so the form has
// no references and no loops; object members keep their declaration order (ordered_json).

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kestrune {

// A single-precision value in its shortest decimal form: 0.1f is written 0.1, not the 0.10000000149011612 it
// widens to.
nlohmann::ordered_json KrJsonFloat(float value);

inline nlohmann::ordered_json ToKrJson(const nlohmann::ordered_json& value) { return value; }
inline nlohmann::ordered_json ToKrJson(const std::string& value) { return value; }
inline nlohmann::ordered_json ToKrJson(const char* value) { return std::string(value); }
inline nlohmann::ordered_json ToKrJson(bool value) { return value; }
inline nlohmann::ordered_json ToKrJson(int value) { return value; }
inline nlohmann::ordered_json ToKrJson(std::int64_t value) { return value; }
inline nlohmann::ordered_json ToKrJson(float value) { return KrJsonFloat(value); }
inline nlohmann::ordered_json ToKrJson(double value) { return value; }

// A record turns itself into JSON.
template <class T>
  requires requires(const T& record) {
    { record.ToJson() } -> std::convertible_to<nlohmann::ordered_json>;
  }
nlohmann::ordered_json ToKrJson(const T& record) {
  return record.ToJson();
}

template <class T>
nlohmann::ordered_json ToKrJson(const std::optional<T>& value) {
  return value ? ToKrJson(*value) : nlohmann::ordered_json(nullptr);
}

template <class T>
nlohmann::ordered_json ToKrJson(const std::vector<T>& values) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& v : values) array.push_back(ToKrJson(static_cast<const T&>(v)));
  return array;
}

// Whether a result counts as present: an empty optional is the "null" result, answered with data null.
template <class T>
bool KrResultPresent(const T&) {
  return true;
}
template <class T>
bool KrResultPresent(const std::optional<T>& value) {
  return value.has_value();
}

}  // namespace Kestrune
