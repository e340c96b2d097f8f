// Reads the on-disk form of a design table: a JSON object with the column names in file order and one array
// per row, values in the same order (see data/README.md).
#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <sstream>

#include "core/tables/BigIntColumn.h"
#include "core/tables/Tables.h"

namespace Kestrune {

namespace {

using nlohmann::json;

struct Reader {
  TableBase& table;
  std::vector<TableError>& errors;
  bool ok = true;

  void Fail(int row, const std::string& column, const std::string& message) {
    errors.push_back({table.TableName(), row, column, message});
    ok = false;
  }

  static bool AsInt(const json& v, int& out) {
    if (v.is_number_integer()) {
      if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
      }
      auto i = v.get<int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
      out = static_cast<int>(i);
      return true;
    }
    return false;
  }

  // Writes one cell into the row's storage; false with a message when the value has the wrong form.
  bool Assign(const ColumnDesc& col, void* row, const json& v, std::string& why) {
    void* at = col.storage(row);
    switch (col.type) {
      case ColumnType::Int:
        if (!AsInt(v, *static_cast<int*>(at))) return why = "expected a 32-bit integer", false;
        return true;
      case ColumnType::Float:
        if (!v.is_number()) return why = "expected a number", false;
        *static_cast<float*>(at) = v.get<float>();
        return true;
      case ColumnType::String:
        if (!v.is_string()) return why = "expected a string", false;
        *static_cast<std::string*>(at) = v.get<std::string>();
        return true;
      case ColumnType::IntList: {
        if (!v.is_array()) return why = "expected a list of integers", false;
        auto& list = *static_cast<IntList*>(at);
        list.clear();
        for (auto& e : v) {
          int x = 0;
          if (!AsInt(e, x)) return why = "expected a list of 32-bit integers", false;
          list.push_back(x);
        }
        return true;
      }
      case ColumnType::StringList: {
        if (!v.is_array()) return why = "expected a list of strings", false;
        auto& list = *static_cast<StringList*>(at);
        list.clear();
        for (auto& e : v) {
          if (!e.is_string()) return why = "expected a list of strings", false;
          list.push_back(e.get<std::string>());
        }
        return true;
      }
      case ColumnType::BigInteger: {
        // Money is written as decimal text so that it can exceed 64 bits; small values may be plain numbers.
        std::string text;
        if (v.is_string()) text = v.get<std::string>();
        else if (v.is_number_integer()) text = v.dump();
        else return why = "expected a decimal integer as text", false;
        auto bytes = BigIntBytesFromDecimal(text);
        if (!bytes) return why = "'" + text + "' is not a decimal integer", false;
        *static_cast<std::vector<uint8_t>*>(at) = std::move(*bytes);
        return true;
      }
    }
    return why = "unknown column type", false;
  }

  static std::string KeyText(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
  }

  bool ReadKeys(const json& doc, const char* member, std::vector<std::string>& out) {
    const auto& list = doc[member];
    if (!list.is_array()) {
      Fail(-1, member, "expected a list of key texts");
      return false;
    }
    out.clear();
    for (auto& k : list) out.push_back(KeyText(k));
    return true;
  }

  void Read(const json& doc) {
    const RowSchema& schema = table.Schema();
    if (!doc.is_object()) return Fail(-1, "", "the file is not a JSON object");
    if (!doc.contains("columns") || !doc["columns"].is_array()) return Fail(-1, "", "missing the \"columns\" list");
    if (!doc.contains("rows") || !doc["rows"].is_array()) return Fail(-1, "", "missing the \"rows\" list");

    std::vector<const ColumnDesc*> order;
    std::vector<bool> seen(schema.columns.size(), false);
    for (auto& c : doc["columns"]) {
      if (!c.is_string()) return Fail(-1, "", "a column name is not a string");
      const ColumnDesc* d = schema.Find(c.get<std::string>());
      if (!d) {
        Fail(-1, c.get<std::string>(), std::string("no such column in ") + schema.rowClass);
        continue;
      }
      size_t pos = static_cast<size_t>(d - schema.columns.data());
      if (seen[pos]) Fail(-1, d->name, "column listed twice");
      seen[pos] = true;
      order.push_back(d);
    }
    for (size_t i = 0; i < seen.size(); ++i)
      if (!seen[i]) Fail(-1, schema.columns[i].name, "column missing from the file");
    if (!ok) return;

    int rowIndex = 0;
    std::vector<std::string> firstKeys, secondKeys;
    for (auto& r : doc["rows"]) {
      if (!r.is_array() || r.size() != order.size()) {
        Fail(rowIndex, "", "expected " + std::to_string(order.size()) + " values");
        ++rowIndex;
        continue;
      }
      void* row = table.AppendRow();
      for (size_t c = 0; c < order.size(); ++c) {
        std::string why;
        if (!Assign(*order[c], row, r[c], why)) Fail(rowIndex, order[c]->name, why);
      }
      // Key texts repeat the key columns: the first column, and the second for pair keys.
      auto keyOf = [&](size_t schemaPos) {
        for (size_t c = 0; c < order.size(); ++c)
          if (order[c] == &schema.columns[schemaPos]) return KeyText(r[c]);
        return std::string();
      };
      firstKeys.push_back(keyOf(0));
      if (table.IsPairKey()) secondKeys.push_back(keyOf(1));
      ++rowIndex;
    }
    // Explicit key lists, when present, stand in for the derived ones.
    if (doc.contains("firstKey")) ReadKeys(doc, "firstKey", firstKeys);
    if (doc.contains("secondKey")) ReadKeys(doc, "secondKey", secondKeys);
    table.FirstKey() = std::move(firstKeys);
    table.SecondKey() = std::move(secondKeys);
  }
};

}  // namespace

bool ReadTableText(const std::string& text, TableBase& table, std::vector<TableError>& errors) {
  Reader reader{table, errors};
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    reader.Fail(-1, "", "the file is not valid JSON");
    return false;
  }
  reader.Read(doc);
  return reader.ok;
}

bool ReadTableFile(const std::filesystem::path& file, TableBase& table, std::vector<TableError>& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back({table.TableName(), -1, "", "cannot read " + file.string()});
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ReadTableText(text.str(), table, errors);
}

}  // namespace Kestrune
