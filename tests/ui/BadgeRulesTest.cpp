// The badge rules of the academy and the shop's boxes on the shipped data, booted headless: each rule's main
// path and the cases where a dot would light for nothing or stay dark.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/ObjectCurves.h"
#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "player/ClassData.h"
#include "player/DailyAdsData.h"
#include "player/EndlessPackData.h"
#include "player/HouseData.h"
#include "player/ManagerData.h"
#include "player/MiniGameData.h"
#include "player/OneTimeEventSaveData.h"
#include "player/PackageData.h"
#include "player/PassData.h"
#include "player/PiggyBankData.h"
#include "player/SeasonalStageData.h"
#include "player/ShopData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/TrophyData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PassSystem.h"
#include "progression/PiggyBankSystem.h"
#include "progression/TrophySystem.h"
#include "seasonal/SeasonalSystem.h"
#include "services/FreecashSystem.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {
namespace {

using Cat = GameNotificationSystem::NotificationCategory;
using engine::BigInteger;

// True once the boot has come to rest in the main game: the academy is the current game and has
// its stage, the opening popups are over, and no loading is running. The null check comes first
// because GetInGame gives null while another game type is current.
bool InMainMode(const GameRoot& root) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !inGame.inInitPopups && inGame.InitPopupDone &&
         !root.IsAnyLoadingActive();
}

// Boots a complete game for each test on a player folder of its own, so changes to currencies,
// records or tables' run-time state do not leak into the next test. Most tests set the state by
// hand, call UpdateNotification on the hub and read the flag through On; some rely on a trigger
// and skip the call.
class BadgeRules : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before GameBoot is built, since the settings are handed over in its constructor.
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    // A limit of 900 frames turns a boot that gets stuck into a failure instead of an endless
    // loop.
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainMode(*game->root()); }, 900));
    // Connected last, so the refreshes made during the boot are not in the list.
    hub().OnUpdateNotification.Connect([this](Cat c, int i) { calls.push_back({static_cast<int>(c), i}); });
  }
  GameRoot& root() { return *game->root(); }
  GameNotificationSystem& hub() { return root().GameNotification(); }
  UserDataSystem& user() { return root().UserData(); }
  StageData& stage() { return *user().mainData->StageData; }
  // Reads a flag without refreshing it. A missing entry is reported as a failure besides returning
  // false, so an EXPECT_FALSE on a badge that does not exist cannot pass unnoticed.
  bool On(Cat c, int target = -1, int sub = -1) {
    auto entry = hub().GetData(c, target, sub);
    EXPECT_NE(entry, nullptr) << static_cast<int>(c) << " " << target << " " << sub;
    return entry && entry->on.Value();
  }
  // SetReward adds to what the player holds, so the difference is passed: with 300 held and 0
  // wanted it gets -300.
  void SetCurrency(int id, long long amount) {
    const BigInteger have = user().GetCurrency(id);
    user().SetReward(Config::TypeCurrency, id, BigInteger(amount) - have, false);
  }
  // Counts the recorded updates of one category, whatever index they carried.
  int Refreshes(Cat c) const {
    int n = 0;
    for (const auto& [category, sub] : calls) n += category == static_cast<int>(c);
    return n;
  }

  // Declared before game and therefore destroyed after it, so the folder is still there while the
  // game shuts down.
  boottest::TempFolder folder{"kr_badge_rules"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  // Category and index of each update the hub announced, in order. Tests clear it just before the
  // change they want to observe.
  std::vector<std::pair<int, int>> calls;
};

TEST_F(BadgeRules, AFacilityObjectLightsOnlyWhenOwnedBelowItsLastLevelAndBothCostsAreMet) {
  const auto* table = root().Tables().GetTable<House_Upgrade>();
  const auto& rows = House_UpgradeExtension::GetCurStageDataList(table);
  ASSERT_FALSE(rows.empty());
  // An object of the stage with a fame hurdle somewhere below its last level.
  const House_UpgradeData* row = nullptr;
  // -1 stands for not found yet; the scan starts at level 1, so a found level is above 0.
  int hurdleLevel = -1;
  for (const auto* candidate : rows) {
    // The last level is left out because no upgrade leads on from it. The scan stops at the first
    // level with a hurdle, so money and fame can both be put to the test on the same object.
    for (int level = 1; level < candidate->max_level() && hurdleLevel < 0; ++level)
      if (House_UpgradeExtension::GetObjHurdleFameLevel(table, candidate->house_index(), candidate->index(), level) > 0)
        hurdleLevel = level;
    if (hurdleLevel > 0) {
      row = candidate;
      break;
    }
  }
  ASSERT_NE(row, nullptr);
  auto house = stage().GetHouseData(row->house_index());
  ASSERT_NE(house, nullptr);
  std::shared_ptr<HouseObjectData> object;
  for (const auto& o : house->objDatas)
    if (o && o->Index == row->index()) object = o;
  ASSERT_NE(object, nullptr);
  const int facility = row->house_index();
  const int hurdle = House_UpgradeExtension::GetObjHurdleFameLevel(table, facility, row->index(), hurdleLevel);
  // Refreshes the whole category but reads one entry: the facility is the target and the object
  // the sub index.
  auto refresh = [&] {
    hub().UpdateNotification(Cat::EnableHouseObjectPurchase, -1);
    return On(Cat::EnableHouseObjectPurchase, facility, row->index());
  };

  SetCurrency(Config::IdMoney, 1000000000);
  stage().FamePoint.SetValue(hurdle);
  struct Case {
    int level;
    int fame;
    long long money;
    bool on;
    const char* why;
  };
  // The second row meets every condition. Each other row changes one thing about it, so a failure
  // points at the rule that broke.
  const Case cases[] = {
      {0, hurdle, 1000000000, false, "an object not yet bought never lights"},
      {hurdleLevel, hurdle, 1000000000, true, "owned, money and fame both met"},
      {hurdleLevel, hurdle - 1, 1000000000, false, "fame short"},
      {hurdleLevel, hurdle, 0, false, "money short"},
      {row->max_level(), hurdle, 1000000000, false, "at its last level"},
  };
  for (const Case& c : cases) {
    // All three values are set anew for every case, so no case depends on the one before it.
    object->Level.SetValue(c.level);
    stage().FamePoint.SetValue(c.fame);
    SetCurrency(Config::IdMoney, c.money);
    EXPECT_EQ(refresh(), c.on) << c.why;
  }
}

TEST_F(BadgeRules, AManagerLightsWithCardsAndPotionsAndTheAllBadgeFollowsOnlyChanges) {
  ManagerSystem& managers = root().ManagerSystem();
  ASSERT_FALSE(managers.curStageManagerDict.empty());
  // A manager of an open room (the tutorial's class waits closed on a first launch, so it is opened here).
  if (auto first = stage().GetClassData(101)) first->isOpen.SetValue(true);
  std::shared_ptr<ManagerData> manager;
  // Takes the first manager whose room is open. A closed room would keep the badge dark whatever
  // the cards, and the checks below would fail for the wrong reason.
  for (const auto& [idx, candidate] : managers.curStageManagerDict) {
    const auto* info = managers.GetManagerInfoTd(idx);
    auto room = info ? stage().GetClassData(info->class_index()) : nullptr;
    if (room && room->isOpen.Value() && candidate) {
      manager = candidate;
      break;
    }
  }
  ASSERT_NE(manager, nullptr);
  const int idx = manager->idx;
  // The upgrade row of the manager's current level, which holds the cards and potions the next
  // level costs.
  const auto* up = managers.GetManagerUpTd(idx, manager->level.Value());
  ASSERT_NE(up, nullptr);

  // The potions first, then the cards: the count's trigger lights the manager and, once, the all badge.
  user().Potion.SetValue(up->need_potion() + 10);
  // Cleared after the potions are set, so the refreshes counted below come from the card count
  // alone.
  calls.clear();
  manager->count.SetValue(up->need_card());
  EXPECT_TRUE(On(Cat::ManagerLevelUpEach, -1, idx));
  EXPECT_TRUE(On(Cat::ManagerLevelUpAll));
  EXPECT_EQ(Refreshes(Cat::ManagerLevelUpAll), 1);

  // Nothing changed: the all badge is not asked again.
  calls.clear();
  // Both ways of asking, by the manager's index and for the whole category, must leave the all
  // badge alone while no manager's flag changes.
  hub().UpdateNotification(Cat::ManagerLevelUpEach, idx);
  hub().UpdateNotification(Cat::ManagerLevelUpEach, -1);
  EXPECT_EQ(Refreshes(Cat::ManagerLevelUpAll), 0);
  EXPECT_TRUE(On(Cat::ManagerLevelUpEach, -1, idx));

  // Short of cards: off, and the all badge with it.
  manager->count.SetValue(up->need_card() - 1);
  EXPECT_FALSE(On(Cat::ManagerLevelUpEach, -1, idx));
  EXPECT_FALSE(On(Cat::ManagerLevelUpAll));
  // Lights the badge again, so that the next part can see it go off for the other stage.
  manager->count.SetValue(up->need_card());
  ASSERT_TRUE(On(Cat::ManagerLevelUpEach, -1, idx));

  // A manager of another stage: off for the whole category, lit when asked for by its index.
  const int stageIdx = user().mainData->CurStageIdx;
  // Written straight into the user data without loading another stage; the manager then counts as
  // belonging to a stage that is not the current one. It is put back below, before the remaining
  // checks.
  user().mainData->CurStageIdx = stageIdx + 1;
  hub().UpdateNotification(Cat::ManagerLevelUpEach, -1);
  EXPECT_FALSE(On(Cat::ManagerLevelUpEach, -1, idx));
  hub().UpdateNotification(Cat::ManagerLevelUpEach, idx);
  EXPECT_TRUE(On(Cat::ManagerLevelUpEach, -1, idx));
  user().mainData->CurStageIdx = stageIdx;

  // Short of potions, or at the last level: off.
  user().Potion.SetValue(up->need_potion() - 1);
  hub().UpdateNotification(Cat::ManagerLevelUpEach, idx);
  // With a cost of 0 the line above would set -1 potions, which says nothing about a shortage, so
  // the check is left out then.
  if (up->need_potion() > 0) {
    EXPECT_FALSE(On(Cat::ManagerLevelUpEach, -1, idx));
  }
  // Potions are sufficient again, so the last level is the one reason left for the badge to be
  // off.
  user().Potion.SetValue(up->need_potion());
  manager->level.SetValue(managers.GetManagerInfoTd(idx)->max_level());
  hub().UpdateNotification(Cat::ManagerLevelUpEach, idx);
  EXPECT_FALSE(On(Cat::ManagerLevelUpEach, -1, idx));
}

TEST_F(BadgeRules, StageMoveStudentRewardsAndTheRecordBadges) {
  // The next academy's fame.
  const auto* next = root().Tables().GetTable<Stage_Info>()->GetData(user().mainData->CurStageIdx + 1);
  ASSERT_NE(next, nullptr);
  ASSERT_GT(next->need_point(), 0);
  // One point below the hurdle and then exactly on it, which shows that reaching the number is
  // enough.
  stage().FamePoint.SetValue(next->need_point() - 1);
  hub().UpdateNotification(Cat::EnableStageMove, -1);
  EXPECT_FALSE(On(Cat::EnableStageMove));
  stage().FamePoint.SetValue(next->need_point());
  hub().UpdateNotification(Cat::EnableStageMove, -1);
  EXPECT_TRUE(On(Cat::EnableStageMove));
  // At the last academy there is nowhere to go.
  const int stageIdx = user().mainData->CurStageIdx;
  // An index far beyond the table, so there is no row for a next stage.
  user().mainData->CurStageIdx = 999;
  hub().UpdateNotification(Cat::EnableStageMove, -1);
  EXPECT_FALSE(On(Cat::EnableStageMove));
  user().mainData->CurStageIdx = stageIdx;

  // A student's next reward in table order, until every reward is taken. The first kind with two rewards
  // arrives as the student system adds one.
  const auto* rewards = root().Tables().GetTable<Student_Upgrade_Reward>();
  ASSERT_FALSE(rewards->DataList().empty());
  const int kind = rewards->DataList().front()->student_index();
  std::vector<int> levels;
  for (const auto& row : rewards->DataList())
    if (row->student_index() == kind) levels.push_back(row->level());
  // Two rewards are needed to tell "the next one is not reached" from "all are taken".
  ASSERT_GE(levels.size(), 2u);
  std::shared_ptr<StudentLevelData> student;
  if (const auto* held = stage().StudentDataDict.TryGetValue(kind)) student = *held;
  // A fresh player may not hold this student kind yet, so a record is added by hand under the same
  // key the dictionary uses.
  if (!student) {
    student = std::make_shared<StudentLevelData>();
    student->idx = kind;
    stage().StudentDataDict.Add(kind, student);
  }
  // The hub learns of a student through this call; the ASSERT below makes sure that the entry
  // exists before its flag is read.
  hub().AddStudentNoti(*student);
  ASSERT_NE(hub().GetData(Cat::StudentLevelRewardEach, -1, kind), nullptr);
  student->rewardList.Clear();
  // The exp value is compared with the reward's level directly: one below the first reward's level
  // is dark, the level itself lights.
  student->exp.SetValue(levels[0] - 1);
  EXPECT_FALSE(On(Cat::StudentLevelRewardEach, -1, student->idx));
  student->exp.SetValue(levels[0]);
  EXPECT_TRUE(On(Cat::StudentLevelRewardEach, -1, student->idx)) << "the exp trigger refreshed it";
  EXPECT_TRUE(On(Cat::StudentLevelRewardAll));
  student->rewardList.Add(levels[0]);
  // A change of rewardList is followed by an explicit refresh here, unlike the exp changes, which
  // reach the badge by their trigger.
  hub().UpdateNotification(Cat::StudentLevelRewardEach, student->idx);
  EXPECT_FALSE(On(Cat::StudentLevelRewardEach, -1, student->idx)) << "the next reward is not reached";
  // Far more exp than any reward should need, so only the list of taken rewards can keep the badge
  // off. The loop starts at 1 because the first reward is already in the list.
  student->exp.SetValue(1000000);
  for (size_t i = 1; i < levels.size(); ++i) student->rewardList.Add(levels[i]);
  hub().UpdateNotification(Cat::StudentLevelRewardEach, student->idx);
  EXPECT_FALSE(On(Cat::StudentLevelRewardEach, -1, student->idx)) << "every reward taken";

  // The legendary tab until it was opened once; the shop's manager tab while the managers are open.
  hub().UpdateNotification(Cat::LegendManagerOpen, -1);
  EXPECT_TRUE(On(Cat::LegendManagerOpen));
  // One recorded opening is enough to put the badge out.
  user().AddRecordCount(Config::RecordCountKeys::OpenLegendManager, 1);
  hub().UpdateNotification(Cat::LegendManagerOpen, -1);
  EXPECT_FALSE(On(Cat::LegendManagerOpen));
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  // The three states in turn: closed is dark, open and not yet visited is lit, open and visited is
  // dark.
  contents.GetOpenProperty(ContentsOpenIndex::Manager)->SetValue(false);
  hub().UpdateNotification(Cat::ManagerOpen, -1);
  EXPECT_FALSE(On(Cat::ManagerOpen));
  contents.GetOpenProperty(ContentsOpenIndex::Manager)->SetValue(true);
  hub().UpdateNotification(Cat::ManagerOpen, -1);
  EXPECT_TRUE(On(Cat::ManagerOpen));
  user().AddRecordCount(Config::RecordCountKeys::OpenManager, 1);
  hub().UpdateNotification(Cat::ManagerOpen, -1);
  EXPECT_FALSE(On(Cat::ManagerOpen));
}

TEST_F(BadgeRules, TheShopBoxBadgesAndTheMagicStoneBadgeSeenGoingOffAndOn) {
  auto box = root().ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopFreeBox);
  ASSERT_NE(box, nullptr);
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  contents.GetOpenProperty(ContentsOpenIndex::Box_01)->SetValue(true);
  box->Reset();
  // A default DateTime lies in the past, so the box is not waiting and only the use counts decide.
  box->nextTime = engine::DateTime();
  // The free badge and the advert badge are refreshed together, since the same box feeds both and
  // a change of its counts can move the light from one to the other.
  auto refresh = [&] {
    hub().UpdateNotification(Cat::EnableFreeBox, -1);
    hub().UpdateNotification(Cat::EnableAdsBox, -1);
  };
  refresh();
  EXPECT_TRUE(On(Cat::EnableFreeBox));
  EXPECT_FALSE(On(Cat::EnableAdsBox)) << "a free use is left";
  // A free use while the box waits: off.
  box->nextTime = TimeSystem::GetCurTime().AddSeconds(600);
  refresh();
  EXPECT_FALSE(On(Cat::EnableFreeBox));
  box->nextTime = engine::DateTime();
  // With the free use gone and the wait cleared, the light passes from the free badge to the
  // advert badge.
  box->freeCount.SetValue(0);
  refresh();
  EXPECT_FALSE(On(Cat::EnableFreeBox));
  EXPECT_TRUE(On(Cat::EnableAdsBox));
  box->curCount.SetValue(0);
  refresh();
  EXPECT_FALSE(On(Cat::EnableAdsBox)) << "no advert use left";

  // The advert gem and the free gem item, with the shop open.
  ContentsOpenSystem& open = root().ContentsOpenSystem();
  auto adsGem = root().ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopAdsGem);
  auto freeGem = root().ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopFreeGem);
  ASSERT_TRUE(adsGem && freeGem);
  open.GetOpenProperty(ContentsOpenIndex::Shop)->SetValue(false);
  hub().UpdateNotification(Cat::EnableAdsGem, -1);
  hub().UpdateNotification(Cat::EnableFreeGem, -1);
  EXPECT_FALSE(On(Cat::EnableAdsGem)) << "the shop is closed";
  EXPECT_FALSE(On(Cat::EnableFreeGem)) << "the shop is closed";
  open.GetOpenProperty(ContentsOpenIndex::Shop)->SetValue(true);
  hub().UpdateNotification(Cat::EnableAdsGem, -1);
  hub().UpdateNotification(Cat::EnableFreeGem, -1);
  // Compared with the item's own state and not with a fixed value, because whether the advert gem
  // can be used is decided by its data and not set up here.
  EXPECT_EQ(On(Cat::EnableAdsGem), adsGem->IsEnable());
  EXPECT_TRUE(On(Cat::EnableFreeGem));
  // Uses up the free gem the regular way, so the badge is tested on the state that a real use
  // leaves behind.
  freeGem->UseCount(root().Tables(), root().MagicStoneSystem());
  hub().UpdateNotification(Cat::EnableFreeGem, -1);
  EXPECT_FALSE(On(Cat::EnableFreeGem)) << "the free use is spent";

  // The magic-stone badge goes off before it is set again, so observers see a lit one relit.
  auto entry = hub().GetData(Cat::EnableMagicStoneAbilityUpgrade, -1, -1);
  ASSERT_NE(entry, nullptr);
  std::vector<bool> seen;
  // Skip(1) drops the value handed over on subscribing; what follows are the changes.
  auto subscription = entry->on.AsObservable().Skip(1).Subscribe([&](bool on) { seen.push_back(on); });
  // Lit first, because going off can only be observed on a flag that is on. Clearing the list
  // afterwards removes this preparation from it.
  entry->on.SetValue(true);
  seen.clear();
  hub().UpdateNotification(Cat::EnableMagicStoneAbilityUpgrade, -1);
  ASSERT_FALSE(seen.empty());
  // The first value seen must be the going off. The last must equal the flag's final state,
  // whether or not the refresh lights it again.
  EXPECT_FALSE(seen.front());
  EXPECT_EQ(seen.back(), entry->on.Value());
  // The callback writes to a local vector, so the subscription must not outlive this test body.
  subscription.Dispose();
}

TEST_F(BadgeRules, MinigameMissionsAreCountedAndTheEndlessStepLightsWhenFree) {
  auto& minigame = *user().Minigamedata;
  minigame.Missiondatalist.clear();
  hub().UpdateNotification(Cat::ClearMinigameMission, -1);
  EXPECT_FALSE(On(Cat::ClearMinigameMission)) << "no missions: nothing";
  // Three complete, one of them rewarded, and one open.
  for (auto [complete, rewarded] : {std::pair{true, true}, {true, false}, {true, false}, {false, false}}) {
    auto mission = std::make_shared<MiniGameMissionData>();
    mission->isComplete.SetValue(complete);
    mission->Isrewarded.SetValue(rewarded);
    minigame.Missiondatalist.push_back(mission);
  }
  hub().UpdateNotification(Cat::ClearMinigameMission, -1);
  auto entry = hub().GetData(Cat::ClearMinigameMission, -1, -1);
  // This category has a number besides its flag. The two must agree: 2 with the flag on, 0 with it
  // off.
  EXPECT_EQ(entry->onCount.Value(), 2);
  EXPECT_TRUE(entry->on.Value());
  for (const auto& mission : minigame.Missiondatalist) mission->Isrewarded.SetValue(true);
  hub().UpdateNotification(Cat::ClearMinigameMission, -1);
  EXPECT_EQ(entry->onCount.Value(), 0);
  EXPECT_FALSE(entry->on.Value());

  // The endless pack's step: lit when the step's row is free, off when it is paid or missing.
  const auto* packs = root().Tables().GetTable<Endless_Package>();
  ASSERT_NE(packs, nullptr);
  const Endless_PackageData* freeRow = nullptr;
  const Endless_PackageData* paidRow = nullptr;
  for (const auto& row : packs->DataList()) {
    // An empty product id means that the step costs no money. The first row of each kind is
    // enough, and the loop keeps the first it finds.
    if (!freeRow && row->product_id().empty()) freeRow = row.get();
    if (!paidRow && !row->product_id().empty()) paidRow = row.get();
  }
  // Both the step and the theme are set, since the pair selects the row in the table.
  auto endless = [&](int step, int theme) {
    minigame.Endlessdata->Step = step;
    minigame.Curtype = theme;
    hub().UpdateNotification(Cat::EnableMiniGameEndless, -1);
    return On(Cat::EnableMiniGameEndless);
  };
  ASSERT_TRUE(freeRow && paidRow);
  EXPECT_TRUE(endless(freeRow->step(), freeRow->theme()));
  EXPECT_FALSE(endless(paidRow->step(), paidRow->theme()));
  // A step and theme that match no row must leave the badge dark instead of reading a missing row.
  EXPECT_FALSE(endless(9999, 9999)) << "no row";
}

TEST_F(BadgeRules, ATrophyLightsWhenAchievedAndWhenItsMaterialCoversTheNextLevel) {
  // Trophy 1 as the trophies build it while they are closed; the hub knows it from its next Create.
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  contents.GetOpenProperty(ContentsOpenIndex::Trophy)->SetValue(false);
  TrophySystem& trophies = root().TrophySystem();
  trophies.Init();
  // at() throws when trophy 1 is missing, so a change in the tables shows up here and not as a
  // wrong flag later.
  std::shared_ptr<TrophyData> trophy = user().Trophydatas.at(1);
  std::shared_ptr<TrophySystem::AchieveInfo> achieve = trophies.AchieveDict.at(1);
  // Create has to come after Init: it builds the hub's entries from the trophies that exist at
  // that moment.
  hub().Create();

  // Achieved while the trophies are closed: the flag keeps its value.
  trophy->Achievevalue.SetValue(achieve->goalValue);
  ASSERT_TRUE(achieve->IsClear.Value());
  hub().UpdateNotification(Cat::AchieveTrophy, 1);
  EXPECT_FALSE(On(Cat::AchieveTrophy, -1, 1));
  // The opening rebuilds the trophies in place; the hub's entry follows.
  contents.GetOpenProperty(ContentsOpenIndex::Trophy)->SetValue(true);
  // The same object as before the opening, so an entry that observes it stays connected and the
  // flag lights without a refresh.
  ASSERT_EQ(trophies.AchieveDict.at(1), achieve);
  EXPECT_TRUE(On(Cat::AchieveTrophy, -1, 1));
  hub().UpdateNotification(Cat::AchieveTrophy, 1);
  EXPECT_TRUE(On(Cat::AchieveTrophy, -1, 1));
  // Level 1 is an unlocked trophy, so there is nothing left to achieve although the goal is still
  // met.
  trophy->Level.SetValue(1);
  hub().UpdateNotification(Cat::AchieveTrophy, 1);
  EXPECT_FALSE(On(Cat::AchieveTrophy, -1, 1)) << "already unlocked";

  // Level 1 needs 5 materials; a level without an upgrade row, or one costing nothing, never lights.
  user().Trophymat.SetValue(4);
  hub().UpdateNotification(Cat::TrophyLevelUpEach, 1);
  EXPECT_FALSE(On(Cat::TrophyLevelUpEach, -1, 1));
  user().Trophymat.SetValue(5);
  hub().UpdateNotification(Cat::TrophyLevelUpEach, 1);
  EXPECT_TRUE(On(Cat::TrophyLevelUpEach, -1, 1));
  // The materials still suffice, so the missing row is what keeps the badge off.
  trophy->Level.SetValue(0);
  hub().UpdateNotification(Cat::TrophyLevelUpEach, 1);
  EXPECT_FALSE(On(Cat::TrophyLevelUpEach, -1, 1)) << "no upgrade row at level 0";
}

TEST_F(BadgeRules, AMissionSlotLightsWhileItsCurrentMissionIsCleared) {
  MissionSystem& missions = root().MissionSystem();
  const auto* rows = root().Tables().GetTable<Mission_Data>();
  ASSERT_TRUE(rows && !rows->DataList().empty());
  const Mission_DataData* row = rows->DataList().front().get();
  // Empties every slot and drops the content mission, so that nothing the boot queued can light a
  // badge.
  for (auto& queue : missions.missionQueue) queue.clear();
  missions.conMission.reset();
  // Every slot counts as cleared, which leaves the presence of a mission as the one difference
  // between slots 0 and 1.
  for (auto& clear : missions.IsClear) clear.SetValue(true);
  missions.missionQueue[1].push_back(row);
  hub().UpdateNotification(Cat::ClearMission, -1);
  EXPECT_FALSE(On(Cat::ClearMission, 0)) << "cleared, but the slot's queue is empty";
  EXPECT_TRUE(On(Cat::ClearMission, 1));
  EXPECT_FALSE(On(Cat::ClearMission, 3)) << "no content mission";
  missions.IsClear[1].SetValue(false);
  hub().UpdateNotification(Cat::ClearMission, -1);
  EXPECT_FALSE(On(Cat::ClearMission, 1)) << "not cleared";

  // The content mission lights by its own flag, only with its row.
  missions.conMission = std::make_shared<MissionSystem::ContentMissionInfo>();
  // The flag alone must not light the badge: the mission's row is still null at this point.
  missions.conMission->isClear.SetValue(true);
  hub().UpdateNotification(Cat::ClearMission, -1);
  EXPECT_FALSE(On(Cat::ClearMission, 3)) << "no row";
  const auto* content = root().Tables().GetTable<Content_Mission_Data>();
  ASSERT_TRUE(content && !content->DataList().empty());
  // A plain pointer into the table, which owns the row. It stays valid as long as the tables do
  // not change.
  missions.conMission->td = content->DataList().front().get();
  hub().UpdateNotification(Cat::ClearMission, -1);
  EXPECT_TRUE(On(Cat::ClearMission, 3));

  // A target other than -1 matches no slot entry: nothing changes.
  missions.conMission->isClear.SetValue(false);
  hub().UpdateNotification(Cat::ClearMission, 2);
  EXPECT_TRUE(On(Cat::ClearMission, 3));
  missions.conMission.reset();
  for (auto& queue : missions.missionQueue) queue.clear();
}

TEST_F(BadgeRules, PackageStepsAndTheAttendanceDayLightWhenTheirNextStepIsFreeOrDue) {
  ShopSystem& shop = root().ShopSystem();
  ShopData& data = *user().ShopData;
  // Oneplussix: step 1 paid, 2 an ad, 3 free; Step_Package: 1 free, 3 paid, 5 the last; Theme 1: 1 free, 3 paid.
  struct Case {
    Cat category;
    int step;
    bool on;
    const char* why;
  };
  // The step in a case is the last one taken, and the rule looks at the next. With 1 taken, step 2
  // of the first package is an ad and lights; with 5 taken, the last step of the second has no
  // successor and stays dark.
  const Case cases[] = {
      {Cat::EnableOnePlusSix, 0, false, "the first step is bought with money"},
      {Cat::EnableOnePlusSix, 1, true, "the next step is an ad, no product"},
      {Cat::EnableOnePlusSix, 7, false, "after the last step"},
      {Cat::EnableStep, 0, true, "the next step is free"},
      {Cat::EnableStep, 2, false, "the next step is paid"},
      {Cat::EnableStep, 5, false, "no further step"},
      {Cat::EnableThemePack, 0, true, "the theme's first step is free"},
      {Cat::EnableThemePack, 2, false, "the theme's third step is paid"},
  };
  // The shop data and this test share the records, so writing to Step below reaches what the badge
  // rule reads.
  auto onePlusSix = std::make_shared<StepPackageData>();
  auto steps = std::make_shared<StepPackageData>();
  data.stepPackData[ShopSystem::OnePlusSixPack] = onePlusSix;
  data.stepPackData[ShopSystem::IAAStepPackOne] = steps;
  data.themePackData->Index = 1;
  for (const Case& c : cases) {
    // Picks the record that belongs to the category. A reference is needed, since the step must be
    // written to the shared record and not to a copy.
    auto& record = c.category == Cat::EnableOnePlusSix ? *onePlusSix
                   : c.category == Cat::EnableStep    ? *steps
                                                      : *data.themePackData;
    record.Step = c.step;
    hub().UpdateNotification(c.category, -1);
    EXPECT_EQ(On(c.category), c.on) << static_cast<int>(c.category) << ": " << c.why;
  }
  // Without a record in the map the badge must be off, instead of treating the package as standing
  // at step 0.
  data.stepPackData.erase(ShopSystem::OnePlusSixPack);
  hub().UpdateNotification(Cat::EnableOnePlusSix, -1);
  EXPECT_FALSE(On(Cat::EnableOnePlusSix)) << "no step record";

  // The attendance package: bought, days left and the next day come.
  auto& att = *data.attPackData;
  // Read once for all cases: a time one second before it stays in the past, and the 3600 s ahead
  // are far more than this test takes.
  const engine::DateTime now = TimeSystem::GetCurTime();
  auto attendance = [&](bool bought, int rewarded, engine::DateTime next) {
    // A loop, because the list can hold the same package several times and a single leftover would
    // still count as bought.
    while (data.PurchasePackages.Contains(ShopSystem::AttendanceFive))
      data.PurchasePackages.RemoveAt(data.PurchasePackages.IndexOf(ShopSystem::AttendanceFive));
    if (bought) data.PurchasePackages.Add(ShopSystem::AttendanceFive);
    att.rewardedStep = rewarded;
    att.nextDay = next;
    hub().UpdateNotification(Cat::EnableAttPackReward, -1);
    return On(Cat::EnableAttPackReward);
  };
  // The case that meets all three conditions; each of the following three breaks one of them.
  EXPECT_TRUE(attendance(true, 2, now.AddSeconds(-1)));
  EXPECT_FALSE(attendance(false, 2, now.AddSeconds(-1))) << "not bought";
  EXPECT_FALSE(attendance(true, ShopSystem::AttPackageMaxDay, now.AddSeconds(-1))) << "every day taken";
  EXPECT_FALSE(attendance(true, 2, now.AddSeconds(3600))) << "the next day has not come";
  // The last call above left the package bought, so the shop must agree with the list that the
  // helper edits.
  EXPECT_TRUE(shop.IsBuyPackage(ShopSystem::AttendanceFive));
}

TEST_F(BadgeRules, ThePiggyBankAndThePassLightWhenThereIsSomethingToTake) {
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  PiggyBankSystem& piggy = root().PiggyBankSystem();
  PiggyBankData& bank = *user().mainData->PiggyBankData;
  // The cases below treat level 5 as the last, so a table with another number of levels stops the
  // test here.
  ASSERT_EQ(piggy.maxLevel, 5) << "the shipped Piggy_Bank has five levels";
  auto entry = hub().GetData(Cat::PiggyBankFull, -1, -1);
  ASSERT_NE(entry, nullptr);

  // Closed: the flag keeps whatever it had.
  contents.GetOpenProperty(ContentsOpenIndex::PiggyBank)->SetValue(false);
  // Level 1 with no gems would put the badge out if the rule ran, so a flag that is still on
  // proves that a closed piggy bank is skipped.
  entry->on.SetValue(true);
  bank.levelProp.SetValue(1);
  bank.saveGemProp.SetValue(0);
  hub().UpdateNotification(Cat::PiggyBankFull, -1);
  EXPECT_TRUE(entry->on.Value());
  contents.GetOpenProperty(ContentsOpenIndex::PiggyBank)->SetValue(true);
  struct Case {
    int level;
    int gems;
    bool on;
    const char* why;
  };
  // The minimum depends on the level: 100 gems at level 1, 400 at level 4, and reaching it exactly
  // is enough. At the last level no amount lights the badge, and neither does a level without a
  // row.
  const Case cases[] = {
      {1, 99, false, "below level 1's minimum of 100"},
      {1, 100, true, "the minimum reached"},
      {4, 400, true, "level 4's minimum"},
      {5, 1500, false, "at the last level, however full"},
      {9, 5000, false, "a level without a row"},
  };
  for (const Case& c : cases) {
    bank.levelProp.SetValue(c.level);
    bank.saveGemProp.SetValue(c.gems);
    hub().UpdateNotification(Cat::PiggyBankFull, -1);
    EXPECT_EQ(entry->on.Value(), c.on) << c.why;
  }

  // The pass: an unclaimed rank on the free track, or on the premium one with the premium pass.
  PassSystem& pass = root().PassSystem();
  auto record = std::make_shared<PassData>();
  // Replaces the system's own record with one the test holds, so the ranks can be set directly.
  pass.userData = record;
  pass.isContentOpen = true;
  // Compares the reached rank with the last rank claimed on each track. Rank 3 with 2 claimed on
  // the free track lights; with 3 claimed there, the premium track counts only if the pass is
  // premium.
  auto hasReward = [&](int rank, int normal, int premium, bool isPremium) {
    pass.rankProp.SetValue(rank);
    record->normalRewardedRank = normal;
    record->premiumRewardedRank = premium;
    record->isPremium = isPremium;
    hub().UpdateNotification(Cat::EnablePassReward, -1);
    return On(Cat::EnablePassReward);
  };
  EXPECT_TRUE(hasReward(3, 2, 0, false));
  EXPECT_FALSE(hasReward(3, 3, 0, false)) << "the free track is claimed; no premium pass";
  EXPECT_TRUE(hasReward(3, 3, 1, true)) << "premium ranks left";
  EXPECT_FALSE(hasReward(3, 3, 3, true));
  pass.isContentOpen = false;
  // Both tracks have ranks left here, so the closed pass is the sole reason for the badge to be
  // off.
  EXPECT_FALSE(hasReward(3, 0, 0, true)) << "the pass is closed";
  pass.userData.reset();
}

TEST_F(BadgeRules, OneTimeEventStepsLightInOrderAndAllGoOffWhenTheEventEnds) {
  OneTimeEventSystem& events = root().OneTimeEventSystem();
  const auto* rows = root().Tables().GetTable<Onetime_Event>();
  const auto* rewards = root().Tables().GetTable<Onetime_Event_Reward>();
  ASSERT_TRUE(rows && rewards && !rows->DataList().empty());
  auto record = std::make_shared<OneTimeEventSaveData>();
  // One flag per step: step 0 is taken, steps 1 and 2 are open, and level 1 has been reached. Just
  // step 1 can therefore be claimed.
  record->GetStepReward = {true, false, false};
  record->Level.SetValue(1);
  // The event is put together by hand, so the test does not depend on whether one would start for
  // this player. The pointers lead into the tables and are dropped again at the end.
  events.CurEvent = rows->DataList().front().get();
  events.CurUserData = record;
  events.endDate = TimeSystem::GetCurTime().AddSeconds(3600);
  events.isAllRewarded = false;
  // Keyed by level; if two rows had the same level, the later one would replace the earlier.
  for (const auto& row : rewards->DataList()) events.CurRewardDict[row->level()] = row.get();

  hub().UpdateNotification(Cat::GetOneTimeReward, -1);
  hub().UpdateNotification(Cat::EnableOneTimeReward, -1);
  EXPECT_TRUE(On(Cat::GetOneTimeReward, 1)) << "level 1 reached, step 0 taken, step 1 not";
  EXPECT_FALSE(On(Cat::GetOneTimeReward, 2)) << "level 2 not reached";
  EXPECT_TRUE(On(Cat::EnableOneTimeReward)) << "a step to take";

  // Step 1 taken: nothing to take, until the points reach level 1's mission count (15).
  record->GetStepReward[1] = true;
  hub().UpdateNotification(Cat::GetOneTimeReward, -1);
  hub().UpdateNotification(Cat::EnableOneTimeReward, -1);
  EXPECT_FALSE(On(Cat::GetOneTimeReward, 1));
  EXPECT_FALSE(On(Cat::EnableOneTimeReward));
  // Saved and current points count together: 10 + 4 = 14 falls short of 15, and 10 + 5 = 15
  // reaches it.
  record->SavePoint.SetValue(10);
  record->Point.SetValue(4);
  hub().UpdateNotification(Cat::EnableOneTimeReward, -1);
  EXPECT_FALSE(On(Cat::EnableOneTimeReward)) << "one point short";
  record->Point.SetValue(5);
  hub().UpdateNotification(Cat::EnableOneTimeReward, -1);
  EXPECT_TRUE(On(Cat::EnableOneTimeReward)) << "enough points to level up";

  // The event ended: every step entry goes off.
  record->GetStepReward[1] = false;
  hub().UpdateNotification(Cat::GetOneTimeReward, -1);
  ASSERT_TRUE(On(Cat::GetOneTimeReward, 1));
  events.endDate = TimeSystem::GetCurTime().AddSeconds(-1);
  hub().UpdateNotification(Cat::GetOneTimeReward, -1);
  hub().UpdateNotification(Cat::EnableOneTimeReward, -1);
  // The lookup returns a pointer to the list's own pointer, hence the double dereference. It needs
  // the category to exist, which the reads through On above have shown.
  for (const auto& entry : **hub().GetNotifications().TryGetValue(Cat::GetOneTimeReward))
    EXPECT_FALSE(entry->on.Value()) << entry->targetIdx;
  EXPECT_FALSE(On(Cat::EnableOneTimeReward));
  events.CurEvent = nullptr;
  events.CurUserData.reset();
  events.CurRewardDict.clear();
}

TEST_F(BadgeRules, TheOfferwallBadgeKeepsOneSubscriptionAndReadsItsRecordAFrameAfterAnAnswer) {
  FreecashSystem& freecash = root().FreecashSystem();
  auto entry = hub().GetData(Cat::Freecash, -1, -1);
  ASSERT_NE(entry, nullptr);
  // No click recorded today is the state in which the badge lights.
  user().RemoveRecordCount(Config::RecordCountKeys::DailyFreecashUIClickCount);
  // The HUD's offerwall button listens too; the badge's own subscription comes on top of the others.
  hub().UpdateNotification(Cat::Freecash, -1);
  // Taken after a first refresh, so the badge's own subscription is already counted. Another one
  // left over by a later refresh would raise the number.
  const size_t listeners = freecash.OnRecvIsLinkedRes.ObserverCount();
  ASSERT_GE(listeners, 1u);
  for (int i = 0; i < 3; ++i) hub().UpdateNotification(Cat::Freecash, -1);
  EXPECT_TRUE(entry->on.Value()) << "not opened today";
  EXPECT_EQ(freecash.OnRecvIsLinkedRes.ObserverCount(), listeners) << "each refresh replaces the subscription";

  int changes = 0;
  auto watch = entry->on.AsObservable().Skip(1).Subscribe([&](bool) { ++changes; });
  // The answer's own handler sets the record in the answer's frame; the badge reads it a frame later, once.
  freecash.OnRecvIsLinkedRes.OnNext(true);
  user().AddRecordCount(Config::RecordCountKeys::DailyFreecashUIClickCount, 1);
  freecash.OnRecvIsLinkedRes.OnNext(true);
  EXPECT_TRUE(entry->on.Value()) << "not before the next frame";
  // Two frames, so the delayed read has surely run, whichever part of a frame it is scheduled for.
  game->host.Step(2);
  EXPECT_FALSE(entry->on.Value());
  EXPECT_EQ(changes, 1);
  watch.Dispose();
  hub().Create();
  EXPECT_EQ(freecash.OnRecvIsLinkedRes.ObserverCount(), listeners) << "Create drops the old one";
}

// Adds a small hand-made seasonal stage to the booted main game. Its member named stage hides the
// base class's stage(), so in these tests the name means the seasonal data.
class SeasonalBadgeRules : public BadgeRules {
 protected:
  void SetUp() override {
    BadgeRules::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so it must be checked here
    // before the game is used.
    if (HasFatalFailure()) return;
    const auto* themes = root().Tables().GetTable<Seasonal_Theme>();
    ASSERT_TRUE(themes && !themes->DataList().empty());
    root().SeasonalSystem().ThemeTd = themes->DataList().front().get();
    stage = std::make_shared<SeasonalStageData>();
    // Facilities 101 (open) and 102 (closed, 2,000 to open); managers 1101 on 101, 1102 on 102, 1106 global.
    for (int idx : {101, 102}) {
      auto facility = std::make_shared<SeasonalFacilityData>();
      facility->idx = idx;
      // Facility 101 is the open one; 102 stays closed and serves the cases about opening and
      // about locked managers.
      facility->isOpen.SetValue(idx == 101);
      stage->facilityData.push_back(facility);
    }
    for (int idx : {1101, 1102, 1106}) stage->managerList.push_back(std::make_shared<ManagerData>(idx));
    user().seasonalData->StageData = stage;
    // Comes last, because the hub makes its entries from the facilities and managers present at
    // this moment. Without it On would find no entry for them.
    hub().Create();
  }
  // Also runs after a failed SetUp, hence the checks for the game and its root. The theme pointer
  // and the stage are taken back before the game is destroyed.
  void TearDown() override {
    if (game && game->root()) {
      user().seasonalData->StageData.reset();
      root().SeasonalSystem().ThemeTd = nullptr;
      root().SeasonalSystem().facilityPrice.clear();
    }
  }
  // Takes a position in the list and not an index of the data: 0 is facility 101, 1 is facility
  // 102.
  SeasonalFacilityData& Facility(int i) { return *stage->facilityData[static_cast<size_t>(i)]; }
  std::shared_ptr<SeasonalStageData> stage;
};

TEST_F(SeasonalBadgeRules, AFacilityLightsWhenItsOpeningOrNextLevelIsAffordable) {
  // Sets a price for level 1 alone, so level 2 below has none and falls back to a cost of 1.
  root().SeasonalSystem().facilityPrice[101][1] = engine::BigInteger(500);
  // Returns the flags of 101 and 102 as a pair, so each line shows how one amount of money affects
  // the open and the closed facility together.
  auto money = [&](long long amount) {
    stage->Money.SetValue(engine::BigInteger(amount));
    hub().UpdateNotification(Cat::SFacilityLevel, -1);
    return std::pair{On(Cat::SFacilityLevel, 101), On(Cat::SFacilityLevel, 102)};
  };
  EXPECT_EQ(money(499), std::pair(false, false));
  EXPECT_EQ(money(500), std::pair(true, false)) << "101's level 1 costs 500";
  EXPECT_EQ(money(2000), std::pair(true, true)) << "102 opens for 2,000";
  // A missing price must not block the badge. 2,000 covers both the fallback cost of 101 and the
  // opening of 102.
  Facility(0).levelProp.SetValue(2);
  EXPECT_EQ(money(2000), std::pair(true, true)) << "a level without a price costs 1";

  // The seasonal shop's free box lights only in the seasonal game.
  auto box = root().ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::SeasonalShopFreeBox);
  ASSERT_NE(box, nullptr);
  // The box itself is ready, so the game type is the one thing that can keep the badge off in the
  // next check.
  ASSERT_TRUE(box->IsFreeCount() && box->IsEnable());
  hub().UpdateNotification(Cat::SEnableFreeAdsBox, -1);
  EXPECT_FALSE(On(Cat::SEnableFreeAdsBox)) << "the main game";
  const GameType was = root().CurGameType;
  root().CurGameType = GameType::Seasonal;
  hub().UpdateNotification(Cat::SEnableFreeAdsBox, -1);
  EXPECT_TRUE(On(Cat::SEnableFreeAdsBox));
  // Put back, so the teardown runs with the game type the boot had set.
  root().CurGameType = was;
}

TEST_F(SeasonalBadgeRules, FacilityAndManagerCardsGiveLevelUpHasCardOrOff) {
  // Enforce 101: level 1 needs 2 cards and 20 material; level 5 is the last.
  struct FacilityCase {
    int upgrade;
    int cards;
    long long material;
    bool open;
    bool levelUp;
    bool hasCard;
    const char* why;
  };
  // The two flags exclude each other: with cards and material the level-up badge lights, with
  // cards alone the card badge, and with too few cards or a closed facility neither.
  const FacilityCase facilities[] = {
      {1, 2, 20, true, true, false, "cards and material"},
      {1, 2, 19, true, false, true, "cards without the material"},
      {1, 1, 20, true, false, false, "one card short"},
      {1, 2, 20, false, false, false, "closed"},
      {4, 99, 1000, true, true, false, "the step up to the last enforce level"},
      {5, 99, 1000, true, false, false, "at the last enforce level"},
  };
  for (const FacilityCase& c : facilities) {
    Facility(0).upgradeProp.SetValue(c.upgrade);
    Facility(0).cardProp.SetValue(c.cards);
    Facility(0).isOpen.SetValue(c.open);
    stage->material.SetValue(engine::BigInteger(c.material));
    // One refresh of the upgrade category sets the card badge too, so no separate update is made
    // for it.
    hub().UpdateNotification(Cat::SFacilityUpgrade, -1);
    EXPECT_EQ(On(Cat::SFacilityUpgrade, -1, 101), c.levelUp) << c.why;
    EXPECT_EQ(On(Cat::SFacilityHasCardEach, -1, 101), c.hasCard) << c.why;
  }

  // Managers: 1101 serves the open facility 101, 1102 the closed 102, 1106 none.
  Facility(0).isOpen.SetValue(true);
  struct ManagerCase {
    size_t manager;
    int level;
    int cards;
    long long material;
    bool levelUp;
    bool hasCard;
    const char* why;
  };
  // The first number is the position in managerList: 0 is 1101, 1 is 1102 and 2 is 1106. Cards and
  // level are the same in rows one, five and six, so the difference there comes from the facility.
  const ManagerCase managers[] = {
      {0, 0, 1, 0, true, false, "level 0: one card opens it"},
      {0, 1, 2, 19, false, true, "cards, material short"},
      {0, 1, 2, 20, true, false, "cards and material"},
      {0, 5, 99, 1000, false, false, "at max level"},
      {1, 0, 1, 0, false, false, "its facility is closed"},
      {2, 0, 1, 0, true, false, "a global manager is never locked"},
  };
  for (const ManagerCase& c : managers) {
    ManagerData& manager = *stage->managerList[c.manager];
    manager.level.SetValue(c.level);
    manager.count.SetValue(c.cards);
    stage->material.SetValue(engine::BigInteger(c.material));
    // Refreshes just the manager under test by its index; as with the facilities, its card badge
    // is updated along with it.
    hub().UpdateNotification(Cat::SManagerLevelUpEach, manager.idx);
    EXPECT_EQ(On(Cat::SManagerLevelUpEach, -1, manager.idx), c.levelUp) << manager.idx << ": " << c.why;
    EXPECT_EQ(On(Cat::SManagerHasCardEach, -1, manager.idx), c.hasCard) << manager.idx << ": " << c.why;
  }
}

}  // namespace
}  // namespace Kestrune
