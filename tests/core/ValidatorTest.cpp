/*
 * Checks the table validator from three sides: hand-written table texts that break a rule or a
 * few, a temporary data folder with broken entries, and the data the game ships with. For the
 * texts, a Fixture builds and loads the tables and gathers reading, loading and rule errors into
 * one list, which ExpectExactly compares with the case's own. The folder tests leave the reading
 * to ValidateDataFolder and share the error type and Dump. The comparison is exact in number, so a
 * new rule that fires on an old case fails that case until it is listed. Date parsing has a test
 * of its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/tables/CatalogueTables.h"
#include "core/tables/TableValidator.h"

namespace Kestrune {
namespace {

// A constants table as the constants code declares it, under its data name.
class ProbeDefineData {
  // The column names must match those in the Define text of the constants case; the string column
  // index is also the key type that ProbeDefine passes to Table.
  KR_TABLE_ROW(ProbeDefineData, (string, index), (int, ratio), (int, value))
};
class ProbeDefine : public Table<ProbeDefineData, std::string> {
 public:
  // Errors are reported under this name, so the constants case expects Define and not the name of
  // the class.
  const char* TableName() const override { return "Define"; }
};

// Loads table texts by table name and runs the rules over them.
struct Fixture {
  Tables tables;
  // Errors in the order they arise: reading, then loading, then the rules. ExpectExactly does not
  // depend on that order.
  std::vector<TableError> errors;

  // A constructor cannot use the ASSERT macros, which return from a void function, so trouble with
  // the input is recorded as a non-fatal failure and the remaining tables are still loaded.
  explicit Fixture(const std::map<std::string, std::string>& files) {
    // std::map hands out the names sorted, so tables are registered alphabetically whatever order
    // a case writes them in: Class_Info before Class_Step before Gold_Multiple.
    for (auto& [name, text] : files) {
      std::shared_ptr<TableBase> t;
      // Define is built from the probe class above; other names go to TableFactory, whose result
      // is checked for null below.
      if (name == "Define")
        t = std::make_shared<ProbeDefine>();
      else
        t = TableFactory::Create(name);
      // A mistyped table name must stop here, because t is dereferenced below. The failure names
      // it and the loop goes on with the next text.
      if (!t) {
        ADD_FAILURE() << "no table class " << name;
        continue;
      }
      // A text that cannot be read is a mistake in the case itself, so it fails under the table's
      // name. What ReadTableText puts into errors counts towards the expected total as well.
      EXPECT_TRUE(ReadTableText(text, *t, errors)) << name;
      tables.tableList.push_back(t);
    }
    // Runs once, after the last push_back, so the whole set is in place before it is loaded and
    // before the rules compare tables with one another.
    tables.Load();
    // Both iterators must belong to one container, so this relies on Errors() returning a
    // reference to a stored list. The result of ValidateTables is kept in a local for the same
    // reason.
    errors.insert(errors.end(), tables.Errors().begin(), tables.Errors().end());
    auto found = ValidateTables(tables);
    errors.insert(errors.end(), found.begin(), found.end());
  }
};

// One problem a case wants to see: table, row and column must be equal, the message need only
// contain the given part.
struct Expect {
  std::string table;
  // Counted from 0 in table order, while the message texts count from 1: in the repeated box_index
  // case the third row is 2 here, and its message names the first row as row 1. A problem of the
  // table as a whole, such as a missing row, has -1.
  int row;
  // Empty where the problem concerns no column, as for a listed table whose file cannot be read.
  std::string column;
  // Where one cell has two problems the parts must differ, or a single error could satisfy both
  // entries. The mission goal of -5 is listed once with "at least 1" and once with "is negative".
  std::string says;
};

// Puts the errors one to a line for failure output; an empty list gives an empty string.
std::string Dump(const std::vector<TableError>& errors) {
  std::string all;
  for (auto& e : errors) all += "  " + e.ToString() + "\n";
  return all;
}

// Every expected problem is reported, and nothing else.
void ExpectExactly(const std::vector<TableError>& errors, const std::vector<Expect>& expected,
                   const std::string& name) {
  // The count is what rules out unexpected errors, since the loop below looks up just the expected
  // ones. It is non-fatal, so a wrong count is followed by the entries that were not found.
  EXPECT_EQ(errors.size(), expected.size()) << name << ":\n" << Dump(errors);
  for (auto& x : expected) {
    // The whole list is searched for each entry, so order does not matter; once one error matches,
    // || skips the remaining comparisons.
    bool found = false;
    for (auto& e : errors)
      found = found || (e.table == x.table && e.row == x.row && e.column == x.column &&
                        e.message.find(x.says) != std::string::npos);
    // The row is printed as row + 1 to agree with the numbering in the messages, so a whole-table
    // entry of -1 shows up as row 0.
    EXPECT_TRUE(found) << name << ": expected " << x.table << " row " << x.row + 1 << " column " << x.column << " ("
                       << x.says << "), got:\n"
                       << Dump(errors);
  }
}

// Just the columns member of a table object, without the outer braces: the slot case puts an
// opening brace before it and a rows member after it. A row needs 16 values in this order, with []
// for an empty list.
const char* kSortingHatColumns =
    R"("columns": ["index", "stage", "max_level", "base_upgrade_gold", "upgrade_gold_multiple", "multiple_hurdle_level",
    "multiple_hurdle_level_value", "base_time", "upgrade_time", "max_student", "unlock_gold", "change_image_level",
    "unlock_point_hurdle", "level_hurdle", "hurdle_point", "build_get_point"])";

// Builds a Content_Open text with rows for contents 1 to 46, except 39 and the one given in
// without. extra is pasted behind the last row as it is, so it must be empty or start with a comma
// and hold complete rows.
std::string ContentOpenRows(int without, const std::string& extra) {
  std::string rows;
  for (int c = 1; c <= 46; ++c) {
    // The cases built on this expect no error about content 39. Leaving out 17 as well makes 44
    // rows, numbered 0 to 43, so a row added through extra is row 44, the number the
    // unknown-condition case expects.
    if (c == 39 || c == without) continue;
    // The std::string around the bracket is needed: the conditional yields a const char*, and two
    // C strings cannot be joined with +. The separator is empty for the first row.
    rows += (rows.empty() ? "" : ", ") + std::string("[") + std::to_string(c) + ", -1, 0]";
  }
  return R"({"columns": ["index", "type", "type_value"], "rows": [)" + rows + extra + "]}";
}

struct Case {
  std::string name;
  // Table texts by table name. An empty text marks a table that is deliberately absent, like
  // Stage_Info in a Content_Open case; it is dropped before the Fixture is built.
  std::map<std::string, std::string> files;
  // The complete list of problems, not a selection: if the chosen rows also break another rule,
  // that has to be listed too, as the missing offers in the Shop_Data case are.
  std::vector<Expect> expected;
};

// A case loads just a few tables, so rules about absent ones must keep quiet for the count to come
// out right. Good rows next to bad ones mark where a rule starts: 9 lost bags in 9 chests pass and
// 10 fail, a class asking for 100 fame passes under a stage maximum of 100 and one asking for 101
// fails. Keep such neighbours when changing a case, since without them a rule that rejects too
// much could still pass.
TEST(Validator, BadFixturesAreNamedByTableRowAndColumn) {
  // Numbers behind some less obvious rows. A price of 2000000000 times a stage factor of 1.5 is
  // 3000000000, above the 32-bit limit of 2147483647; the step of class 201 has the same price but
  // no factor row, which is reported under Gold_Multiple instead. On a dig board of 9 cells, items
  // of 1 and 4 cells fit within a side of 3, while on 1 cell the 2 by 2 item breaks two rules at
  // once. Reward steps add up: counts of 2 and 2 need 4 clears, one more than the 3 missions of
  // stage 1.
  const std::vector<Case> cases = {
      {"reward lists of unequal length",
       {{"Attendance_5day_Package",
         R"({"columns": ["day", "reward_type", "reward_idx", "reward_value"], "rows": [[1, [1, 1], [2], [5, 5]]]})"}},
       {{"Attendance_5day_Package", 0, "reward_idx", "has 1 entries but reward_type has 2"}}},
      {"reward entries of type -1 and 0 give nothing; an unknown currency is reported",
       {{"Attendance_5day_Package", R"({"columns": ["day", "reward_type", "reward_idx", "reward_value"],
         "rows": [[1, [-1, 0, 1], [0, 0, 42], [0, 0, 5]], [2, [1], [2], [0]]]})"}},
       {{"Attendance_5day_Package", 0, "reward_idx", "currency 42"},
        {"Attendance_5day_Package", 1, "reward_value", "amount 0"}}},
      {"class prices and price factors stay within 32 bits; every stage with classes has a Gold_Multiple row",
       {{"Class_Info", R"({"columns": ["index", "class_name", "wait_max_person", "max_level", "base_success_percent",
         "base_tuition_gold", "add_tuition_gold_level", "base_upgrade_gold", "build_get_point", "can_get_point",
         "class_unlock_gold", "class_unlock_point", "manager_index"],
         "rows": [[101, "a", 6, 50, 100, 10, 2, 2000000000, 5, 0, "0", 0, 101],
                  [102, "b", 6, 50, 100, 10, 2, 40, 5, 0, "0", 0, 102],
                  [201, "c", 6, 50, 100, 10, 2, 40, 5, 0, "0", 0, 201]]})"},
        {"Class_Step", R"({"columns": ["step_level", "class_index", "step_name", "add_upgrade_gold", "evolve_gold",
         "plus_earn_gold", "get_point", "need_point", "fail_percent", "icon"],
         "rows": [[1, 101, "s", 10, "0", 5, 1, 1, 4, ""], [1, 102, "s", 2000000000, "0", 5, 1, 1, 4, ""],
                  [1, 201, "s", 2000000000, "0", 5, 1, 1, 4, ""]]})"},
        {"Gold_Multiple", R"({"columns": ["stage", "base_upgrade_gold", "add_upgrade_gold", "upgrade_gold"],
         "rows": [[1, 1.5, 1.5, 1.0]]})"},
        {"House_Supervisor", R"({"columns": ["index", "stage", "name", "desc", "house_index", "max_student", "max_level",
         "base_upgrade_gold", "upgrade_gold_multiple", "base_time", "upgrade_time", "level_hurdle", "hurdle_point"],
         "rows": [[1, 1, "a", "b", [1001], 2, 5, 100, 150, 500, 10, [], []],
                  [2, 2, "a", "b", [2001], 2, 5, 100, 3000000, 500, 10, [], []]]})"}},
       {{"Class_Info", 0, "base_upgrade_gold", "beyond 32 bits"},
        {"Class_Step", 1, "add_upgrade_gold", "beyond 32 bits"},
        {"Gold_Multiple", -1, "stage", "stage 2 has classes but no row"},
        {"House_Supervisor", 1, "upgrade_gold_multiple", "beyond 32 bits"}}},
      {"slot rows in slot order, empty hurdle lists allowed",
       {{"Sorting_Hat", std::string("{") + kSortingHatColumns + R"(, "rows": [
         [1, 1, 10, 10, 110, [], [], 500, 10, 5, 0, [], 0, [], [], 0],
         [3, 1, 10, 10, 110, [], [], 500, 10, 5, 0, [], 0, [], [], 0],
         [1, 2, 10, 10, 110, [], [], 500, 60, 5, 0, [], 0, [], [], 0]]})"}},
       {{"Sorting_Hat", 1, "index", "needs slot 2"}, {"Sorting_Hat", 2, "upgrade_time", "reaches 0"}}},
      {"a level-0 row for every manager",
       {{"Manager_Info",
         R"({"columns": ["index", "name", "max_level", "grade", "stage", "class_index", "stat_type", "icon"],
         "rows": [[101, "a", 2, 1, 1, 101, 0, ""], [102, "b", 2, 1, 1, 102, 0, ""]]})"},
        {"Manager_Upgrade",
         R"({"columns": ["level", "manager_index", "stat_1_value", "stat_3_value", "need_card", "need_potion"],
         "rows": [[1, 101, 1, 0, 2, 0], [2, 101, 2, 0, -1, 0],
                  [0, 102, -1, 0, 1, 0], [1, 102, 1, 0, 0, 0], [2, 102, 2, 0, -1, 0]]})"}},
       {{"Manager_Info", 0, "index", "no level-0 row"}, {"Manager_Upgrade", 3, "need_card", "needs cards"}}},
      {"a Content_Open row for every content, and only known conditions",
       {{"Content_Open", ContentOpenRows(17, ", [17, 9, 1]")}, {"Stage_Info", ""}},
       {{"Content_Open", 44, "type", "never open"}}},
      {"a content without a row",
       {{"Content_Open", ContentOpenRows(17, "")}},
       {{"Content_Open", -1, "index", "content 17"}}},
      {"lost bags within the chests",
       {{"Minigame_Chest", R"({"columns": ["minigame_step", "minigame_level", "cell_value", "lost_bag_value",
         "box_reward_ratio", "step_reward_type", "step_reward_index", "step_reward_value"],
         "rows": [[1, 1, 9, 9, 0, [0], [0], [0]], [1, 2, 9, 10, 0, [0], [0], [0]], [1, 4, 9, 1, 0, [0], [0], [0]]]})"}},
       {{"Minigame_Chest", 1, "lost_bag_value", "within 0 and cell_value"},
        {"Minigame_Chest", 2, "minigame_level", "expected 3"}}},
      {"square boards: chest and dig cell counts, dig items within the side, three sort elements at least",
       {{"Minigame_Chest", R"({"columns": ["minigame_step", "minigame_level", "cell_value", "lost_bag_value",
         "box_reward_ratio", "step_reward_type", "step_reward_index", "step_reward_value"],
         "rows": [[1, 1, 4, 1, 0, [0], [0], [0]], [1, 2, 6, 1, 0, [0], [0], [0]]]})"},
        {"Minigame_Digkey_item", R"({"columns": ["index", "icon", "size"], "rows": [[1, "", [1, 1]], [3, "", [2, 2]]]})"},
        {"Minigame_Digkey", R"({"columns": ["minigame_step", "minigame_level", "dig_item_index", "cell_value",
         "step_reward_type", "step_reward_index", "step_reward_value"],
         "rows": [[1, 1, [1, 3], 9, [0], [0], [0]], [1, 2, [1], 6, [0], [0], [0]], [1, 3, [3], 1, [0], [0], [0]]]})"},
        {"Minigame_Chemistry", R"({"columns": ["minigame_step", "minigame_level", "element_value", "step_reward_type",
         "step_reward_index", "step_reward_value"], "rows": [[1, 1, 3, [0], [0], [0]], [1, 2, 2, [0], [0], [0]]]})"}},
       {{"Minigame_Chest", 1, "cell_value", "is a square"},
        {"Minigame_Digkey", 1, "cell_value", "is a square"},
        {"Minigame_Digkey", 2, "cell_value", "item 3 does not fit"},
        {"Minigame_Digkey", 2, "cell_value", "do not fit in the map together"},
        {"Minigame_Chemistry", 1, "element_value", "at least 3"}}},
      {"date texts that parse, ends after starts",
       {{"Theme_Package",
         R"({"columns": ["theme", "step", "step_type", "product_id", "start_date", "end_date", "bg_img",
         "reward_type", "reward_idx", "reward_value"], "rows": [
         [1, 1, 1, "", "1/5/2026 9:00:00 AM", "1/19/2026 9:00:00 AM", "", [], [], []],
         [1, 2, 1, "", "2/30/2026 9:00:00 AM", "3/2/2026 9:00:00 AM", "", [], [], []],
         [2, 1, 3, "", "2026-02-02 09:00:00", "2026-02-01 09:00:00", "", [], [], []]]})"}},
       {{"Theme_Package", 1, "start_date", "not a date"},
        {"Theme_Package", 2, "end_date", "not after"},
        {"Theme_Package", 2, "product_id", "needs a store product"}}},
      {"the minigame order chain",
       {{"Minigame_Info", R"({"columns": ["minigame_type", "minigame_order", "name", "desc", "currency_name",
         "currency_icon", "hud_icon", "prefab", "bg_img", "bgm", "package_id", "ad_id"],
         "rows": [[1, 1, "", "", "", "", "", "", "", "", 36, 61], [2, 3, "", "", "", "", "", "", "", "", 37, 63]]})"}},
       {{"Minigame_Info", 1, "minigame_order", "order 2 is missing"}}},
      {"an endless chain for every minigame",
       {{"Minigame_Info", R"({"columns": ["minigame_type", "minigame_order", "name", "desc", "currency_name",
         "currency_icon", "hud_icon", "prefab", "bg_img", "bgm", "package_id", "ad_id"],
         "rows": [[1, 1, "", "", "", "", "", "", "", "", 36, 61], [2, 2, "", "", "", "", "", "", "", "", 37, 63]]})"},
        {"Endless_Package", R"({"columns": ["step", "theme", "repeat", "step_type", "product_id", "earn_point",
         "reward_type", "reward_idx", "reward_value"], "rows": [[1, 1, 1, 1, "", 10, [1], [9], [2]]]})"}},
       {{"Endless_Package", -1, "theme", "minigame 2 has no endless package rows"}}},
      {"constants are never divided by 0",
       {{"Define", R"({"columns": ["index", "ratio", "value"], "rows": [["a", 1, 5], ["b", 0, 5]]})"}},
       {{"Define", 1, "ratio", "is 0"}}},
      {"a house is served by the supervisor its index names",
       {{"House_Supervisor", R"({"columns": ["index", "stage", "name", "desc", "house_index", "max_student",
         "max_level", "base_upgrade_gold", "upgrade_gold_multiple", "base_time", "upgrade_time", "level_hurdle",
         "hurdle_point"], "rows": [[1, 1, "", "", [1001, 2001], 5, 10, 10, 120, 300, 10, [], []]]})"}},
       {{"House_Supervisor", 0, "house_index", "supervisor 2"}}},
      {"pair keys: explicit key texts repeat their columns, in column order",
       {{"Class_Step", R"({"columns": ["step_level", "class_index", "step_name", "add_upgrade_gold", "evolve_gold",
         "plus_earn_gold", "get_point", "need_point", "fail_percent", "icon"], "secondKey": ["101", "1"],
         "rows": [[1, 101, "", 1, "0", 1, 1, 1, 0, ""], [11, 101, "", 1, "5", 1, 1, 1, 0, ""]]})"}},
       {{"Class_Step", 1, "class_index", "second key text '1'"}}},
      {"object rows of a cafeteria are keyed by the cafeteria's stage",
       {{"Cafeteria_Info",
         R"({"columns": ["index", "stage", "name", "max_student", "unlock_gold", "unlock_point_hurdle",
         "build_get_point"], "rows": [[1, 1, "", 5, 10, 0, 0], [3, 2, "", 5, 10, 0, 0]]})"},
        {"Cafeteria_Upgrade", R"({"columns": ["index", "cafeteria_index", "name", "desc", "max_level", "income_gold",
         "unlock_get_point", "hurdle_point", "base_upgrade_gold", "upgrade_gold_multiple", "unlock_gold",
         "unlock_point_hurdle"], "secondKey": ["1", "2"],
         "rows": [[1, 1, "", "", 2, [1, 2], 0, [], 10, 2, 10, 0], [2, 1, "", "", 2, [1], 0, [], 10, 2, 10, 0]]})"}},
       {{"Cafeteria_Info", 1, "index", "its stage's number"},
        {"Cafeteria_Upgrade", 1, "cafeteria_index", "the facility's stage (1)"},
        {"Cafeteria_Upgrade", 1, "income_gold", "each of the 2 levels"}}},
      {"a repeated key is an error where rows are looked up by key, not where they are scanned",
       {{"Box_Type",
         R"({"columns": ["box_index", "name", "icon"], "rows": [[1, "a", ""], [2, "b", ""], [1, "c", ""]]})"},
        {"Map_Area",
         R"({"columns": ["index", "stage", "type", "type_index"], "rows": [[1, 1, -1, -1], [1, 2, -1, -1]]})"}},
       {{"Box_Type", 2, "box_index", "of row 1"}}},
      {"a stage's map areas are numbered 1, 2, 3 ... in table order",
       {{"Map_Area", R"({"columns": ["index", "stage", "type", "type_index"],
         "rows": [[1, 1, -1, -1], [1, 2, -1, -1], [3, 1, -1, -1], [2, 2, -1, -1], [2, 1, -1, -1]]})"}},
       {{"Map_Area", 2, "index", "map area 2 of stage 1"}, {"Map_Area", 4, "index", "map area 3 of stage 1"}}},
      {"fame requirements a stage can meet",
       {{"Stage_Info", R"({"columns": ["index", "name", "desc", "start_gold", "start_reputation", "need_point",
         "need_point_AB", "max_reputation", "bgm"],
          "rows": [[1, "", "", 0, 0, 0, 0, 100, ""], [2, "", "", 0, 0, 150, 90, 500, ""]]})"},
        {"Class_Info", R"({"columns": ["index", "class_name", "wait_max_person", "max_level", "base_success_percent",
         "base_tuition_gold", "add_tuition_gold_level", "base_upgrade_gold", "build_get_point", "can_get_point",
         "class_unlock_gold", "class_unlock_point", "manager_index"],
         "rows": [[101, "", 5, 10, 100, 1, 1, 1, 0, 0, "0", 100, 101],
                   [102, "", 5, 10, 100, 1, 1, 1, 0, 0, "0", 101, 102]]})"}},
       {{"Class_Info", 1, "class_unlock_point", "gives at most 100"},
        {"Stage_Info", 1, "need_point", "more fame than stage 1"}}},
      {"money columns beyond 64 bits load; negative amounts and goals below 1 do not pass",
       {{"Mission_Data",
         R"({"columns": ["slot", "order", "stage", "mission_type", "mission_object_index", "mission_goal",
         "mission_reward_type", "mission_reward_index", "mission_reward_value"], "rows": [
         [11, 1, 1, 1, -1, "123456789012345678901234567890", 1, 2, 10], [11, 2, 1, 1, -1, "0", 1, 2, 10],
         [11, 3, 1, 1, -1, "-5", 1, 2, 10]]})"}},
       {{"Mission_Data", 1, "mission_goal", "at least 1"},
        {"Mission_Data", 2, "mission_goal", "at least 1"},
        {"Mission_Data", 2, "mission_goal", "is negative"}}},
      {"seasonal mission goals and milestone targets are above 0",
       {{"Seasonal_Mission_Data",
         R"({"columns": ["index", "theme_index", "seasonal_mission_type", "seasonal_object_index", "mission_goal",
         "mission_reward_type", "mission_reward_index", "mission_reward_value"], "rows": [
         [1, 10001, 1, -1, "0", 1, 2, 10], [2, 10001, 1, -1, "-3", 1, 2, 10], [3, 10001, 1, -1, "1", 1, 2, 10]]})"},
        {"Seasonal_Step", R"({"columns": ["theme_index", "step", "step_target_value", "step_reward_type",
         "step_reward_index", "step_reward_value"], "rows": [[10001, 1, "0", [1], [2], [10]],
         [10001, 2, "5", [1], [2], [10]]]})"}},
       {{"Seasonal_Mission_Data", 0, "mission_goal", "mission 1 of theme 10001 needs a goal above 0"},
        {"Seasonal_Mission_Data", 1, "mission_goal", "mission 2 of theme 10001 needs a goal above 0"},
        {"Seasonal_Mission_Data", 1, "mission_goal", "is negative"},
        {"Seasonal_Step", 0, "step_target_value", "step 1 of theme 10001 needs a target above 0"}}},
      {"a mission of a kind nothing advances would hold its slot for good",
       {{"Mission_Data",
         R"({"columns": ["slot", "order", "stage", "mission_type", "mission_object_index", "mission_goal",
         "mission_reward_type", "mission_reward_index", "mission_reward_value"], "rows": [
         [11, 1, 1, 32, -1, "5", 1, 2, 10], [11, 2, 1, 36, -1, "5", 1, 2, 10], [11, 3, 1, 44, -1, "5", 1, 2, 10]]})"}},
       {{"Mission_Data", 0, "mission_type", "never completes"}, {"Mission_Data", 2, "mission_type", "never completes"}}},
      {"a stage's content missions and reward steps run without a gap and ask for no more clears than it has",
       {{"Content_Mission_Data",
         R"({"columns": ["order", "stage", "content_mission_type", "content_mission_object_index",
         "content_mission_goal", "mission_reward_type", "mission_reward_index", "mission_reward_value"], "rows": [
         [1, 1, 13, -1, 100, 1, 2, 30], [2, 1, 13, -1, 100, 1, 2, 30], [3, 1, 13, -1, 100, 1, 2, 30],
         [1, 2, 13, -1, 100, 1, 2, 30], [3, 2, 13, -1, 100, 1, 2, 30]]})"},
        {"Content_Mission_Reward",
         R"({"columns": ["order", "stage", "content_mission_reward_count", "content_mission_reward_type",
         "content_mission_reward_index", "content_mission_reward_value"], "rows": [
         [1, 1, 2, 1, 2, 100], [2, 1, 2, 1, 2, 100], [1, 2, 1, 1, 2, 100], [3, 2, 1, 1, 2, 100]]})"}},
       {{"Content_Mission_Data", 4, "order", "expected 2"},
        {"Content_Mission_Reward", 1, "content_mission_reward_count", "need 4 clears but the stage has 3"},
        {"Content_Mission_Reward", 3, "order", "expected 2"}}},
      {"the magic tree always has an offer to give",
       {{"Magic_Tree", R"({"columns": ["index", "percent", "currency_index", "value", "max_count", "daily_count"],
         "rows": [[1, 50, 1, [100], 3, 2], [2, 50, 2, [5], 1, -1]]})"}},
       {{"Magic_Tree", -1, "daily_count", "without a daily limit"}}},
      {"every stage recruits up to the same level",
       {{"Student_Recruit", R"({"columns": ["level", "stage", "upgrade_need_gold", "minute_student"],
         "rows": [[1, 1, 0, 4], [2, 1, 10, 5], [3, 1, 0, 6], [1, 2, 10, 4], [3, 2, 0, 6]]})"}},
       {{"Student_Recruit", 4, "level", "expected 2"}}},
      {"a route only visits stops of its stage",
       {{"Student_Order", R"({"columns": ["order", "stage", "type", "can_skip"],
         "rows": [[1, 1, 1, 0], [2, 1, 2, 0], [3, 1, 5, 0], [4, 1, 5, 0]]})"},
        {"Student_Order_Logic", R"({"columns": ["index", "stage", "activate", "progress"],
         "rows": [[1, 1, 1, [2, 3, 9]], [2, 1, 0, []]]})"}},
       {{"Student_Order", 3, "type", "already has this stop"},
        {"Student_Order_Logic", 0, "progress", "stop 9"},
        {"Student_Order_Logic", 1, "progress", "at least 1"}}},
      {"a promotion room opens with a class",
       {{"Room_Open_Bubble", R"({"columns": ["type", "type_index", "bubble_type", "bubble_index", "stage"],
         "rows": [[4, 1, 2, 1001, 1], [4, 2, 1, 101, 1]]})"}},
       {{"Room_Open_Bubble", 0, "bubble_type", "names a class"}}},
      {"daily-limited packages sit under their own number",
       {{"Shop_Data", R"({"columns": ["index", "reward_type", "reward_index", "reward_value", "price_type", "price",
         "price_AB", "product_id", "image", "daily_limit", "weekly_limit", "show_efficiency"], "rows": [
         [36, 3, 36, 1, 1, 100, 100, "", "", 1, 0, 0], [50, 3, 37, 1, 1, 100, 100, "", "", 1, 0, 0],
         [51, 3, 38, 1, 2, 100, 100, "", "", 0, 0, 0]]})"}},
       {{"Shop_Data", 1, "index", "own number (37)"},
        {"Shop_Data", 2, "product_id", "needs a store product"},
        {"Shop_Data", -1, "index", "offer 1 has no row"},
        {"Shop_Data", -1, "index", "offer 7 has no row"},
        {"Shop_Data", -1, "index", "offer 23 has no row"},
        {"Shop_Data", -1, "index", "offer 30 has no row"},
        {"Shop_Data", -1, "index", "offer 61 has no row"},
        {"Shop_Data", -1, "index", "offer 63 has no row"},
        {"Shop_Data", -1, "index", "offer 65 has no row"},
        {"Shop_Data", -1, "index", "offer 67 has no row"},
        {"Shop_Data", -1, "index", "row 22 is the premium pass"}}},
      {"a stage's pass ranks start at 0 with no fame and run on without a gap",
       {{"Pass_Rank", R"({"columns": ["rank_value", "stage", "rankup_pass_exp", "is_ad_reward",
         "rank_reward_basic_type", "rank_reward_basic_index", "rank_reward_basic_value", "rank_reward_premium_type",
         "rank_reward_premium_index", "rank_reward_premium_value"], "rows": [
         [0, 1, 0, 0, -1, -1, -1, -1, -1, -1], [1, 1, 10, 0, 1, 2, 5, 1, 2, 5], [3, 1, 20, 0, 1, 2, 5, 1, 2, 5],
         [1, 2, 0, 0, 1, 2, 5, 1, 2, 5], [0, 3, 5, 0, -1, -1, -1, -1, -1, -1]]})"}},
       {{"Pass_Rank", 2, "rank_value", "expected 2"},
        {"Pass_Rank", 3, "rank_value", "expected 0"},
        {"Pass_Rank", 4, "rankup_pass_exp", "rank 0 needs no fame"}}},
  };
  // A Fixture per case keeps the tables and errors of one case out of the next, and since the
  // checks are non-fatal, a failing case does not hide those after it.
  for (const Case& c : cases) {
    std::map<std::string, std::string> files;
    for (auto& [name, text] : c.files)
      if (!text.empty()) files[name] = text;
    Fixture f(files);
    // The name goes into the failure text, because the line number is the same for the whole table
    // of cases.
    ExpectExactly(f.errors, c.expected, c.name);
  }
}

// The unnamed namespace keeps this function local to its file, so another test file can define a
// DataDir of its own.
std::filesystem::path DataDir() {
  // A variable that is set but empty is not null, so it is returned as an empty path and the
  // fallback is skipped.
  if (const char* dir = std::getenv("KR_DATA_DIR")) return dir;
  // The build has to define KR_SOURCE_DIR as the root of the source tree, or this line does not
  // compile.
  return std::filesystem::path(KR_SOURCE_DIR) / "data";
}

// The data the game ships with keeps every rule.
TEST(Validator, ShippedDataLoadsAndKeepsItsRules) {
  Tables tables;
  auto errors = ValidateDataFolder(DataDir(), tables);
  EXPECT_TRUE(errors.empty()) << errors.size() << " problems:\n" << Dump(errors);
  // An empty error list would say little if few tables had been read, so at least 101 must be
  // registered. Taking tables out of the data can fail this line without a rule being broken.
  EXPECT_GT(tables.tableList.size(), 100u);
}

// Results are compared with one another, by equality or by their difference in seconds, so no
// absolute time value is written down here.
TEST(Validator, DateTextsInUsAndIsoForm) {
  auto day = [](const char* t) { return ParseDateText(t); };
  // Fatal, because the next line dereferences the result for this very text.
  ASSERT_TRUE(day("1/19/2026 9:00:00 AM"));
  // The month comes first in the slashed form, and 19 could not be a month.
  EXPECT_EQ(*day("1/19/2026 9:00:00 AM"), *day("2026-01-19 09:00:00"));
  EXPECT_EQ(*day("1/19/2026 9:00:00 PM") - *day("1/19/2026 9:00:00 AM"), 12 * 3600);
  // 12 AM is hour 0 and not hour 12; a date without a time also means midnight.
  EXPECT_EQ(*day("1/19/2026 12:00:00 AM"), *day("1/19/2026"));
  // Without AM or PM the hour runs on a 24-hour clock, and the seconds may be left out: from 21:00
  // to the next midnight is 3 hours.
  EXPECT_EQ(*day("1/20/2026") - *day("1/19/2026 21:00"), 3 * 3600);
  EXPECT_EQ(*day("3/1/2024") - *day("2/28/2024"), 2 * 86400) << "2024 is a leap year";
  EXPECT_EQ(*day("2026-01-19T09:00:00"), *day("1/19/2026 9:00 AM"));
  // The faults in turn: nothing at all, no date, 29 February in a common year, month 13, hour 25,
  // hour 13 together with PM, an unknown marker, no year, and text left over after a complete
  // date. The quotes in the message make the empty text visible.
  for (const char* bad : {"", "tomorrow", "2/29/2026", "13/1/2026", "1/19/2026 25:00", "1/19/2026 13:00 PM",
                          "1/19/2026 9:00:00 XM", "1/19", "2026-01-19 09:00:00 junk"})
    EXPECT_FALSE(day(bad)) << "'" << bad << "'";
}

// The folder reader: the table list, a listed table without a class or a file, and a bad file.
TEST(Validator, DataFolderProblemsAreAllReported) {
  // The process id keeps test processes that run side by side from sharing, or deleting, one
  // folder.
  auto dir = std::filesystem::temp_directory_path() / ("kr_validator_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "tables");
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete before the folder is read.
  auto write = [&](const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; };
  // Positions count from 0, so the second Box_Type is entry 4. Currency gets no file below and
  // must end in a read error, while No_Such_Table already fails for want of a class.
  write(dir / "Tables.json", R"({"type": "Tables", "fields": {"tableList": ["Box_Type", "No_Such_Table", "Currency", "Item_Data", "Box_Type"]}})");
  write(dir / "tables" / "Box_Type.json", R"({"columns": ["box_index", "name", "icon"], "rows": [[1, "a", "b"]]})");
  write(dir / "tables" / "Item_Data.json",
        R"({"columns": ["index", "type", "value", "name", "icon"], "rows": [[1, 1, "ten", "a", "b"]]})");
  Tables tables;
  auto errors = ValidateDataFolder(dir, tables);
  // The folder goes before the checks, so a failed expectation cannot leave it behind; errors and
  // tables are in memory by now.
  std::filesystem::remove_all(dir);
  // The repeated name is reported twice, once against the list with its position and once against
  // the table itself, so four faulty entries give five errors.
  ExpectExactly(errors,
                {{"Tables", 4, "tableList", "Box_Type is listed twice"},
                 {"No_Such_Table", -1, "", "no table class"},
                 {"Currency", -1, "", "cannot read"},
                 {"Item_Data", 0, "value", "expected a 32-bit integer"},
                 {"Box_Type", -1, "", "listed twice in the table list"}},
                "data folder");
  EXPECT_NE(tables.GetTable<Box_Type>(), nullptr) << "the good table is still registered";
}

}  // namespace
}  // namespace Kestrune
