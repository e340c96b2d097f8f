// The class symbol against Symbol_Upgrade rows of the test's, with the symbol content and the gems set by hand:
// which level the class's step level requires, what shows, the red dot following the gems, and the symbol
// binding itself once the content opens.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "academy/world/InGameSymbol.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/Tables.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "player/ClassData.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::GameObject;

struct Row {
  int level;
  int gem;
  int requiredStep;
};

class ClassSymbol : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSystems::Current().UserData = &user;
    GameSystems::Current().ContentsOpenSystem = &contents;
    Tables::s_Instance = &tables;
    record->idx = 301;
    for (int i = 0; i < 3; ++i) record->levelProp.push_back(std::make_shared<engine::ObservableValue<int>>(1));
  }
  void TearDown() override {
    GameSystems::Current() = GameSystems();
    Tables::s_Instance.Reset();
  }
  // Symbol 301's rows, in the order given, plus a row of another symbol that must not count.
  void UseRows(const std::vector<Row>& rows) {
    std::string text = R"({"columns": ["level", "symbol_index", "symbol_stat_1_value", "symbol_stat_2_value",
      "symbol_upgrade_gem", "required_class_special"], "rows": [[9, 302, 0, 0, 1, 1])";
    for (const Row& r : rows)
      text += ", [" + std::to_string(r.level) + ", 301, 10, 2, " + std::to_string(r.gem) + ", " +
              std::to_string(r.requiredStep) + "]";
    text += "]}";
    auto table = std::make_shared<Symbol_Upgrade>();
    std::vector<TableError> errors;
    ASSERT_TRUE(ReadTableText(text, *table, errors));
    tables.AddTable(typeid(Symbol_Upgrade), table);
    tables.Load();
    ASSERT_FALSE(tables.HasErrors());
  }
  // A symbol with its six looks as children.
  InGameSymbol* MakeSymbol() {
    GameObject* go = GameObject::Create("Symbol");
    auto* symbol = go->AddComponent<InGameSymbol>();
    symbol->Index = 301;
    for (auto* field : {&symbol->lockObj, &symbol->unlockObj, &symbol->inactiveObj, &symbol->activeObj,
                        &symbol->noneApplyObj, &symbol->reddot})
      *field = GameObject::Create("Look", go->transform());
    return symbol;
  }
  void OpenSymbols(bool open) { contents.GetOpenProperty(ContentsOpenIndex::Symbol)->SetValue(open); }
  static bool Shown(const engine::Ref<GameObject>& obj) { return obj->activeSelf(); }

  engine::HeadlessHost host;
  UserDataSystem user;
  TutorialSystem tutorial;
  Tables tables;
  ContentsOpenSystem contents{tables, user, tutorial};
  std::shared_ptr<ClassData> record = std::make_shared<ClassData>();
};

TEST_F(ClassSymbol, TheStepLevelRequiresTheLastReachableRowsLevel) {
  struct Case {
    std::vector<Row> rows;
    int step;
    int symbolLevel;
    int reachable;
  };
  const std::vector<Case> cases{
      // Rows at level 2 (step 3) and 3 (step 7) with step 5: level 2 is required.
      {{{2, 100, 3}, {3, 200, 7}}, 5, 1, 2},
      {{{2, 100, 3}, {3, 200, 7}}, 7, 1, 3},
      {{{2, 100, 3}, {3, 200, 7}}, 2, 1, 0},
      // The last such row in table order wins, whatever its level.
      {{{3, 200, 2}, {2, 100, 1}}, 5, 0, 2},
      // A requirement of 0 or below never counts.
      {{{2, 100, 0}, {3, 200, -1}}, 50, 1, 0},
      // Levels already bought do not count.
      {{{1, 100, 1}, {2, 100, 3}}, 5, 2, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    UseRows(c.rows);
    record->levelProp[Config::ClassLevelIndexStep]->SetValue(c.step);
    record->symbolLevel.SetValue(c.symbolLevel);
    OpenSymbols(true);
    InGameSymbol* symbol = MakeSymbol();
    symbol->Init(record);
    EXPECT_EQ(symbol->ReachableLevel(), c.reachable) << "case " << i;
    EXPECT_EQ(symbol->IsActive(), c.symbolLevel >= c.reachable) << "case " << i;
    EXPECT_EQ(Shown(symbol->inactiveObj), c.symbolLevel < c.reachable) << "case " << i;
    EXPECT_EQ(Shown(symbol->noneApplyObj), !symbol->IsActive()) << "case " << i;
    EXPECT_EQ(Shown(symbol->activeObj), symbol->IsActive()) << "case " << i;
    EXPECT_EQ(Shown(symbol->lockObj), c.symbolLevel < 1) << "case " << i;
    EXPECT_EQ(Shown(symbol->unlockObj), c.symbolLevel > 0) << "case " << i;
  }
}

TEST_F(ClassSymbol, BuyingTheRequiredLevelMakesItActiveAndTheRedDotFollowsTheGems) {
  UseRows({{1, 100, 1}, {2, 300, 3}, {3, -1, 7}});
  record->levelProp[Config::ClassLevelIndexStep]->SetValue(5);
  record->symbolLevel.SetValue(1);
  OpenSymbols(true);
  InGameSymbol* symbol = MakeSymbol();
  symbol->Init(record);
  EXPECT_FALSE(symbol->IsActive());
  EXPECT_FALSE(Shown(symbol->reddot)) << "no gems";
  // Gems re-evaluate the red dot only: the state stays even when the rows say otherwise now.
  user.Cash.SetValue(100);
  EXPECT_TRUE(Shown(symbol->reddot)) << "level 1's price is 100";
  user.Cash.SetValue(99);
  EXPECT_FALSE(Shown(symbol->reddot));
  record->symbolLevel.SetValue(2);
  EXPECT_TRUE(symbol->IsActive());
  EXPECT_TRUE(Shown(symbol->activeObj));
  EXPECT_FALSE(Shown(symbol->inactiveObj));
  user.Cash.SetValue(300);
  EXPECT_TRUE(Shown(symbol->reddot));
  // A step upgrade past 7 asks for level 3, whose row has no price: inactive, and no red dot.
  record->levelProp[Config::ClassLevelIndexStep]->SetValue(8);
  EXPECT_FALSE(symbol->IsActive());
  record->symbolLevel.SetValue(3);
  EXPECT_TRUE(symbol->IsActive());
  EXPECT_FALSE(Shown(symbol->reddot)) << "no upgrade beyond the last level";
  record->symbolLevel.SetValue(4);
  EXPECT_FALSE(Shown(symbol->reddot)) << "no row for the level";
  EXPECT_EQ(symbol->CalcSoul(17), 17);
}

TEST_F(ClassSymbol, AClosedSymbolHidesAndBindsItselfWhenSymbolsOpen) {
  UseRows({{1, 100, 1}, {2, 300, 3}});
  record->levelProp[Config::ClassLevelIndexStep]->SetValue(5);
  OpenSymbols(false);
  InGameSymbol* symbol = MakeSymbol();
  symbol->Init(record);
  EXPECT_FALSE(symbol->gameObject()->activeSelf());
  record->symbolLevel.SetValue(1);
  EXPECT_FALSE(symbol->IsActive()) << "not bound while closed";
  OpenSymbols(true);
  EXPECT_TRUE(symbol->gameObject()->activeSelf());
  EXPECT_EQ(symbol->ReachableLevel(), 2);
  EXPECT_FALSE(symbol->IsActive());
  EXPECT_TRUE(Shown(symbol->inactiveObj));
  record->symbolLevel.SetValue(2);
  EXPECT_TRUE(symbol->IsActive()) << "bound on opening";
  // Destroyed, it watches nothing any more.
  engine::DestroyImmediate(symbol->gameObject());
  record->symbolLevel.SetValue(1);
  user.Cash.SetValue(1000);
}

}  // namespace
}  // namespace Kestrune
