/*
 * Checks how constants tables turn a row's value and ratio into a float, how remote text may
 * overwrite the stored integers, and whether the shipped default data holds the constants listed
 * here. The first two tests build their tables in memory: rows are appended, then loaded so that
 * lookups by key work, then read through the extension functions. The last test instead reads real
 * table files from the data folder, so its result depends on the environment and on that data.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/tables/DefineExtension.h"
#include "core/tables/Localize.h"
#include "core/tables/Seasonal_DefineExtension.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include <nlohmann/json.hpp>

namespace Kestrune {
namespace {

// Builds the key dictionary of rows made in the test, which must all be well formed.
void LoadClean(TableBase& table) {
  // The message operand runs only when the expectation fails, so errors[0] is never read from an
  // empty list.
  std::vector<TableError> errors;
  table.Load(errors);
  EXPECT_TRUE(errors.empty()) << errors[0].ToString();
}

// Appends one row and its key together, since FirstKey must stay parallel to the rows. Keys can
// repeat. Call LoadClean after the last row and before any lookup.
template <class T>
void AddRow(T& table, const std::string& key, int ratio, int value) {
  auto* row = static_cast<typename T::Row*>(table.AppendRow());
  row->set_index(key);
  row->set_ratio(ratio);
  row->set_value(value);
  table.FirstKey().push_back(key);
}

// Without KR_DATA_DIR the path is relative to the working directory, so the test must then be
// started from the folder that contains data.
std::filesystem::path DataDir() {
  const char* dir = std::getenv("KR_DATA_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path("data");
}

TEST(Define, ValuesAreScaledByTheirRatioInSinglePrecision) {
  Define main;
  Seasonal_Define seasonal;
  AddRow(main, "speed", 100, 150);
  AddRow(main, "half", 2, 7);
  AddRow(main, "third", 3, 1);
  AddRow(main, "whole", 1, -42);
  // A zero ratio is not a load error: LoadClean still passes with this row, and only Validate
  // reports it.
  AddRow(main, "broken", 0, 5);
  LoadClean(main);
  // The same key has other numbers here, 7 / 2 = 3.5 against 150 / 100 = 1.5 in the main table, so
  // a lookup in the wrong table would show.
  AddRow(seasonal, "speed", 2, 7);
  AddRow(seasonal, "broken", 0, 0);
  LoadClean(seasonal);

  EXPECT_EQ(DefineExtension::FValue(&main, "speed"), 1.5f);
  EXPECT_EQ(DefineExtension::FValue(&main, "half"), 3.5f);
  EXPECT_EQ(DefineExtension::FValue(&main, "third"), 1.0f / 3.0f) << "divided as floats, not rounded";
  EXPECT_EQ(DefineExtension::FValue(&main, "whole"), -42.0f);
  // A missing key, a null table and a zero ratio all give 0, so a caller can't tell them from a
  // constant that really is 0.
  EXPECT_EQ(DefineExtension::FValue(&main, "missing"), 0.0f);
  EXPECT_EQ(DefineExtension::FValue(nullptr, "speed"), 0.0f);
  EXPECT_EQ(DefineExtension::FValue(&main, "broken"), 0.0f) << "a zero ratio never divides";
  EXPECT_EQ(Seasonal_DefineExtension::FValue(&seasonal, "speed"), 3.5f);
  EXPECT_EQ(Seasonal_DefineExtension::FValue(&seasonal, "half"), 0.0f) << "the tables are apart";
  EXPECT_EQ(Seasonal_DefineExtension::FValue(&seasonal, "broken"), 0.0f);

  // Both tables' checks name each row whose ratio is 0.
  auto errors = DefineExtension::Validate(main);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].table, "Define");
  // Rows count from zero in the order they were added: "broken" is the fifth row here and the
  // second in the seasonal table.
  EXPECT_EQ(errors[0].row, 4);
  EXPECT_EQ(errors[0].column, "ratio");
  EXPECT_NE(errors[0].message.find("broken"), std::string::npos);
  errors = Seasonal_DefineExtension::Validate(seasonal);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].table, "Seasonal_Define");
  EXPECT_EQ(errors[0].row, 1);
}

TEST(Define, RemoteValuesReplaceOnlyWithIntegerText) {
  Define table;
  AddRow(table, "cooltime", 1, 600);
  AddRow(table, "speed", 100, 150);
  AddRow(table, "limit", 1, 3);
  AddRow(table, "limit", 1, 9);  // a repeated key: lookups and the defaults see the first
  AddRow(table, "gate", 1, 10);
  LoadClean(table);

  // Defaults are the raw stored integers, not divided by the ratio: speed is 150, not 1.5. They
  // keep row order.
  EXPECT_EQ(DefineExtension::RemoteDefaults(table),
            (std::vector<std::pair<std::string, int>>{{"cooltime", 600}, {"speed", 150}, {"limit", 3}, {"gate", 10}}));

  std::vector<std::string> warnings;
  int id = engine::Log::Subscribe([&](engine::LogType type, const std::string& m) {
    if (type == engine::LogType::Warning) warnings.push_back(m);
  });
  // Two of the five entries are written. The limit is the lowest 32-bit integer and still fits,
  // while the gate is one above the highest.
  int written = DefineExtension::ApplyRemoteValues(table, {{"cooltime", "1200"},
                                                          {"speed", "1.75"},
                                                          {"limit", "-2147483648"},
                                                          {"gate", "2147483648"},
                                                          {"other_feature_flag", "true"}});
  // The handler holds a reference to the local list, so it must be gone before the test ends.
  // Removing it here also keeps later calls out of the count.
  engine::Log::Unsubscribe(id);

  EXPECT_EQ(written, 2);
  EXPECT_EQ(table.GetData("cooltime")->value(), 1200);
  EXPECT_EQ(table.GetData("limit")->value(), INT32_MIN);
  EXPECT_EQ(table.GetData("speed")->value(), 150) << "not an integer";
  EXPECT_EQ(table.GetData("gate")->value(), 10) << "beyond 32 bits";
  EXPECT_EQ(DefineExtension::FValue(&table, "cooltime"), 1200.0f) << "readers see the remote value";
  ASSERT_EQ(warnings.size(), 2u) << "a key that names no constant is not ours to warn about";
  // Warnings come in key order, gate before speed, although speed is passed first.
  EXPECT_NE(warnings[0].find("gate"), std::string::npos);
  EXPECT_NE(warnings[1].find("speed"), std::string::npos);

  // Rejected text leaves the earlier 1200 in place; nothing is reset to 600 or to 0. A number must
  // fill the whole text, so "12abc" does not become 12.
  for (const char* text : {"", " ", "12abc", "0x10", "1e3", "--1"}) {
    EXPECT_EQ(DefineExtension::ApplyRemoteValues(table, {{"cooltime", text}}), 0) << "'" << text << "'";
    EXPECT_EQ(table.GetData("cooltime")->value(), 1200) << "'" << text << "'";
  }
  // Blanks around the number and a leading plus are accepted.
  EXPECT_EQ(DefineExtension::ApplyRemoteValues(table, {{"cooltime", " +90 "}}), 1);
  EXPECT_EQ(table.GetData("cooltime")->value(), 90);
}

// Every constant the core library's readers look up is in the default data, and the registry of Tables.json
// loads these tables cleanly.
TEST(Define, DefaultConstantsAreCompleteAndSound) {
  std::ifstream in(DataDir() / "Tables.json");
  ASSERT_TRUE(in) << DataDir();
  auto names = nlohmann::json::parse(in)["fields"]["tableList"].get<std::vector<std::string>>();
  // Keeps just the three tables this test needs. The count check below fails if the registry no
  // longer lists one of them.
  std::erase_if(names, [](const std::string& n) {
    return n != Define::kName && n != Seasonal_Define::kName && n != Localize::kName;
  });
  ASSERT_EQ(names.size(), 3u);

  Tables tables;
  tables.ReadFolder(DataDir() / "tables", names);
  tables.Load();
  ASSERT_FALSE(tables.HasErrors()) << tables.Errors()[0].ToString();
  const Define* main = tables.GetTable<Define>();
  const Seasonal_Define* seasonal = tables.GetTable<Seasonal_Define>();
  // These two stop the test, because the pointers are dereferenced below.
  ASSERT_NE(main, nullptr);
  ASSERT_NE(seasonal, nullptr);
  EXPECT_TRUE(DefineExtension::Validate(*main).empty());
  EXPECT_TRUE(Seasonal_DefineExtension::Validate(*seasonal).empty());
  // Keys are distinct but rows are not, so a repeated constant makes the key count smaller than
  // the row count.
  EXPECT_EQ(main->GetKeys().size(), main->DataList().size()) << "a constant is listed twice";
  EXPECT_EQ(seasonal->GetKeys().size(), seasonal->DataList().size()) << "a constant is listed twice";

  for (const char* key :
       {"class_student_exp_charge", "freebox_cooltime", "game_start_magictree_time", "magic_tree_cooltime",
        "manager_gem_refund_grade1", "manager_gem_refund_grade2", "manager_gem_refund_grade3",
        "manager_gem_refund_grade4", "seasonal_manager_gem_refund_01", "seasonal_manager_gem_refund_02",
        "seasonal_manager_gem_refund_03", "seasonal_manager_gem_refund_04", "minigame_chemistry_fail_shop_open",
        "minigame_chest_fail_shop_open", "minigame_digkey_fail_shop_open", "minigame_event_term",
        "minigame_hint_try", "minigame_start_currency", "onetime_event_term", "student_efficiency_apply_count",
        "student_move_speed", "version_aos", "version_aos_force"}) {
    // Both checks are needed: FValue gives 0 for a missing key as well as for a stored zero, and
    // this one tells which it was.
    EXPECT_NE(main->GetData(key), nullptr) << key;
    EXPECT_GT(DefineExtension::FValue(main, key), 0.0f) << key;
  }
  for (const char* key : {"elixir_get_after_cooltime", "noads_free_elixir_count", "seasonal_event_term",
                          "seasonal_gold_supply_cooltime", "seasonal_gold_supply_daily_limit",
                          "seasonal_gold_supply_daily_limit_noads", "seasonal_gold_supply_time",
                          "seasonal_offline_reward_gold"}) {
    EXPECT_NE(seasonal->GetData(key), nullptr) << key;
    EXPECT_GT(Seasonal_DefineExtension::FValue(seasonal, key), 0.0f) << key;
  }
  // A player without ad removal gets fewer gold supplies a day than one with it.
  EXPECT_LT(seasonal->GetData("seasonal_gold_supply_daily_limit")->value(),
            seasonal->GetData("seasonal_gold_supply_daily_limit_noads")->value());
}

}  // namespace
}  // namespace Kestrune
