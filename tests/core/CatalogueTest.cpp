/*
 * Checks the shipped data folder against the code that reads it: table classes against the loading
 * list, text keys against the Localize rows, pair keys against known rows, and the group-dependent
 * table choice against the loaded tables. The lookups share one set of tables, which DataDir
 * locates and Shipped fills on first use, so a test must leave that set unchanged for the next.
 * The first test reads just the list and the last one parses a small inline table, so neither
 * depends on the shared set.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/MagicTreeSystem.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/TableValidator.h"
#include "minigames/MiniGameSystem.h"
#include "services/ABTestSystem.h"

namespace Kestrune {
namespace {

// The environment variable wins over the source tree's data folder, so the same test binary can be
// pointed at another folder.
std::filesystem::path DataDir() {
  if (const char* dir = std::getenv("KR_DATA_DIR")) return dir;
  return std::filesystem::path(KR_SOURCE_DIR) / "data";
}

// The shipped data, loaded once for the lookups below.
const Tables& Shipped() {
  static Tables tables;
  // The comma expression runs the validation for its side effect of filling `tables` and then
  // yields true. As the initialiser of a static it runs on the first call, and later calls return
  // the same filled object.
  static const bool loaded = (ValidateDataFolder(DataDir(), tables), true);
  (void)loaded;
  return tables;
}

TEST(Catalogue, EveryTableClassIsListedForLoading) {
  std::vector<std::string> listed;
  std::vector<TableError> errors;
  ASSERT_TRUE(ReadTableList(DataDir() / "Tables.json", listed, errors));
  // The check goes one way: a class without an entry in the list fails, while a listed name
  // without a class passes here.
  for (const auto& name : TableFactory::Names()) {
    if (name.find("Probe") != std::string::npos) continue;  // test tables
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " is not in Tables.json";
  }
}

// Texts shown to the player are Localize keys: each one the catalogue names is a Localize row.
TEST(Catalogue, EveryTextKeyHasItsText) {
  std::set<std::string> known;
  const Tables& t = Shipped();
  for (auto& table : t.tableList)
    if (table && std::string(table->TableName()) == "Localize")
      known.insert(table->FirstKey().begin(), table->FirstKey().end());

  // Pairs a table with its columns that hold text keys. The list is kept by hand: a new text
  // column needs an entry here, or its keys go unchecked.
  const std::vector<std::pair<const char*, std::vector<const char*>>> textColumns = {
      {"Stage_Info", {"name", "desc"}},
      {"Class_Info", {"class_name"}},
      {"Class_Step", {"step_name"}},
      {"Class_Special", {"name", "desc", "stat_desc"}},
      {"Symbol_Info", {"name"}},
      {"House_Info", {"name"}},
      {"House_Supervisor", {"name"}},
      {"House_Upgrade", {"name", "desc"}},
      {"Cafeteria_Info", {"name"}},
      {"Cafeteria_Upgrade", {"name", "desc"}},
      {"Library_Info", {"name"}},
      {"Library_Upgrade", {"name", "desc"}},
      {"Store_Info", {"name"}},
      {"Store_Upgrade", {"name", "desc"}},
      {"Student_Category", {"name"}},
      {"Student_Promote", {"name"}},
      {"School_Marketing", {"name"}},
      {"Student_Feedback", {"ment"}},
      {"Student_Feedback_Efficiency", {"efficiency_desc"}},
      {"Sudden_Event", {"title", "desc"}},
      {"Manager_Info", {"name"}},
      {"Legendary_Manager_Info", {"name"}},
      {"Box_Type", {"name"}},
      {"Currency", {"currency_name", "currency_desc"}},
      {"Item_Data", {"name"}},
      {"Local_Push", {"title", "desc"}},
      {"MagicStone_Ability_Type", {"name", "ability_type"}},
      {"Mission_Type", {"desc"}},
      {"Content_Mission_Type", {"desc"}},
      {"Achieve_Type", {"desc"}},
      {"Trophy_Info", {"name", "trophy_stat_desc", "stat_method"}},
      {"Onetime_Event", {"name"}},
      {"Pass_Mission_Type", {"desc"}},
      {"Package_Data", {"name", "desc"}},
      {"Seasonal_Theme", {"name", "desc", "tutorial_desc"}},
      {"Seasonal_Facility_Info", {"name"}},
      {"Seasonal_Manager_Info", {"name", "stat_type_text"}},
      {"Seasonal_Mission_Type", {"desc"}},
      {"Minigame_Info", {"name", "desc", "currency_name"}},
      {"Minigame_Daily_Mission_Type", {"desc"}},
  };
  int checked = 0;
  for (auto& [tableName, columns] : textColumns) {
    const TableBase* table = nullptr;
    // The entries name tables by string, so the table is found by its runtime name instead of by
    // type. Null slots in the list are stepped over.
    for (auto& tb : t.tableList)
      if (tb && tableName == std::string(tb->TableName())) table = tb.get();
    ASSERT_NE(table, nullptr) << tableName;
    for (const char* column : columns) {
      const ColumnDesc* c = table->Schema().Find(column);
      // A renamed or removed column stops the test here; it would otherwise drop out of the check
      // unnoticed.
      ASSERT_NE(c, nullptr) << tableName << "." << column;
      for (size_t row = 0; row < table->RowCount(); ++row) {
        std::vector<std::string> keys;
        // storage() gives an untyped address inside the row, so the cast has to agree with the
        // column type. Whatever is not a String is read as a StringList, which means that a column
        // of another type must not be listed above.
        if (c->type == ColumnType::String)
          keys.push_back(*static_cast<std::string*>(c->storage(table->RowAt(row))));
        else
          keys = *static_cast<StringList*>(c->storage(table->RowAt(row)));
        // A list cell is checked key by key: a cell with three keys adds three to `checked` and
        // can report three separate misses.
        for (auto& key : keys) {
          ++checked;
          EXPECT_TRUE(known.count(key)) << tableName << " row " << row + 1 << " " << column << ": '" << key
                                        << "' has no text";
        }
      }
    }
  }
  // Keeps the test from passing on nothing: tables that loaded without rows would run the loops
  // zero times and report no miss.
  EXPECT_GT(checked, 400);
}

// Pair keys take their parts from the first two columns in column order, which differs from table to table; the
// object tables of the cafeteria and the library are keyed by the stage instead of their second column.
TEST(Catalogue, PairKeysAreLookedUpInEachTablesOwnOrder) {
  const Tables& t = Shipped();
  ASSERT_NE(t.GetTable<Class_Step>(), nullptr);
  auto* step = t.GetTable<Class_Step>()->GetData({11, 101});  // (step level, class)
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->class_index(), 101);
  EXPECT_EQ(step->step_level(), 11);
  // The same two numbers swapped must find nothing. Were the order ignored, {101, 11} would return
  // the row found above.
  EXPECT_EQ(t.GetTable<Class_Step>()->GetData({101, 11}), nullptr);

  auto* skill = t.GetTable<Class_Special>()->GetData({101, 15});  // (class, class level)
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->class_level(), 15);

  auto* seat = t.GetTable<Class_Seat>()->GetData({1, 101});  // (seat level, class)
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(seat->class_index(), 101);

  for (int stage : {1, 2, 3}) {
    auto* cafe = t.GetTable<Cafeteria_Upgrade>()->GetData({1, stage});  // (object, stage)
    ASSERT_NE(cafe, nullptr) << stage;
    // Follows the link from object to cafeteria: for stage 2, the row at {1, 2} supplies a
    // cafeteria index, and that index together with 2 must be a key of the info table.
    auto* info = t.GetTable<Cafeteria_Info>()->GetData({cafe->cafeteria_index(), stage});
    ASSERT_NE(info, nullptr) << "object 1 of stage " << stage << " belongs to a cafeteria of that stage";
    ASSERT_NE(t.GetTable<Library_Upgrade>()->GetData({1, stage}), nullptr) << stage;
  }

  auto* slot = t.GetTable<Admissions_Office>()->GetData({2, 1});  // (slot number, stage)
  ASSERT_NE(slot, nullptr);
  // Both parts are compared because 2 and 1 are each plausible as a slot and as a stage, so a row
  // being found does not by itself prove the order.
  EXPECT_EQ(slot->index(), 2);
  EXPECT_EQ(slot->stage(), 1);

  auto* mission = t.GetTable<Mission_Data>()->GetData({13, 1});  // (slot, order): the first mission of stage 1
  ASSERT_NE(mission, nullptr);
  EXPECT_EQ(mission->stage(), 1);
}

TEST(Catalogue, VariantTablesAreChosenByTheTestGroup) {
  const Tables& t = Shipped();
  ASSERT_NE(t.GetTable<Magic_Tree>(), nullptr);
  ASSERT_NE(t.GetTable<AB_Magic_Tree>(), nullptr);
  // Both tables can be returned through one Magic_Tree pointer, so they must be distinct objects,
  // or the comparisons below could not tell which was chosen.
  ASSERT_NE(static_cast<Magic_Tree*>(t.GetTable<AB_Magic_Tree>()), t.GetTable<Magic_Tree>());

  ABTestSystem ab;
  MagicTreeSystem tree(t, ab);
  MiniGameSystem mini(t, ab);
  EXPECT_EQ(ab.CheckABTest(ABTestSystem::ABTest::abtest_tree, false), 0) << "no test is drawn: group A";
  EXPECT_EQ(tree.GetABTable(), t.GetTable<Magic_Tree>());
  EXPECT_EQ(mini.GetABTable(), t.GetTable<Minigame_Daily_Mission_Data>());

  // Writing the group straight into the map takes the place of a draw. `tree` and `mini` were
  // built before this, so they must read the group when asked and not keep it from construction.
  ab.activeABTests[ABTestSystem::ABTest::abtest_tree] = 1;
  EXPECT_EQ(tree.GetABTable(), t.GetTable<AB_Magic_Tree>()) << "the choice is made on every call";
  EXPECT_EQ(mini.GetABTable(), t.GetTable<Minigame_Daily_Mission_Data>()) << "another test's group changes nothing";

  ab.activeABTests[ABTestSystem::ABTest::abtest_mini] = 1;
  EXPECT_EQ(mini.GetABTable(), t.GetTable<AB_Minigame_Daily_Mission_Data>());
  ab.activeABTests[ABTestSystem::ABTest::abtest_mini] = 2;
  EXPECT_EQ(mini.GetABTable(), t.GetTable<Minigame_Daily_Mission_Data>()) << "only group 1 reads the variant";
}

TEST(Catalogue, MoneyColumnsHoldValuesBeyond64Bits) {
  std::vector<TableError> errors;
  House_Bed beds;
  // The first amount is 2 to the power 128, one more than an unsigned 128-bit integer holds. The
  // second is -(2^64 + 1), which a double would round to a number ending in 616. Both are quoted
  // so that no JSON number conversion can touch their digits.
  ASSERT_TRUE(ReadTableText(R"({"columns": ["bed", "house_index", "upgrade_gold", "get_point"],
    "rows": [[1, 1001, "340282366920938463463374607431768211456", 1], [2, 1001, "-18446744073709551617", 1]]})",
                            beds, errors));
  beds.Load(errors);
  // The streamed message is evaluated on failure alone, so errors[0] is not read while the list is
  // empty.
  ASSERT_TRUE(errors.empty()) << errors[0].ToString();
  EXPECT_EQ(beds.GetData({1, 1001})->upgrade_gold().ToString(), "340282366920938463463374607431768211456");
  EXPECT_EQ(beds.GetData({2, 1001})->upgrade_gold().ToString(), "-18446744073709551617");
}

}  // namespace
}  // namespace Kestrune
