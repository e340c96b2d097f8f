#pragma once

// The pieces every level curve is made of: the values of a run of consecutive levels, the keys of a curve's
// maps, the sentinels the getters hand out, and the problems a build reports about the rows it reads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/tables/Table.h"
#include "engine/base/BigInteger.h"

namespace Kestrune::curve {

// The values of the levels first, first + 1, ... in one vector: a read is an index, not a lookup.
template <class T>
class LevelRun {
 public:
  void Reset(int first) {
    first_ = first;
    values_.clear();
  }
  void Push(T value) { values_.push_back(std::move(value)); }
  // The value stored for `level`, or null.
  const T* Find(int level) const {
    const int64_t i = static_cast<int64_t>(level) - first_;
    return i >= 0 && i < static_cast<int64_t>(values_.size()) ? &values_[static_cast<size_t>(i)] : nullptr;
  }
  const T& Last() const { return values_.back(); }
  bool Empty() const { return values_.empty(); }
  int Count() const { return static_cast<int>(values_.size()); }

 private:
  int first_ = 1;
  std::vector<T> values_;
};

// Levels listed one by one (hurdles, fame grants): only the listed ones have a value.
using LevelMap = std::unordered_map<int, int>;

// One hash key for a pair of indexes (facility and object, promotion and kind).
inline int64_t KeyOf(int a, int b) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b));
}

// The sentinels, as references: a getter never builds a big integer.
const engine::BigInteger& MinusOne();
const engine::BigInteger& Zero();

// The value of `level` in a map of maps, or the sentinel.
template <class Curves, class Member, class Value>
Value ReadRun(const Curves& curves, typename Curves::key_type key, Member member, int level, Value sentinel) {
  auto it = curves.find(key);
  if (it == curves.end()) return sentinel;
  const auto* v = (it->second.*member).Find(level);
  return v ? *v : sentinel;
}

// What one build found wrong with the rows it read, one entry per row and problem.
class Report {
 public:
  explicit Report(const char* table) : table_(table) {}
  void Add(int row, const char* column, std::string what) {
    errors_.push_back(TableError{table_, row, column, std::move(what)});
  }
  // A problem found in a row of another table the build reads (the facilities of the stage).
  void AddIn(const char* table, int row, const char* column, std::string what) {
    errors_.push_back(TableError{table, row, column, std::move(what)});
  }
  std::vector<TableError> Take() { return std::move(errors_); }

 private:
  const char* table_;
  std::vector<TableError> errors_;
};

// trunc(value) as a 32-bit int; false for NaN and for values outside the 32-bit range.
bool TruncToInt32(float value, int32_t& out);
// Whether ProjectUtility::Multiply uses `factor` as it is: its thousandfold lies within 32 bits.
bool MultiplyFactorFits(float factor);
// a + b when it stays within 32 bits.
bool AddInt32(int32_t a, int64_t b, int32_t& out);

// The fame or hurdle entries of a level list with its parallel value list. A value list shorter than the level
// list is reported once under `valueColumn`; the levels without a value are left out.
void PairLevels(const IntList& levels, const IntList& values, LevelMap& out, Report& report, int row,
                const char* valueColumn, const char* levelColumn);

// The multiple a listed level uses instead of the row's: the value at the level's first position in `levels`,
// `fallback` when the level is not listed, false when it is listed without a value.
bool MultipleAt(const IntList& levels, const IntList& values, int level, int fallback, int& out);

}  // namespace Kestrune::curve
