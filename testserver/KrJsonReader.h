#pragma once

// Reading request members into the server's records. Members are looked up by their exact names; a member the
// request lacks keeps the record's default and members the record does not know are ignored. A member of the
// wrong JSON type, or a number its field cannot hold, is a KrJsonReadError naming the member: nothing is ever
// converted silently.

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Kestrune {

class KrJsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a value sits in the request ("KrObject.id", "objectConditions[2].Type"), built on the stack while
// reading and turned into text only for an error message.
struct KrJsonPath {
  const KrJsonPath* parent = nullptr;
  std::string_view member;
  long long index = -1;  // an array element when >= 0
  std::string Text() const;
};

class KrJsonReader {
 public:
  explicit KrJsonReader(const nlohmann::json& object, const KrJsonPath* path = nullptr)
      : object_(object), path_(path) {}

  template <class T>
  void Member(std::string_view name, T& out) const;

  const nlohmann::json& Object() const { return object_; }
  const KrJsonPath* Path() const { return path_; }

 private:
  const nlohmann::json& object_;
  const KrJsonPath* path_;
};

// A record read from a JSON object: it reads its own members through the reader.
template <class T>
concept KrJsonRecord = requires(T& record, const KrJsonReader& reader) { record.ReadMembers(reader); };

[[noreturn]] void KrThrowReadError(const KrJsonPath& path, const std::string& problem);
[[noreturn]] void KrThrowWrongType(const KrJsonPath& path, const char* expected, const nlohmann::json& found);

void KrReadValue(const nlohmann::json& value, bool& out, const KrJsonPath& path);
void KrReadValue(const nlohmann::json& value, int& out, const KrJsonPath& path);
void KrReadValue(const nlohmann::json& value, std::int64_t& out, const KrJsonPath& path);
void KrReadValue(const nlohmann::json& value, float& out, const KrJsonPath& path);
void KrReadValue(const nlohmann::json& value, double& out, const KrJsonPath& path);
void KrReadValue(const nlohmann::json& value, std::string& out, const KrJsonPath& path);

// Enumerations travel as their numbers. Like the drivers' own enumerations, a field may hold a number that
// names no value (commands decide what such a value does), but never one outside the underlying int.
template <class E>
  requires std::is_enum_v<E> && std::same_as<std::underlying_type_t<E>, int>
void KrReadValue(const nlohmann::json& value, E& out, const KrJsonPath& path) {
  int number = 0;
  KrReadValue(value, number, path);
  out = static_cast<E>(number);
}

// JSON null reads as an absent value.
template <class T>
void KrReadValue(const nlohmann::json& value, std::optional<T>& out, const KrJsonPath& path) {
  if (value.is_null()) {
    out.reset();
    return;
  }
  T read{};
  KrReadValue(value, read, path);
  out = std::move(read);
}

template <class T>
void KrReadValue(const nlohmann::json& value, std::vector<T>& out, const KrJsonPath& path) {
  if (!value.is_array()) KrThrowWrongType(path, "an array", value);
  std::vector<T> read;
  read.reserve(value.size());
  long long index = 0;
  for (const auto& element : value) {
    KrJsonPath at{&path, {}, index++};
    T item{};
    KrReadValue(element, item, at);
    read.push_back(std::move(item));
  }
  out = std::move(read);
}

template <KrJsonRecord T>
void KrReadValue(const nlohmann::json& value, T& out, const KrJsonPath& path) {
  if (!value.is_object()) KrThrowWrongType(path, "an object", value);
  out.ReadMembers(KrJsonReader(value, &path));
}

template <class T>
void KrJsonReader::Member(std::string_view name, T& out) const {
  auto it = object_.find(name);
  if (it == object_.end()) return;
  KrJsonPath at{path_, name};
  KrReadValue(*it, out, at);
}

}  // namespace Kestrune
