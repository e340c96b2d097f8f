#pragma once

// Small helpers shared by the readers and writers of the save records: each reader returns false and names the
// field when a value breaks a load rule, so the whole file is refused before any holder changes.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "savedata/SaveValues.h"

namespace Kestrune::SaveRecordRules {

inline bool Fail(std::string& error, std::string what) {
  error = std::move(what);
  return false;
}

// A time field: ticks within 0001-01-01 .. 9999-12-31.
inline bool ReadTime(int64_t ticks, const char* field, engine::DateTime& out, std::string& error) {
  if (!Data::IsValidTicks(ticks)) return Fail(error, std::string(field) + ": ticks out of range");
  out = engine::DateTime(ticks);
  return true;
}

// An amount that must be present and decimal text.
inline bool ReadRequiredAmount(const flatbuffers::String* field, const char* name, engine::BigInteger& out,
                               std::string& error) {
  const std::optional<std::string> text = Data::ReadAmount(field);
  if (!text) return Fail(error, std::string(name) + ": absent or not decimal");
  out = *engine::BigInteger::TryParse(*text);
  return true;
}

// An amount whose absence reads as 0; text that is present must still be decimal.
inline bool ReadAmountOrZero(const flatbuffers::String* field, const char* name, engine::BigInteger& out,
                             std::string& error) {
  const std::optional<std::string> text = Data::ReadAmountOrZero(field);
  if (!text) return Fail(error, std::string(name) + ": not decimal");
  out = *engine::BigInteger::TryParse(*text);
  return true;
}

inline flatbuffers::Offset<flatbuffers::String> WriteAmount(flatbuffers::FlatBufferBuilder& fbb,
                                                            const engine::BigInteger& value) {
  return Data::WriteAmount(fbb, value.ToString());
}

// A vector of tables, left out when it has no element.
template <class T>
flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<T>>> VectorOrNone(
    flatbuffers::FlatBufferBuilder& fbb, const std::vector<flatbuffers::Offset<T>>& items) {
  if (items.empty()) return 0;
  return fbb.CreateVector(items);
}

// A scalar vector, left out when it has no element.
template <class T>
flatbuffers::Offset<flatbuffers::Vector<T>> ListOrNone(flatbuffers::FlatBufferBuilder& fbb,
                                                       const std::vector<T>& items) {
  if (items.empty()) return 0;
  return fbb.CreateVector(items);
}

}  // namespace Kestrune::SaveRecordRules
