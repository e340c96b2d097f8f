// The design-data rules the seasonal event relies on, each broken once in a small valid theme.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/tables/TableValidator.h"
#include "seasonal/SeasonalFixture.h"

namespace Kestrune::seasonaltest {
namespace {

// Builds a small valid seasonal theme in memory, lets a test break one thing in it, and compares
// the validator's findings as "table/column" strings. Valid fills and loads the tables from the
// current term, cooltime and offlineKeys, and Errors then validates what was loaded, so Valid has
// to run first. A separate test below writes a tiny data folder to disk instead, because its rule
// needs real template files.
class SeasonalDataRules : public SeasonalFixture {
 protected:
  // Theme 10001 with facilities 101 and 102, their managers and the two global ones, three steps and the keys.
  void Valid(const std::function<void()>& change) {
    // The change runs after the theme's rows exist but before the keys are defined and loaded, so
    // it can add rows or alter term, cooltime and offlineKeys and still take effect.
    SmallTheme(10001, 3);
    if (change) change();
    for (const char* key : {"guest_order_time", "guest_cat_speed", "delivery_cat_speed"}) Define(key, 3);
    if (offlineKeys)
      for (const char* key : {"seasonal_offline_reward_min_time", "seasonal_offline_reward_max_time"}) Define(key, 300);
    Define("seasonal_gold_supply_cooltime", cooltime);
    Define("seasonal_event_term", term);
    LoadTables();
  }
  // The errors of the rules above, as "table/column".
  std::vector<std::string> Errors() {
    std::vector<std::string> found;
    // Only tables whose name starts with "Seasonal" count, so findings about other tables cannot
    // fail these tests.
    for (const TableError& e : ValidateTables(tables))
      if (e.table.rfind("Seasonal", 0) == 0) found.push_back(e.table + "/" + e.column);
    return found;
  }
  int term = 7;
  bool offlineKeys = true;
  int cooltime = 300;
};

TEST_F(SeasonalDataRules, AValidThemePasses) {
  Valid({});
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SeasonalDataRules, EachBrokenRuleIsNamed) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string error;
  };
  const Case cases[] = {
      {"one step only", [this] { SmallTheme(10002, 1); }, "Seasonal_Theme/theme"},
      {"a term of 0", [this] { term = 0; }, "Seasonal_Define/seasonal_event_term"},
      {"a gap in the facilities", [this] { Facility(104, 10001), Manager(1104, 10001, 104, 1); }, "Seasonal_Facility_Info/index"},
      {"a second global income manager", [this] { Manager(1199, 10001, -1, 2); },
       "Seasonal_Theme/theme"},
      {"no offline limits", [this] { offlineKeys = false; }, "Seasonal_Define/seasonal_offline_reward_min_time"},
      {"a negative cool-down", [this] { cooltime = -5; }, "Seasonal_Define/seasonal_gold_supply_cooltime"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture, so the tables and the three settings are put back first;
    // otherwise one case's rows and values would leak into the next.
    tables.tableList.clear();
    term = 7;
    offlineKeys = true;
    cooltime = 300;
    Valid(c.change);
    const auto errors = Errors();
    // The named error only has to be among those found, since one change may break more than one
    // rule.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.error), errors.end()) << ::testing::PrintToString(errors);
  }
}

}  // namespace
}  // namespace Kestrune::seasonaltest

namespace Kestrune::seasonaltest {
namespace {

// A theme names its stage template, which must be in the data folder beside the tables.
TEST(SeasonalDataFolder, AThemeWhoseStageTemplateIsMissingIsReported) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "kr_seasonal_prefab_rule";
  fs::remove_all(dir);
  fs::create_directories(dir / "tables");
  // Each temporary stream closes at the end of its statement, so the files are complete on disk
  // before the validator reads them.
  std::ofstream(dir / "Tables.json") << R"({"type": "Tables", "fields": {"tableList": ["Seasonal_Theme"]}})";
  std::ofstream(dir / "tables" / "Seasonal_Theme.json")
      << R"({"columns": ["theme", "name", "desc", "tutorial_desc", "start_gold", "hud", "bgm", "guest_student_index",
                         "milestone_method", "prefab", "bg", "bar_icon_image"],
             "rows": [[1, "", "", "", 0, "", "", [], 2, "Stage_Here", "", ""],
                      [2, "", "", "", 0, "", "", [], 2, "Stage_Gone", "", ""]]})";
  std::ofstream(dir / "Stage_Here.json") << R"({"type": "Template", "root": {"name": "Stage_Here"}})";
  Tables tables;
  std::vector<std::string> found;
  for (const TableError& e : ValidateDataFolder(dir, tables))
    if (e.column == "prefab") found.push_back(std::to_string(e.row) + ": " + e.message);
  fs::remove_all(dir);
  // Rows count from 0: Stage_Gone stands in the second row, hence the leading 1.
  EXPECT_EQ(found, (std::vector<std::string>{"1: the stage template \"Stage_Gone\" is not in the data folder"}));
}

}  // namespace
}  // namespace Kestrune
