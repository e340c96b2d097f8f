#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/tables/TableRow.h"

namespace Kestrune {

// One problem found while loading design data, named down to the row and column.
struct TableError {
  std::string table;
  int row = -1;  // 0-based row position, -1 for the table as a whole
  std::string column;
  std::string message;
  std::string ToString() const;
};

// The common base of all design tables (in C++ a class template cannot share its name with the base, so the
// base is TableBase and the row-typed tables are Table<T_Data, T_KEY>). A table holds its rows in file order
// and the key text of each row; Load builds the key dictionary from them.
class TableBase {
 public:
  virtual ~TableBase() = default;
  // The table's name: its class name and the name of its file under data/tables/.
  virtual const char* TableName() const = 0;
  virtual const RowSchema& Schema() const = 0;
  // Rebuilds the key dictionary. Data errors (a key text that does not parse, key lists longer than the row
  // list) are appended to `errors`; the rows whose key parsed are still reachable by key.
  virtual void Load(std::vector<TableError>& errors) = 0;
  void Load() {
    std::vector<TableError> ignored;
    Load(ignored);
  }

  std::vector<std::string>& FirstKey() { return mFirstKey; }
  std::vector<std::string>& SecondKey() { return mSecondKey; }
  const std::vector<std::string>& FirstKey() const { return mFirstKey; }
  const std::vector<std::string>& SecondKey() const { return mSecondKey; }

  // Used by the file loader: appends an empty row and returns its storage; TruncateRows drops the rows past
  // `count` (a parse that starts over).
  virtual void* AppendRow() = 0;
  virtual void TruncateRows(size_t count) = 0;
  virtual size_t RowCount() const = 0;
  virtual bool IsPairKey() const = 0;
  // Row storage by position, for code that reads columns through the schema (the data validator).
  virtual void* RowAt(size_t i) const = 0;

 protected:
  std::vector<std::string> mFirstKey;
  std::vector<std::string> mSecondKey;
};

// Key text conversions: int by decimal parsing with an optional sign and surrounding white space, within 32 bits;
// float by decimal number parsing; string unchanged.
std::optional<int> ParseIntKey(const std::string& text);
std::optional<float> ParseFloatKey(const std::string& text);

template <class K>
struct KeyParser;
template <>
struct KeyParser<int> {
  static std::optional<int> Parse(const std::string& t) { return ParseIntKey(t); }
};
template <>
struct KeyParser<float> {
  static std::optional<float> Parse(const std::string& t) { return ParseFloatKey(t); }
};
template <>
struct KeyParser<std::string> {
  static std::optional<std::string> Parse(const std::string& t) { return t; }
};

template <class K>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

template <class T_Data, class T_KEY>
class Table : public TableBase {
 public:
  using Row = T_Data;
  using Key = T_KEY;

  const RowSchema& Schema() const override { return T_Data::Schema(); }
  bool IsPairKey() const override { return IsPair<T_KEY>::value; }
  using TableBase::Load;

  void Load(std::vector<TableError>& errors) override {
    dicData.clear();
    keys_.clear();
    const size_t n = mFirstKey.size();
    for (size_t i = 0; i < n; ++i) {
      if (i >= mDataList.size()) {
        errors.push_back({TableName(), static_cast<int>(i), "", "the key list is longer than the row list"});
        break;
      }
      std::optional<T_KEY> key;
      if constexpr (IsPair<T_KEY>::value) {
        if (i >= mSecondKey.size()) {
          errors.push_back({TableName(), static_cast<int>(i), "", "the second key list is shorter than the key list"});
          break;
        }
        auto a = KeyParser<typename T_KEY::first_type>::Parse(mFirstKey[i]);
        auto b = KeyParser<typename T_KEY::second_type>::Parse(mSecondKey[i]);
        if (a && b) key = T_KEY{*a, *b};
      } else {
        key = KeyParser<T_KEY>::Parse(mFirstKey[i]);
      }
      if (!key) {
        std::string text = mFirstKey[i];
        if constexpr (IsPair<T_KEY>::value) text += ", " + mSecondKey[i];
        errors.push_back({TableName(), static_cast<int>(i), "", "key text '" + text + "' does not parse"});
        continue;
      }
      // The first row that carries a key wins; later ones are reachable through DataList only.
      if (dicData.emplace(*key, mDataList[i].get()).second) keys_.push_back(*key);
    }
  }

  // The row stored under `key`, or null.
  T_Data* GetData(const T_KEY& key) const {
    auto it = dicData.find(key);
    return it == dicData.end() ? nullptr : it->second;
  }
  // Every row in file order, including rows whose key repeats an earlier one.
  const std::vector<std::unique_ptr<T_Data>>& DataList() const { return mDataList; }
  std::vector<std::unique_ptr<T_Data>>& DataList() { return mDataList; }
  // The keys of the dictionary in the order of their first row.
  const std::vector<T_KEY>& GetKeys() const { return keys_; }

  void* AppendRow() override {
    mDataList.push_back(std::make_unique<T_Data>());
    return mDataList.back().get();
  }
  void TruncateRows(size_t count) override {
    if (count < mDataList.size()) mDataList.resize(count);
  }
  size_t RowCount() const override { return mDataList.size(); }
  void* RowAt(size_t i) const override { return mDataList.at(i).get(); }

 protected:
  std::vector<std::unique_ptr<T_Data>> mDataList;
  std::map<T_KEY, T_Data*> dicData;
  std::vector<T_KEY> keys_;
};

using PairKey = std::pair<int, int>;

// Registry of table classes by name, so that the list of tables in the data can name them.
class TableFactory {
 public:
  using Make = std::unique_ptr<TableBase> (*)();
  static void Register(const char* name, Make make);
  static std::unique_ptr<TableBase> Create(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace Kestrune

// Declares a table class `Name` over the row class `NameData` with the given key type (int, PairKey or
// std::string). Register it once in a .cpp with KR_REGISTER_TABLE(Name).
#define KR_TABLE(Name, Key)                                                     \
  class Name : public ::Kestrune::Table<Name##Data, Key> {                    \
   public:                                                                      \
    static constexpr const char* kName = #Name;                                 \
    const char* TableName() const override { return kName; }                    \
  };
// A variant table of an A/B test: its own class and row class, the columns of its base.
#define KR_AB_TABLE(Name, Base)                                                 \
  class Name##Data : public Base##Data {};                                      \
  class Name : public Base {                                                    \
   public:                                                                      \
    static constexpr const char* kName = #Name;                                 \
    const char* TableName() const override { return kName; }                    \
  };
#define KR_REGISTER_TABLE(Name)                                                                      \
  [[maybe_unused]] static const bool KR_PP_CAT(kTableRegistered_, Name) = [] {                       \
    ::Kestrune::TableFactory::Register(#Name, []() -> std::unique_ptr<::Kestrune::TableBase> {           \
      return std::make_unique<Name>();                                                               \
    });                                                                                              \
    return true;                                                                                     \
  }()
