// Reads the on-disk form of a design table: a JSON object with the column names in file order and one array
// per row, values in the same order (see data/README.md).
//
// A well-formed file ("columns" before "rows", every cell of its column's form) is parsed straight into its
// rows by a SAX handler, with no document in between: the tables are most of start-up's parsing and grow with
// the data. Anything else starts over with the whole document, whose reader names every problem; so the fast
// path never has to word an error itself.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>
#include <optional>

#include "core/tables/BigIntColumn.h"
#include "core/tables/Tables.h"

namespace Kestrune {

namespace {

using nlohmann::json;

// The thorough path over a parsed document. It records a problem and carries on where it can, so
// one pass reports many errors; Read resolves the columns first, then fills rows through Assign
// and collects the key texts.
struct Reader {
  TableBase& table;
  std::vector<TableError>& errors;
  // Goes false at the first Fail and is never set back; it stops Read before the rows when the
  // columns are wrong, and it becomes the result of ReadTableText.
  bool ok = true;

  void Fail(int row, const std::string& column, const std::string& message) {
    errors.push_back({table.TableName(), row, column, message});
    ok = false;
  }

  // Accepts only integer literals within 32 bits, so 3.0 is refused. On failure `out` keeps its
  // old value.
  static bool AsInt(const json& v, int& out) {
    if (v.is_number_integer()) {
      // Unsigned values are tested before any signed conversion: 18446744073709551615 read as
      // int64_t would become -1 and pass the range check below.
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
    // The storage is untyped, so each cast below relies on col.type naming the member's real type.
    void* at = col.storage(row);
    switch (col.type) {
      case ColumnType::Int:
        // The comma expression sets `why` first and then returns false.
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
          // A bad element ends the list here; the elements before it stay in the row, and the
          // caller records the error.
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
        // Both forms meet as decimal text, so 250 and "250" give the same bytes.
        auto bytes = BigIntBytesFromDecimal(text);
        if (!bytes) return why = "'" + text + "' is not a decimal integer", false;
        *static_cast<std::vector<uint8_t>*>(at) = std::move(*bytes);
        return true;
      }
    }
    return why = "unknown column type", false;
  }

  // Strings are taken bare, because dump would wrap them in quotes; the number 7 becomes the text
  // 7.
  static std::string KeyText(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
  }

  // The const document needs the member to exist, so callers test contains first. If the member is
  // not a list, `out` keeps the keys derived from the rows.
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

  // Appends rows and replaces both key lists, but does not build the dictionary; that is left to
  // the table's Load. A return before the rows leaves the table untouched.
  void Read(const json& doc) {
    const RowSchema& schema = table.Schema();
    if (!doc.is_object()) return Fail(-1, "", "the file is not a JSON object");
    if (!doc.contains("columns") || !doc["columns"].is_array()) return Fail(-1, "", "missing the \"columns\" list");
    if (!doc.contains("rows") || !doc["rows"].is_array()) return Fail(-1, "", "missing the \"rows\" list");

    // Maps a cell's position in the file to its column, so the file may order columns differently
    // from the schema. With columns ["step_type", "step"], the row [2, 5] stores 2 in step_type
    // and 5 in step.
    std::vector<const ColumnDesc*> order;
    std::vector<bool> seen(schema.columns.size(), false);
    for (auto& c : doc["columns"]) {
      if (!c.is_string()) return Fail(-1, "", "a column name is not a string");
      const ColumnDesc* d = schema.Find(c.get<std::string>());
      if (!d) {
        Fail(-1, c.get<std::string>(), std::string("no such column in ") + schema.rowClass);
        continue;
      }
      // Find returns a pointer into schema.columns, so the subtraction gives the column's schema
      // position, which indexes `seen`.
      size_t pos = static_cast<size_t>(d - schema.columns.data());
      if (seen[pos]) Fail(-1, d->name, "column listed twice");
      seen[pos] = true;
      order.push_back(d);
    }
    for (size_t i = 0; i < seen.size(); ++i)
      if (!seen[i]) Fail(-1, schema.columns[i].name, "column missing from the file");
    // With an unknown, repeated or missing column the cells cannot be matched reliably, so the
    // rows are not read and do not add follow-on errors.
    if (!ok) return;

    int rowIndex = 0;
    std::vector<std::string> firstKeys, secondKeys;
    for (auto& r : doc["rows"]) {
      // A row of the wrong length gets neither storage nor key, which keeps the key lists in step
      // with the stored rows. rowIndex still advances, so later errors name the row's position in
      // the file.
      if (!r.is_array() || r.size() != order.size()) {
        Fail(rowIndex, "", "expected " + std::to_string(order.size()) + " values");
        ++rowIndex;
        continue;
      }
      void* row = table.AppendRow();
      for (size_t c = 0; c < order.size(); ++c) {
        std::string why;
        // A bad cell does not drop the row: the remaining cells are still assigned and the row
        // still gets its key.
        if (!Assign(*order[c], row, r[c], why)) Fail(rowIndex, order[c]->name, why);
      }
      // Key texts repeat the key columns: the first column, and the second for pair keys.
      auto keyOf = [&](size_t schemaPos) {
        // Compares descriptor addresses to find where the file put the key column. Each schema
        // column was seen by now, so the empty string is only a formal fallback.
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
    // Both lists are installed together, after the rows. secondKeys is empty for a single-key
    // table unless the file supplies that list.
    table.FirstKey() = std::move(firstKeys);
    table.SecondKey() = std::move(secondKeys);
  }
};

// The fast path. Every handler returns false to stop at the first thing it does not take as it stands.
class RowSax {
 public:
  // The handler is a state machine driven by where_: Top, Member, then a ...Value state once a key
  // is read, then the array's own state. Rows and Cell alternate until the row list closes. The
  // table and its schema are held by reference and must outlive the handler.
  explicit RowSax(TableBase& table) : table_(table), schema_(table.Schema()) {}

  // Whether the whole file went into the table.
  bool complete() const { return done_; }

  // Null, booleans and binary values fit no column, so they pass only inside a skipped member.
  bool null() { return OtherScalar(); }
  bool boolean(bool) { return OtherScalar(); }
  bool binary(json::binary_t&) { return OtherScalar(); }
  bool number_integer(json::number_integer_t v) { return Integer(v); }
  // The parser reports non-negative integers here and negative ones through number_integer. A
  // value above the int64_t range stops the fast path even in a BigInteger column; the document
  // path can still take it, as text from dump.
  bool number_unsigned(json::number_unsigned_t v) {
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return OtherScalar();
    return Integer(static_cast<int64_t>(v));
  }
  bool number_float(json::number_float_t v, const json::string_t&) {
    if (where_ == At::Skip) return Skipping();
    // Only a float column takes one; a key text of it would need the document's own number format.
    if (!InCell() || list_ || Column().type != ColumnType::Float || IsKeyCell()) return false;
    *static_cast<float*>(Cell()) = static_cast<float>(v);
    return NextCell();
  }
  bool string(json::string_t& v) {
    switch (where_) {
      case At::Columns: {
        const ColumnDesc* d = schema_.Find(v);
        if (!d) return false;
        const size_t pos = static_cast<size_t>(d - schema_.columns.data());
        // A repeated column stops here without a message, since Reader will name it.
        if (seen_[pos]) return false;
        seen_[pos] = true;
        order_.push_back(d);
        return true;
      }
      case At::KeyList:
        keyList_->push_back(std::move(v));
        return true;
      case At::Cell: {
        if (!InCell()) return false;
        const ColumnType type = Column().type;
        // An element of a list does not advance the cell; end_array does that once the list
        // closes.
        if (list_) {
          if (type != ColumnType::StringList) return false;
          static_cast<StringList*>(Cell())->push_back(std::move(v));
          return true;
        }
        if (type == ColumnType::BigInteger) {
          auto bytes = BigIntBytesFromDecimal(v);
          if (!bytes) return false;
          *static_cast<std::vector<uint8_t>*>(Cell()) = std::move(*bytes);
          KeepKey(v);
          return NextCell();
        }
        if (type != ColumnType::String) return false;
        // The key is copied before the move below, which leaves `v` with unspecified content.
        KeepKey(v);
        *static_cast<std::string*>(Cell()) = std::move(v);
        return NextCell();
      }
      case At::Skip:
        return Skipping();
      default:
        return false;
    }
  }
  bool start_object(std::size_t) {
    if (depth_ == 0 && where_ == At::Top) {
      depth_ = 1;
      where_ = At::Member;
      return true;
    }
    // Objects may nest only inside a skipped member; in a row they stop the parse.
    if (where_ == At::Skip) return ++skipDepth_, true;
    return false;
  }
  bool end_object() {
    if (where_ == At::Skip) return EndSkipped();
    if (depth_ != 1 || where_ != At::Member) return false;
    // An object that closes before both lists were read is left to Reader, which names the missing
    // one.
    if (!columnsDone_ || !rowsDone_) return false;
    depth_ = 0;
    done_ = true;
    return true;
  }
  bool key(json::string_t& k) {
    // Keys nested in a skipped member mean nothing here, even one spelled "rows".
    if (where_ == At::Skip) return true;
    if (depth_ != 1 || where_ != At::Member) return false;
    if (k == "columns") {
      if (columnsDone_) return false;
      where_ = At::ColumnsValue;
    } else if (k == "rows") {
      // Cells are stored as they arrive, so the columns must be known first. Reader looks members
      // up by name and accepts either order.
      if (!columnsDone_ || rowsDone_) return false;
      where_ = At::RowsValue;
    } else if (k == "firstKey" || k == "secondKey") {
      auto& list = k == "firstKey" ? firstKeys_ : secondKeys_;
      // A second list of the same name ends the fast path, so the optional is filled once and
      // keyList_ stays valid.
      if (list) return false;
      list.emplace();
      keyList_ = &*list;
      where_ = At::KeyListValue;
    } else {
      where_ = At::Skip;
      // Depth 0 means the skipped value has not begun: a scalar ends the skip at once, while an
      // array or object raises the depth to 1 first.
      skipDepth_ = 0;
    }
    return true;
  }
  bool start_array(std::size_t) {
    switch (where_) {
      case At::ColumnsValue:
        seen_.assign(schema_.columns.size(), false);
        where_ = At::Columns;
        return true;
      case At::RowsValue:
        where_ = At::Rows;
        return true;
      case At::KeyListValue:
        where_ = At::KeyList;
        return true;
      case At::Rows:
        // The row is stored before its cells are checked; if the parse stops later, ReadTableText
        // truncates it away.
        row_ = table_.AppendRow();
        cell_ = 0;
        where_ = At::Cell;
        return true;
      case At::Cell: {
        // Refuses a value past the last column, a list within a list, and a list in a key column,
        // whose key text would need the document's own formatting.
        if (!InCell() || list_ || IsKeyCell()) return false;
        const ColumnType type = Column().type;
        if (type == ColumnType::IntList) static_cast<IntList*>(Cell())->clear();
        else if (type == ColumnType::StringList) static_cast<StringList*>(Cell())->clear();
        else return false;
        list_ = true;
        return true;
      }
      case At::Skip:
        return ++skipDepth_, true;
      default:
        return false;
    }
  }
  bool end_array() {
    switch (where_) {
      case At::Columns:
        // Every column once, none unknown (checked as they came).
        if (order_.size() != schema_.columns.size()) return false;
        columnsDone_ = true;
        where_ = At::Member;
        return true;
      case At::KeyList:
        where_ = At::Member;
        return true;
      case At::Rows:
        rowsDone_ = true;
        where_ = At::Member;
        return true;
      case At::Cell:
        // The same state covers a row and a list inside it; list_ tells which of the two is
        // closing.
        if (list_) {
          list_ = false;
          return NextCell();
        }
        // Catches a row with too few values. One with too many was already stopped by InCell at
        // the first extra value.
        if (cell_ != order_.size()) return false;
        firstKeyOfRows_.push_back(std::move(firstKey_));
        if (table_.IsPairKey()) secondKeyOfRows_.push_back(std::move(secondKey_));
        // Moved-from strings have unspecified content, so both are cleared to give the next row a
        // known start.
        firstKey_.clear();
        secondKey_.clear();
        where_ = At::Rows;
        return true;
      case At::Skip:
        return EndSkipped();
      default:
        return false;
    }
  }
  // Returning false makes sax_parse fail without throwing. Nothing is recorded, because the second
  // parse reports the bad JSON.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  // The key texts: the explicit lists when the file has them, else the key columns of each row.
  void TakeKeys() {
    // Moves the lists out, so it may run only once, after complete() is true.
    table_.FirstKey() = firstKeys_ ? std::move(*firstKeys_) : std::move(firstKeyOfRows_);
    table_.SecondKey() = secondKeys_ ? std::move(*secondKeys_) : std::move(secondKeyOfRows_);
  }

 private:
  // The ...Value states lie between a member's key and its opening bracket. A scalar in one of
  // them is refused, so "rows": 5 goes to Reader.
  enum class At { Top, Member, ColumnsValue, Columns, RowsValue, Rows, Cell, KeyListValue, KeyList, Skip };

  // Column, Cell, IsKeyCell and KeepKey index order_ unchecked, so this test has to come before
  // them.
  bool InCell() const { return where_ == At::Cell && cell_ < order_.size(); }
  const ColumnDesc& Column() const { return *order_[cell_]; }
  void* Cell() const { return Column().storage(row_); }
  bool IsKeyCell() const {
    return order_[cell_] == &schema_.columns[0] || (table_.IsPairKey() && order_[cell_] == &schema_.columns[1]);
  }
  // Does nothing for a column that is not part of the key, so callers need not test first.
  void KeepKey(const std::string& text) {
    if (order_[cell_] == &schema_.columns[0]) firstKey_ = text;
    else if (table_.IsPairKey() && order_[cell_] == &schema_.columns[1]) secondKey_ = text;
  }
  bool NextCell() {
    ++cell_;
    return true;
  }
  bool OtherScalar() { return where_ == At::Skip ? Skipping() : false; }

  bool Integer(int64_t v) {
    switch (where_) {
      case At::KeyList:
        keyList_->push_back(std::to_string(v));
        return true;
      case At::Skip:
        return Skipping();
      case At::Cell:
        break;
      default:
        return false;
    }
    if (!InCell()) return false;
    const ColumnType type = Column().type;
    // Only Int cells and IntList elements depend on this: 3000000000 is refused there, yet a Float
    // or BigInteger column takes it.
    const bool fits = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    if (list_) {
      if (type != ColumnType::IntList || !fits) return false;
      static_cast<IntList*>(Cell())->push_back(static_cast<int>(v));
      return true;
    }
    switch (type) {
      case ColumnType::Int:
        if (!fits) return false;
        *static_cast<int*>(Cell()) = static_cast<int>(v);
        break;
      case ColumnType::Float:
        *static_cast<float*>(Cell()) = static_cast<float>(v);
        break;
      case ColumnType::BigInteger: {
        auto bytes = BigIntBytesFromDecimal(std::to_string(v));
        if (!bytes) return false;
        *static_cast<std::vector<uint8_t>*>(Cell()) = std::move(*bytes);
        break;
      }
      default:
        return false;
    }
    // to_string gives the same digits as dump in KeyText, so both paths produce equal key texts:
    // -5 becomes "-5" in each.
    if (IsKeyCell()) KeepKey(std::to_string(v));
    return NextCell();
  }

  // A scalar inside a member this reader does not use; a scalar member itself ends its skip.
  bool Skipping() {
    // In "note": [1, [2]] the depth runs 1, 2, 1, 0 and these scalars leave the state alone; in
    // "note": 5 it is still 0, so the member ends here.
    if (skipDepth_ == 0) where_ = At::Member;
    return true;
  }
  bool EndSkipped() {
    if (--skipDepth_ == 0) where_ = At::Member;
    return true;
  }

  TableBase& table_;
  const RowSchema& schema_;
  At where_ = At::Top;
  // 1 inside the outer object and 0 outside it; nesting below that is tracked by skipDepth_ and
  // list_.
  int depth_ = 0;
  int skipDepth_ = 0;
  bool done_ = false;
  bool columnsDone_ = false;
  bool rowsDone_ = false;
  std::vector<const ColumnDesc*> order_;
  std::vector<bool> seen_;
  void* row_ = nullptr;
  // Index into order_, the file's column order, not the schema's.
  size_t cell_ = 0;
  bool list_ = false;
  std::string firstKey_, secondKey_;
  std::vector<std::string> firstKeyOfRows_, secondKeyOfRows_;
  // The optional separates an absent list from an empty one: "firstKey": [] replaces the derived
  // keys with none, and Load then builds an empty dictionary.
  std::optional<std::vector<std::string>> firstKeys_, secondKeys_;
  // Points into firstKeys_ or secondKeys_ and is used only while a key list is being read.
  std::vector<std::string>* keyList_ = nullptr;
};

}  // namespace

// Tries RowSax first and falls back to Reader on any refusal. Success means that no error was
// added; after a failure the table may still hold the rows Reader managed to store. Load must
// follow before rows can be found by key.
bool ReadTableText(const std::string& text, TableBase& table, std::vector<TableError>& errors) {
  const size_t rowsBefore = table.RowCount();
  {
    RowSax sax(table);
    if (json::sax_parse(text, &sax) && sax.complete()) {
      sax.TakeKeys();
      return true;
    }
  }
  // Drops the rows of the abandoned attempt, which Reader would otherwise append a second time;
  // rows present before the call remain.
  table.TruncateRows(rowsBefore);
  Reader reader{table, errors};
  // With exceptions turned off, malformed text yields a discarded value, tested next, instead of a
  // throw.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    reader.Fail(-1, "", "the file is not valid JSON");
    return false;
  }
  reader.Read(doc);
  return reader.ok;
}

// Reports a missing, unreadable or short-read file as one error for the whole table, in which case
// the table is not touched.
bool ReadTableFile(const std::filesystem::path& file, TableBase& table, std::vector<TableError>& errors) {
  // The whole file in one read.
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // When file_size fails, its result is no usable length, so the file is not opened.
  std::FILE* in = ec ? nullptr : std::fopen(file.c_str(), "rb");
  std::string text;
  bool read = false;
  if (in) {
    // Without a stdio buffer, fread can fill `text` directly instead of copying through one.
    std::setvbuf(in, nullptr, _IONBF, 0);
    text.resize(static_cast<size_t>(size));
    // An empty file passes, since 0 bytes read equals 0 wanted; ReadTableText then reports it as
    // invalid JSON.
    read = std::fread(text.data(), 1, text.size(), in) == text.size();
    std::fclose(in);
  }
  if (!read) {
    errors.push_back({table.TableName(), -1, "", "cannot read " + file.string()});
    return false;
  }
  return ReadTableText(text, table, errors);
}

}  // namespace Kestrune
