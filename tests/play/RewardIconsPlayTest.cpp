// The shipped data booted into stage 1: every main-mode reward its tables grant there has an icon of a loaded
// atlas and a name, and the fixed icon keys come out as the screens expect them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/world/InGameAcademy.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using T = Config::RewardType;
using engine::BigInteger;

// Usable as a StepUntil condition from the first frame: the null check on the academy lets it be
// polled before one exists. It turns true only when the stage is set, the in-game system is ready
// and no loading is active.
bool InMainMode(const GameRoot& root) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !root.IsAnyLoadingActive();
}

// The sprite's name, or "(none)".
std::string IconName(int type, int idx) {
  auto sprite = ProjectUtility::GetRewardIconImg(type, idx);
  // A missing sprite becomes text, so a failed comparison prints "(none)" next to the expected key
  // instead of dereferencing null.
  return sprite ? sprite->name() : "(none)";
}

// Both ends count as seasonal. The test is a plain numeric range, so it holds only while the
// seasonal values of RewardType lie together between SManager and SeasonalBox; a main-mode type
// placed between them would silently drop out of the checks.
bool IsSeasonalReward(int type) {
  return type >= Config::RewardTypeInt(T::SManager) && type <= Config::RewardTypeInt(T::SeasonalBox);
}

// Every (type, index) the main mode of stage 1 can grant: the reward columns of the shop, the packages, the stage's
// missions, content missions and sudden events, every currency, item, box and card grade, the stage's managers and
// the legendary ones.
std::set<std::pair<int, int>> MainRewardsOfStage1(const Tables& tables) {
  // A set, because the same reward can come from several tables; a currency sold in the shop and
  // given by a mission is checked once.
  std::set<std::pair<int, int>> rewards;
  auto add = [&rewards](int type, int idx) {
    // Every source below goes through this filter, so seasonal rewards sold in the shop or in
    // packages are left out here and not at each loop.
    if (!IsSeasonalReward(type)) rewards.emplace(type, idx);
  };
  for (const auto& row : tables.GetTable<Shop_Data>()->DataList()) add(row->reward_type(), row->reward_index());
  // A package keeps its types and indices in two parallel lists. The loop stops at the shorter
  // one: three types with two indices give two rewards.
  for (const auto& row : tables.GetTable<Package_Data>()->DataList())
    for (size_t i = 0; i < row->reward_type().size() && i < row->reward_idx().size(); ++i)
      add(row->reward_type()[i], row->reward_idx()[i]);
  for (const auto& row : tables.GetTable<Mission_Data>()->DataList())
    if (row->stage() == 1) add(row->mission_reward_type(), row->mission_reward_index());
  for (const auto& row : tables.GetTable<Content_Mission_Reward>()->DataList())
    if (row->stage() == 1) add(row->content_mission_reward_type(), row->content_mission_reward_index());
  // These rows hold currency indices only and are taken for all stages, unlike the two mission
  // tables above.
  for (const auto& row : tables.GetTable<Sudden_Event>()->DataList())
    for (int currency : row->currency_index()) add(Config::TypeCurrency, currency);
  for (const auto& row : tables.GetTable<Currency>()->DataList()) add(Config::TypeCurrency, row->index());
  for (const auto& row : tables.GetTable<Item_Data>()->DataList()) add(Config::RewardTypeInt(T::Item), row->index());
  for (const auto& row : tables.GetTable<Box_Type>()->DataList())
    if (row->box_index() < 9) add(Config::RewardTypeInt(T::Box), row->box_index());
  for (int grade = 1; grade <= ManagerSystem::LegendGrade; ++grade) add(Config::RewardTypeInt(T::ManagerGrade), grade);
  for (const auto& row : tables.GetTable<Manager_Info>()->DataList())
    if (row->stage() == 1) {
      add(Config::TypeManager, row->index());
      // The last digit of class_index is the index for this type, so 103 gives 3. The same manager
      // is thus looked up in two ways, by its own row index and by its place in the current stage.
      add(Config::RewardTypeInt(T::Manager_CurStage), row->class_index() % 10);
    }
  // Not filtered by stage: each legendary manager is expected to have its icon while stage 1 is
  // loaded.
  for (const auto& row : tables.GetTable<Legendary_Manager_Info>()->DataList())
    add(Config::TypeManager, row->index());
  return rewards;
}

// Each test gets a fresh fixture, and so its own boot and its own player folder; nothing one test
// does to the game carries over to the next.
class RewardIconsPlay : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests may rely on a booted game
  // in stage 1.
  void SetUp() override {
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.host.StepUntil([this] { return InMainMode(*game.root()); }, 900));
    ASSERT_EQ(game.root()->UserData().mainData->CurStageIdx, 1);
  }

  // Must stay declared before game: members are built in this order, and game's initializer reads
  // folder.path(). Destruction runs the other way, so the game ends while its folder still exists.
  boottest::TempFolder folder{"kr_reward_icons_play"};
  GameBoot game{BootSettings{folder.path() / "player"}};
};

TEST_F(RewardIconsPlay, EveryMainRewardOfStage1HasAnIconAndAName) {
  const Tables& tables = *Tables::Instance();
  const auto rewards = MainRewardsOfStage1(tables);
  // Guards against a hollow pass: with empty tables the loop below would check nothing and
  // succeed.
  ASSERT_GT(rewards.size(), 60u);
  int warnings = 0;
  // Subscribed only now, so messages from the boot are not counted. The handler refers to a local
  // counter and must be removed before the test returns; the loop uses EXPECT, so a bad reward
  // neither skips that nor hides the ones after it.
  const int id = engine::Log::Subscribe([&warnings](engine::LogType t, const std::string&) {
    if (t != engine::LogType::Info) ++warnings;
  });
  for (const auto& [type, idx] : rewards) {
    SCOPED_TRACE("reward " + std::to_string(type) + "/" + std::to_string(idx));
    EXPECT_NE(ProjectUtility::GetRewardIconImg(type, idx), nullptr);
    const std::string name = ProjectUtility::GetRewardName(type, idx);
    EXPECT_FALSE(name.empty());
    // A name that holds this marker counts as missing even though it is not empty.
    EXPECT_EQ(name.find("empty!!"), std::string::npos) << name;
  }
  engine::Log::Unsubscribe(id);
  EXPECT_EQ(warnings, 0);
}

TEST_F(RewardIconsPlay, TheFixedIconKeys) {
  // The Manager_CurStage cases depend on the stage SetUp checked: in stage 1, index 3 gives the
  // picture of manager 103, while index 9 falls back to the card bundle.
  struct Case {
    T type;
    int idx;
    const char* sprite;
  } cases[] = {
      {T::Package, 1, "HUD_Icon_Package_StarterPack"},
      {T::Package, 5, "HUD_Icon_Package_Noads_Extra"},
      {T::Package, 7, "HUD_Icon_Package_7"},
      {T::Package, 34, "HUD_Icon_Package_Attendance3Days"},
      {T::Package, 44, "HUD_Icon_Package_Newbies"},
      {T::ManagerGrade, 2, "Common_Icon_ManagerCard02"},
      {T::ManagerGrade, ManagerSystem::LegendGrade, "Common_Icon_ManagerCard04_Random"},
      {T::SManager_Grade, 3, "Common_Icon_ManagerCard03"},
      {T::SManager_Random, 0, "Dynamic_Icon_Card_Bundle"},
      {T::SManager, 999, "Dynamic_Icon_Card_Bundle"},
      {T::SFacility_Random, 0, "Common_Icon_SeasonalFacilityCard"},
      {T::Manager, 101, "Manager_101"},
      {T::Manager, 901, "Legendary_Manager_901"},
      {T::Manager, 555, "Dynamic_Icon_Card_Bundle"},  // neither row: the card bundle
      {T::Manager_CurStage, 3, "Manager_103"},
      {T::Manager_CurStage, 9, "Dynamic_Icon_Card_Bundle"},
      {T::Box, 1, "Box_01"},
      {T::SeasonalBox, 1, "Box_Seasonal_01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    // The integer overload, reached through IconName; the enumeration one is checked separately
    // below and must agree.
    EXPECT_EQ(IconName(static_cast<int>(c.type), c.idx), c.sprite);
    auto sprite = ProjectUtility::GetRewardIconImg(c.type, c.idx);
    EXPECT_EQ(sprite ? sprite->name() : "(none)", c.sprite) << "the enumeration overload";
  }
  // The fixed texts, seasonal ones included, and the unit words are in the shipped texts.
  for (const auto& [type, idx] : std::vector<std::pair<T, int>>{{T::SManager_Grade, ManagerSystem::SeasonalGlobalGrade},
                                                                 {T::SManager_Grade, 1},
                                                                 {T::SManager_Random, 0},
                                                                 {T::SFacility_Random, 0},
                                                                 {T::ManagerGrade, ManagerSystem::LegendGrade}}) {
    const std::string name = ProjectUtility::GetRewardName(type, idx);
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find("empty!!"), std::string::npos) << name;
  }
  for (const std::string* word : {&ProjectUtility::str_seconds, &ProjectUtility::str_minute, &ProjectUtility::str_hour,
                                  &ProjectUtility::str_day}) {
    EXPECT_FALSE(word->empty());
    EXPECT_EQ(word->find("empty!!"), std::string::npos) << *word;
  }
  EXPECT_NE(ProjectUtility::GetItemSprite(Tables::Instance()->GetTable<Item_Data>()->DataList().front()->icon()), nullptr);
  EXPECT_NE(ProjectUtility::GetItemSprite("Box_01"), nullptr) << "found in dynamicshop";
}

TEST_F(RewardIconsPlay, MissingSpritesAndOtherStagesManagers) {
  std::vector<std::string> warnings;
  int errors = 0;
  // Warnings are kept in order and never cleared, so the sizes and positions checked below depend
  // on the order of the lookups.
  const int id = engine::Log::Subscribe([&](engine::LogType t, const std::string& m) {
    if (t == engine::LogType::Warning) warnings.push_back(m);
    if (t == engine::LogType::Error) ++errors;
  });
  // Stage 2's icons are not loaded while stage 1 is: no icon, and nothing to report.
  EXPECT_EQ(ProjectUtility::GetRewardIconImg(T::Manager, 201), nullptr);
  EXPECT_TRUE(warnings.empty());
  // The name is still found although the icon is not loaded.
  EXPECT_FALSE(ProjectUtility::GetRewardName(T::Manager, 201).empty());
  // A sprite a loaded atlas lacks.
  EXPECT_EQ(ProjectUtility::GetRewardIconImg(T::Package, 999), nullptr);
  // ASSERT, because the next line reads warnings[0].
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"hud\" has no sprite \"HUD_Icon_Package_999\""), std::string::npos) << warnings[0];
  EXPECT_EQ(ProjectUtility::GetItemSprite("No_Such_Icon"), nullptr);
  EXPECT_EQ(warnings.size(), 2u);
  // A missing row.
  EXPECT_EQ(ProjectUtility::GetRewardIconImg(T::Item, 77), nullptr);
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[2].find("Item_Data has no row 77"), std::string::npos) << warnings[2];
  engine::Log::Unsubscribe(id);
  EXPECT_EQ(errors, 0);
}

TEST_F(RewardIconsPlay, CountTextsTakeTheColourOfWhatThePlayerCanPay) {
  Config& config = *Config::Instance();
  auto* text = engine::GameObject::Create("Count")->AddComponent<engine::Text>();
  // Exact float comparison works because the expected colour comes from the same config entry,
  // with no arithmetic in between.
  auto same = [](engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  // The first amount is compared with the second: 5 exceeds 3, so the text takes the "Nagative"
  // colour.
  ProjectUtility::SetCountTextColor(text, BigInteger(int64_t{5}), BigInteger(int64_t{3}));
  EXPECT_TRUE(same(text->color(), config.GetTextColor("TextColor_Rate_Nagative")));
  // The boundary: equal amounts still count as payable.
  ProjectUtility::SetCountTextColor(text, BigInteger(int64_t{3}), BigInteger(int64_t{3}));
  EXPECT_TRUE(same(text->color(), config.GetTextColor("TextColor_Black")));
  // If both keys gave one colour, the two checks above could not tell the cases apart.
  ASSERT_FALSE(same(config.GetTextColor("TextColor_Black"), config.GetTextColor("TextColor_Rate_Nagative")));
  // 9 exceeds 3, which by default gives the "Nagative" colour; black shows that the first key
  // passed replaces it. The key "x" is for the other case and must not affect the result.
  ProjectUtility::SetCountTextColor(text, BigInteger(int64_t{9}), BigInteger(int64_t{3}), "TextColor_Black", "x");
  EXPECT_TRUE(same(text->color(), config.GetTextColor("TextColor_Black")));
  // A null text must be tolerated; the check is simply that the call returns.
  ProjectUtility::SetCountTextColor(nullptr, BigInteger(int64_t{9}), BigInteger(int64_t{3}));
  engine::Destroy(text->gameObject());
}

}  // namespace
}  // namespace Kestrune
