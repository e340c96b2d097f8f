/*
 * Converts single JSON values into C++ fields and words the errors when they do not fit. Each
 * overload checks the type, and for numbers the range, before it assigns, so a refused value
 * leaves the field as it was. The integer overloads share ReadInteger, and the errors raised here
 * pass through KrThrowReadError, which renders the path as text.
 */
#include "testserver/KrJsonReader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

namespace Kestrune {

// The links run from the innermost step to the root, so they are collected first and written in
// reverse. For an id inside element 2 of objectConditions the chain is id, 2, objectConditions,
// and the text becomes "objectConditions[2].id".
std::string KrJsonPath::Text() const {
  std::vector<const KrJsonPath*> chain;
  for (const KrJsonPath* p = this; p; p = p->parent) chain.push_back(p);
  std::string text;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const KrJsonPath& p = **it;
    if (p.index >= 0) {
      text += '[' + std::to_string(p.index) + ']';
    } else {
      if (!text.empty()) text += '.';
      text += p.member;
    }
  }
  return text;
}

void KrThrowReadError(const KrJsonPath& path, const std::string& problem) {
  throw KrJsonReadError("Could not read member '" + path.Text() + "': " + problem);
}

void KrThrowWrongType(const KrJsonPath& path, const char* expected, const nlohmann::json& found) {
  KrThrowReadError(path, std::string("expected ") + expected + ", found " + found.type_name() + ".");
}

namespace {

std::string NumberText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// An integer field takes integer numbers, and numbers written with a fraction or exponent only when they are
// whole and in range (3.0, 1e2); anything else is an error, never a rounding.
template <class Int>
Int ReadInteger(const nlohmann::json& value, const KrJsonPath& path, const char* typeName) {
  constexpr auto lo = std::numeric_limits<Int>::min();
  constexpr auto hi = std::numeric_limits<Int>::max();
  auto outOfRange = [&] {
    KrThrowReadError(path, NumberText(value) + " is outside the range of " + typeName + ".");
  };
  // The library keeps signed, unsigned and floating numbers apart, so each case compares in the
  // stored type before narrowing: 3000000000 is refused for int instead of wrapping to a negative
  // number.
  switch (value.type()) {
    case nlohmann::json::value_t::number_integer: {
      const auto n = value.get<std::int64_t>();
      if (n < static_cast<std::int64_t>(lo) || n > static_cast<std::int64_t>(hi)) outOfRange();
      return static_cast<Int>(n);
    }
    case nlohmann::json::value_t::number_unsigned: {
      const auto n = value.get<std::uint64_t>();
      if (n > static_cast<std::uint64_t>(hi)) outOfRange();
      return static_cast<Int>(n);
    }
    case nlohmann::json::value_t::number_float: {
      const double d = value.get<double>();
      if (!std::isfinite(d)) outOfRange();
      if (std::trunc(d) != d) KrThrowReadError(path, NumberText(value) + " is not an integer.");
      // -2^63 is exact as a double, 2^63 is the first value past the range; likewise for 32 bits.
      const double low = static_cast<double>(lo);
      // Derived from low because hi may not be exact as a double: the 64-bit maximum would round
      // up to 2^63. For int the bounds are -2147483648 and 2147483648, so 2147483647.0 passes and
      // 2147483648.0 is refused.
      const double high = -low;
      if (d < low || d >= high) outOfRange();
      return static_cast<Int>(d);
    }
    default:
      KrThrowWrongType(path, "an integer", value);
  }
}

}  // namespace

void KrReadValue(const nlohmann::json& value, bool& out, const KrJsonPath& path) {
  // Only JSON true and false pass; 0, 1 and "true" are wrong types.
  if (!value.is_boolean()) KrThrowWrongType(path, "a boolean", value);
  out = value.get<bool>();
}

void KrReadValue(const nlohmann::json& value, int& out, const KrJsonPath& path) {
  out = ReadInteger<int>(value, path, "int");
}

void KrReadValue(const nlohmann::json& value, std::int64_t& out, const KrJsonPath& path) {
  out = ReadInteger<std::int64_t>(value, path, "a 64-bit integer");
}

void KrReadValue(const nlohmann::json& value, float& out, const KrJsonPath& path) {
  if (!value.is_number()) KrThrowWrongType(path, "a number", value);
  const double d = value.get<double>();
  // The range is tested as a double because converting a value beyond float's range is undefined.
  // 1e39 is refused, while 0.1 passes and is rounded to float precision.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) {
    KrThrowReadError(path, NumberText(value) + " is outside the range of float.");
  }
  out = static_cast<float>(d);
}

void KrReadValue(const nlohmann::json& value, double& out, const KrJsonPath& path) {
  if (!value.is_number()) KrThrowWrongType(path, "a number", value);
  const double d = value.get<double>();
  if (!std::isfinite(d)) KrThrowReadError(path, NumberText(value) + " is outside the range of double.");
  out = d;
}

void KrReadValue(const nlohmann::json& value, std::string& out, const KrJsonPath& path) {
  if (!value.is_string()) KrThrowWrongType(path, "a string", value);
  out = value.get_ref<const std::string&>();
}

}  // namespace Kestrune
