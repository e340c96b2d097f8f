#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/assets/SingletonDataAsset.h"
#include "core/tables/Table.h"
#include "engine/assets/FieldsDecl.h"

namespace Kestrune {

// The registry of every design table, by exact class: a variant table is returned only for its own class,
// never for its base. It is the data asset "Tables" (data/Tables.json), whose field "tableList" names every
// table in load order; each table's rows are read from tables/<Name>.json in the data folder as the asset loads.
class Tables : public SingletonDataAsset<Tables>, public ILoader {
  ENGINE_TYPE(Tables, SingletonDataAsset<Tables>)
  ENGINE_FIELDS(Tables)

 public:
  // Every table in load order.
  std::vector<std::shared_ptr<TableBase>> tableList;

  // Registers and loads every table of `tableList`. Unlike a loader that stops at the first bad table, every
  // table is checked: all problems end up in Errors(), and the good tables are still registered. Start-up
  // must not go on when HasErrors(). Loading again replaces the errors of the previous load (those of reading
  // the folder stay), so each problem is reported, and logged, once per load.
  void Load() override;
  // Takes over the tables of a registry that has already loaded them, sharing the table objects, so another
  // owner of the registry need not build every table's index again.
  void AdoptLoaded(const Tables& loaded);
  const std::vector<TableError>& Errors() const { return errors_; }
  bool HasErrors() const { return !errors_.empty(); }

  template <class T>
  T* GetTable() const {
    auto it = tableDic.find(std::type_index(typeid(T)));
    return it == tableDic.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Scans tableList for the first table whose class is exactly T; works before Load.
  template <class T>
  T* GetTableForce() const {
    for (auto& t : tableList)
      if (t && std::type_index(typeid(*t)) == std::type_index(typeid(T))) return static_cast<T*>(t.get());
    return nullptr;
  }
  // Drops every empty entry and every table of class `type` from tableList, then appends `table`. Neither
  // registers nor loads it.
  void AddTable(std::type_index type, std::shared_ptr<TableBase> table);

  // Reads the named tables from `<folder>/<name>.json` into tableList (each made through the table factory).
  // Problems are appended to Errors(); a table whose file fails is left out.
  void ReadFolder(const std::filesystem::path& folder, const std::vector<std::string>& names);

 private:
  void SetTableNames(std::vector<std::string> names) { tableNames_ = std::move(names); }
  void ReadListedTables();

  std::vector<std::string> tableNames_;
  std::unordered_map<std::type_index, TableBase*> tableDic;
  std::vector<TableError> errors_;
  // Where the errors of the last Load lie in errors_ (none before the first).
  size_t loadErrorsFrom_ = 0;
  size_t loadErrorsEnd_ = 0;
};

// Reads one table file into `table` (rows and key texts). See data/README.md for the format.
bool ReadTableFile(const std::filesystem::path& file, TableBase& table, std::vector<TableError>& errors);
// The same from text already in memory; `source` names it in errors.
bool ReadTableText(const std::string& text, TableBase& table, std::vector<TableError>& errors);

}  // namespace Kestrune
