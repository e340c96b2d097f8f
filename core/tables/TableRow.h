#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tables/BigIntColumn.h"
#include "core/tables/Preprocessor.h"

namespace Kestrune {

using IntList = std::vector<int>;
using StringList = std::vector<std::string>;

enum class ColumnType { Int, Float, String, IntList, StringList, BigInteger };
const char* ColumnTypeName(ColumnType type);

// What the table loader knows of one column: its name, its type and where its value lives in a row.
struct ColumnDesc {
  const char* name;
  ColumnType type;
  void* (*storage)(void* row);
};

struct RowSchema {
  const char* rowClass;
  std::vector<ColumnDesc> columns;
  const ColumnDesc* Find(const std::string& name) const;
};

}  // namespace Kestrune

// Declares the columns of a row class: one stored field `_<column>` and one accessor `<column>()` per column,
// a setter `set_<column>(value)`, and the schema the loader and the validator read.
//
//   class Stage_InfoData {
//     KR_TABLE_ROW(Stage_InfoData, (int, index), (string, name), (IntList, rewards), (BigInt, unlock_gold))
//   };
//
// Column types: int, float, string, IntList, StringList, BigInt. List accessors hand out the stored list
// itself; a BigInt column is stored as little-endian two's-complement bytes and its accessor builds a new big
// integer from them on every read.
#define KR_TABLE_ROW(Class, ...)                                                                   \
 public:                                                                                           \
  KR_PP_FOR_EACH(KR_ROW_MEMBER, Class, __VA_ARGS__)                                                \
  static const ::Kestrune::RowSchema& Schema() {                                                   \
    static const ::Kestrune::RowSchema schema{#Class, {KR_PP_FOR_EACH(KR_ROW_DESC, Class, __VA_ARGS__)}}; \
    return schema;                                                                                 \
  }

#define KR_ROW_MEMBER(Class, col) KR_ROW_MEMBER_I col
#define KR_ROW_MEMBER_I(type, name)                                                                \
  KR_ROW_STORAGE_##type _##name{};                                                                 \
  KR_ROW_ACCESSORS_##type(name)

#define KR_ROW_STORAGE_int int
#define KR_ROW_STORAGE_float float
#define KR_ROW_STORAGE_string std::string
#define KR_ROW_STORAGE_IntList ::Kestrune::IntList
#define KR_ROW_STORAGE_StringList ::Kestrune::StringList
#define KR_ROW_STORAGE_BigInt std::vector<uint8_t>

#define KR_ROW_KIND_int ::Kestrune::ColumnType::Int
#define KR_ROW_KIND_float ::Kestrune::ColumnType::Float
#define KR_ROW_KIND_string ::Kestrune::ColumnType::String
#define KR_ROW_KIND_IntList ::Kestrune::ColumnType::IntList
#define KR_ROW_KIND_StringList ::Kestrune::ColumnType::StringList
#define KR_ROW_KIND_BigInt ::Kestrune::ColumnType::BigInteger

#define KR_ROW_ACCESSORS_int(name)                                                                 \
  int name() const { return _##name; }                                                             \
  void set_##name(int v) { _##name = v; }
#define KR_ROW_ACCESSORS_float(name)                                                               \
  float name() const { return _##name; }                                                           \
  void set_##name(float v) { _##name = v; }
#define KR_ROW_ACCESSORS_string(name)                                                              \
  const std::string& name() const { return _##name; }                                              \
  void set_##name(std::string v) { _##name = std::move(v); }
#define KR_ROW_ACCESSORS_IntList(name)                                                             \
  ::Kestrune::IntList& name() { return _##name; }                                                  \
  const ::Kestrune::IntList& name() const { return _##name; }                                      \
  void set_##name(::Kestrune::IntList v) { _##name = std::move(v); }
#define KR_ROW_ACCESSORS_StringList(name)                                                          \
  ::Kestrune::StringList& name() { return _##name; }                                               \
  const ::Kestrune::StringList& name() const { return _##name; }                                   \
  void set_##name(::Kestrune::StringList v) { _##name = std::move(v); }
#define KR_ROW_ACCESSORS_BigInt(name)                                                              \
  ::engine::BigInteger name() const { return ::Kestrune::BigIntFromBytes(_##name); }               \
  void set_##name(const ::engine::BigInteger& v) { _##name = ::Kestrune::BigIntToBytes(v); }


#define KR_ROW_DESC(Class, col) KR_ROW_DESC_I(Class, KR_ROW_TYPE col, KR_ROW_NAME col),
#define KR_ROW_TYPE(type, name) type
#define KR_ROW_NAME(type, name) name
#define KR_ROW_DESC_I(Class, type, name) KR_ROW_DESC_II(Class, type, name)
#define KR_ROW_DESC_II(Class, type, name)                                                          \
  ::Kestrune::ColumnDesc {                                                                         \
    #name, KR_ROW_KIND_##type, [](void* row) -> void* { return &static_cast<Class*>(row)->_##name; } \
  }
