/*
 * Turns JSON text into a tree of values and back again. ParseJson lets nlohmann build its own
 * tree, then Convert copies that recursively, so the library's types stay inside this code; ToJson
 * goes the other way through an ordered tree, which keeps the order of the map. The readers hand
 * out pointers into the stored value, which hold until it is changed or destroyed.
 */
#include "engine/assets/FieldValue.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

FieldValue Convert(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean: return FieldValue(j.get<bool>());
    case nlohmann::json::value_t::number_integer: return FieldValue(j.get<int64_t>());
    // The parser gives 12 this type and -12 the signed one; both become Int.
    case nlohmann::json::value_t::number_unsigned: {
      auto u = j.get<uint64_t>();
      // Above INT64_MAX the value no longer fits Int, so it becomes a Float and may lose digits:
      // 18446744073709551615 turns into 2^64 as a double.
      if (u > static_cast<uint64_t>(INT64_MAX)) return FieldValue(static_cast<double>(u));
      return FieldValue(static_cast<int64_t>(u));
    }
    case nlohmann::json::value_t::number_float: return FieldValue(j.get<double>());
    case nlohmann::json::value_t::string: return FieldValue(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      FieldValue::List list;
      list.reserve(j.size());
      for (const auto& e : j) list.push_back(Convert(e));
      return FieldValue(std::move(list));
    }
    case nlohmann::json::value_t::object: {
      FieldValue::Map map;
      map.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it) map.emplace_back(it.key(), Convert(it.value()));
      return FieldValue(std::move(map));
    }
    default: return FieldValue();
  }
}

nlohmann::ordered_json ToJsonValue(const FieldValue& v) {
  // kind() is the index of the variant, so the dereferences below rely on Kind listing its names
  // in the order of the variant's alternatives.
  switch (v.kind()) {
    case FieldValue::Kind::Null: return nullptr;
    case FieldValue::Kind::Bool: return *v.AsBool();
    case FieldValue::Kind::Int: return *v.AsInt();
    case FieldValue::Kind::Float: {
      double d = 0;
      v.GetNumber(d);
      return d;
    }
    case FieldValue::Kind::String: return *v.AsString();
    case FieldValue::Kind::List: {
      auto a = nlohmann::ordered_json::array();
      for (const auto& e : *v.AsList()) a.push_back(ToJsonValue(e));
      return a;
    }
    case FieldValue::Kind::Map: {
      auto o = nlohmann::ordered_json::object();
      for (const auto& [k, e] : *v.AsMap()) o[k] = ToJsonValue(e);
      return o;
    }
  }
  return nullptr;
}

}  // namespace

// Leaves out as it was on false. Integers beyond 2^53 may be rounded: 9007199254740993 gives
// 9007199254740992.
bool FieldValue::GetNumber(double& out) const {
  if (auto* i = std::get_if<int64_t>(&value_)) {
    out = static_cast<double>(*i);
    return true;
  }
  if (auto* d = std::get_if<double>(&value_)) {
    out = *d;
    return true;
  }
  return false;
}

// Scans the pairs in order, so the cost grows with the map and the first of two equal keys wins.
const FieldValue* FieldValue::Find(std::string_view key) const {
  const Map* map = AsMap();
  if (!map) return nullptr;
  for (const auto& [k, v] : *map)
    if (k == key) return &v;
  return nullptr;
}

const char* FieldValue::KindName() const {
  switch (kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a bool";
    case Kind::Int: return "an integer";
    case Kind::Float: return "a number";
    case Kind::String: return "a string";
    case Kind::List: return "a list";
    case Kind::Map: return "a map";
  }
  return "?";
}

std::string FieldValue::ToJson() const { return ToJsonValue(*this).dump(); }

bool FieldValue::ParseJson(std::string_view text, FieldValue& out, std::string& error) {
  out = FieldValue();
  // Parse without exceptions: a malformed file is a load error, never an exception out of the frame.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, true);
  if (j.is_discarded()) {
    // Find where it went wrong with the exception-free SAX parser.
    struct Sax : nlohmann::json_sax<nlohmann::json> {
      std::string message;
      bool null() override { return true; }
      bool boolean(bool) override { return true; }
      bool number_integer(number_integer_t) override { return true; }
      bool number_unsigned(number_unsigned_t) override { return true; }
      bool number_float(number_float_t, const string_t&) override { return true; }
      bool string(string_t&) override { return true; }
      bool binary(binary_t&) override { return true; }
      bool start_object(std::size_t) override { return true; }
      bool key(string_t&) override { return true; }
      bool end_object() override { return true; }
      bool start_array(std::size_t) override { return true; }
      bool end_array() override { return true; }
      bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        // The exception arrives as an argument and is not thrown; its text holds the line and
        // column, and is copied because the reference need not outlive this call.
        message = ex.what();
        (void)position;
        return false;
      }
    } sax;
    nlohmann::json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, false, true);
    // Text after a complete value, as in {} x, fails the strict parse above but not this one,
    // whose strict flag is off; the message then stays empty and the general text stands in.
    error = sax.message.empty() ? "malformed JSON" : sax.message;
    return false;
  }
  out = Convert(j);
  return true;
}

}  // namespace engine
