#include "testserver/CustomJsonTextWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <system_error>

#include "testserver/KrResultJson.h"

namespace Kestrune {

namespace {

constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;

void AppendDouble(double value, std::string& out) {
  if (!std::isfinite(value)) {
    // JSON has no infinities or NaN.
    out += "null";
    return;
  }
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) {
    out += "null";
    return;
  }
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  out += text;
  // Keep a fractional number looking like one ("100.0"), as readers that tell integers apart expect.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

nlohmann::ordered_json KrJsonFloat(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double widened = static_cast<double>(value);
  if (ec == std::errc()) {
    // The double nearest the float's shortest text prints as that same text: both have at most 9 digits.
    double parsed = 0;
    auto result = std::from_chars(buffer, end, parsed);
    if (result.ec == std::errc()) widened = parsed;
  }
  return widened;
}

std::string CustomJsonTextWriter::Write(const nlohmann::ordered_json& value) {
  std::string out;
  WriteValue(value, out);
  return out;
}

void CustomJsonTextWriter::WriteValue(const nlohmann::ordered_json& value, std::string& out) {
  using value_t = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case value_t::object: {
      ++CurrentDepth;
      out += '{';
      if (maxDepth_ >= CurrentDepth) {
        bool first = true;
        for (const auto& [key, member] : value.items()) {
          if (!first) out += ',';
          first = false;
          out += nlohmann::ordered_json(key).dump(-1, ' ', false, kReplace);
          out += ':';
          WriteValue(member, out);
        }
      }
      --CurrentDepth;
      out += '}';
      break;
    }
    case value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ',';
        first = false;
        WriteValue(element, out);
      }
      out += ']';
      break;
    }
    case value_t::string:
      out += value.dump(-1, ' ', false, kReplace);
      break;
    case value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      break;
    case value_t::number_integer:
      out += std::to_string(value.get<std::int64_t>());
      break;
    case value_t::number_unsigned:
      out += std::to_string(value.get<std::uint64_t>());
      break;
    case value_t::number_float:
      AppendDouble(value.get<double>(), out);
      break;
    case value_t::null:
    case value_t::binary:
    case value_t::discarded:
      out += "null";
      break;
  }
}

}  // namespace Kestrune
