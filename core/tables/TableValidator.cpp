/*
 * Checks a folder of game tables and returns what it finds as a list of errors. ValidateDataFolder
 * reads the list of table names, loads those tables, adds the load errors, and then hands the
 * loaded set to ValidateTables, which runs a Checker over it. The Checker's rule groups walk rows
 * through a few shared templates and append to one error list, the only state they share, so the
 * order of the groups decides just the order of the messages. A rule that needs another table
 * generally stays silent when that table is not loaded. The date parser near the top serves the
 * rule on theme periods.
 */
#include "core/tables/TableValidator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/tables/CatalogueTables.h"
#include "core/tables/Define.h"
#include "core/tables/MissionKinds.h"
#include "core/tables/Seasonal_Define.h"

namespace Kestrune {

// The result tells whether the list can be used, not whether it is free of errors: a name listed
// twice adds an error and still returns true. On false, names may hold the caller's old content,
// because it is cleared only after the document's shape is accepted, or the entries read before
// the first one that is not a string.
bool ReadTableList(const std::filesystem::path& file, std::vector<std::string>& names,
                   std::vector<TableError>& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    errors.push_back({"Tables", -1, "", "cannot read " + file.string()});
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The last argument turns parse exceptions off, so malformed text comes back as a discarded
  // value and falls into the shape error below instead of throwing out of the validator.
  auto file_doc = nlohmann::json::parse(text.str(), nullptr, false);
  // The data asset "Tables": {"type": "Tables", "fields": {"tableList": [...]}}.
  const nlohmann::json* fields = nullptr;
  // The object test has to come before value(), which throws when it is called on an array or a
  // plain number. fields stays null unless the whole test passes, and that null is what leads to
  // the error below.
  if (!file_doc.is_discarded() && file_doc.is_object() && file_doc.value("type", "") == "Tables" &&
      file_doc.contains("fields") && file_doc["fields"].is_object())
    fields = &file_doc["fields"];
  if (!fields || !fields->contains("tableList") || !(*fields)["tableList"].is_array()) {
    errors.push_back({"Tables", -1, "tableList", "expected the data asset Tables with a \"tableList\" list of table names"});
    return false;
  }
  names.clear();
  std::set<std::string> seen;
  int pos = 0;
  for (auto& n : (*fields)["tableList"]) {
    // A name that is not a string ends the read, while a repeated name does not. pos is the
    // 0-based place in the list and is reported as the row of the error.
    if (!n.is_string()) {
      errors.push_back({"Tables", pos, "tableList", "a table name is not a string"});
      return false;
    }
    // insert().second is false when the name was already in the set. For the list A, B, A the
    // error is put on position 2, and names still receives all three entries, so a repeat does not
    // keep the other tables from being loaded and checked.
    if (!seen.insert(n.get<std::string>()).second)
      errors.push_back({"Tables", pos, "tableList", n.get<std::string>() + " is listed twice"});
    names.push_back(n.get<std::string>());
    ++pos;
  }
  return true;
}

// The steps depend on each other: the names decide which files are read, and the rules need rows
// that are already loaded. Without a usable list it returns at once, since there is nothing to
// load. Load errors do not stop the run; the rules still go over the tables that are there, so one
// call can report both kinds.
std::vector<TableError> ValidateDataFolder(const std::filesystem::path& dataDir, Tables& tables) {
  std::vector<TableError> errors;
  std::vector<std::string> names;
  if (!ReadTableList(dataDir / "Tables.json", names, errors)) return errors;
  tables.ReadFolder(dataDir / "tables", names);
  tables.Load();
  // The load errors are copied in before the rule errors, so the caller sees a broken file ahead
  // of the reference errors that may follow from it.
  errors.insert(errors.end(), tables.Errors().begin(), tables.Errors().end());
  auto rules = ValidateTables(tables);
  errors.insert(errors.end(), rules.begin(), rules.end());
  // A theme's stage is a template of the folder: without it the seasonal mode has nothing to build.
  if (const auto* themes = tables.GetTable<Seasonal_Theme>())
    for (size_t i = 0; i < themes->DataList().size(); ++i) {
      // The text is joined to the data folder and given the ending .json, so the value "a/b" is
      // looked for as a/b.json below dataDir. An empty text is caught first; otherwise the test
      // would look for a file named just ".json".
      const std::string& prefab = themes->DataList()[i]->prefab();
      if (prefab.empty() || !std::filesystem::exists(dataDir / (prefab + ".json")))
        errors.push_back({Seasonal_Theme::kName, static_cast<int>(i), "prefab",
                          "the stage template \"" + prefab + "\" is not in the data folder"});
    }
  return errors;
}

// ------------------------------------------------------------------------------------------------ date texts

namespace {

// Works on years that begin in March, so the leap day falls at the end of a year and month lengths
// follow one formula. January and February therefore count to the year before. It checks nothing
// itself: the caller must have passed the date through ValidDate.
int64_t DaysFromCivil(int y, int m, int d) {
  // Days since 1/1/0001 of the proleptic Gregorian calendar.
  y -= m <= 2;
  // An era is 400 years, after which the calendar repeats. The y - 399 makes the division round
  // down for years below 0, where integer division would round towards zero. ValidDate lets
  // through years from 1, so y is at least 0 here when the call comes from ParseDateText.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, counted from 0. March 1 gives (153 * 0 + 2) / 5 + 0 = 0, and
  // January 1 gives (153 * 10 + 2) / 5 + 0 = 306, the number of days from March to December.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days. The 306 moves the origin from March 1 of year 0 to January 1 of year
  // 1: that date has era 0, yoe 0 and doy 306, so the result is 0. March 1 of year 1 has yoe 1 and
  // doy 0, which gives 365 - 306 = 59, the 31 and 28 days before it.
  return era * 146097 + doe - 306;  // 0001-01-01 is day 0
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The range test on m must run before days[m - 1] is read, or a month of 0 or 13 would index
// outside the array. February gets its extra day from LeapYear, so 29 February passes for 2024 and
// fails for 2023.
bool ValidDate(int y, int m, int d) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  return d <= days[m - 1] + (m == 2 && LeapYear(y) ? 1 : 0);
}

// A small cursor over the text: numbers, single separators and words.
struct Scan {
  // The cursor refers to the caller's text and does not copy it, so the text must outlive the
  // Scan. i is the next unread position and stays at or below the size of the text.
  const std::string& s;
  size_t i = 0;
  void Spaces() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  bool End() const { return i == s.size(); }
  // Takes at most maxDigits digits and leaves further ones unread, so an overlong number fails at
  // the next separator: with a limit of 4, "12345/" yields 1234 and the test for '/' then meets
  // the 5. No digit at all gives no value. The callers pass 2 or 4, which keeps v far from
  // overflow.
  std::optional<int> Number(size_t maxDigits) {
    size_t start = i;
    int v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < maxDigits)
      v = v * 10 + (s[i++] - '0');
    if (i == start) return std::nullopt;
    return v;
  }
  // Moves on only when the character matches. A failed test leaves the cursor where it was, so
  // ParseDateText can try '/' and then '-' at the same place.
  bool Char(char c) {
    if (i < s.size() && s[i] == c) return ++i, true;
    return false;
  }
};

// "h:mm[:ss][ AM|PM]" or "H:mm[:ss]"; seconds of the day.
std::optional<int> ParseTime(Scan& sc) {
  // Hours are read as written here; whether they are on the 12-hour or the 24-hour clock is known
  // only once the rest of the text has been seen, so their range is checked late.
  auto h = sc.Number(2);
  if (!h || !sc.Char(':')) return std::nullopt;
  auto mi = sc.Number(2);
  if (!mi) return std::nullopt;
  int sec = 0;
  // Seconds may be left out, but once the second colon is there digits must follow: "9:05" is
  // accepted and "9:05:" is not.
  if (sc.Char(':')) {
    auto se = sc.Number(2);
    if (!se) return std::nullopt;
    sec = *se;
  }
  sc.Spaces();
  int hour = *h;
  // Whatever remains has to be the word AM or PM in any letter case. The whole rest is taken as
  // that word and the cursor is set to the end, so the caller's own end test holds afterwards.
  if (!sc.End()) {
    std::string word = sc.s.substr(sc.i);
    for (auto& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (word != "AM" && word != "PM") return std::nullopt;
    if (hour < 1 || hour > 12) return std::nullopt;
    // hour % 12 turns 12 into 0 before the half-day is added: 12 AM becomes 0, 12 PM becomes 12
    // and 3 PM becomes 15. The range test above it rejects 0 PM and 13 PM, which this formula
    // would otherwise accept.
    hour = hour % 12 + (word == "PM" ? 12 : 0);
    sc.i = sc.s.size();
  }
  // Runs after the AM/PM conversion and covers both clocks. Minutes and seconds are limited to 59,
  // so the result lies between 0 and 86399 and cannot run into the next day.
  if (hour > 23 || *mi > 59 || sec > 59) return std::nullopt;
  return hour * 3600 + *mi * 60 + sec;
}

}  // namespace

// Gives the seconds from 1/1/0001 00:00 to the date, or no value when any part of the text does
// not fit. "3/15/2024 1:30 PM" and "2024-03-15T13:30" both read as the same day plus 48600
// seconds. No time zone is read or applied, so results are meant to be compared with each other.
std::optional<int64_t> ParseDateText(const std::string& text) {
  Scan sc{text};
  sc.Spaces();
  // Up to four digits are allowed because the first number may be a year or a month. The separator
  // after it decides which; a four-digit month such as 2024/1/5 is read as M/d/yyyy and is then
  // refused by ValidDate.
  auto a = sc.Number(4);
  if (!a) return std::nullopt;
  int y = 0, m = 0, d = 0;
  if (sc.Char('/')) {  // M/d/yyyy
    auto b = sc.Number(2);
    if (!b || !sc.Char('/')) return std::nullopt;
    auto c = sc.Number(4);
    if (!c) return std::nullopt;
    m = *a, d = *b, y = *c;
  } else if (sc.Char('-')) {  // yyyy-MM-dd
    auto b = sc.Number(2);
    if (!b || !sc.Char('-')) return std::nullopt;
    auto c = sc.Number(2);
    if (!c) return std::nullopt;
    y = *a, m = *b, d = *c;
  } else {
    return std::nullopt;
  }
  // Must stay ahead of DaysFromCivil, which would turn a date such as 2/30 into a valid day number
  // without complaint.
  if (!ValidDate(y, m, d)) return std::nullopt;
  int seconds = 0;
  if (!sc.Char('T')) sc.Spaces();
  // The time is optional. A text that ends after the date counts as midnight, because seconds
  // keeps its 0.
  if (!sc.End()) {
    auto t = ParseTime(sc);
    if (!t) return std::nullopt;
    seconds = *t;
  }
  sc.Spaces();
  if (!sc.End()) return std::nullopt;
  // The day count is a 64-bit value, so the product is too. Dates of recent centuries lie tens of
  // billions of seconds from the origin, far beyond 32 bits.
  return DaysFromCivil(y, m, d) * 86400 + seconds;
}

// ------------------------------------------------------------------------------------------------ the rules

namespace {

// Values fixed by the code that the tables refer to.
const std::set<int> kCurrencyIds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99};
// Highest reward type that Rewards accepts. Types up to it without a branch of their own there,
// such as 6 or 13, are checked for their amount and nothing else, so raising the limit alone lets
// a new type through without a reference check.
constexpr int kRewardTypeMax = 13;
// Managers asks for one legendary manager for each stat from 1 to this count. The message on
// stat_type spells out "1 to 10", so it has to change together with the number.
constexpr int kLegendStatCount = 10;
constexpr int kAbilityTypeCount = 17;
constexpr int kFeedbackTypeCount = 19;
constexpr int kLocalPushCount = 11;
// Shop rows that must exist by number. Shop reports each missing one by itself.
const std::vector<int> kDailyAdsRows = {1, 7, 23, 30, 61, 63, 65, 67};
// The shop row with the first number must hand out the package with the second one, as reward type
// 3. The error text in Shop names both numbers literally.
constexpr int kPremiumPassShopRow = 22, kPremiumPassPackage = 12;
// Splits the manager numbers in two: ordinary and legendary managers must stay below it, seasonal
// ones start at it. Managers and Seasonal enforce the two sides, so a manager number tells its
// kind.
constexpr int kSeasonalManagerFirst = 1001;

// Package numbers that need a Package_Data row: 1 to 7 and 12 to 45, 41 in all. The numbers 8 to
// 11 are not asked for, so their absence is no error.
std::vector<int> PackageNumbers() {
  std::vector<int> v = {1, 2, 3, 4, 5, 6, 7};
  for (int i = 12; i <= 45; ++i) v.push_back(i);
  return v;
}
// Content numbers that need an unlock row: 1 to 46 without 39. A row for any other number is not
// reported as superfluous, though ContentUnlocks still checks its condition.
std::vector<int> ContentNumbers() {
  std::vector<int> v;
  for (int i = 1; i <= 46; ++i)
    if (i != 39) v.push_back(i);
  return v;
}

std::string Str(int v) { return std::to_string(v); }

// Holds a reference to the tables and the errors found so far. The rule methods change nothing but
// errors_ and keep their working maps local, so a new rule group can be added to Run without
// regard to what ran before it. The tables must outlive the object.
class Checker {
 public:
  explicit Checker(const Tables& tables) : tables_(tables) {}

  std::vector<TableError> Run() {
    Generic();
    Constants();
    Stages();
    SlotRooms();
    Classes();
    Symbols();
    Houses();
    OtherFacilities();
    Route();
    StudentKinds();
    Recruiting();
    FeedbackAndEvents();
    MapAndBubbles();
    Managers();
    BoxesAndItems();
    ContentUnlocks();
    MagicStones();
    MagicTrees();
    Missions();
    Progression();
    Shop();
    Offers();
    Seasonal();
    Minigames();
    Fame();
    // errors_ is a member, so a plain return would copy it. Moving it out leaves the object
    // without its results, which is why a Checker serves for one Run.
    return std::move(errors_);
  }

 private:
  const Tables& tables_;
  std::vector<TableError> errors_;

  // The pointer is null when the table is not loaded, and the rules rely on this to tell a table
  // that is absent from one that is empty.
  template <class T>
  T* Get() const {
    return tables_.GetTable<T>();
  }
  // row is the 0-based position in the table, and -1 is used for a missing row or a fault of the
  // table as a whole. Messages that name a second row print its position plus 1.
  template <class T>
  void Fail(int row, const std::string& column, const std::string& message) {
    errors_.push_back({T::kName, row, column, message});
  }
  // For callers that know the table just by its name at run time: the rules that run over every
  // table, ManagerLevels and the fame checks.
  void Fail(const std::string& table, int row, const std::string& column, const std::string& message) {
    errors_.push_back({table, row, column, message});
  }
  // Calls f(position, row) for every row of T, when T is loaded.
  template <class T, class F>
  void Each(F f) const {
    // A table that is not loaded means no calls and no error. Code after an Each that concludes
    // something from what it collected has to ask Get first, or an absent table would look like
    // one with no rows.
    if (T* t = Get<T>())
      for (size_t i = 0; i < t->DataList().size(); ++i) f(static_cast<int>(i), *t->DataList()[i]);
  }
  // False both for a missing key and for a table that is not loaded. Where the second case must
  // not be reported, callers put a Get test in front or use Missing.
  template <class T>
  bool Has(const typename T::Key& key) const {
    T* t = Get<T>();
    return t && t->GetData(key);
  }
  // A reference check that is only made when the referenced table is loaded.
  template <class T>
  bool Missing(const typename T::Key& key) const {
    // Not the opposite of Has: for a table that is not loaded both give false. Replacing it with
    // !Has would report every reference into such a table as broken.
    T* t = Get<T>();
    return t && !t->GetData(key);
  }

  // ---------------------------------------------------------------- columns through the schema
  static const ColumnDesc* Column(const TableBase& t, const char* name) { return t.Schema().Find(name); }
  // An int column read as a one-entry list, a list column as itself.
  static IntList Ints(const TableBase& t, size_t row, const ColumnDesc* c) {
    // The storage function returns an untyped address, so the cast must agree with the column's
    // type in the schema. Types other than int and int list give an empty list. The result is a
    // copy, and c must not be null.
    void* at = c->storage(t.RowAt(row));
    if (c->type == ColumnType::Int) return {*static_cast<int*>(at)};
    if (c->type == ColumnType::IntList) return *static_cast<IntList*>(at);
    return {};
  }

  // ---------------------------------------------------------------- rules over every table

  // Tables read by scanning their rows, where a repeated key is harmless.
  static bool ScannedTable(const std::string& n) {
    // A table named here may repeat keys without an error in Generic; every other check on keys
    // still applies to it. Add a table only if its readers walk the rows, since a lookup by key
    // finds the first of two equal rows.
    static const std::set<std::string> scanned = {"Endless_Package",
                                                  "Minigame_Lucky_Beed_Currency",
                                                  "Map_Area",
                                                  "Sorting_Hat",
                                                  "Student_Order",
                                                  "Student_Upgrade_Reward",
                                                  "Seasonal_Rank",
                                                  "Seasonal_Rank_Reward",
                                                  "PromoteSuccess_Upgrade_AB",
                                                  "SampleTable"};
    return scanned.count(n) > 0;
  }
  // Tables whose second key is not their second column.
  static bool OwnSecondKey(const std::string& n) {
    // Generic skips its comparison of second key text and second column for these. For the
    // cafeteria and library tables OtherFacilities checks the second key instead, against the
    // stage of the facility.
    return n == "Cafeteria_Upgrade" || n == "Library_Upgrade" || n == "SampleTable";
  }

  // Runs the rules that need no knowledge of a particular table, one table at a time, so all
  // messages of a table from these rules stand together. Columns are reached through the schema,
  // not through typed rows, and so a newly added table is covered without a change here.
  void Generic() {
    for (auto& tp : tables_.tableList) {
      if (!tp) continue;
      const TableBase& t = *tp;
      const std::string name = t.TableName();
      const auto& schema = t.Schema();
      // Key texts repeat the key columns, and only scanned tables may repeat a key.
      auto normal = [](const std::string& text) {
        // Key texts that read as a number are written back in Str's form, the form cellText gives
        // an int cell, so the two can be compared as strings. Other texts are compared as they
        // stand.
        auto v = ParseIntKey(text);
        return v ? Str(*v) : text;
      };
      std::map<std::string, int> seen;
      // Bounded by both counts, because the body reads the key list and the row at the same
      // position and the two lists may differ in length.
      for (size_t i = 0; i < t.FirstKey().size() && i < t.RowCount(); ++i) {
        // Gives the text of a cell, or no value when the column does not exist or is neither an
        // int nor a string. The comparisons below are skipped in that case, since such a cell has
        // no text to set against the key.
        auto cellText = [&](size_t col) -> std::optional<std::string> {
          if (col >= schema.columns.size()) return std::nullopt;
          const ColumnDesc& c = schema.columns[col];
          void* at = c.storage(t.RowAt(i));
          if (c.type == ColumnType::Int) return Str(*static_cast<int*>(at));
          if (c.type == ColumnType::String) return *static_cast<std::string*>(at);
          return std::nullopt;
        };
        const int row = static_cast<int>(i);
        std::string key = normal(t.FirstKey()[i]);
        auto first = cellText(0);
        if (first && key != *first)
          Fail(name, row, schema.columns[0].name, "the key text '" + t.FirstKey()[i] + "' is not the column's value");
        // A pair key is joined to one text, such as "3, 1", so two rows that share just the first
        // part do not count as repeats.
        if (t.IsPairKey() && i < t.SecondKey().size()) {
          std::string second = normal(t.SecondKey()[i]);
          auto cell = cellText(1);
          if (cell && !OwnSecondKey(name) && second != *cell)
            Fail(name, row, schema.columns[1].name,
                 "the second key text '" + t.SecondKey()[i] + "' is not the column's value");
          key += ", " + second;
        }
        // emplace keeps the first row of a key. A third row with the same key is therefore also
        // reported against the first one, the row that lookups return.
        auto [it, added] = seen.emplace(key, row);
        if (!added && !ScannedTable(name))
          Fail(name, row, schema.columns[0].name,
               "repeats the key (" + key + ") of row " + Str(it->second + 1) + ", which wins every lookup");
      }
      // Money-sized amounts are prices, incomes and goals: never negative.
      for (const ColumnDesc& c : schema.columns)
        if (c.type == ColumnType::BigInteger)
          for (size_t i = 0; i < t.RowCount(); ++i)
            if (BigIntFromBytes(*static_cast<std::vector<uint8_t>*>(c.storage(t.RowAt(i)))) < 0)
              Fail(name, static_cast<int>(i), c.name, "is negative");
      // Constants are value / ratio.
      if (name == "Define" || name == "Seasonal_Define")
        if (const ColumnDesc* ratio = Column(t, "ratio"); ratio && ratio->type == ColumnType::Int)
          for (size_t i = 0; i < t.RowCount(); ++i)
            if (*static_cast<int*>(ratio->storage(t.RowAt(i))) == 0)
              Fail(name, static_cast<int>(i), "ratio", "is 0, and the value is divided by it");
      // Both take the table by its name and find no entry for most names, so calling them for
      // every table costs little and keeps their errors next to the table's others.
      ListGroups(t);
      Rewards(t);
    }
  }

  // The Define keys the academy economy reads at every stage entry or on demand; a missing one would read 0.
  void Constants() {
    static const char* const economyKeys[] = {
        "class_success_color_01", "class_success_color_02", "class_success_color_03",
        "exam_success_color_01", "exam_success_color_02", "exam_success_color_03",
        "student_class_fail_retry_percent", "student_class_fail_retry_count", "student_class_success_fail_count",
        "student_efficiency_apply_count", "manager_gem_refund_grade1", "manager_gem_refund_grade2",
        "manager_gem_refund_grade3", "manager_gem_refund_grade4"};
    const Define* define = Get<Define>();
    if (!define) return;
    for (const char* key : economyKeys)
      if (!define->GetData(key)) Fail<Define>(-1, "index", std::string("has no row '") + key + "', which the economy reads");
  }

  // Columns of one table whose lists belong together entry by entry. The first column sets the
  // length the others must match. With levels set, the first list is also checked for repeated
  // values and values below 1.
  struct Group {
    const char* table;
    std::vector<const char*> columns;  // the first is the level list when `levels` is set
    bool levels;
  };
  // A table may appear more than once, once for each independent set of lists, as
  // Admissions_Office does. The names are plain texts: a column name the schema does not know
  // makes ListGroups skip the whole group without an error, so spelling matters here.
  static const std::vector<Group>& Groups() {
    static const std::vector<Group> groups = {
        {"Admissions_Office", {"multiple_hurdle_level", "multiple_hurdle_level_value"}, true},
        {"Admissions_Office", {"level_hurdle", "hurdle_point"}, true},
        {"Sorting_Hat", {"multiple_hurdle_level", "multiple_hurdle_level_value"}, true},
        {"Sorting_Hat", {"level_hurdle", "hurdle_point"}, true},
        {"Class_Time", {"multiple_hurdle_level", "multiple_hurdle_level_value"}, true},
        {"Class_Time", {"get_point_level", "get_point_value"}, true},
        {"House_Supervisor", {"level_hurdle", "hurdle_point"}, true},
        {"Cafeteria_Time", {"get_point_level", "get_point_value"}, true},
        {"House_Time", {"get_point_level", "get_point_value"}, true},
        {"Library_Time", {"get_point_level", "get_point_value"}, true},
        {"Store_Pay_Time", {"get_point_level", "get_point_value"}, true},
        {"Store_View_Time", {"get_point_level", "get_point_value"}, true},
        {"Seasonal_Facility_Upgrade",
         {"level_step", "level_step_multiple", "level_step_reward_type", "level_step_reward_index",
          "level_step_reward_value"},
         true},
        {"Seasonal_Box_Ratio",
         {"box_ratio_type", "box_ratio_index", "box_ratio", "reward_count_min", "reward_count_max"},
         false},
        {"Slot_Machine_Ratio", {"match_currency_type", "match_currency_idx"}, false},
        {"Student_Upgrade_Reward", {"reward_type", "reward_index", "reward_value", "reward_value_AB"}, false},
        {"Sudden_Event", {"currency_index", "reward_value_min", "reward_value_max"}, false},
    };
    return groups;
  }

  // One reward: entry i of each column (or the single values of int columns).
  struct RewardCols {
    // Names of the table and of the three columns that together describe a reward: its type, which
    // thing of that type, and how much.
    const char* table;
    const char* type;
    const char* index;
    const char* value;
  };
  // Used twice: ListGroups takes each entry as a group of equally long lists, and Rewards checks
  // what the entries refer to. A table with two reward tracks, such as Pass_Rank, has one entry
  // per track. Seasonal_Box_Ratio gives its upper count as the amount; the lower one is compared
  // with it in Seasonal.
  static const std::vector<RewardCols>& RewardColumns() {
    static const std::vector<RewardCols> cols = {
        {"Attendance_5day_Package", "reward_type", "reward_idx", "reward_value"},
        {"Content_Mission_Data", "mission_reward_type", "mission_reward_index", "mission_reward_value"},
        {"Content_Mission_Reward", "content_mission_reward_type", "content_mission_reward_index",
         "content_mission_reward_value"},
        {"Endless_Package", "reward_type", "reward_idx", "reward_value"},
        {"Endless_PointReward", "reward_type", "reward_idx", "reward_value"},
        {"InApp_Tier_Package", "reward_type", "reward_idx", "reward_value"},
        {"Minigame_Chemistry", "step_reward_type", "step_reward_index", "step_reward_value"},
        {"Minigame_Chest", "step_reward_type", "step_reward_index", "step_reward_value"},
        {"Minigame_Chest_Ratio", "box_reward_type", "box_reward_index", "box_reward_value"},
        {"Minigame_Daily_Mission_Allclear_Reward", "allclear_reward_type", "allclear_reward_index",
         "allclear_reward_value"},
        {"Minigame_Daily_Mission_Data", "mission_reward_type", "mission_reward_index", "mission_reward_value"},
        {"AB_Minigame_Daily_Mission_Data", "mission_reward_type", "mission_reward_index", "mission_reward_value"},
        {"Minigame_Digkey", "step_reward_type", "step_reward_index", "step_reward_value"},
        {"Minigame_Lucky_Beed", "round_reward_type", "round_reward_index", "round_reward_value"},
        {"Mission_Data", "mission_reward_type", "mission_reward_index", "mission_reward_value"},
        {"Oneplussix_Package", "reward_type", "reward_idx", "reward_value"},
        {"Onetime_Event_Reward", "reward_type", "reward_index", "reward_value"},
        {"Package_Data", "reward_type", "reward_idx", "reward_value"},
        {"Pass_Rank", "rank_reward_basic_type", "rank_reward_basic_index", "rank_reward_basic_value"},
        {"Pass_Rank", "rank_reward_premium_type", "rank_reward_premium_index", "rank_reward_premium_value"},
        {"Piggy_Bank", "reward_type", "reward_index", "reward_count"},
        {"Seasonal_Box_Ratio", "box_ratio_type", "box_ratio_index", "reward_count_max"},
        {"Seasonal_Facility_Upgrade", "level_step_reward_type", "level_step_reward_index", "level_step_reward_value"},
        {"Seasonal_Mission_Data", "mission_reward_type", "mission_reward_index", "mission_reward_value"},
        {"Seasonal_Rank_Reward", "reward_type", "reward_idx", "reward_value"},
        {"Seasonal_Step", "step_reward_type", "step_reward_index", "step_reward_value"},
        {"Shop_Data", "reward_type", "reward_index", "reward_value"},
        {"Slot_Machine_Milestone", "reward_type", "reward_index", "reward_value"},
        {"Slot_Machine_Ratio", "reward_type", "reward_idx", "reward_value"},
        {"Spell_Pass", "rank_reward_basic_type", "rank_reward_basic_index", "rank_reward_basic_value"},
        {"Spell_Pass", "rank_reward_premium_type", "rank_reward_premium_index", "rank_reward_premium_value"},
        {"Step_Package", "reward_type", "reward_idx", "reward_value"},
        {"Student_Upgrade_Reward", "reward_type", "reward_index", "reward_value"},
        {"Theme_Package", "reward_type", "reward_idx", "reward_value"},
    };
    return cols;
  }

  // Reports lists of different length in one row. If the type list has 3 entries and the value
  // list 2, the error goes on the value column. Several consumers here stop at the shortest list,
  // so without this check the surplus entries would drop out unnoticed.
  void ListGroups(const TableBase& t) {
    const std::string name = t.TableName();
    std::vector<std::vector<const char*>> groups;
    std::vector<bool> levels;
    for (auto& g : Groups())
      if (name == g.table) groups.push_back(g.columns), levels.push_back(g.levels);
    for (auto& r : RewardColumns())
      if (name == r.table) groups.push_back({r.type, r.index, r.value}), levels.push_back(false);
    // A variant table keeps its base's groups.
    for (size_t gi = 0; gi < groups.size(); ++gi) {
      std::vector<const ColumnDesc*> cols;
      for (auto* c : groups[gi]) cols.push_back(Column(t, c));
      // A group with a column the schema lacks is passed over, so a table may leave out an
      // optional list.
      if (std::find(cols.begin(), cols.end(), nullptr) != cols.end()) continue;
      // A first column that is a single int has no entries to pair, so the length comparison has
      // no meaning for it.
      if (cols[0]->type != ColumnType::IntList) continue;
      for (size_t i = 0; i < t.RowCount(); ++i) {
        size_t n = Ints(t, i, cols[0]).size();
        for (size_t k = 1; k < cols.size(); ++k) {
          size_t m = Ints(t, i, cols[k]).size();
          if (m != n)
            Fail(name, static_cast<int>(i), cols[k]->name,
                 "has " + Str(static_cast<int>(m)) + " entries but " + cols[0]->name + " has " +
                     Str(static_cast<int>(n)) + "; entry i of each list belongs together");
        }
        if (levels[gi]) {
          // The set drops repeats and sorts, so a smaller size means a level listed twice and its
          // first element is the lowest level. The list 5, 5, 0 gets both errors. The order of the
          // levels is not looked at here.
          IntList lv = Ints(t, i, cols[0]);
          std::set<int> uniq(lv.begin(), lv.end());
          if (uniq.size() != lv.size()) Fail(name, static_cast<int>(i), cols[0]->name, "lists a level twice");
          if (!lv.empty() && *uniq.begin() < 1) Fail(name, static_cast<int>(i), cols[0]->name, "lists a level below 1");
        }
      }
    }
  }

  // The three manager kinds live in separate tables, and a reward may name any of them. Tables
  // that are not loaded count as not holding the manager, so Rewards asks for Manager_Info before
  // it relies on a false result.
  bool ManagerExists(int idx) const {
    return Has<Manager_Info>(idx) || Has<Legendary_Manager_Info>(idx) || Has<Seasonal_Manager_Info>(idx);
  }

  // Checks each reward of a row for an existing type, an existing target and a positive amount.
  // The tests form one chain, so an entry gets at most one error, and the amount is judged only
  // when the reference before it is in order: type 2 with a known item and amount 0 is reported on
  // the value column.
  void Rewards(const TableBase& t) {
    const std::string name = t.TableName();
    for (auto& r : RewardColumns()) {
      if (name != r.table) continue;
      const ColumnDesc *tc = Column(t, r.type), *ic = Column(t, r.index), *vc = Column(t, r.value);
      if (!tc || !ic || !vc) continue;
      for (size_t row = 0; row < t.RowCount(); ++row) {
        IntList types = Ints(t, row, tc), idx = Ints(t, row, ic), val = Ints(t, row, vc);
        // Stops at the shortest of the three lists so that no index runs past an end. Lists of
        // unequal length are reported by ListGroups.
        for (size_t e = 0; e < types.size() && e < idx.size() && e < val.size(); ++e) {
          const int type = types[e], index = idx[e];
          std::string why;
          // Most branches complain about the index, so that column is the default. The branches
          // for an unknown type and for a bad amount replace it within the same statement.
          const char* column = r.index;
          if (type <= 0) continue;  // -1 and 0 give nothing
          if (type > kRewardTypeMax)
            why = "reward type " + Str(type) + " does not exist", column = r.type;
          else if (type == 1 && !kCurrencyIds.count(index))
            why = "currency " + Str(index) + " does not exist";
          else if (type == 2 && Missing<Item_Data>(index))
            why = "item " + Str(index) + " has no Item_Data row";
          else if (type == 3 && Missing<Package_Data>(index))
            why = "package " + Str(index) + " has no Package_Data row";
          else if (type == 4 && !(name == "Onetime_Event_Reward" && index == 999) && Get<Manager_Info>() &&
                   !ManagerExists(index))
            why = "manager " + Str(index) + " does not exist";
          else if (type == 5 && Missing<Box_Type>(index))
            why = "box type " + Str(index) + " has no Box_Type row";
          else if (type == 7 && Missing<Seasonal_Manager_Info>(index))
            why = "seasonal manager " + Str(index) + " does not exist";
          else if (type == 12 && Missing<Seasonal_Box_Ratio>(index))
            why = "seasonal box " + Str(index) + " has no Seasonal_Box_Ratio row";
          else if (val[e] < 1)
            why = "a reward of amount " + Str(val[e]), column = r.value;
          if (!why.empty()) Fail(name, static_cast<int>(row), column, why);
        }
      }
    }
  }

  // ---------------------------------------------------------------- stages and their rooms

  std::set<int> StagesWithRooms() const {
    // Collects the stages that are in use, from classes, admission slots and route stops. A class
    // number carries its stage in front of the last two digits, so class 305 adds stage 3. Stages
    // and StudentKinds both demand their own rows for each stage found here.
    std::set<int> stages;
    Each<Class_Info>([&](int, const Class_InfoData& r) { stages.insert(r.index() / 100); });
    Each<Admissions_Office>([&](int, const Admissions_OfficeData& r) { stages.insert(r.stage()); });
    Each<Student_Order>([&](int, const Student_OrderData& r) { stages.insert(r.stage()); });
    return stages;
  }

  void Stages() {
    if (!Get<Stage_Info>()) return;
    for (int s : StagesWithRooms())
      if (!Has<Stage_Info>(s)) Fail<Stage_Info>(-1, "index", "stage " + Str(s) + " has rooms but no Stage_Info row");
    Stage_InfoData* prev = nullptr;
    Each<Stage_Info>([&](int i, const Stage_InfoData& r) {
      if (r.max_reputation() < 0) Fail<Stage_Info>(i, "max_reputation", "is negative");
      // Compares neighbours just when their numbers follow each other, such as 2 and 3. After a
      // gap, or for the first row, there is no earlier stage whose fame could be the limit.
      // need_point may equal the limit: the highest fame of the stage before is enough.
      if (prev && r.index() == prev->index() + 1) {
        if (r.need_point() > prev->max_reputation())
          Fail<Stage_Info>(
              i, "need_point",
              "needs more fame than stage " + Str(prev->index()) + " can give (" + Str(prev->max_reputation()) + ")");
        if (r.need_point_AB() > prev->max_reputation())
          Fail<Stage_Info>(
              i, "need_point_AB",
              "needs more fame than stage " + Str(prev->index()) + " can give (" + Str(prev->max_reputation()) + ")");
      }
      // The callback's reference is gone when it returns, so prev takes the address of the row
      // held by the table itself, which stays valid for the whole walk.
      prev = Get<Stage_Info>()->DataList()[static_cast<size_t>(i)].get();
    });
  }

  // Admission office and sorting hat: the rows of a stage, in table order, are its slots 1, 2, 3, ...
  template <class T>
  void SlotRows() {
    // Next slot expected for each stage. emplace adds a 1 for a new stage and otherwise returns
    // the entry that is there. After each row the expectation continues from the row's own number,
    // so slots 1, 2, 4, 5 give one error, at the 4, and not a second one at the 5.
    std::map<int, int> next;
    Each<T>([&](int i, const typename T::Row& r) {
      int& expect = next.emplace(r.stage(), 1).first->second;
      if (r.index() != expect)
        Fail<T>(i, "index",
                "slot " + Str(r.index()) + " where stage " + Str(r.stage()) + " needs slot " + Str(expect) +
                    " (slot rows go in slot order)");
      expect = r.index() + 1;
      if (r.max_level() < 2) Fail<T>(i, "max_level", "must be at least 2");
      // Each level above the first takes upgrade_time off. With a base of 60, a step of 5 and 12
      // levels, 60 - 11 * 5 = 5 is left and the row passes; with 13 levels the time reaches 0 and
      // the row is reported.
      if (r.base_time() - (r.max_level() - 1) * r.upgrade_time() <= 0)
        Fail<T>(i, "upgrade_time", "the working time reaches 0 before the highest level");
      if (r.base_upgrade_gold() < 1) Fail<T>(i, "base_upgrade_gold", "must be at least 1");
    });
  }
  void SlotRooms() {
    SlotRows<Admissions_Office>();
    SlotRows<Sorting_Hat>();
    Each<Admissions_Office>([&](int i, const Admissions_OfficeData& r) {
      for (int c : r.class_add_gold_index())
        if (Missing<Class_Info>(c))
          Fail<Admissions_Office>(i, "class_add_gold_index", "class " + Str(c) + " does not exist");
    });
  }

  // The same time rule as for slots, for the tables that hold one time row per class, house or
  // facility. One level is enough here, since a single level takes nothing off the base time.
  template <class T>
  void TimeRow(int i, const typename T::Row& r) {
    if (r.max_level() < 1) Fail<T>(i, "max_level", "must be at least 1");
    if (r.base_time() - (r.max_level() - 1) * r.upgrade_time() <= 0)
      Fail<T>(i, "upgrade_time", "the time reaches 0 before the highest level");
  }

  // The order of the passes matters. The step, seat, skill and time rows are read first and fill
  // the maps that the Class_Info pass then consults for each class. Without Class_Info the whole
  // group is skipped, as almost every reference here points to it.
  void Classes() {
    Class_Info* info = Get<Class_Info>();
    if (!info) return;
    auto classMissing = [&](int c) { return !info->GetData(c); };
    std::map<int, std::vector<int>> stepLevels, seatLevels;
    std::map<int, bool> freeSeat;
    Each<Class_Step>([&](int i, const Class_StepData& r) {
      if (classMissing(r.class_index()))
        Fail<Class_Step>(i, "class_index", "class " + Str(r.class_index()) + " does not exist");
      auto& lv = stepLevels[r.class_index()];
      // Levels must rise strictly but may leave gaps, unlike seats. Each row is compared with the
      // row before it of the same class, so table order counts.
      if (!lv.empty() && r.step_level() <= lv.back())
        Fail<Class_Step>(i, "step_level", "steps of a class go in rising level order");
      lv.push_back(r.step_level());
      if (r.fail_percent() < 0 || r.fail_percent() > 100) Fail<Class_Step>(i, "fail_percent", "is not a percent");
    });
    Each<Class_Seat>([&](int i, const Class_SeatData& r) {
      if (classMissing(r.class_index()))
        Fail<Class_Seat>(i, "class_index", "class " + Str(r.class_index()) + " does not exist");
      auto& lv = seatLevels[r.class_index()];
      // The expected seat is the number of rows seen for the class plus 1. It does not restart
      // after a gap: seats 1, 3, 4 give errors for both the 3 and the 4.
      if (r.seat() != static_cast<int>(lv.size()) + 1)
        Fail<Class_Seat>(i, "seat", "seat levels of a class run 1, 2, 3, ... without a gap");
      lv.push_back(r.seat());
      // A need below 0 marks a seat that asks for no manager level. The Class_Info pass requires
      // at least one such seat for each class.
      if (r.need_manager_level() < 0) freeSeat[r.class_index()] = true;
    });
    std::map<int, int> specialLevel;
    Each<Class_Special>([&](int i, const Class_SpecialData& r) {
      if (classMissing(r.class_index()))
        Fail<Class_Special>(i, "class_index", "class " + Str(r.class_index()) + " does not exist");
      auto it = specialLevel.find(r.class_index());
      if (it != specialLevel.end() && r.class_level() <= it->second)
        Fail<Class_Special>(i, "class_level", "skills of a class go in rising level order");
      specialLevel[r.class_index()] = r.class_level();
    });
    Each<Class_Time>([&](int i, const Class_TimeData& r) {
      if (classMissing(r.class_index()))
        Fail<Class_Time>(i, "class_index", "class " + Str(r.class_index()) + " does not exist");
      TimeRow<Class_Time>(i, r);
    });
    Each<Class_Info>([&](int i, const Class_InfoData& r) {
      const int c = r.index();
      // Class 203 is class 3 of stage 2. 200 fails because its class number is 0, and 5 fails
      // because its stage is 0. Other rules divide by 100 to find the stage, so a number outside
      // this scheme would send them to a wrong one.
      if (c / 100 < 1 || c % 100 < 1) Fail<Class_Info>(i, "index", "a class index is stage x 100 + class number");
      if (r.max_level() < 2) Fail<Class_Info>(i, "max_level", "must be at least 2");
      if (r.base_success_percent() < 0 || r.base_success_percent() > 100)
        Fail<Class_Info>(i, "base_success_percent", "is not a percent");
      // The lookup adds an empty list for a class without steps, and the empty() test keeps
      // front() from being called on it. Just the first row is asked for level 1; rising order was
      // checked above.
      if (Get<Class_Step>() && (stepLevels[c].empty() || stepLevels[c].front() != 1))
        Fail<Class_Info>(i, "index", "class " + Str(c) + " has no Class_Step row with step_level 1");
      if (Missing<Class_Time>(c)) Fail<Class_Info>(i, "index", "class " + Str(c) + " has no Class_Time row");
      if (Get<Class_Seat>() && !freeSeat[c])
        Fail<Class_Info>(i, "index",
                         "class " + Str(c) + " has no Class_Seat row without a manager level (need below 0)");
      // Class and manager point at each other, and both directions have to agree. A manager that
      // exists but names another class is reported with that class, which usually shows which of
      // the two rows is off.
      if (Manager_Info* mi = Get<Manager_Info>()) {
        auto* m = mi->GetData(r.manager_index());
        if (!m)
          Fail<Class_Info>(i, "manager_index", "manager " + Str(r.manager_index()) + " does not exist");
        else if (m->class_index() != c)
          Fail<Class_Info>(i, "manager_index",
                           "manager " + Str(r.manager_index()) + " works in class " + Str(m->class_index()));
      }
    });
    Each<Gold_Multiple>([&](int i, const Gold_MultipleData& r) {
      if (r.base_upgrade_gold() <= 0) Fail<Gold_Multiple>(i, "base_upgrade_gold", "must be above 0");
      if (r.add_upgrade_gold() < 0) Fail<Gold_Multiple>(i, "add_upgrade_gold", "is negative");
    });
    // The class prices scale by the stage's Gold_Multiple row, the products taken as 32-bit ints.
    Gold_Multiple* gold = Get<Gold_Multiple>();
    if (!gold) return;
    // Remembers the stages already reported, so a stage without a Gold_Multiple row brings one
    // error and not one per class.
    std::set<int> stagesWithClasses;
    Each<Class_Info>([&](int i, const Class_InfoData& r) {
      const int stage = r.index() / 100;
      const Gold_MultipleData* g = gold->GetData(stage);
      if (!g) {
        if (stagesWithClasses.insert(stage).second)
          Fail<Gold_Multiple>(-1, "stage", "stage " + Str(stage) + " has classes but no row");
        return;
      }
      // The product is formed in float, where it cannot overflow as an int would, and is then
      // compared with the 32-bit range.
      if (!Fits32(g->base_upgrade_gold() * static_cast<float>(r.base_upgrade_gold())))
        Fail<Class_Info>(i, "base_upgrade_gold", "times the stage's Gold_Multiple base_upgrade_gold is beyond 32 bits");
    });
    Each<Class_Step>([&](int i, const Class_StepData& r) {
      // A stage without a row is skipped here, since the loop over the classes has reported it.
      const Gold_MultipleData* g = gold->GetData(r.class_index() / 100);
      if (g && !Fits32(g->add_upgrade_gold() * static_cast<float>(r.add_upgrade_gold())))
        Fail<Class_Step>(i, "add_upgrade_gold", "times the stage's Gold_Multiple add_upgrade_gold is beyond 32 bits");
    });
  }

  void Symbols() {
    Each<Symbol_Info>([&](int i, const Symbol_InfoData& r) {
      if (Missing<Class_Info>(r.symbol_class()))
        Fail<Symbol_Info>(i, "symbol_class", "class " + Str(r.symbol_class()) + " does not exist");
    });
    std::map<int, std::vector<std::pair<int, int>>> levels;  // symbol -> (level, row)
    Each<Symbol_Upgrade>([&](int i, const Symbol_UpgradeData& r) {
      if (Missing<Symbol_Info>(r.symbol_index()))
        Fail<Symbol_Upgrade>(i, "symbol_index", "symbol " + Str(r.symbol_index()) + " does not exist");
      levels[r.symbol_index()].push_back({r.level(), i});
    });
    // The levels were stored with their row positions, so the price can be read back through
    // DataList and errors land on the right row.
    if (Symbol_Upgrade* up = Get<Symbol_Upgrade>()) {
      for (auto& [sym, lv] : levels) {
        for (size_t k = 0; k < lv.size(); ++k) {
          if (lv[k].first != static_cast<int>(k))
            Fail<Symbol_Upgrade>(lv[k].second, "level", "levels of symbol " + Str(sym) + " run 0, 1, 2, ... in order");
          bool last = k + 1 == lv.size();
          int gem = up->DataList()[static_cast<size_t>(lv[k].second)]->symbol_upgrade_gem();
          // The price must be negative exactly on the last level. Prices 10, 20, -1 pass; 10, -1,
          // -1 bring an error on the middle row, and 10, 20, 30 bring one on the last. Both faults
          // share this test, and the message is picked by last.
          if (last != (gem < 0))
            Fail<Symbol_Upgrade>(
                lv[k].second, "symbol_upgrade_gem",
                last ? "the last level must have a negative price" : "only the last level has a negative price");
        }
      }
      Each<Symbol_Info>([&](int i, const Symbol_InfoData& r) {
        if (!levels.count(r.index())) Fail<Symbol_Info>(i, "index", "symbol " + Str(r.index()) + " has no level rows");
      });
    }
  }

  // Level sequences 1, 2, 3, ... per facility, for the bed, table and seat rows.
  template <class T, class FacilityOf, class LevelOf>
  void RunsFromOne(const char* levelColumn, FacilityOf facility, LevelOf level) {
    // Works like the slot rule, with functions that tell how to read the facility and the level,
    // because the row types name those columns differently. A row restarts the count from its own
    // level, so a single gap gives a single error.
    std::map<int, int> next;
    Each<T>([&](int i, const typename T::Row& r) {
      int& expect = next.emplace(facility(r), 1).first->second;
      if (level(r) != expect)
        Fail<T>(i, levelColumn, "levels of a facility run 1, 2, 3, ... without a gap (expected " + Str(expect) + ")");
      expect = level(r) + 1;
    });
  }

  // The level curves scale prices by a float factor kept to three decimals; its thousandfold must be a 32-bit int.
  static bool FactorFits(int factor) { return Fits32(static_cast<float>(factor) * 1000.0f); }
  // The upper bound is strict because 2^31 is exact as a float while 2^31 - 1 is not and would
  // round up to it. The lower bound itself still fits in an int. For FactorFits this means that
  // 2147483 passes and 2147484 does not. NaN is refused.
  static bool Fits32(float v) { return !std::isnan(v) && v < 2147483648.0f && v >= -2147483648.0f; }
  template <class T>
  void FactorRow(int i, const char* column, int factor) {
    if (!FactorFits(factor)) Fail<T>(i, column, "times 1000 is beyond 32 bits");
  }

  template <class T>
  void ObjectRow(int i, const typename T::Row& r) {
    // Shared by the furniture tables of houses, cafeterias, libraries and stores. The two lists
    // are bounded from opposite sides: with 5 levels a row needs at least 5 incomes and may have
    // at most 5 hurdle points, since each income belongs to a level but not each level needs a
    // hurdle.
    FactorRow<T>(i, "upgrade_gold_multiple", r.upgrade_gold_multiple());
    if (r.max_level() < 1) Fail<T>(i, "max_level", "must be at least 1");
    if (static_cast<int>(r.income_gold().size()) < r.max_level())
      Fail<T>(i, "income_gold", "needs an income for each of the " + Str(r.max_level()) + " levels");
    if (static_cast<int>(r.hurdle_point().size()) > r.max_level())
      Fail<T>(i, "hurdle_point", "has more entries than levels");
    if (r.base_upgrade_gold() < 1) Fail<T>(i, "base_upgrade_gold", "must be at least 1");
  }

  std::map<int, int> HouseStage() const {
    // Houses have no stage of their own in these rules; they take it from the supervisor that
    // lists them. If two supervisors list a house, the first row wins, and Houses reports the
    // conflict. Fame uses this map.
    std::map<int, int> stage;
    Each<House_Supervisor>([&](int, const House_SupervisorData& r) {
      for (int h : r.house_index()) stage.emplace(h, r.stage());
    });
    return stage;
  }

  void Houses() {
    std::map<int, int> owner;  // house -> supervisor row
    Each<House_Supervisor>([&](int i, const House_SupervisorData& r) {
      if (r.house_index().empty()) Fail<House_Supervisor>(i, "house_index", "serves no house");
      for (int h : r.house_index()) {
        if (Missing<House_Info>(h))
          Fail<House_Supervisor>(i, "house_index", "house " + Str(h) + " has no House_Info row");
        // A house number holds its supervisor in front of the last three digits: house 3002 must
        // be listed by supervisor 3.
        if (h / 1000 != r.index())
          Fail<House_Supervisor>(
              i, "house_index",
              "house " + Str(h) + " is read as served by supervisor " + Str(h / 1000) + " (house index / 1000)");
        // emplace keeps the first supervisor row for a house. Comparing with i lets a house
        // repeated within the same row pass, so the error is about two different supervisors.
        auto [it, added] = owner.emplace(h, i);
        if (!added && it->second != i)
          Fail<House_Supervisor>(i, "house_index",
                                 "house " + Str(h) + " is already served by row " + Str(it->second + 1));
        if (Missing<House_Time>(h))
          Fail<House_Supervisor>(i, "house_index", "house " + Str(h) + " has no House_Time row");
      }
      if (r.max_level() < 1) Fail<House_Supervisor>(i, "max_level", "must be at least 1");
      if (r.base_time() - (r.max_level() - 1) * r.upgrade_time() <= 0)
        Fail<House_Supervisor>(i, "upgrade_time", "the working time reaches 0 before the highest level");
      FactorRow<House_Supervisor>(i, "upgrade_gold_multiple", r.upgrade_gold_multiple());
    });
    // An empty owner map could also mean that the supervisor table is not loaded. Without this
    // flag every house would then be reported as unserved.
    bool haveSup = Get<House_Supervisor>() != nullptr;
    Each<House_Info>([&](int i, const House_InfoData& r) {
      if (haveSup && !owner.count(r.index()))
        Fail<House_Info>(i, "index", "house " + Str(r.index()) + " is served by no supervisor");
    });
    RunsFromOne<House_Bed>(
        "bed", [](const House_BedData& r) { return r.house_index(); }, [](const House_BedData& r) { return r.bed(); });
    Each<House_Bed>([&](int i, const House_BedData& r) {
      if (Missing<House_Info>(r.house_index()))
        Fail<House_Bed>(i, "house_index", "house " + Str(r.house_index()) + " does not exist");
    });
    Each<House_Time>([&](int i, const House_TimeData& r) {
      if (Missing<House_Info>(r.house_index()))
        Fail<House_Time>(i, "house_index", "house " + Str(r.house_index()) + " does not exist");
      TimeRow<House_Time>(i, r);
    });
    Each<House_Upgrade>([&](int i, const House_UpgradeData& r) {
      if (Missing<House_Info>(r.house_index()))
        Fail<House_Upgrade>(i, "house_index", "house " + Str(r.house_index()) + " does not exist");
      ObjectRow<House_Upgrade>(i, r);
    });
  }

  template <class Info, class Time>
  void FacilityTime(const char* what) {
    Each<Info>([&](int i, const typename Info::Row& r) {
      if (Missing<Time>(r.index()))
        Fail<Info>(i, "index", std::string(what) + " " + Str(r.index()) + " has no " + Time::kName + " row");
    });
  }
  // Maps a facility number to its stage. The tables behind it are looked up with number and stage
  // together, so this map is the way to ask whether a number exists when the stage is not known.
  // For a repeated number the first row counts.
  template <class Info>
  std::map<int, int> StageOf() const {
    std::map<int, int> m;
    Each<Info>([&](int, const typename Info::Row& r) { m.emplace(r.index(), r.stage()); });
    return m;
  }

  void OtherFacilities() {
    // The open test of an earlier stage's cafeteria or library compares its index with the stage number.
    Each<Cafeteria_Info>([&](int i, const Cafeteria_InfoData& r) {
      if (r.index() != r.stage()) Fail<Cafeteria_Info>(i, "index", "a cafeteria's index is its stage's number");
    });
    Each<Library_Info>([&](int i, const Library_InfoData& r) {
      if (r.index() != r.stage()) Fail<Library_Info>(i, "index", "a library's index is its stage's number");
    });
    Each<Store_Info>([&](int i, const Store_InfoData& r) {
      if (r.max_gold() < 1) Fail<Store_Info>(i, "max_gold", "must be at least 1");
      if (r.max_visitor() < 1) Fail<Store_Info>(i, "max_visitor", "must be at least 1");
    });
    FacilityTime<Cafeteria_Info, Cafeteria_Time>("cafeteria");
    FacilityTime<Library_Info, Library_Time>("library");
    FacilityTime<Store_Info, Store_Pay_Time>("store");
    FacilityTime<Store_Info, Store_View_Time>("store");
    auto cafe = StageOf<Cafeteria_Info>(), lib = StageOf<Library_Info>(), store = StageOf<Store_Info>();
    bool haveCafe = Get<Cafeteria_Info>(), haveLib = Get<Library_Info>(), haveStore = Get<Store_Info>();
    // True when the number exists or when its table is not loaded, so the checks below report
    // nothing about a table that is absent.
    auto refs = [&](bool have, const std::map<int, int>& m, int idx) { return !have || m.count(idx); };
    Each<Cafeteria_Table>([&](int i, const Cafeteria_TableData& r) {
      if (!refs(haveCafe, cafe, r.cafeteria_index())) Fail<Cafeteria_Table>(i, "cafeteria_index", "no such cafeteria");
    });
    RunsFromOne<Cafeteria_Table>(
        "table", [](const Cafeteria_TableData& r) { return r.cafeteria_index(); },
        [](const Cafeteria_TableData& r) { return r.table(); });
    Each<Library_Seat>([&](int i, const Library_SeatData& r) {
      if (!refs(haveLib, lib, r.library_index())) Fail<Library_Seat>(i, "library_index", "no such library");
    });
    RunsFromOne<Library_Seat>(
        "table", [](const Library_SeatData& r) { return r.library_index(); },
        [](const Library_SeatData& r) { return r.table(); });
    Each<Cafeteria_Time>([&](int i, const Cafeteria_TimeData& r) {
      if (!refs(haveCafe, cafe, r.cafeteria_index())) Fail<Cafeteria_Time>(i, "cafeteria_index", "no such cafeteria");
      TimeRow<Cafeteria_Time>(i, r);
    });
    Each<Library_Time>([&](int i, const Library_TimeData& r) {
      if (!refs(haveLib, lib, r.library_index())) Fail<Library_Time>(i, "library_index", "no such library");
      TimeRow<Library_Time>(i, r);
    });
    Each<Store_Pay_Time>([&](int i, const Store_Pay_TimeData& r) {
      if (!refs(haveStore, store, r.store_index())) Fail<Store_Pay_Time>(i, "store_index", "no such store");
      TimeRow<Store_Pay_Time>(i, r);
    });
    Each<Store_View_Time>([&](int i, const Store_View_TimeData& r) {
      if (!refs(haveStore, store, r.store_index())) Fail<Store_View_Time>(i, "store_index", "no such store");
      TimeRow<Store_View_Time>(i, r);
    });
    // Object rows; the cafeteria and library ones are looked up with the facility's stage as second key.
    auto objectsOf = [&](auto tag, const std::map<int, int>& stageOf, bool have, auto facilityOf, bool stageKey) {
      using T = typename decltype(tag)::type;
      // The table type arrives through the type_identity argument, because a generic lambda takes
      // values and not type names at the call. This one body then serves three tables that differ
      // in the facility column and the second key.
      T* t = Get<T>();
      if (!t) return;
      Each<T>([&](int i, const typename T::Row& r) {
        int fac = facilityOf(r);
        auto it = stageOf.find(fac);
        if (have && it == stageOf.end())
          Fail<T>(i, t->Schema().columns[1].name, "facility " + Str(fac) + " does not exist");
        // This replaces the second-key check that Generic leaves out for these tables. A key text
        // that is not a number gives an empty optional, which is unequal to any stage and so is
        // reported too. An unknown facility is skipped, as the test above covers it.
        if (stageKey && it != stageOf.end() && static_cast<size_t>(i) < t->SecondKey().size() &&
            ParseIntKey(t->SecondKey()[static_cast<size_t>(i)]) != it->second)
          Fail<T>(i, t->Schema().columns[1].name,
                  "the second key must be the facility's stage (" + Str(it->second) + ")");
        ObjectRow<T>(i, r);
      });
    };
    objectsOf(
        std::type_identity<Cafeteria_Upgrade>{}, cafe, haveCafe,
        [](const Cafeteria_UpgradeData& r) { return r.cafeteria_index(); }, true);
    objectsOf(
        std::type_identity<Library_Upgrade>{}, lib, haveLib,
        [](const Library_UpgradeData& r) { return r.library_index(); }, true);
    // Store objects pass false because their second key follows their own column, which Generic
    // already compares.
    objectsOf(
        std::type_identity<Store_Upgrade>{}, store, haveStore,
        [](const Store_UpgradeData& r) { return r.store_index(); }, false);
  }

  // ---------------------------------------------------------------- students

  std::map<int, std::set<int>> OrdersByStage() const {
    std::map<int, std::set<int>> orders;
    Each<Student_Order>([&](int, const Student_OrderData& r) { orders[r.stage()].insert(r.order()); });
    return orders;
  }

  void Route() {
    std::map<std::pair<int, int>, int> single;  // (stage, type) -> row, for the house and promote-field stops
    Each<Student_Order>([&](int i, const Student_OrderData& r) {
      if (r.type() < 1 || r.type() > 9) Fail<Student_Order>(i, "type", "is not a kind of route stop (1 to 9)");
      if (r.order() < 1) Fail<Student_Order>(i, "order", "must be at least 1");
      // These two kinds of stop may occur once per stage, so the row is remembered under stage and
      // kind. The other kinds can repeat freely.
      if (r.type() == 5 || r.type() == 9) {
        auto [it, added] = single.emplace(std::make_pair(r.stage(), r.type()), i);
        if (!added) Fail<Student_Order>(i, "type", "the stage already has this stop in row " + Str(it->second + 1));
      }
    });
    if (!Get<Student_Order>()) return;
    auto orders = OrdersByStage();
    std::set<int> active;
    Each<Student_Order_Logic>([&](int i, const Student_Order_LogicData& r) {
      // Done before the tests on progress, so that a stage with a faulty but active row does not
      // also get the error about having no active route.
      if (r.activate() == 1) active.insert(r.stage());
      // The first number stands for a range and the others for single stops. For 3, 5, 8 the stops
      // 1, 2 and 3 must be on the route, and then 5 and 8. The early return for an empty list
      // protects the read of p[0] below.
      const auto& p = r.progress();
      if (p.empty() || p[0] < 1) {
        Fail<Student_Order_Logic>(i, "progress", "starts with the last opening stop, at least 1");
        return;
      }
      const auto& stage = orders[r.stage()];
      for (int o = 1; o <= p[0]; ++o)
        if (!stage.count(o))
          Fail<Student_Order_Logic>(i, "progress", "opening stop " + Str(o) + " is not on the stage's route");
      for (size_t k = 1; k < p.size(); ++k)
        if (!stage.count(p[k]))
          Fail<Student_Order_Logic>(i, "progress", "stop " + Str(p[k]) + " is not on the stage's route");
    });
    if (Get<Student_Order_Logic>())
      for (auto& [s, o] : orders)
        if (!active.count(s)) Fail<Student_Order_Logic>(-1, "activate", "stage " + Str(s) + " has no active route");
  }

  void StudentKinds() {
    // Filled before the kinds are checked, because each kind that can change its location must
    // find its number in here.
    std::set<int> withReward;
    Each<Student_Upgrade_Reward>([&](int i, const Student_Upgrade_RewardData& r) {
      withReward.insert(r.student_index());
      if (Missing<Student_Category>(r.student_index()))
        Fail<Student_Upgrade_Reward>(i, "student_index", "student kind " + Str(r.student_index()) + " does not exist");
      if (r.level() < 1) Fail<Student_Upgrade_Reward>(i, "level", "must be at least 1");
    });
    std::set<int> stagesWithKinds;
    Each<Student_Category>([&](int i, const Student_CategoryData& r) {
      stagesWithKinds.insert(r.stage());
      // The type decides which table change_location points into: classes for 1, promotions for 2.
      // With -1 the number is not looked at, and such a kind needs no experience rows either.
      switch (r.change_location_type()) {
        case -1:
          break;
        case 1:
          if (Missing<Class_Info>(r.change_location()))
            Fail<Student_Category>(i, "change_location", "class " + Str(r.change_location()) + " does not exist");
          break;
        case 2:
          if (Missing<Student_Promote>(r.change_location()))
            Fail<Student_Category>(i, "change_location", "promotion " + Str(r.change_location()) + " does not exist");
          break;
        default:
          Fail<Student_Category>(i, "change_location_type", "is -1, 1 (class) or 2 (promotion)");
      }
      for (int c : r.promote_class_index())
        if (Missing<Class_Info>(c))
          Fail<Student_Category>(i, "promote_class_index", "class " + Str(c) + " does not exist");
      if (r.before_student() != -1 && Missing<Student_Category>(r.before_student()))
        Fail<Student_Category>(i, "before_student", "student kind " + Str(r.before_student()) + " does not exist");
      if (r.base_percent() < 0 || r.base_percent() > 100) Fail<Student_Category>(i, "base_percent", "is not a percent");
      if (Get<Student_Upgrade_Reward>() && r.change_location_type() != -1 && !withReward.count(r.index()))
        Fail<Student_Category>(i, "index", "a kind that gains experience needs Student_Upgrade_Reward rows");
    });
    if (Get<Student_Category>())
      for (int s : StagesWithRooms())
        if (!stagesWithKinds.count(s)) Fail<Student_Category>(-1, "stage", "stage " + Str(s) + " has no student kind");
    Each<Student_Promote>([&](int i, const Student_PromoteData& r) {
      if (r.person_max_level() < 1) Fail<Student_Promote>(i, "person_max_level", "must be at least 1");
      // With 10 levels 8 factors are needed; with 1 or 2 levels none. The size is cast to int so
      // that the comparison stays signed: with one level the right side is -1, which as an
      // unsigned number would be huge.
      if (static_cast<int>(r.person_upgrade_gold().size()) < r.person_max_level() - 2)
        Fail<Student_Promote>(i, "person_upgrade_gold", "needs a factor for every level from 2 below the highest");
      if (r.time_max_level() < 1) Fail<Student_Promote>(i, "time_max_level", "must be at least 1");
      FactorRow<Student_Promote>(i, "time_upgrade_gold", r.time_upgrade_gold());
      if (r.time_base_value() - (r.time_max_level() - 1) * r.time_upgrade_value() <= 0)
        Fail<Student_Promote>(i, "time_upgrade_value", "the exam time reaches 0 before the highest level");
      for (int c : r.promote_class_index())
        if (Missing<Class_Info>(c))
          Fail<Student_Promote>(i, "promote_class_index", "class " + Str(c) + " does not exist");
    });
  }

  void Recruiting() {
    // next holds the level expected in each stage, and top the highest one seen. The second is
    // needed after the walk, to compare the stages with each other.
    std::map<int, int> next, top;
    Each<Student_Recruit>([&](int i, const Student_RecruitData& r) {
      int& expect = next.emplace(r.stage(), 1).first->second;
      if (r.level() != expect)
        Fail<Student_Recruit>(i, "level", "recruit levels of a stage run 1, 2, 3, ... (expected " + Str(expect) + ")");
      expect = r.level() + 1;
      top[r.stage()] = std::max(top[r.stage()], r.level());
      if (r.minute_student() < 1) Fail<Student_Recruit>(i, "minute_student", "must be at least 1");
    });
    // The recruit popup takes the highest level of the whole table as every stage's top.
    int highest = 0;
    for (auto& [s, t] : top) highest = std::max(highest, t);
    // Stages must end at the same level. If stage 1 has levels up to 20 and stage 2 up to 25,
    // stage 1 is reported, since a popup that takes 25 as the top would ask stage 1 for rows it
    // lacks.
    for (auto& [s, t] : top)
      if (t != highest)
        Fail<Student_Recruit>(
            -1, "level", "stage " + Str(s) + " stops at level " + Str(t) + " while another reaches " + Str(highest));
    Each<School_Marketing>([&](int i, const School_MarketingData& r) {
      if (r.index() != i + 1) Fail<School_Marketing>(i, "index", "campaigns are numbered 1, 2, 3, ... in table order");
      if (r.type() != -1 && r.type() != 1 && r.type() != 2)
        Fail<School_Marketing>(i, "type", "is -1 (advert), 1 (gold) or 2 (gems)");
      if (r.time() < 1) Fail<School_Marketing>(i, "time", "must be at least 1");
    });
    // The recruit popup lays the paid campaigns out first and the advert last.
    if (const School_Marketing* marketing = Get<School_Marketing>(); marketing && !marketing->DataList().empty()) {
      // The advert must be in the last row and nowhere else, so both directions are tested: an
      // advert earlier, and a last row that is none.
      const int last = static_cast<int>(marketing->DataList().size()) - 1;
      Each<School_Marketing>([&](int i, const School_MarketingData& r) {
        if (i < last && r.type() == -1) Fail<School_Marketing>(i, "type", "only the last campaign is the advert");
        if (i == last && r.type() != -1) Fail<School_Marketing>(i, "type", "the last campaign must be the advert (-1)");
      });
    }
  }

  void FeedbackAndEvents() {
    if (Student_Feedback* fb = Get<Student_Feedback>())
      for (int t = 1; t <= kFeedbackTypeCount; ++t)
        if (!fb->GetData(t)) Fail<Student_Feedback>(-1, "index", "feedback type " + Str(t) + " has no row");
    Each<Student_Feedback>([&](int i, const Student_FeedbackData& r) {
      if (r.feedback_percent() < 0 || r.feedback_percent() > 100)
        Fail<Student_Feedback>(i, "feedback_percent", "is not a percent");
      if (r.ment().empty()) Fail<Student_Feedback>(i, "ment", "needs at least one line");
    });
    if (Get<Student_Feedback_Efficiency>()) {
      // One flag for each whole percent from 0 to 100, which makes 101 entries.
      std::vector<bool> covered(101, false);
      Each<Student_Feedback_Efficiency>([&](int i, const Student_Feedback_EfficiencyData& r) {
        if (r.min_efficiency() > r.max_efficiency())
          Fail<Student_Feedback_Efficiency>(i, "max_efficiency", "is below min_efficiency");
        // The band is cut to 0 to 100 so that no index leaves the vector. A band whose lower end
        // is above its upper end marks nothing and may therefore also show up as a gap below.
        for (int v = std::max(0, r.min_efficiency()); v <= std::min(100, r.max_efficiency()); ++v)
          covered[static_cast<size_t>(v)] = true;
      });
      for (int v = 0; v <= 100; ++v)
        if (!covered[static_cast<size_t>(v)]) {
          // Bands 0 to 49 and 51 to 100 lead to an error for 50. The loop stops at the first hole,
          // because one missing band would otherwise produce a message for every percent in it.
          Fail<Student_Feedback_Efficiency>(-1, "min_efficiency", "no band holds a ratio of " + Str(v) + "%");
          break;
        }
    }
    if (Sudden_Event* se = Get<Sudden_Event>())
      for (int t = 1; t <= 3; ++t)
        if (!se->GetData(t)) Fail<Sudden_Event>(-1, "index", "sudden event " + Str(t) + " has no row");
    Each<Sudden_Event>([&](int i, const Sudden_EventData& r) {
      // With an exclusive upper bound, 5 and 6 always give 5, while 5 and 5 leave nothing to draw.
      // Lists of unequal length are reported by ListGroups, so the loop ends with the shorter one.
      for (size_t k = 0; k < r.reward_value_min().size() && k < r.reward_value_max().size(); ++k)
        if (r.reward_value_max()[k] <= r.reward_value_min()[k])
          Fail<Sudden_Event>(i, "reward_value_max", "the upper bound is exclusive, so it must be above the lower one");
      for (int c : r.currency_index())
        if (!kCurrencyIds.count(c)) Fail<Sudden_Event>(i, "currency_index", "currency " + Str(c) + " does not exist");
      if (r.appearance_percent() < 0) Fail<Sudden_Event>(i, "appearance_percent", "is negative");
    });
  }

  // Does room (kind, index) exist? Kinds as in the map tables: 1 class, 2 house, 3 cafeteria, 4 promotion,
  // 5 library, 6 store. Unknown when the kind's table is not loaded.
  std::optional<bool> RoomExists(int kind, int idx) const {
    // Separates "not found" from "cannot tell": without a table the answer is empty, and callers
    // report only an answer that is present and false. A kind outside 1 to 6 gives a plain false
    // and so is reported.
    auto known = [](auto* t, bool found) -> std::optional<bool> {
      if (!t) return std::nullopt;
      return found;
    };
    switch (kind) {
      case 1:
        return known(Get<Class_Info>(), Has<Class_Info>(idx));
      case 2:
        return known(Get<House_Info>(), Has<House_Info>(idx));
      case 3:
        // Cafeterias, libraries and stores are keyed by number and stage, and just the number is
        // known here, so the lookup goes through StageOf.
        return known(Get<Cafeteria_Info>(), StageOf<Cafeteria_Info>().count(idx) > 0);
      case 4:
        return known(Get<Student_Promote>(), Has<Student_Promote>(idx));
      case 5:
        return known(Get<Library_Info>(), StageOf<Library_Info>().count(idx) > 0);
      case 6:
        return known(Get<Store_Info>(), StageOf<Store_Info>().count(idx) > 0);
      default:
        return false;
    }
  }

  void MapAndBubbles() {
    // The stage walks its map areas by list position from the index of the last open one, so a stage's rows
    // must be numbered 1, 2, 3 ... in table order.
    std::map<int, int> areasOfStage;
    Each<Map_Area>([&](int i, const Map_AreaData& r) {
      // Counts the rows of the stage instead of following their numbers. Areas 1, 3, 4 therefore
      // bring errors for both the 3 and the 4, as both sit at the wrong list position.
      const int expected = ++areasOfStage[r.stage()];
      if (r.index() != expected)
        Fail<Map_Area>(i, "index",
                       "map area " + Str(expected) + " of stage " + Str(r.stage()) +
                           " in table order: a stage numbers its areas 1, 2, 3 ...");
    });
    Each<Map_Area>([&](int i, const Map_AreaData& r) {
      // Type -1 marks an area that belongs to no room, so there is no number to look up.
      if (r.type() == -1) return;
      auto e = RoomExists(r.type(), r.type_index());
      if (e && !*e)
        Fail<Map_Area>(i, "type_index",
                       "room " + Str(r.type_index()) + " of kind " + Str(r.type()) + " does not exist");
    });
    Each<Room_Open_Bubble>([&](int i, const Room_Open_BubbleData& r) {
      auto e = RoomExists(r.type(), r.type_index());
      if (e && !*e)
        Fail<Room_Open_Bubble>(i, "type_index",
                               "room " + Str(r.type_index()) + " of kind " + Str(r.type()) + " does not exist");
      if (r.bubble_type() == -1) return;
      auto b = RoomExists(r.bubble_type(), r.bubble_index());
      if (b && !*b)
        Fail<Room_Open_Bubble>(
            i, "bubble_index",
            "room " + Str(r.bubble_index()) + " of kind " + Str(r.bubble_type()) + " does not exist");
      // A promotion room is open exactly when the class its bubble names is open.
      if (r.type() == 4 && r.bubble_type() != 1)
        Fail<Room_Open_Bubble>(i, "bubble_type",
                               "a promotion room opens with a class, so its bubble names a class (1)");
    });
  }

  // ---------------------------------------------------------------- managers, boxes, items, unlocks

  // Level rows 0 .. max of one manager; a gap or a missing level is reported on the manager's own row.
  template <class Info>
  void ManagerLevels(int infoRow, const char* upTable, int idx, int maxLevel,
                     const std::map<int, std::vector<std::pair<int, int>>>& rows,
                     const std::function<void(int row, bool last)>& check) {
    // rows maps a manager to pairs of level and row position, in table order. A missing entry, or
    // a first level other than 0, is reported on the manager, because there may be no level row to
    // point at.
    auto it = rows.find(idx);
    if (it == rows.end() || it->second.empty() || it->second.front().first != 0) {
      Fail<Info>(infoRow, "index", "manager " + Str(idx) + " has no level-0 row in " + upTable);
      return;
    }
    const auto& lv = it->second;
    // Stops at the first level out of place. The levels after it would nearly all be wrong as
    // well, and check below may assume an unbroken run.
    for (size_t k = 0; k < lv.size(); ++k)
      if (lv[k].first != static_cast<int>(k)) {
        Fail(upTable, lv[k].second, "level", "levels of manager " + Str(idx) + " run 0, 1, 2, ... in table order");
        return;
      }
    // Level 0 counts too, so a manager with a highest level of 5 needs 6 rows.
    if (static_cast<int>(lv.size()) != maxLevel + 1)
      Fail<Info>(infoRow, "max_level",
                 "manager " + Str(idx) + " has rows for levels 0 to " + Str(static_cast<int>(lv.size()) - 1) + " in " +
                     upTable);
    // Reached only when the levels run without a gap. The highest level is recognised by its
    // number, not by being the last row, so with too few rows none is treated as the highest.
    for (size_t k = 0; k < lv.size(); ++k) check(lv[k].second, lv[k].first == maxLevel);
  }

  void Managers() {
    std::map<int, std::vector<std::pair<int, int>>> levels, legendLevels;
    Each<Manager_Upgrade>([&](int i, const Manager_UpgradeData& r) {
      if (Missing<Manager_Info>(r.manager_index()))
        Fail<Manager_Upgrade>(i, "manager_index", "manager " + Str(r.manager_index()) + " does not exist");
      levels[r.manager_index()].push_back({r.level(), i});
    });
    Each<Legendary_Manager_Upgrade>([&](int i, const Legendary_Manager_UpgradeData& r) {
      if (Missing<Legendary_Manager_Info>(r.manager_index()))
        Fail<Legendary_Manager_Upgrade>(i, "manager_index",
                                        "legendary manager " + Str(r.manager_index()) + " does not exist");
      legendLevels[r.manager_index()].push_back({r.level(), i});
    });
    Manager_Upgrade* up = Get<Manager_Upgrade>();
    Each<Manager_Info>([&](int i, const Manager_InfoData& r) {
      if (r.index() >= kSeasonalManagerFirst) Fail<Manager_Info>(i, "index", "indices from 1001 are seasonal managers");
      if (Has<Legendary_Manager_Info>(r.index())) Fail<Manager_Info>(i, "index", "is also a legendary manager's index");
      if (Class_Info* ci = Get<Class_Info>()) {
        if (!ci->GetData(r.class_index()))
          Fail<Manager_Info>(i, "class_index", "class " + Str(r.class_index()) + " does not exist");
      }
      // The stage is stored with the manager and also contained in the class number: a manager of
      // class 305 must have stage 3.
      if (r.class_index() / 100 != r.stage()) Fail<Manager_Info>(i, "stage", "is not the stage of the manager's class");
      if (r.max_level() < 1) Fail<Manager_Info>(i, "max_level", "must be at least 1");
      // Without the upgrade table there are no level rows to demand. The test also protects the
      // dereference of up in the callback.
      if (!up) return;
      ManagerLevels<Manager_Info>(i, "Manager_Upgrade", r.index(), r.max_level(), levels, [&](int row, bool last) {
        const auto& u = *up->DataList()[static_cast<size_t>(row)];
        if (!last && u.need_card() < 1)
          Fail<Manager_Upgrade>(row, "need_card", "a level below the highest needs cards");
      });
    });
    Legendary_Manager_Upgrade* lup = Get<Legendary_Manager_Upgrade>();
    // Collects the stats given so far. A number out of range is not added, because the insert
    // stands in the second branch, and the final loop then reports every stat from 1 to 10 that
    // nobody gives.
    std::set<int> stats;
    Each<Legendary_Manager_Info>([&](int i, const Legendary_Manager_InfoData& r) {
      if (r.index() >= kSeasonalManagerFirst)
        Fail<Legendary_Manager_Info>(i, "index", "indices from 1001 are seasonal managers");
      if (r.stat_type() < 1 || r.stat_type() > kLegendStatCount)
        Fail<Legendary_Manager_Info>(i, "stat_type", "is not a legendary stat (1 to 10)");
      else if (!stats.insert(r.stat_type()).second)
        Fail<Legendary_Manager_Info>(i, "stat_type", "another legendary manager already gives this stat");
      if (!lup) return;
      ManagerLevels<Legendary_Manager_Info>(
          i, "Legendary_Manager_Upgrade", r.index(), r.max_level(), legendLevels, [&](int row, bool last) {
            const auto& u = *lup->DataList()[static_cast<size_t>(row)];
            if (!last && u.need_card() < 1)
              Fail<Legendary_Manager_Upgrade>(row, "need_card", "a level below the highest needs cards");
          });
    });
    if (Get<Legendary_Manager_Info>())
      for (int s = 1; s <= kLegendStatCount; ++s)
        if (!stats.count(s)) Fail<Legendary_Manager_Info>(-1, "stat_type", "no legendary manager gives stat " + Str(s));
  }

  void BoxesAndItems() {
    std::map<int, int> managersOfStage;
    Each<Manager_Info>([&](int, const Manager_InfoData& r) { ++managersOfStage[r.stage()]; });
    bool haveManagers = Get<Manager_Info>();
    Each<Box_Ratio>([&](int i, const Box_RatioData& r) {
      if (Missing<Box_Type>(r.box_type()))
        Fail<Box_Ratio>(i, "box_type", "box type " + Str(r.box_type()) + " has no Box_Type row");
      if (r.confirmed_card() < 1) Fail<Box_Ratio>(i, "confirmed_card", "must be at least 1");
      // Eight weights, one for each manager position of a stage. The last four have a second set
      // of values for the AB variant, while the first four are shared by both.
      const int w[8] = {r.manager01_ratio(), r.manager02_ratio(), r.manager03_ratio(), r.manager04_ratio(),
                        r.manager05_ratio(), r.manager06_ratio(), r.manager07_ratio(), r.manager08_ratio()};
      const int ab[4] = {r.manager05_ratio_AB(), r.manager06_ratio_AB(), r.manager07_ratio_AB(),
                         r.manager08_ratio_AB()};
      int sum = 0, sumAB = 0, last = 0;
      for (int k = 0; k < 8; ++k) {
        // k >= 4 must be tested before ab is read, as ab starts at position 5 and ab[k - 4] would
        // be out of range for the first four.
        if (w[k] < 0 || (k >= 4 && ab[k - 4] < 0)) Fail<Box_Ratio>(i, "manager01_ratio", "a weight is negative");
        sum += w[k];
        // The variant's sum takes the shared first four weights and then the AB ones, so both
        // variants are tested for a usable total on their own.
        sumAB += k < 4 ? w[k] : ab[k - 4];
        // Ends up as the highest position with a weight in either variant. If weights go up to
        // position 6, the stage needs at least 6 managers, or a draw could land on one that does
        // not exist.
        if (w[k] > 0 || (k >= 4 && ab[k - 4] > 0)) last = k + 1;
      }
      if (sum < 1 || sumAB < 1) Fail<Box_Ratio>(i, "manager01_ratio", "the weights add up to 0");
      // Without the manager table every count would be 0 and each row would fail, hence the flag.
      if (haveManagers && managersOfStage[r.stage()] < last)
        Fail<Box_Ratio>(i, "stage",
                        "weights up to manager " + Str(last) + " but stage " + Str(r.stage()) + " has " +
                            Str(managersOfStage[r.stage()]) + " managers");
    });
    if (Currency* cur = Get<Currency>())
      for (int c : kCurrencyIds)
        if (!cur->GetData(c)) Fail<Currency>(-1, "index", "currency " + Str(c) + " has no row");
    Each<Item_Data>([&](int i, const Item_DataData& r) {
      if (r.value() < 1) Fail<Item_Data>(i, "value", "must be at least 1");
    });
    if (Local_Push* lp = Get<Local_Push>())
      for (int k = 1; k <= kLocalPushCount; ++k)
        if (!lp->GetData(k)) Fail<Local_Push>(-1, "index", "notification " + Str(k) + " has no row");
  }

  // Searches all missions, because the stored slot may carry more digits than the position and so
  // cannot be used as a key directly. Its last digit is the position that is compared.
  bool MissionExists(int stage, int slot, int order) const {
    bool found = false;
    Each<Mission_Data>([&](int, const Mission_DataData& r) {
      if (r.stage() == stage && r.slot() % 10 == slot && r.order() == order) found = true;
    });
    return found;
  }

  void ContentUnlocks() {
    Content_Open* co = Get<Content_Open>();
    if (!co) return;
    for (int c : ContentNumbers())
      if (!co->GetData(c)) Fail<Content_Open>(-1, "index", "content " + Str(c) + " has no unlock row");
    Each<Content_Open>([&](int i, const Content_OpenData& r) {
      const int v = r.type_value();
      switch (r.type()) {
        case -1:
          break;
        case 1:
          if (Missing<Class_Info>(v)) Fail<Content_Open>(i, "type_value", "class " + Str(v) + " does not exist");
          break;
        case 2: {
          // The value packs three numbers: 32015 is stage 3, slot 2 and mission 15. The slot is
          // tested first, and a mission is looked up only for a slot from 1 to 3.
          const int s = v / 10000, slot = (v / 1000) % 10, order = v % 1000;
          if (slot < 1 || slot > 3)
            Fail<Content_Open>(i, "type_value", "the mission slot (thousands digit) is 1 to 3");
          else if (Get<Mission_Data>() && !MissionExists(s, slot, order))
            Fail<Content_Open>(i, "type_value",
                               "stage " + Str(s) + " has no mission " + Str(order) + " in slot " + Str(slot));
          break;
        }
        case 3:
        case 12:
          if (v < 1) Fail<Content_Open>(i, "type_value", "must be at least 1");
          break;
        case 4:
          if (Missing<Stage_Info>(v)) Fail<Content_Open>(i, "type_value", "stage " + Str(v) + " does not exist");
          break;
        case 8:
          // 30500 stands for 500 fame on stage 3. Here the stage alone is looked up; the fame part
          // is not compared with what the stage can give.
          if (Missing<Stage_Info>(v / 10000))
            Fail<Content_Open>(i, "type_value", "is stage x 10000 + fame of an existing stage");
          break;
        case 10: {
          auto e = RoomExists(3, v);
          if (e && !*e) Fail<Content_Open>(i, "type_value", "cafeteria " + Str(v) + " does not exist");
          break;
        }
        case 11:
          if (Missing<House_Info>(v)) Fail<Content_Open>(i, "type_value", "house " + Str(v) + " does not exist");
          break;
        default:
          Fail<Content_Open>(i, "type", "is not a kind of unlock condition; the content would never open");
      }
    });
  }

  void MagicStones() {
    MagicStone_Ability_Type* types = Get<MagicStone_Ability_Type>();
    if (types)
      for (int k = 1; k <= kAbilityTypeCount; ++k)
        if (!types->GetData(k)) Fail<MagicStone_Ability_Type>(-1, "index", "ability " + Str(k) + " has no row");
    Each<MagicStone_Ability_Type>([&](int i, const MagicStone_Ability_TypeData& r) {
      // types cannot be null inside this callback: it runs only for rows of that same table, which
      // must then be loaded. A before_index of -1 means that no other ability has to come first.
      if (r.before_index() != -1 && !types->GetData(r.before_index()))
        Fail<MagicStone_Ability_Type>(i, "before_index", "ability " + Str(r.before_index()) + " does not exist");
      if (r.category() != 99 && r.category() != 0 && r.category() != 1)
        Fail<MagicStone_Ability_Type>(i, "category", "is 99 (every mode), 0 (main) or 1 (seasonal)");
    });
    std::map<int, std::vector<std::pair<int, int>>> levels;
    Each<MagicStone_Ability>([&](int i, const MagicStone_AbilityData& r) {
      if (types && !types->GetData(r.ability_type()))
        Fail<MagicStone_Ability>(i, "ability_type", "ability " + Str(r.ability_type()) + " does not exist");
      levels[r.ability_type()].push_back({r.level(), i});
    });
    // Reading the price needs the level table itself, so the rules on level runs end here when it
    // is not loaded.
    MagicStone_Ability* ab = Get<MagicStone_Ability>();
    if (!ab) return;
    Each<MagicStone_Ability_Type>([&](int i, const MagicStone_Ability_TypeData& r) {
      auto& lv = levels[r.index()];
      // Tested in this order because front() may not be called on an empty list. The lookup above
      // creates such a list for an ability that has no rows.
      if (lv.empty() || lv.front().first != 0) {
        Fail<MagicStone_Ability_Type>(i, "index", "ability " + Str(r.index()) + " has no level-0 row");
        return;
      }
      for (size_t k = 0; k < lv.size(); ++k) {
        if (lv[k].first != static_cast<int>(k)) {
          Fail<MagicStone_Ability>(lv[k].second, "level", "levels of an ability run 0, 1, 2, ... in table order");
          return;
        }
        // The end of an ability's levels is marked in the price: 5, 10, -1 is a valid run. Any
        // other value on the last row, or a price below 1 before it, is reported, since readers
        // could not tell where the levels end.
        bool last = k + 1 == lv.size();
        int cost = ab->DataList()[static_cast<size_t>(lv[k].second)]->upgrade_cost();
        if (last && cost != -1)
          Fail<MagicStone_Ability>(lv[k].second, "upgrade_cost", "the highest level is marked with -1");
        if (!last && cost < 1)
          Fail<MagicStone_Ability>(lv[k].second, "upgrade_cost", "only the highest level has no price");
      }
    });
  }

  // One body for the main table and its AB variant, which share their column names. Each is judged
  // by itself, so an offer in one does not make up for a lack in the other.
  template <class T>
  void MagicTree() {
    T* t = Get<T>();
    if (!t) return;
    bool eligible = false;
    for (size_t i = 0; i < t->DataList().size(); ++i) {
      const auto& r = *t->DataList()[i];
      const int row = static_cast<int>(i);
      if (r.value().empty()) Fail<T>(row, "value", "needs at least one amount");
      if (!kCurrencyIds.count(r.currency_index()))
        Fail<T>(row, "currency_index", "currency " + Str(r.currency_index()) + " does not exist");
      if (r.percent() < 0) Fail<T>(row, "percent", "is negative");
      if (r.max_count() < 1) Fail<T>(row, "max_count", "must be at least 1");
      // A single row is enough: no daily limit, shown by a negative count, a chance above 0, and a
      // currency other than 2 and 6. The conditions must hold together in one row, because it is
      // that row the roll has to fall back on.
      if (r.daily_count() < 0 && r.percent() > 0 && r.currency_index() != 2 && r.currency_index() != 6) eligible = true;
    }
    // The tree rolls until it finds an offer it may give; one must always be there.
    if (!eligible)
      Fail<T>(-1, "daily_count", "needs an offer without a daily limit whose currency is neither gems nor potions");
  }
  void MagicTrees() {
    MagicTree<Magic_Tree>();
    MagicTree<AB_Magic_Tree>();
  }

  // ---------------------------------------------------------------- missions and progression

  void MissionObject(int i, const Mission_DataData& r) {
    // Checks the object a mission points at. Its meaning depends on the mission type, so each
    // branch looks into a different table, and types that are not listed are not checked at all.
    const int o = r.mission_object_index(), s = r.stage();
    auto fail = [&](const std::string& what) {
      Fail<Mission_Data>(i, "mission_object_index", what + " " + Str(o) + " does not exist");
    };
    // True when the class exists and belongs to the mission's stage, so class 305 suits a mission
    // of stage 3 and not one of stage 2. Without Class_Info it is true as well, since nothing can
    // be said.
    auto stageClass = [&](int c) {
      Class_Info* ci = Get<Class_Info>();
      return !ci || (ci->GetData(c) && c / 100 == s);
    };
    switch (r.mission_type()) {
      case 4:
      case 6:
      case 5:
      case 7:
        if (o < 1) fail("slot");
        break;
      case 8:
      case 9:
      case 10:
      case 11:
        if (!stageClass(o)) fail("class of the stage");
        break;
      case 12:
        // The key is the pair of object and stage, so an object that exists on another stage
        // counts as missing. Get comes first because Has is false for a table that is not loaded.
        // The cafeteria, library and store branches follow the same pattern.
        if (Get<House_Supervisor>() && !Has<House_Supervisor>({o, s})) fail("supervisor of the stage");
        break;
      case 13:
      case 14:
      case 15:
      case 16:
      case 17:
        if (Missing<House_Info>(o)) fail("house");
        break;
      case 18:
      case 20:
      case 21:
        if (Get<Cafeteria_Info>() && !Has<Cafeteria_Info>({o, s})) fail("cafeteria of the stage");
        break;
      case 19:
        if (Get<Cafeteria_Upgrade>() && !Has<Cafeteria_Upgrade>({o, s})) fail("cafeteria object of the stage");
        break;
      case 22:
      case 23:
        if (Missing<Student_Promote>(o)) fail("promotion");
        break;
      case 25:
        if (Missing<School_Marketing>(o)) fail("campaign");
        break;
      case 26:
      case 31:
      case 45:
        if (Missing<Student_Category>(o)) fail("student kind");
        break;
      case 27:
      case 29:
      case 30:
        if (Get<Library_Info>() && !Has<Library_Info>({o, s})) fail("library of the stage");
        break;
      case 28:
        if (Get<Library_Upgrade>() && !Has<Library_Upgrade>({o, s})) fail("library object of the stage");
        break;
      case 40:
      case 41:
      case 42:
        if (Get<Store_Info>() && !Has<Store_Info>({o, s})) fail("store of the stage");
        break;
      default:
        break;
    }
  }

  void Missions() {
    std::map<std::pair<int, int>, int> lastOrder;  // (stage, slot) -> order
    Each<Mission_Data>([&](int i, const Mission_DataData& r) {
      // Only the last digit is the position, so slots 1 and 11 fall together and their missions
      // form one sequence.
      const int slot = r.slot() % 10;
      if (slot < 1 || slot > 3) Fail<Mission_Data>(i, "slot", "the last digit of the slot is its position, 1 to 3");
      if (Missing<Mission_Type>(r.mission_type()))
        Fail<Mission_Data>(i, "mission_type", "mission type " + Str(r.mission_type()) + " does not exist");
      // Nothing advances these kinds: such a row would hold its slot for good.
      if (IsUncountedMissionType(r.mission_type()))
        Fail<Mission_Data>(i, "mission_type", "mission type " + Str(r.mission_type()) + " never completes");
      if (Missing<Stage_Info>(r.stage())) Fail<Mission_Data>(i, "stage", "stage " + Str(r.stage()) + " does not exist");
      auto key = std::make_pair(r.stage(), slot);
      auto it = lastOrder.find(key);
      // Orders in a slot must rise but may skip numbers. The comparison is with the row before it
      // for the same stage and position, so table order counts.
      if (it != lastOrder.end() && r.order() <= it->second)
        Fail<Mission_Data>(i, "order", "missions of a slot go in rising order");
      lastOrder[key] = r.order();
      if (r.mission_goal() < 1) Fail<Mission_Data>(i, "mission_goal", "must be at least 1");
      MissionObject(i, r);
    });
    Each<Mission_Slot_Control>([&](int i, const Mission_Slot_ControlData& r) {
      if (r.slot() < 1 || r.slot() > 3) Fail<Mission_Slot_Control>(i, "slot", "is a slot from 1 to 3");
      if (r.target_slot() < 1 || r.target_slot() > 3)
        Fail<Mission_Slot_Control>(i, "target_slot", "is a slot from 1 to 3");
    });
    Each<Content_Mission_Data>([&](int i, const Content_Mission_DataData& r) {
      if (Missing<Content_Mission_Type>(r.content_mission_type()))
        Fail<Content_Mission_Data>(i, "content_mission_type",
                                   "type " + Str(r.content_mission_type()) + " does not exist");
      if (r.content_mission_goal() < 1) Fail<Content_Mission_Data>(i, "content_mission_goal", "must be at least 1");
    });
    Each<Content_Mission_Reward>([&](int i, const Content_Mission_RewardData& r) {
      if (r.content_mission_reward_count() < 1)
        Fail<Content_Mission_Reward>(i, "content_mission_reward_count", "must be at least 1");
    });
    // A stage's chain and its reward steps are numbered without a gap, and its steps never ask for more clears
    // than the chain has missions: a later step could never be claimed.
    Contiguous<Content_Mission_Data>(
        "order", [](const Content_Mission_DataData& r) { return r.stage(); },
        [](const Content_Mission_DataData& r) { return r.order(); }, 1);
    Contiguous<Content_Mission_Reward>(
        "order", [](const Content_Mission_RewardData& r) { return r.stage(); },
        [](const Content_Mission_RewardData& r) { return r.order(); }, 1);
    std::map<int, int> contentMissions, stepClears;
    Each<Content_Mission_Data>([&](int, const Content_Mission_DataData& r) { ++contentMissions[r.stage()]; });
    Each<Content_Mission_Reward>([&](int i, const Content_Mission_RewardData& r) {
      // Running total of the clears asked for by the steps of a stage so far. With 10 missions and
      // steps of 4, 4 and 4 the totals are 4, 8 and 12, and the third step is reported.
      int& sum = stepClears[r.stage()];
      sum += r.content_mission_reward_count();
      if (sum > contentMissions[r.stage()])
        Fail<Content_Mission_Reward>(i, "content_mission_reward_count",
                                     "the steps of stage " + Str(r.stage()) + " need " + Str(sum) +
                                         " clears but the stage has " + Str(contentMissions[r.stage()]) +
                                         " content missions");
    });
  }

  // General form of the rule that levels run without a gap, with a free starting number. A table
  // that is one single sequence passes a key function that returns the same value for every row.
  // The count goes on from the row's own number, so one gap brings one error.
  template <class T, class Key, class Level>
  void Contiguous(const char* column, Key keyOf, Level levelOf, int first) {
    std::map<int, int> next;
    Each<T>([&](int i, const typename T::Row& r) {
      int& expect = next.emplace(keyOf(r), first).first->second;
      if (levelOf(r) != expect)
        Fail<T>(i, column,
                "runs " + Str(first) + ", " + Str(first + 1) + ", ... without a gap (expected " + Str(expect) + ")");
      expect = levelOf(r) + 1;
    });
  }

  void Progression() {
    std::map<int, int> lastExp;
    std::map<int, int> nextRank;
    Each<Pass_Rank>([&](int i, const Pass_RankData& r) {
      auto it = lastExp.find(r.stage());
      if (it != lastExp.end() && r.rankup_pass_exp() < it->second)
        Fail<Pass_Rank>(i, "rankup_pass_exp", "ranks of a stage need rising fame");
      lastExp[r.stage()] = r.rankup_pass_exp();
      // The pass reads a row's rank from its place among its stage's rows.
      int& expect = nextRank[r.stage()];
      if (r.rank_value() != expect)
        Fail<Pass_Rank>(i, "rank_value", "a stage's ranks run 0, 1, ... in order (expected " + Str(expect) + ")");
      // expect is 0 until the first row of the stage has been handled, so this looks at that row.
      // It must stand before expect is moved on.
      if (expect == 0 && r.rankup_pass_exp() != 0) Fail<Pass_Rank>(i, "rankup_pass_exp", "rank 0 needs no fame");
      expect = r.rank_value() + 1;
    });
    Each<Trophy_Info>([&](int i, const Trophy_InfoData& r) {
      if (r.achieve_goal() < 1) Fail<Trophy_Info>(i, "achieve_goal", "must be at least 1");
      if (Missing<Achieve_Type>(r.achieve_type()))
        Fail<Trophy_Info>(i, "achieve_type", "achievement " + Str(r.achieve_type()) + " has no Achieve_Type row");
    });
    Each<Trophy_Upgrade>([&](int i, const Trophy_UpgradeData& r) {
      if (Missing<Trophy_Info>(r.trophy_index()))
        Fail<Trophy_Upgrade>(i, "trophy_index", "trophy " + Str(r.trophy_index()) + " does not exist");
    });
    Contiguous<Trophy_Upgrade>(
        "level", [](const Trophy_UpgradeData& r) { return r.trophy_index(); },
        [](const Trophy_UpgradeData& r) { return r.level(); }, 1);
    // The key function returns 0 for every row, so the whole table is one run. This one starts at
    // level 0, while the piggy bank below starts at 1.
    Contiguous<Onetime_Event_Reward>(
        "level", [](const Onetime_Event_RewardData&) { return 0; },
        [](const Onetime_Event_RewardData& r) { return r.level(); }, 0);
    Contiguous<Piggy_Bank>(
        "level", [](const Piggy_BankData&) { return 0; }, [](const Piggy_BankData& r) { return r.level(); }, 1);
    Each<Onetime_Event_Reward>([&](int i, const Onetime_Event_RewardData& r) {
      // Shop index 0 is a free step.
      if (r.shop_index() != 0 && Missing<Shop_Data>(r.shop_index()))
        Fail<Onetime_Event_Reward>(i, "shop_index", "shop row " + Str(r.shop_index()) + " does not exist");
      if (r.mission_count() < 1) Fail<Onetime_Event_Reward>(i, "mission_count", "must be at least 1");
    });
    Each<Piggy_Bank>([&](int i, const Piggy_BankData& r) {
      if (Missing<Shop_Data>(r.shop_index()))
        Fail<Piggy_Bank>(i, "shop_index", "shop row " + Str(r.shop_index()) + " does not exist");
      if (r.min_gem() > r.max_gem()) Fail<Piggy_Bank>(i, "min_gem", "is above max_gem");
    });
  }

  // ---------------------------------------------------------------- shop and offers

  void Shop() {
    Shop_Data* shop = Get<Shop_Data>();
    if (shop) {
      for (int k : kDailyAdsRows)
        if (!shop->GetData(k)) Fail<Shop_Data>(-1, "index", "the daily offer " + Str(k) + " has no row");
      // The null test has to stand first, and a missing row and a row with another reward share
      // one message, as both leave the pass without its product.
      auto* pass = shop->GetData(kPremiumPassShopRow);
      if (!pass || pass->reward_type() != 3 || pass->reward_index() != kPremiumPassPackage)
        Fail<Shop_Data>(-1, "index", "row 22 is the premium pass product (package 12)");
    }
    // Maps a store product to the first row that sells it. The entry is read for the message only
    // when emplace has failed, so the product is certain to be in the map then.
    std::map<std::string, int> products;
    Each<Shop_Data>([&](int i, const Shop_DataData& r) {
      if (r.price_type() < -1 || r.price_type() > 2)
        Fail<Shop_Data>(i, "price_type", "is -1 (advert), 0 (free), 1 (gems) or 2 (purchase)");
      // Only real purchases need a product, and two of them may not share one. Rows with other
      // price types may leave the column empty or repeat a product without an error.
      if (r.price_type() == 2) {
        if (r.product_id().empty())
          Fail<Shop_Data>(i, "product_id", "a purchase needs a store product");
        else if (!products.emplace(r.product_id(), i).second)
          Fail<Shop_Data>(i, "product_id", "is also the product of row " + Str(products[r.product_id()] + 1));
      }
      if (r.price_type() == 1 && (r.price() < 0 || r.price_AB() < 0)) Fail<Shop_Data>(i, "price", "is negative");
      // The daily reset restores a package by the row keyed with the package's own number.
      if (r.reward_type() == 3 && r.daily_limit() > 0 && r.index() != r.reward_index())
        Fail<Shop_Data>(
            i, "index",
            "a daily-limited package is sold by the row keyed with its own number (" + Str(r.reward_index()) + ")");
    });
    if (Package_Data* pkg = Get<Package_Data>())
      for (int p : PackageNumbers())
        if (!pkg->GetData(p)) Fail<Package_Data>(-1, "index", "package " + Str(p) + " has no row");
    Each<Package_Data>([&](int i, const Package_DataData& r) {
      if (r.show_discount() < 0 || r.show_discount() >= 100)
        Fail<Package_Data>(i, "show_discount", "is a percent below 100");
      if (r.time() < 0) Fail<Package_Data>(i, "time", "is negative");
    });
  }

  // Steps 1, 2, 3, ... taken free (1), for an advert (2) or bought (3); a bought step names a product.
  template <class T, class Group>
  void Steps(Group groupOf, const std::function<bool(const std::string&)>& knownProduct) {
    // Expected step for each group, where groupOf gives the theme or, for tables with one
    // sequence, a fixed 0. As in the other runs, the count continues from the row's own step.
    std::map<int, int> next;
    Each<T>([&](int i, const typename T::Row& r) {
      int& expect = next.emplace(groupOf(r), 1).first->second;
      if (r.step() != expect) Fail<T>(i, "step", "steps run 1, 2, 3, ... without a gap (expected " + Str(expect) + ")");
      expect = r.step() + 1;
      if (r.step_type() < 1 || r.step_type() > 3) Fail<T>(i, "step_type", "is 1 (free), 2 (advert) or 3 (purchase)");
      if (r.step_type() == 3 && r.product_id().empty())
        Fail<T>(i, "product_id", "a purchase step needs a store product");
      // knownProduct may be an empty function, meaning that products are not to be looked up. It
      // must be tested before the call, because calling an empty std::function throws. An empty
      // product is left to the test above, so it gets one error and not two.
      if (r.step_type() == 3 && !r.product_id().empty() && knownProduct && !knownProduct(r.product_id()))
        Fail<T>(i, "product_id", "'" + r.product_id() + "' is not a product of the shop");
    });
  }

  void Offers() {
    std::set<std::string> shopProducts, tierProducts;
    Each<Shop_Data>([&](int, const Shop_DataData& r) {
      if (!r.product_id().empty()) shopProducts.insert(r.product_id());
    });
    Each<InApp_Tier_Data>([&](int, const InApp_Tier_DataData& r) { tierProducts.insert(r.product_id()); });
    // Stays empty when the shop is not loaded, which switches the product check off in Steps. The
    // lambdas refer to the local sets, so they may be used only inside this method.
    std::function<bool(const std::string&)> inShop;
    if (Get<Shop_Data>()) inShop = [&](const std::string& p) { return shopProducts.count(p) > 0; };
    std::function<bool(const std::string&)> inTier;
    if (Get<InApp_Tier_Data>()) inTier = [&](const std::string& p) { return tierProducts.count(p) > 0; };
    std::function<bool(const std::string&)> none;
    Steps<Step_Package>([](const Step_PackageData&) { return 0; }, inShop);
    Steps<Oneplussix_Package>([](const Oneplussix_PackageData&) { return 0; }, inShop);
    Steps<InApp_Tier_Package>([](const InApp_Tier_PackageData&) { return 0; }, inTier);
    // The theme and endless packs buy through their package's shop row; their own product column is not read.
    Steps<Theme_Package>([](const Theme_PackageData& r) { return r.theme(); }, none);
    Steps<Endless_Package>([](const Endless_PackageData& r) { return r.theme(); }, none);
    Contiguous<Attendance_5day_Package>(
        "day", [](const Attendance_5day_PackageData&) { return 0; },
        [](const Attendance_5day_PackageData& r) { return r.day(); }, 1);
    // Becomes true for a theme once one of its rows carries two valid dates. The emplace of false
    // leaves an existing true alone, so the dates may stand on any row of the theme and the others
    // may leave them blank.
    std::map<int, bool> themeOpens;
    Each<Theme_Package>([&](int i, const Theme_PackageData& r) {
      themeOpens.emplace(r.theme(), false);
      // An empty text and an unreadable one both give no value, so the tests below look at the
      // text as well: blank is allowed, wrong text is not.
      auto start = ParseDateText(r.start_date()), end = ParseDateText(r.end_date());
      if (!r.start_date().empty() && !start)
        Fail<Theme_Package>(i, "start_date", "'" + r.start_date() + "' is not a date");
      if (!r.end_date().empty() && !end) Fail<Theme_Package>(i, "end_date", "'" + r.end_date() + "' is not a date");
      if (r.start_date().empty() != r.end_date().empty())
        Fail<Theme_Package>(i, r.start_date().empty() ? "start_date" : "end_date", "a theme period needs both dates");
      // Compared only when both dates were read, in seconds, so two times on the same day count as
      // different. An end equal to the start is refused.
      if (start && end && *end <= *start) Fail<Theme_Package>(i, "end_date", "is not after start_date");
      if (start && end) themeOpens[r.theme()] = true;
    });
    for (auto& [theme, opens] : themeOpens)
      if (!opens) Fail<Theme_Package>(-1, "start_date", "theme " + Str(theme) + " has no row with its dates");
    // True for a theme as soon as one of its rows has repeat 1. Without such a row the pack would
    // have nothing to go on with after its last step.
    std::map<int, bool> cycles;
    Each<Endless_Package>(
        [&](int, const Endless_PackageData& r) { cycles[r.theme()] = cycles[r.theme()] || r.repeat() == 1; });
    for (auto& [theme, ok] : cycles)
      if (!ok) Fail<Endless_Package>(-1, "repeat", "theme " + Str(theme) + " has no row the pack can cycle through");
    bool pointCycle = false;
    Contiguous<Endless_PointReward>(
        "reward_step", [](const Endless_PointRewardData&) { return 0; },
        [](const Endless_PointRewardData& r) { return r.reward_step(); }, 1);
    Each<Endless_PointReward>([&](int i, const Endless_PointRewardData& r) {
      pointCycle = pointCycle || r.repeat() == 1;
      if (r.require_point() < 1) Fail<Endless_PointReward>(i, "require_point", "must be at least 1");
    });
    if (Get<Endless_PointReward>() && !Get<Endless_PointReward>()->DataList().empty() && !pointCycle)
      Fail<Endless_PointReward>(-1, "repeat", "no row the point track can cycle through");
  }

  // ---------------------------------------------------------------- seasonal event

  void Seasonal() {
    auto themeMissing = [&](int t) { return Missing<Seasonal_Theme>(t); };
    Each<Seasonal_Facility_Info>([&](int i, const Seasonal_Facility_InfoData& r) {
      if (themeMissing(r.theme_index()))
        Fail<Seasonal_Facility_Info>(i, "theme_index", "theme " + Str(r.theme_index()) + " does not exist");
      if (Missing<Seasonal_Facility_Upgrade>(r.index()))
        Fail<Seasonal_Facility_Info>(i, "index",
                                     "facility " + Str(r.index()) + " has no Seasonal_Facility_Upgrade row");
    });
    std::set<int> facilities;
    // The facility table is keyed by number and theme, as the manager rule below shows, while the
    // upgrade and enforce rows name just the number. This set answers whether a number exists at
    // all.
    Each<Seasonal_Facility_Info>([&](int, const Seasonal_Facility_InfoData& r) { facilities.insert(r.index()); });
    bool haveFac = Get<Seasonal_Facility_Info>();
    Each<Seasonal_Facility_Upgrade>([&](int i, const Seasonal_Facility_UpgradeData& r) {
      if (haveFac && !facilities.count(r.facility_index()))
        Fail<Seasonal_Facility_Upgrade>(i, "facility_index", "no such facility");
      if (r.max_level() < 1) Fail<Seasonal_Facility_Upgrade>(i, "max_level", "must be at least 1");
      // Equal neighbours pass here; a level that is listed twice is reported by ListGroups, where
      // this column is entered as a level list.
      if (!std::is_sorted(r.level_step().begin(), r.level_step().end()))
        Fail<Seasonal_Facility_Upgrade>(i, "level_step", "steps go in rising level order");
    });
    Each<Seasonal_Facility_Enforce>([&](int i, const Seasonal_Facility_EnforceData& r) {
      if (haveFac && !facilities.count(r.facility_index()))
        Fail<Seasonal_Facility_Enforce>(i, "facility_index", "no such facility");
    });
    Contiguous<Seasonal_Facility_Enforce>(
        "level", [](const Seasonal_Facility_EnforceData& r) { return r.facility_index(); },
        [](const Seasonal_Facility_EnforceData& r) { return r.level(); }, 0);
    Each<Seasonal_Manager_Info>([&](int i, const Seasonal_Manager_InfoData& r) {
      if (r.index() < kSeasonalManagerFirst)
        Fail<Seasonal_Manager_Info>(i, "index", "seasonal managers are numbered from 1001");
      if (themeMissing(r.theme_index()))
        Fail<Seasonal_Manager_Info>(i, "theme_index", "theme " + Str(r.theme_index()) + " does not exist");
      // A facility number of 0 or below ties the manager to no facility. For the others the lookup
      // uses facility and theme together, so a facility of another theme is not accepted.
      if (r.facility_index() > 0 && Get<Seasonal_Facility_Info>() &&
          !Has<Seasonal_Facility_Info>({r.facility_index(), r.theme_index()}))
        Fail<Seasonal_Manager_Info>(i, "facility_index",
                                    "facility " + Str(r.facility_index()) + " is not one of the theme's");
    });
    Each<Seasonal_Manager_Upgrade>([&](int i, const Seasonal_Manager_UpgradeData& r) {
      if (Missing<Seasonal_Manager_Info>(r.manager_index()))
        Fail<Seasonal_Manager_Upgrade>(i, "manager_index",
                                       "seasonal manager " + Str(r.manager_index()) + " does not exist");
    });
    Contiguous<Seasonal_Manager_Upgrade>(
        "level", [](const Seasonal_Manager_UpgradeData& r) { return r.manager_index(); },
        [](const Seasonal_Manager_UpgradeData& r) { return r.level(); }, 0);
    Contiguous<Seasonal_Step>(
        "step", [](const Seasonal_StepData& r) { return r.theme_index(); },
        [](const Seasonal_StepData& r) { return r.step(); }, 1);
    // Holds the target of the previous step of each theme. Targets are big integers, so they are
    // compared as such and not narrowed to an int first.
    std::map<int, engine::BigInteger> lastTarget;
    Each<Seasonal_Step>([&](int i, const Seasonal_StepData& r) {
      if (themeMissing(r.theme_index()))
        Fail<Seasonal_Step>(i, "theme_index", "theme " + Str(r.theme_index()) + " does not exist");
      auto it = lastTarget.find(r.theme_index());
      if (it != lastTarget.end() && r.step_target_value() < it->second)
        Fail<Seasonal_Step>(i, "step_target_value", "milestones of a theme need rising targets");
      // The milestone bars divide by it.
      if (r.step_target_value() <= engine::BigInteger(0))
        Fail<Seasonal_Step>(i, "step_target_value", "step " + Str(r.step()) + " of theme " + Str(r.theme_index()) +
                                                        " needs a target above 0");
      lastTarget[r.theme_index()] = r.step_target_value();
    });
    Each<Seasonal_Mission_Data>([&](int i, const Seasonal_Mission_DataData& r) {
      if (themeMissing(r.theme_index()))
        Fail<Seasonal_Mission_Data>(i, "theme_index", "theme " + Str(r.theme_index()) + " does not exist");
      if (Missing<Seasonal_Mission_Type>(r.seasonal_mission_type()))
        Fail<Seasonal_Mission_Data>(i, "seasonal_mission_type",
                                    "type " + Str(r.seasonal_mission_type()) + " does not exist");
      // A goal of 0 would be done before it starts, and the mission's bar divides by it.
      if (r.mission_goal() <= engine::BigInteger(0))
        Fail<Seasonal_Mission_Data>(i, "mission_goal", "mission " + Str(r.index()) + " of theme " +
                                                           Str(r.theme_index()) + " needs a goal above 0");
    });
    Contiguous<Seasonal_Elixir_Supply>(
        "level", [](const Seasonal_Elixir_SupplyData&) { return 0; },
        [](const Seasonal_Elixir_SupplyData& r) { return r.level(); }, 1);
    Each<Seasonal_Box_Ratio>([&](int i, const Seasonal_Box_RatioData& r) {
      if (themeMissing(r.theme())) Fail<Seasonal_Box_Ratio>(i, "theme", "theme " + Str(r.theme()) + " does not exist");
      if (Missing<Box_Type>(r.box_type()))
        Fail<Seasonal_Box_Ratio>(i, "box_type", "box type " + Str(r.box_type()) + " has no Box_Type row");
      for (int p : r.box_ratio())
        if (p < 0 || p > 100) Fail<Seasonal_Box_Ratio>(i, "box_ratio", "a chance is a percent");
      // A draw between equal counts is allowed, unlike in Sudden_Event, so only a lower count
      // above the upper one is reported.
      for (size_t k = 0; k < r.reward_count_min().size() && k < r.reward_count_max().size(); ++k)
        if (r.reward_count_min()[k] > r.reward_count_max()[k])
          Fail<Seasonal_Box_Ratio>(i, "reward_count_min", "is above reward_count_max");
      for (int m : r.seasonal_manager_index())
        if (Missing<Seasonal_Manager_Info>(m))
          Fail<Seasonal_Box_Ratio>(i, "seasonal_manager_index", "seasonal manager " + Str(m) + " does not exist");
    });
    SeasonalRotation();
    SeasonalEconomy();
  }

  // The theme rotation needs a theme to start, a milestone past the first step and a term that ends in the
  // future.
  void SeasonalRotation() {
    if (const auto* themes = Get<Seasonal_Theme>(); themes && themes->DataList().empty())
      Fail<Seasonal_Theme>(0, "theme", "the seasonal event needs at least one theme");
    // Number of milestone rows per theme. A theme without rows reads as 0 and so fails the demand
    // for two.
    std::map<int, int> steps;
    Each<Seasonal_Step>([&](int, const Seasonal_StepData& r) { ++steps[r.theme_index()]; });
    if (Get<Seasonal_Step>())
      Each<Seasonal_Theme>([&](int i, const Seasonal_ThemeData& r) {
        if (steps[r.theme()] < 2) Fail<Seasonal_Theme>(i, "theme", "a theme needs two milestone steps or more");
      });
    if (const auto* define = Get<Seasonal_Define>()) {
      const auto* row = define->GetData("seasonal_event_term");
      // The order protects each part: the missing row is caught before it is read, and a ratio of
      // 0 before it is used as a divisor.
      if (!row || row->ratio() == 0 || row->value() / row->ratio() < 1)
        Fail<Seasonal_Define>(0, "seasonal_event_term", "the theme term must be at least one day");
    }
  }

  // The economy reads one curve and one manager per facility, a global income and speed manager per theme, and
  // multiplies (and divides by) the stat and enforce values as plain factors.
  void SeasonalEconomy() {
    // Groups the facility numbers by theme. A list exists here only once a number has been added
    // to it, so front() below is valid.
    std::map<int, std::vector<int>> themeFacilities;
    Each<Seasonal_Facility_Info>([&](int, const Seasonal_Facility_InfoData& r) {
      themeFacilities[r.theme_index()].push_back(r.index());
    });
    for (auto& [theme, list] : themeFacilities) {
      std::sort(list.begin(), list.end());
      // After sorting, 11, 12, 13 pass. 12, 13 fail because the first does not end in 1, and 11,
      // 13 fail because of the gap. The error goes to the table as a whole, since no single row is
      // at fault.
      bool consecutive = list.front() % 10 == 1;
      for (size_t k = 1; k < list.size(); ++k) consecutive = consecutive && list[k] == list[k - 1] + 1;
      if (!consecutive)
        Fail<Seasonal_Facility_Info>(0, "index",
                                     "theme " + Str(theme) + " needs facility indices one after another from one ending in 1");
    }
    // Number of managers for each pair of theme and facility; globals below counts them for each
    // pair of theme and stat type.
    std::map<std::pair<int, int>, int> bound;
    std::map<std::pair<int, int>, int> globals;
    Each<Seasonal_Manager_Info>([&](int, const Seasonal_Manager_InfoData& r) {
      if (r.facility_index() > 0) ++bound[{r.theme_index(), r.facility_index()}];
      if (r.manager_stat_type() == 2 || r.manager_stat_type() == 3) ++globals[{r.theme_index(), r.manager_stat_type()}];
    });
    if (Get<Seasonal_Manager_Info>()) {
      Each<Seasonal_Facility_Info>([&](int i, const Seasonal_Facility_InfoData& r) {
        // A pair that was never counted reads as 0, so a facility without a manager and one with
        // two are caught by the same test.
        if (bound[{r.theme_index(), r.index()}] != 1)
          Fail<Seasonal_Facility_Info>(i, "index", "facility " + Str(r.index()) + " needs exactly one manager");
      });
      Each<Seasonal_Theme>([&](int i, const Seasonal_ThemeData& r) {
        for (int type : {2, 3})
          if (globals[{r.theme(), type}] != 1)
            Fail<Seasonal_Theme>(i, "theme", "theme " + Str(r.theme()) + " needs exactly one manager of stat type " + Str(type));
      });
    }
    Each<Seasonal_Facility_Enforce>([&](int i, const Seasonal_Facility_EnforceData& r) {
      if (r.value() < 1) Fail<Seasonal_Facility_Enforce>(i, "value", "a multiplier is 1 or more");
    });
    Each<Seasonal_Manager_Upgrade>([&](int i, const Seasonal_Manager_UpgradeData& r) {
      if (r.value() < 1) Fail<Seasonal_Manager_Upgrade>(i, "value", "a stat is a factor of 1 or more");
    });
    // The key is passed in the place of the column name, so the report names the missing constant
    // directly.
    if (const auto* define = Get<Seasonal_Define>())
      for (const char* key : {"guest_order_time", "guest_cat_speed", "delivery_cat_speed"})
        if (!define->GetData(key)) Fail<Seasonal_Define>(0, key, std::string("the key \"") + key + "\" is missing");
    SeasonalSupplies();
  }

  // The offline reward reads its two limits without a fallback; the supply timers and limits count down from
  // what they read.
  void SeasonalSupplies() {
    const auto* define = Get<Seasonal_Define>();
    if (!define) return;
    for (const char* key : {"seasonal_offline_reward_min_time", "seasonal_offline_reward_max_time"})
      if (!define->GetData(key)) Fail<Seasonal_Define>(0, key, std::string("the key \"") + key + "\" is missing");
    // Unlike the two limits above, these keys may be missing. A constant is value divided by
    // ratio, and its sign is judged without dividing: different signs mean a negative result, so
    // -5 with ratio 1 is reported and -5 with ratio -1 is not. A value of 0 is exempt, as 0 has no
    // sign to differ.
    for (const char* key : {"elixir_get_after_cooltime", "seasonal_gold_supply_time", "seasonal_gold_supply_cooltime",
                            "seasonal_gold_supply_daily_limit", "seasonal_gold_supply_daily_limit_noads"})
      if (const auto* row = define->GetData(key); row && (row->value() < 0) != (row->ratio() < 0) && row->value() != 0)
        Fail<Seasonal_Define>(0, key, std::string("\"") + key + "\" cannot be negative");
  }

  // ---------------------------------------------------------------- minigames

  template <class T>
  void BoardLevels() {
    std::map<int, int> nextLevel;
    int expectStep = 1;
    Each<T>([&](int i, const typename T::Row& r) {
      // True for the first row of a step. Only then is the step number compared, and the run of
      // its levels started at 1. The rows (1,1), (1,2), (2,1) pass, while (1,1), (3,1) is reported
      // because step 2 was expected.
      if (!nextLevel.count(r.minigame_step())) {
        if (r.minigame_step() != expectStep)
          Fail<T>(i, "minigame_step", "steps run 1, 2, 3, ... (expected " + Str(expectStep) + ")");
        expectStep = r.minigame_step() + 1;
        nextLevel[r.minigame_step()] = 1;
      }
      int& expect = nextLevel[r.minigame_step()];
      if (r.minigame_level() != expect)
        Fail<T>(i, "minigame_level", "levels of a step run 1, 2, 3, ... (expected " + Str(expect) + ")");
      expect = r.minigame_level() + 1;
    });
  }

  template <class T>
  void DailyMissions() {
    // Serves twice: it holds the next order for each set, and afterwards its keys tell which sets
    // have missions at all.
    std::map<int, int> next;
    Each<T>([&](int i, const typename T::Row& r) {
      int& expect = next.emplace(r.daily_mission_set(), 1).first->second;
      if (r.order() != expect) Fail<T>(i, "order", "missions of a set run 1, 2, 3, ... (expected " + Str(expect) + ")");
      expect = r.order() + 1;
      if (Missing<Minigame_Daily_Mission_Type>(r.daily_mission_type()))
        Fail<T>(i, "daily_mission_type", "type " + Str(r.daily_mission_type()) + " does not exist");
      if (r.daily_mission_goal() < 1) Fail<T>(i, "daily_mission_goal", "must be at least 1");
    });
    if (Get<T>())
      for (int s = 1; s <= 3; ++s)  // the daily reset draws a set from 1 to 3
        if (!next.count(s)) Fail<T>(-1, "daily_mission_set", "set " + Str(s) + " has no missions");
  }

  void Minigames() {
    // The rows may stand in any order in the table, so the rotation order is gathered with the row
    // position and checked after sorting.
    std::vector<std::pair<int, int>> orders;  // order, row
    std::set<int> types;
    Each<Minigame_Info>([&](int i, const Minigame_InfoData& r) {
      if (r.minigame_type() < 1 || r.minigame_type() > 4)
        Fail<Minigame_Info>(i, "minigame_type", "is 1 to 4");
      else if (!types.insert(r.minigame_type()).second)
        Fail<Minigame_Info>(i, "minigame_type", "is listed twice");
      orders.push_back({r.minigame_order(), i});
      if (Missing<Package_Data>(r.package_id()))
        Fail<Minigame_Info>(i, "package_id", "package " + Str(r.package_id()) + " does not exist");
      if (Missing<Shop_Data>(r.ad_id()))
        Fail<Minigame_Info>(i, "ad_id", "shop row " + Str(r.ad_id()) + " does not exist");
    });
    // The rotation starts at order 1 and goes on with order + 1.
    std::sort(orders.begin(), orders.end());
    // After sorting, place k must hold order k + 1. For 1, 2, 2, 3 the third place should be 3 and
    // holds 2, so that row is reported. The loop ends there, because each later place could be off
    // for the same reason.
    for (size_t k = 0; k < orders.size(); ++k)
      if (orders[k].first != static_cast<int>(k) + 1) {
        Fail<Minigame_Info>(
            orders[k].second, "minigame_order",
            "the rotation runs 1, 2, 3, ...; order " + Str(static_cast<int>(k) + 1) + " is missing or doubled");
        break;
      }
    // The endless package follows the running minigame: every minigame needs its own chain.
    if (Get<Endless_Package>()) {
      // Compared with types, which holds only valid minigame types, so a wrong type in
      // Minigame_Info does not cause a second error here.
      std::set<int> themes;
      Each<Endless_Package>([&](int, const Endless_PackageData& r) { themes.insert(r.theme()); });
      for (int type : types)
        if (!themes.count(type))
          Fail<Endless_Package>(-1, "theme", "minigame " + Str(type) + " has no endless package rows");
    }
    BoardLevels<Minigame_Chest>();
    BoardLevels<Minigame_Chemistry>();
    BoardLevels<Minigame_Digkey>();
    Each<Minigame_Chest>([&](int i, const Minigame_ChestData& r) {
      if (r.cell_value() < 1) Fail<Minigame_Chest>(i, "cell_value", "must be at least 1");
      // The chests are laid out in a square grid.
      const int side = static_cast<int>(std::sqrt(static_cast<double>(std::max(0, r.cell_value()))));
      // The root is cut to a whole number and squared again: 9 gives 3 and 9, so it passes; 10
      // gives 3 and 9, so it is reported. The max(0, ...) above keeps a negative value away from
      // sqrt, whose result could not be converted to an int.
      if (r.cell_value() >= 1 && side * side != r.cell_value())
        Fail<Minigame_Chest>(i, "cell_value", "is a square (4, 9, 16, ...)");
      if (r.lost_bag_value() < 0 || r.lost_bag_value() > r.cell_value())
        Fail<Minigame_Chest>(i, "lost_bag_value", "must be within 0 and cell_value (" + Str(r.cell_value()) + ")");
    });
    Each<Minigame_Chemistry>([&](int i, const Minigame_ChemistryData& r) {
      // The sort board's first check needs three elements.
      if (r.element_value() < 3) Fail<Minigame_Chemistry>(i, "element_value", "must be at least 3");
      // Its shelves hold ten bottles.
      if (r.element_value() > 10) Fail<Minigame_Chemistry>(i, "element_value", "must be at most 10");
    });
    Minigame_Digkey_item* items = Get<Minigame_Digkey_item>();
    Each<Minigame_Digkey_item>([&](int i, const Minigame_Digkey_itemData& r) {
      // The number of entries is tested first, because reading size()[1] from a shorter list would
      // go past its end.
      if (r.size().size() != 2 || r.size()[0] < 1 || r.size()[1] < 1)
        Fail<Minigame_Digkey_item>(i, "size", "is a width and a height of at least 1");
    });
    Each<Minigame_Digkey>([&](int i, const Minigame_DigkeyData& r) {
      if (r.dig_item_index().empty()) Fail<Minigame_Digkey>(i, "dig_item_index", "hides no item");
      // The field is side x side cells, side the whole square root of cell_value.
      const int side = static_cast<int>(std::sqrt(static_cast<double>(std::max(0, r.cell_value()))));
      // The side < 1 part is needed for 0, which would count as the square of 0 and leave a field
      // without cells.
      if (side * side != r.cell_value() || side < 1)
        Fail<Minigame_Digkey>(i, "cell_value", "is a square (the field's side times itself)");
      // Sum of the cells the items cover. In a field of 25 cells, items of 3 x 3, 4 x 3 and 2 x 3
      // each fit alone but need 27 cells together, and so the row is reported after the loop.
      int area = 0;
      for (int it : r.dig_item_index()) {
        // Null either because the item table is not loaded or because the item is unknown. Only
        // the second is an error here. Items whose size does not have two entries are skipped too,
        // as their own table reports them.
        auto* item = items ? items->GetData(it) : nullptr;
        if (items && !item) {
          Fail<Minigame_Digkey>(i, "dig_item_index", "item " + Str(it) + " does not exist");
          continue;
        }
        if (!item || item->size().size() != 2) continue;
        if (item->size()[0] > side || item->size()[1] > side)
          Fail<Minigame_Digkey>(i, "cell_value", "item " + Str(it) + " does not fit in the map");
        area += item->size()[0] * item->size()[1];
      }
      if (area > side * side)
        Fail<Minigame_Digkey>(i, "cell_value", "the items do not fit in the map together");
    });
    int chestWeight = 0;
    Each<Minigame_Chest_Ratio>([&](int i, const Minigame_Chest_RatioData& r) {
      if (r.reward_ratio() < 0) Fail<Minigame_Chest_Ratio>(i, "reward_ratio", "is negative");
      // A negative weight counts as 0, so it cannot cancel out a positive one and produce a
      // second, misleading error about the total.
      chestWeight += std::max(0, r.reward_ratio());
    });
    if (Get<Minigame_Chest_Ratio>() && chestWeight < 1)
      Fail<Minigame_Chest_Ratio>(-1, "reward_ratio", "the weights add up to 0");
    DailyMissions<Minigame_Daily_Mission_Data>();
    DailyMissions<AB_Minigame_Daily_Mission_Data>();
    // The lucky-bead board shows four beads, and a round lays one currency row under each.
    constexpr int kLuckyBeedBeads = 4;
    std::map<int, int> beadRounds;
    Each<Minigame_Lucky_Beed_Currency>([&](int i, const Minigame_Lucky_Beed_CurrencyData& r) {
      ++beadRounds[r.round()];
      if (!kCurrencyIds.count(r.currency_index()))
        Fail<Minigame_Lucky_Beed_Currency>(i, "currency_index",
                                           "currency " + Str(r.currency_index()) + " does not exist");
      if (r.currency_value().empty())
        Fail<Minigame_Lucky_Beed_Currency>(i, "currency_value", "needs at least one amount");
    });
    bool haveBeadCur = Get<Minigame_Lucky_Beed_Currency>();
    Each<Minigame_Lucky_Beed>([&](int i, const Minigame_Lucky_BeedData& r) {
      if (r.fail_beed_percent() < 0 || r.fail_beed_percent() > 100)
        Fail<Minigame_Lucky_Beed>(i, "fail_beed_percent", "is not a percent");
      // The round's existence is tested before its count is read, which gives a round without
      // currencies its own message.
      if (haveBeadCur && !beadRounds.count(r.round()))
        Fail<Minigame_Lucky_Beed>(i, "round", "the round has no bead currencies");
      else if (haveBeadCur && beadRounds[r.round()] < kLuckyBeedBeads)
        Fail<Minigame_Lucky_Beed>(i, "round", "the round has " + Str(beadRounds[r.round()]) +
                                                  " bead currencies for " + Str(kLuckyBeedBeads) + " beads");
    });
    Each<Slot_Machine_Ratio>([&](int i, const Slot_Machine_RatioData& r) {
      if (r.ratio() < 0) Fail<Slot_Machine_Ratio>(i, "ratio", "is negative");
    });
  }

  // ---------------------------------------------------------------- fame

  // Every fame requirement of a stage can be met on that stage: none is above its highest fame.
  void Fame() {
    Stage_Info* si = Get<Stage_Info>();
    if (!si) return;
    // No value for a stage without a Stage_Info row. check then skips the comparison, as there is
    // no limit to hold the fame against.
    auto maxOf = [&](int stage) -> std::optional<int> {
      auto* r = si->GetData(stage);
      if (!r) return std::nullopt;
      return r->max_reputation();
    };
    // Reports a need above the stage's highest fame; a need equal to it can still be met. Every
    // rule below goes through here, directly or by checkList, and the table name is passed as text
    // because the lambda handles rows of many tables.
    auto check = [&](const std::string& table, int row, const char* column, int stage, int fame) {
      auto m = maxOf(stage);
      if (m && fame > *m)
        Fail(table, row, column, "needs " + Str(fame) + " fame but stage " + Str(stage) + " gives at most " + Str(*m));
    };
    auto checkList = [&](const std::string& table, int row, const char* column, int stage, const IntList& v) {
      for (int f : v) check(table, row, column, stage, f);
    };
    Each<Admissions_Office>([&](int i, const Admissions_OfficeData& r) {
      check("Admissions_Office", i, "unlock_point_hurdle", r.stage(), r.unlock_point_hurdle());
      checkList("Admissions_Office", i, "hurdle_point", r.stage(), r.hurdle_point());
    });
    Each<Sorting_Hat>([&](int i, const Sorting_HatData& r) {
      check("Sorting_Hat", i, "unlock_point_hurdle", r.stage(), r.unlock_point_hurdle());
      checkList("Sorting_Hat", i, "hurdle_point", r.stage(), r.hurdle_point());
    });
    Each<Class_Info>([&](int i, const Class_InfoData& r) {
      check("Class_Info", i, "class_unlock_point", r.index() / 100, r.class_unlock_point());
    });
    Each<Class_Step>([&](int i, const Class_StepData& r) {
      check("Class_Step", i, "need_point", r.class_index() / 100, r.need_point());
    });
    auto houseStage = HouseStage();
    // Gives -1 for a house that no supervisor lists. That value is used as a stage for which no
    // row is expected, so the fame check is passed over and the missing supervisor is left to
    // Houses.
    auto stageOfHouse = [&](int h) {
      auto it = houseStage.find(h);
      return it == houseStage.end() ? -1 : it->second;
    };
    Each<House_Supervisor>([&](int i, const House_SupervisorData& r) {
      checkList("House_Supervisor", i, "hurdle_point", r.stage(), r.hurdle_point());
    });
    Each<House_Info>([&](int i, const House_InfoData& r) {
      check("House_Info", i, "unlock_point_hurdle", stageOfHouse(r.index()), r.unlock_point_hurdle());
    });
    Each<House_Upgrade>([&](int i, const House_UpgradeData& r) {
      check("House_Upgrade", i, "unlock_point_hurdle", stageOfHouse(r.house_index()), r.unlock_point_hurdle());
      checkList("House_Upgrade", i, "hurdle_point", stageOfHouse(r.house_index()), r.hurdle_point());
    });
    auto cafe = StageOf<Cafeteria_Info>(), lib = StageOf<Library_Info>(), store = StageOf<Store_Info>();
    // The same fallback for cafeterias, libraries and stores: an unknown facility becomes stage
    // -1, and the broken reference itself is reported by OtherFacilities.
    auto stageIn = [](const std::map<int, int>& m, int idx) {
      auto it = m.find(idx);
      return it == m.end() ? -1 : it->second;
    };
    Each<Cafeteria_Info>([&](int i, const Cafeteria_InfoData& r) {
      check("Cafeteria_Info", i, "unlock_point_hurdle", r.stage(), r.unlock_point_hurdle());
    });
    Each<Library_Info>([&](int i, const Library_InfoData& r) {
      check("Library_Info", i, "unlock_point_hurdle", r.stage(), r.unlock_point_hurdle());
    });
    Each<Store_Info>([&](int i, const Store_InfoData& r) {
      check("Store_Info", i, "unlock_point_hurdle", r.stage(), r.unlock_point_hurdle());
    });
    Each<Cafeteria_Upgrade>([&](int i, const Cafeteria_UpgradeData& r) {
      check("Cafeteria_Upgrade", i, "unlock_point_hurdle", stageIn(cafe, r.cafeteria_index()), r.unlock_point_hurdle());
      checkList("Cafeteria_Upgrade", i, "hurdle_point", stageIn(cafe, r.cafeteria_index()), r.hurdle_point());
    });
    Each<Library_Upgrade>([&](int i, const Library_UpgradeData& r) {
      check("Library_Upgrade", i, "unlock_point_hurdle", stageIn(lib, r.library_index()), r.unlock_point_hurdle());
      checkList("Library_Upgrade", i, "hurdle_point", stageIn(lib, r.library_index()), r.hurdle_point());
    });
    Each<Store_Upgrade>([&](int i, const Store_UpgradeData& r) {
      check("Store_Upgrade", i, "unlock_point_hurdle", stageIn(store, r.store_index()), r.unlock_point_hurdle());
      checkList("Store_Upgrade", i, "hurdle_point", stageIn(store, r.store_index()), r.hurdle_point());
    });
  }
};

}  // namespace

// Builds a Checker for this one call. The tables must already be loaded, as nothing here reads
// files; ValidateDataFolder does that beforehand. An empty result means that none of the rules
// found a fault, not that every table was present.
std::vector<TableError> ValidateTables(const Tables& tables) { return Checker(tables).Run(); }

}  // namespace Kestrune
