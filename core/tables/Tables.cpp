/*
 * Builds the set of design tables from a list of names: the factory makes each named table, its
 * file is read into it, and Load then indexes the tables by exact class and has each one load
 * itself. Reading has to come before Load, which works only on what tableList already holds. Both
 * steps append their problems to one error list and carry on with the next table. tableList shares
 * ownership of the tables, while tableDic holds bare pointers to them.
 */
#include "core/tables/Tables.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"

namespace Kestrune {

// Rows count from zero in the program and from one in the text; row -1 or an empty column leaves
// that part out. Row 4 of column Id reads "row 5, column Id".
std::string TableError::ToString() const {
  std::string out = "table " + table;
  if (row >= 0) out += ", row " + std::to_string(row + 1);
  if (!column.empty()) out += ", column " + column;
  return out + ": " + message;
}

const char* ColumnTypeName(ColumnType type) {
  switch (type) {
    case ColumnType::Int: return "int";
    case ColumnType::Float: return "float";
    case ColumnType::String: return "string";
    case ColumnType::IntList: return "list of int";
    case ColumnType::StringList: return "list of string";
    case ColumnType::BigInteger: return "big integer";
  }
  return "?";
}

const ColumnDesc* RowSchema::Find(const std::string& name) const {
  for (auto& c : columns)
    if (name == c.name) return &c;
  return nullptr;
}

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string Trim(const std::string& t) {
  size_t b = 0, e = t.size();
  while (b < e && IsSpace(t[b])) ++b;
  while (e > b && IsSpace(t[e - 1])) --e;
  return t.substr(b, e - b);
}
}  // namespace

std::optional<int> ParseIntKey(const std::string& text) {
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  // strtoll would stop quietly at the first odd character, so "12a" has to be turned away here; "
  // +7 " passes and gives 7.
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return std::nullopt;
  // strtoll sets errno on overflow but never clears it, so a stale ERANGE would reject a good key.
  // 2147483648 fits a long long and is caught by the int32 bounds instead.
  errno = 0;
  long long v = std::strtoll(t.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<float> ParseFloatKey(const std::string& text) {
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(t.c_str(), &end);
  // The whole text must be used up, so "1.5x" fails; strtof also accepts "inf" and "nan", which
  // isfinite turns away.
  if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

namespace {
std::mutex& FactoryMutex() {
  // Built on first use, so it is ready even for a registration made during static initialisation.
  static std::mutex m;
  return m;
}
std::unordered_map<std::string, TableFactory::Make>& Factories() {
  static std::unordered_map<std::string, TableFactory::Make> f;
  return f;
}
}  // namespace

void TableFactory::Register(const char* name, Make make) {
  std::lock_guard lock(FactoryMutex());
  Factories()[name] = make;
}

std::unique_ptr<TableBase> TableFactory::Create(const std::string& name) {
  std::lock_guard lock(FactoryMutex());
  auto it = Factories().find(name);
  // The maker runs with the mutex held, so it must not call the factory itself.
  return it == Factories().end() ? nullptr : it->second();
}

std::vector<std::string> TableFactory::Names() {
  std::lock_guard lock(FactoryMutex());
  std::vector<std::string> names;
  for (auto& [n, f] : Factories()) names.push_back(n);
  std::sort(names.begin(), names.end());
  return names;
}

ENGINE_REGISTER_DATA_ASSET(Tables);
ENGINE_DEFINE_FIELDS(Tables) {
  // The asset field fills tableNames_, not the member tableList, which gets its tables in
  // ReadListedTables.
  fields.Add("tableList", &Tables::SetTableNames);
  fields.AfterLoad(&Tables::ReadListedTables);
}

// The table assets the list names are read with it, as an engine reads the assets a data asset refers to.
void Tables::ReadListedTables() {
  std::filesystem::path folder = std::filesystem::path(engine::AssetStore::DataFolder()) / "tables";
  ReadFolder(folder, tableNames_);
}

void Tables::Load() {
  // Load runs again when the asset is created again: its own errors of last time go, or every reload would add
  // them to the run's error count once more. What reading the folder found stays.
  errors_.erase(errors_.begin() + static_cast<std::ptrdiff_t>(std::min(loadErrorsFrom_, errors_.size())),
                errors_.begin() + static_cast<std::ptrdiff_t>(std::min(loadErrorsEnd_, errors_.size())));
  // With 2 folder errors and 3 from the last Load, the old range was 2 to 5; those 3 are gone, and
  // this run starts at 2 again.
  loadErrorsFrom_ = errors_.size();
  tableDic.clear();
  for (size_t i = 0; i < tableList.size(); ++i) {
    auto& table = tableList[i];
    if (!table) {
      errors_.push_back({"Tables", static_cast<int>(i), "tableList", "empty entry in the table list"});
      continue;
    }
    // emplace keeps the first table of a class; a second one is reported and not loaded, but stays
    // in tableList.
    auto [it, added] = tableDic.emplace(std::type_index(typeid(*table)), table.get());
    if (!added) {
      errors_.push_back({table->TableName(), -1, "", "listed twice in the table list"});
      continue;
    }
    table->Load(errors_);
  }
  loadErrorsEnd_ = errors_.size();
  for (auto& e : errors_) engine::Log::Error("Design data error: {}", e.ToString());
}

void Tables::AdoptLoaded(const Tables& loaded) {
  tableList = loaded.tableList;
  // The bare pointers stay valid because the tableList copied above shares ownership of the same
  // objects.
  tableDic = loaded.tableDic;
  errors_ = loaded.errors_;
  loadErrorsFrom_ = loaded.loadErrorsFrom_;
  loadErrorsEnd_ = loaded.loadErrorsEnd_;
}

void Tables::AddTable(std::type_index type, std::shared_ptr<TableBase> table) {
  std::erase_if(tableList, [&](const std::shared_ptr<TableBase>& t) {
    // The null test must come first: typeid on a null pointer's target throws.
    return !t || std::type_index(typeid(*t)) == type;
  });
  tableList.push_back(std::move(table));
}

void Tables::ReadFolder(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  for (const auto& name : names) {
    auto table = TableFactory::Create(name);
    if (!table) {
      errors_.push_back({name, -1, "", "no table class of this name"});
      continue;
    }
    if (ReadTableFile(folder / (name + ".json"), *table, errors_)) tableList.push_back(std::move(table));
  }
}

}  // namespace Kestrune
