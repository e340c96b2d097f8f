/*
 * Tests the player's central data object and the records and systems around it: currencies and
 * their HUD copies, keyed records, switching between the main and seasonal roots, list copies,
 * building a seasonal stage, and manager upgrades with their surplus cards. The manager and
 * seasonal-stage tests add table rows to a PlayerDataWorld and load the tables before using the
 * systems. Writes that should persist raise the user's saving flag, so tests clear it by hand when
 * they need to see a single request. The last test reads the shipped data folder in place of
 * made-up rows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/TableValidator.h"
#include "game/TimeSystem.h"
#include "player/PlayerDataWorld.h"

namespace Kestrune {
namespace {

using playertest::PlayerDataWorld;
using CurrencyID = Config::CurrencyID;

TEST(UserDataSystem, StartValues) {
  UserDataSystem user;
  EXPECT_TRUE(user.Bgm && user.Effect && user.Vib);
  EXPECT_FALSE(user.SlowGraphic);
  EXPECT_EQ(user.Language, Config::Language::en);
  EXPECT_EQ(user.HeartBeatCount, 1);
  EXPECT_EQ(user.UserSegmentType, SegmentType::NewUser);
  // The number is pinned as well: a new user is -1, not the zero value of the enumeration.
  EXPECT_EQ(static_cast<int>(user.UserSegmentType), -1);
  EXPECT_EQ(user.DataState, DataState::None);
  EXPECT_EQ(user.CurMode, nullptr);
  EXPECT_EQ(user.Cash.Value() + user.Potion.Value() + user.MagicStone.Value() + user.Trophymat.Value(), 0);
  EXPECT_EQ(user.HUDFame.Value(), 0);
  EXPECT_TRUE(user.HUDCurrency.empty() && user.RecordCount.empty() && user.RecordValue.empty() &&
              user.RecordTime.empty());
  EXPECT_TRUE(user.ItemData.Empty() && user.BoxData.Empty() && user.Tutorial.Empty() && user.BuyInappIds.Empty());
  ASSERT_NE(user.mainData, nullptr);
  ASSERT_NE(user.seasonalData, nullptr);
  // The seasonal root exists from the start, but its stage record does not; readers of seasonal
  // values have to allow for that.
  EXPECT_EQ(user.seasonalData->StageData, nullptr);
  EXPECT_NE(user.ShopData, nullptr);
  EXPECT_NE(user.Minigamedata, nullptr);
  EXPECT_TRUE(user.Trophydatas.empty());
  EXPECT_FALSE(user.Forcesavetrigger);
  EXPECT_EQ(user.FirstLoginTime.Ticks() + user.DailyResetTime.Ticks() + user.WeeklyResetTime.Ticks(), 0);

  // A save is looked up by these texts, so a changed file name would leave an existing save
  // unfound.
  EXPECT_EQ(user.dataFileName, "Master.dat");
  EXPECT_EQ(user.loadTestDataFileName, "LoadData.dat");
  EXPECT_EQ(user.backupTimeKey, "LAST_BACKUP_TIME");
  EXPECT_EQ(user.backupFormat, "savebackup");
  EXPECT_EQ(user.backupPeriod, 7200);
  EXPECT_EQ(user.saveWaitStandardTime, 30.0f);
  EXPECT_FALSE(user.saving);
  EXPECT_TRUE(user.isSafeData);
  EXPECT_EQ(user.flatBufferUserData, nullptr);
}

TEST(UserDataSystem, GetCurrencyReadsEachCurrencyFromItsHolder) {
  PlayerDataWorld w;
  UserDataSystem& u = w.user;
  // The 44 given here is what currency 3 reads below.
  w.MainStage(1, 44);
  // Thirty digits do not fit a 64-bit integer, so a currency narrowed on its way out would fail
  // the check.
  u.mainData->StageData->Money.SetValue(*engine::BigInteger::TryParse("123456789012345678901234567890"));
  u.Cash.SetValue(2);
  u.MagicStone.SetValue(5);
  u.Potion.SetValue(6);
  u.Minigamedata->Ticket.SetValue(9);
  u.Trophymat.SetValue(10);

  EXPECT_EQ(u.GetCurrency(1).ToString(), "123456789012345678901234567890");
  EXPECT_EQ(u.GetCurrency(2), 2);
  EXPECT_EQ(u.GetCurrency(3), 44);
  EXPECT_EQ(u.GetCurrency(5), 5);
  EXPECT_EQ(u.GetCurrency(6), 6);
  EXPECT_EQ(u.GetCurrency(9), 9);
  EXPECT_EQ(u.GetCurrency(10), 10);
  // Identifiers without a holder, negative ones included, read 0 and are no error.
  for (int none : {0, 4, 11, 99, -1}) EXPECT_EQ(u.GetCurrency(none), 0) << none;

  // The seasonal currencies read 0 until the seasonal root has a stage record.
  EXPECT_EQ(u.GetCurrency(7), 0);
  EXPECT_EQ(u.GetCurrency(8), 0);
  // The first call creates the stage record on the seasonal root.
  w.SeasonalStage().Money.SetValue(70);
  w.SeasonalStage().material.SetValue(80);
  EXPECT_EQ(u.GetCurrency(7), 70);
  EXPECT_EQ(u.GetCurrency(8), 80);
}

TEST(UserDataSystem, SyncHUDCurrencyTouchesOnlyEntriesTheHudMade) {
  PlayerDataWorld w;
  UserDataSystem& u = w.user;
  u.Cash.SetValue(12);
  u.SyncHUDCurrency(2);
  EXPECT_TRUE(u.HUDCurrency.empty()) << "no entry is made for the HUD";

  // The HUD makes its entry at 0 and synchronises it.
  auto cash = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(0));
  // The map shares the object, so the test sees updates through its own pointer.
  u.HUDCurrency[CurrencyID::Cash] = cash;
  u.SyncHUDCurrency(2);
  EXPECT_EQ(cash->Value(), 12);

  // A negative identifier visits every entry; an entry of a currency without storage keeps its value, and
  // the seasonal ones read 0 without a stage record.
  u.Potion.SetValue(3);
  u.Cash.SetValue(13);
  auto potion = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(0));
  // A start of 77 tells an entry left alone from one overwritten with 0; the 5 below does the
  // reverse and must become 0.
  auto ads = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(77));
  auto seasonal = std::make_shared<engine::ObservableValue<engine::BigInteger>>(engine::BigInteger(5));
  u.HUDCurrency[CurrencyID::Potion] = potion;
  u.HUDCurrency[CurrencyID::AdsTicket] = ads;
  u.HUDCurrency[CurrencyID::SeasonalMoney] = seasonal;
  u.SyncHUDCurrency(-1);
  EXPECT_EQ(cash->Value(), 13);
  EXPECT_EQ(potion->Value(), 3);
  EXPECT_EQ(ads->Value(), 77);
  EXPECT_EQ(seasonal->Value(), 0);

  // An identifier touches only its own entry.
  u.Cash.SetValue(14);
  u.Potion.SetValue(4);
  // Both balances moved, but only Potion is synchronised, so cash still shows the older 13.
  u.SyncHUDCurrency(6);
  EXPECT_EQ(cash->Value(), 13);
  EXPECT_EQ(potion->Value(), 4);
}

// The key texts are stored in the save file: the members keep exactly these names.
TEST(UserDataSystem, RecordKeyEnumerationsKeepTheirStoredNames) {
  // Each text sits at the index of its member's number, so the order is checked along with the
  // spelling.
  const std::vector<std::string> values = {
      "StagePlayTime",    "EventStagePlayTime",   "OpenReviewPopup",      "PiggyBackDailyNoti", "PiggyBankUseGem",
      "FirstOnetimeEventPage", "FirstLoadToOption", "ABSystemInit",       "ABTest",             "FirstPiggyBankPage",
      "ShowFirstRecruitAnim",  "FirstInstagram",    "LogFirstFameAchieve", "SeasonalFirstManager", "LogFameAchieve",
      "SPackageOpen",     "FixSeasonalData",      "CheckIAASegment",      "FirstMiniGamePlay",  "FreecashLinked"};
  for (size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(EnumToString(static_cast<Config::RecordKeys>(i)), values[i]);
  // Spellings such as HeartBeartCount count as they are: a changed letter would give another key,
  // and a stored record would read as missing.
  const std::vector<std::string> counts = {
      "Init", "AdWatchCount", "HeartBeartCount", "BuyInAppCountTotal", "OpenFameHelpInfo", "OpenExamHelpInfo",
      "FirstSuddenEvent", "OpenNoAdsIcon", "OpenStarterPackageIcon", "FirstDayLogIdx", "EnterGameFirstDay",
      "FirstDayLogTime", "OpenAttPackIcon", "OpenManager", "OpenLegendManager", "OpenSeasonalIcon",
      "SuddenEventDailyCount", "MagicTreeDailyCount", "SeasonalJoinFirstCnt", "SeasonalJoinEveryCnt",
      "SendFirstECPM", "OpenStepPackIcon", "OpenOnePlusSixPackIcon", "OpenPackageIcon", "SetSegmentOnToday",
      "TierPackStep", "OpenMagicStoneHelpInfo", "AdsRoasOfferWallCount", "FreeShuttleCount",
      "DailyFreecashUIClickCount"};
  for (size_t i = 0; i < counts.size(); ++i)
    EXPECT_EQ(EnumToString(static_cast<Config::RecordCountKeys>(i)), counts[i]);
  const std::vector<std::string> times = {"ShopReddot", "PassResetTime", "InterstitialTime"};
  for (size_t i = 0; i < times.size(); ++i)
    EXPECT_EQ(EnumToString(static_cast<Config::RecordTimeKeys>(i)), times[i]);
}

TEST(UserDataSystem, RecordKeysAreTheNameThenEachArgument) {
  EXPECT_EQ(UserDataSystem::RecordKeyText(Config::RecordCountKeys::AdWatchCount), "AdWatchCount");
  EXPECT_EQ(UserDataSystem::RecordKeyText(Config::RecordKeys::LogFameAchieve, 3), "LogFameAchieve_3");
  // Arguments are appended in call order, each after an underscore, and a minus sign is kept.
  EXPECT_EQ(UserDataSystem::RecordKeyText(Config::RecordKeys::ABTest, -2, 17), "ABTest_-2_17");
  EXPECT_EQ(UserDataSystem::RecordKeyText(Config::RecordTimeKeys::ShopReddot, std::string("x"), 1), "ShopReddot_x_1");
  // An enumeration with names gives the member's name, as the key's own enumeration does.
  EXPECT_EQ(UserDataSystem::RecordKeyText(Config::RecordCountKeys::OpenPackageIcon,
                                          Config::DailyAdsKeys::MainShopFreeBox),
            "OpenPackageIcon_MainShopFreeBox");
}

TEST(UserDataSystem, RecordStores) {
  UserDataSystem u;
  // Missing records.
  EXPECT_EQ(u.GetRecordValue(Config::RecordKeys::OpenReviewPopup), -1);
  // A missing count reads 0 and a missing time tick 0, unlike a missing value, which reads -1.
  EXPECT_EQ(u.GetRecordCount(Config::RecordCountKeys::AdWatchCount), 0);
  EXPECT_EQ(u.GetRecordTime(Config::RecordTimeKeys::ShopReddot).Ticks(), 0);
  u.ResetRecordCount(Config::RecordCountKeys::AdWatchCount, 3);
  u.RemoveRecordCount(Config::RecordCountKeys::AdWatchCount, 3);
  EXPECT_TRUE(u.RecordCount.empty()) << "a reset creates nothing";

  // The count operations request no save.
  u.AddRecordCount(Config::RecordCountKeys::AdWatchCount, 1, 3);
  // The amount comes first and the 3 belongs to the key, so both calls add to AdWatchCount_3: 1 +
  // 1 = 2.
  u.AddRecordCount(Config::RecordCountKeys::AdWatchCount, 1, 3);
  EXPECT_EQ(u.RecordCount, (std::map<std::string, int>{{"AdWatchCount_3", 2}}));
  EXPECT_EQ(u.GetRecordCount(Config::RecordCountKeys::AdWatchCount, 3), 2);
  EXPECT_EQ(u.GetRecordCount(Config::RecordCountKeys::AdWatchCount), 0) << "another key";
  u.ResetRecordCount(Config::RecordCountKeys::AdWatchCount, 3);
  // A reset keeps the entry at 0, whereas the removal further down erases it.
  EXPECT_EQ(u.RecordCount.at("AdWatchCount_3"), 0);
  // From 0 this lands exactly on the largest int; 5 more would overflow, so the sum is held there.
  u.AddRecordCount(Config::RecordCountKeys::AdWatchCount, 2147483647, 3);
  u.AddRecordCount(Config::RecordCountKeys::AdWatchCount, 5, 3);
  EXPECT_EQ(u.GetRecordCount(Config::RecordCountKeys::AdWatchCount, 3), 2147483647) << "a count stops at its limit";
  u.RemoveRecordCount(Config::RecordCountKeys::AdWatchCount, 3);
  EXPECT_TRUE(u.RecordCount.empty());
  EXPECT_FALSE(u.saving);

  // Values and times request a deferred save.
  u.SetRecordValue(Config::RecordKeys::LogFameAchieve, 4, 1);
  EXPECT_TRUE(u.saving);
  // The value is 4 and the key argument 1, in that order.
  EXPECT_EQ(u.RecordValue.at("LogFameAchieve_1"), 4);
  EXPECT_EQ(u.GetRecordValue(Config::RecordKeys::LogFameAchieve, 1), 4);
  // Lowered by hand, or the flag raised above would hide whether SetRecordTime asks for a save.
  u.saving = false;
  const engine::DateTime at(2025, 1, 2, 3, 4, 5);
  u.SetRecordTime(Config::RecordTimeKeys::PassResetTime, at);
  EXPECT_TRUE(u.saving);
  EXPECT_EQ(u.GetRecordTime(Config::RecordTimeKeys::PassResetTime), at);
  EXPECT_EQ(u.RecordTime.count("PassResetTime"), 1u);
}

TEST(UserDataSystem, DataModes) {
  UserDataSystem u;
  EXPECT_FALSE(u.IsMainState());
  u.ChangeDataMode(DataState::None);
  EXPECT_EQ(u.CurMode, nullptr);
  u.ChangeDataMode(DataState::Main);
  EXPECT_EQ(u.CurMode, u.mainData.get());
  EXPECT_TRUE(u.IsMainState());
  u.ChangeDataMode(DataState::Seasonal);
  EXPECT_EQ(u.CurMode, u.seasonalData.get());
  EXPECT_EQ(u.DataState, DataState::Seasonal);
  // None keeps the current root.
  u.ChangeDataMode(DataState::None);
  EXPECT_EQ(u.CurMode, u.seasonalData.get());
  EXPECT_EQ(u.DataState, DataState::None);
  // The same state again changes nothing, even when the root it pointed at was replaced.
  u.ChangeDataMode(DataState::Main);
  // The new root and the emptied CurMode make it visible whether a repeated Main assigns the root
  // again.
  u.mainData = std::make_shared<UserDataMain>();
  u.CurMode = nullptr;
  u.ChangeDataMode(DataState::Main);
  EXPECT_EQ(u.CurMode, nullptr);
  // Back at None, the next Main is a real change and picks up the new root.
  u.InitDataState();
  EXPECT_EQ(u.DataState, DataState::None);
  u.ChangeDataMode(DataState::Main);
  EXPECT_EQ(u.CurMode, u.mainData.get());
}

// Two kinds of one base, for the general list copies.
struct Entry {
  explicit Entry(int v) : value(v) {}
  virtual ~Entry() = default;
  // Clone returns the base type, so a copy into a list of a derived type needs a cast, which can
  // fail.
  virtual std::shared_ptr<Entry> Clone() const = 0;
  int value;
};
struct Kept : Entry {
  using Entry::Entry;
  std::shared_ptr<Entry> Clone() const override { return std::make_shared<Kept>(value); }
};
// Present only so that a cast to Kept fails.
struct Other : Entry {
  using Entry::Entry;
  std::shared_ptr<Entry> Clone() const override { return std::make_shared<Other>(value); }
};

TEST(UserDataSystem, ListCopiesEmptyTheListThenCloneOrShareEachElement) {
  const std::vector<std::shared_ptr<Entry>> collector{std::make_shared<Kept>(1), std::make_shared<Other>(2), nullptr,
                                                      std::make_shared<Kept>(4)};
  // The 99 must be gone afterwards: four elements, not five.
  std::vector<std::shared_ptr<Kept>> db{std::make_shared<Kept>(99)};
  // An element that is null or of another type leaves a null in its place, so positions still
  // match the source.
  UserDataSystem::SyncCollectionToClient(db, collector);
  ASSERT_EQ(db.size(), 4u);
  ASSERT_TRUE(db[0] && db[3]);
  EXPECT_EQ(db[0]->value, 1);
  EXPECT_NE(db[0].get(), collector[0].get()) << "a clone";
  EXPECT_EQ(db[1], nullptr) << "not a Kept";
  EXPECT_EQ(db[2], nullptr);
  EXPECT_EQ(db[3]->value, 4);

  UserDataSystem::SyncCollectionToDB(db, collector);
  ASSERT_EQ(db.size(), 4u);
  EXPECT_EQ(db[0].get(), collector[0].get()) << "the element itself";
  EXPECT_EQ(db[1], nullptr);
  EXPECT_EQ(db[3].get(), collector[3].get());

  // With the base as target type both kinds fit; the comparison is by pointer, so the elements are
  // shared.
  std::vector<std::shared_ptr<Entry>> all;
  UserDataSystem::SyncCollectionToDB(all, collector);
  EXPECT_EQ(all, collector);
}

TEST(StageData, StagePlayTimeFollowsTheGameType) {
  PlayerDataWorld w;
  StageData& stage = *w.user.mainData->StageData;
  EXPECT_EQ(stage.StagePlayTime(), -1) << "nothing recorded yet";
  stage.SetStagePlayTime(41);
  EXPECT_TRUE(w.user.saving);
  EXPECT_EQ(w.user.GetRecordValue(Config::RecordKeys::StagePlayTime), 41);

  // The game type is global and picks the record key, so it is set back to Main before the last
  // check.
  GameSystems::Current().CurGameType = GameType::Seasonal;
  EXPECT_EQ(stage.StagePlayTime(), -1);
  stage.SetStagePlayTime(7);
  EXPECT_EQ(w.user.GetRecordValue(Config::RecordKeys::EventStagePlayTime), 7);
  EXPECT_EQ(w.user.GetRecordValue(Config::RecordKeys::StagePlayTime), 41);
  GameSystems::Current().CurGameType = GameType::Main;
  EXPECT_EQ(stage.StagePlayTime(), 41);
}

TEST(SeasonalStageData, InitStageDataBuildsTheThemesStage) {
  PlayerDataWorld w;
  playertest::FixedClock clock(engine::DateTime(2025, 5, 1, 10, 0, 0));
  const int theme = 10001;
  w.SeasonalFacility(2002, theme);
  // Rows of theme 9 are decoys: the new stage must take only those of theme 10001.
  w.SeasonalFacility(9001, 9);
  w.SeasonalFacility(2001, theme);  // table order, not index order
  w.SeasonalManager(1102, theme, 1, 2002);
  w.SeasonalManager(1901, 9, 1, 0);
  w.SeasonalManager(1101, theme, 2, 2001);
  auto& themeRow = w.Theme(theme, 500);
  w.tables.Load();
  w.seasonal.ThemeTd = &themeRow;

  // Built with 5 and 1, then lowered to 1 and 0 as if used; the new stage must bring back 5 and 1.
  auto freeBox = std::make_shared<DailyAdsData>(Config::DailyAdsKeys::SeasonalShopFreeBox, 5, -1, 60, 1);
  freeBox->curCount.SetValue(1);
  freeBox->freeCount.SetValue(0);
  w.user.DailyAdsDict[Config::DailyAdsKeys::SeasonalShopFreeBox] = freeBox;
  // This call raises the saving flag itself, so it is lowered again before InitStageData is
  // tested.
  w.user.SetRecordValue(Config::RecordKeys::SeasonalFirstManager, 1101);
  w.user.saving = false;

  SeasonalStageData stage;
  // Leftovers in the stage show that the build replaces old contents and does not add to them.
  stage.Money.SetValue(99);
  stage.facilityData.push_back(std::make_shared<SeasonalFacilityData>());
  stage.openNoAds = true;
  stage.InitStageData(3, theme, w.tables);

  EXPECT_EQ(stage.countNum, 3);
  EXPECT_EQ(stage.Money.Value(), 500);
  EXPECT_EQ(stage.material.Value(), 0);
  EXPECT_EQ(stage.mileStoneMoney.Value(), 0);
  EXPECT_EQ(stage.mileStoneStep.Value(), 1);
  EXPECT_FALSE(stage.openNoAds);
  EXPECT_FALSE(stage.isDouble.Value());
  EXPECT_EQ(freeBox->curCount.Value(), 5);
  EXPECT_EQ(freeBox->freeCount.Value(), 1);
  // -1 is also what a missing record reads, so the check holds whether it was erased or
  // overwritten.
  EXPECT_EQ(w.user.GetRecordValue(Config::RecordKeys::SeasonalFirstManager), -1);
  EXPECT_TRUE(w.user.saving);
  ASSERT_EQ(stage.facilityData.size(), 2u);
  EXPECT_EQ(stage.facilityData[0]->idx, 2002);
  EXPECT_EQ(stage.facilityData[1]->idx, 2001);
  for (auto& f : stage.facilityData) {
    EXPECT_FALSE(f->isOpen.Value());
    EXPECT_EQ(f->levelProp.Value(), 1);
    EXPECT_EQ(f->upgradeProp.Value(), 1);
  }
  ASSERT_EQ(stage.managerList.size(), 2u);
  EXPECT_EQ(stage.managerList[0]->idx, 1102);
  EXPECT_EQ(stage.managerList[1]->idx, 1101);
  EXPECT_EQ(stage.managerList[1]->level.Value() + stage.managerList[1]->count.Value(), 0);
  EXPECT_EQ(stage.missionData.size(), 3u);
  EXPECT_EQ(stage.elixirSupplyData->CoolTime, TimeSystem::GetCurTime());
  EXPECT_EQ(stage.elixirSupplyData->Level.Value(), 1);
  EXPECT_EQ(stage.goldSupplyData->DailyCount.Value(), 0);

  // A theme without facility rows, and no running theme row: no facilities, 0 money, still three missions.
  w.seasonal.ThemeTd = nullptr;
  w.user.DailyAdsDict.clear();
  SeasonalStageData empty;
  // Nothing matches theme 777 and the daily ads are gone as well, so the build has to manage
  // without them.
  empty.InitStageData(4, 777, w.tables);
  EXPECT_TRUE(empty.facilityData.empty());
  EXPECT_TRUE(empty.managerList.empty());
  EXPECT_EQ(empty.missionData.size(), 3u);
  EXPECT_EQ(empty.Money.Value(), 0);
}

TEST(ManagerData, CanLevelUpNeedsTheRowsCardsAndPotions) {
  PlayerDataWorld w;
  // Level 1 asks for 10 cards and 3 potions; a card number of -1 marks the last level.
  w.ManagerUpgrade(101, 1, 10, 3);
  w.ManagerUpgrade(101, 2, -1, 0);  // the last level
  w.tables.Load();
  auto m = w.OwnManager(101, 1, 9);
  w.user.Potion.SetValue(3);
  EXPECT_FALSE(m->CanLevelUp()) << "one card short";
  m->count.SetValue(10);
  EXPECT_TRUE(m->CanLevelUp());
  w.user.Potion.SetValue(2);
  EXPECT_FALSE(m->CanLevelUp()) << "one potion short";
  // Enough potions again, so the level is the only thing that can refuse below.
  w.user.Potion.SetValue(3);
  m->level.SetValue(2);
  m->count.SetValue(500);
  EXPECT_FALSE(m->CanLevelUp()) << "the last level offers nothing, whatever the cards";
  m->level.SetValue(3);
  EXPECT_FALSE(m->CanLevelUp()) << "no row";
}

TEST(ManagerSystem, SurplusCardsAndTheirPrice) {
  PlayerDataWorld w;
  w.Manager(101, 2, 1, 101);
  w.ManagerUpgrade(101, 2, 10);
  w.ManagerUpgrade(101, 3, 20);
  w.ManagerUpgrade(101, 4, -1);
  auto& legend = playertest::AddRow<Legendary_Manager_Info>(w.tables, "901");
  legend.set_index(901);
  legend.set_grade(1);
  w.Define("manager_gem_refund_grade2", 2);
  w.Define("manager_gem_refund_grade4", 10);
  w.tables.Load();
  auto m = w.OwnManager(101, 2, 25);
  w.OwnManager(901, 1, 0);
  // Levels 2 and 3 still need 10 + 20 = 30 cards: 25 held + 10 added leaves 5 over, while 25 + 1
  // falls short and gives 0, not a negative number.
  EXPECT_EQ(w.managers.GetOverCardCount(101, 10), 5);
  EXPECT_EQ(w.managers.GetOverCardCount(101, 1), 0);
  m->level.SetValue(4);
  m->count.SetValue(5);
  EXPECT_EQ(w.managers.GetOverCardCount(101, 3), 8) << "at the last level every card is surplus";
  EXPECT_EQ(w.managers.GetOverCardCount(555, 3), -1) << "no record";
  EXPECT_EQ(w.managers.GetManagerOverGemPrice(101), 2);
  // The row says grade 1, yet the price is that of grade 4, 10.
  EXPECT_EQ(w.managers.GetManagerOverGemPrice(901), 10) << "legendary managers are priced at their grade";
  EXPECT_TRUE(ManagerSystem::IsSeasonal(1001));
  EXPECT_FALSE(ManagerSystem::IsSeasonal(1000));
}

TEST(SeasonalSystem, SurplusCountsFromLevelOneAndPricesByTwoDigitGrade) {
  PlayerDataWorld w;
  w.SeasonalManager(1101, 10001, 3, 0);
  w.SeasonalManagerUpgrade(1101, 1, 2);
  w.SeasonalManagerUpgrade(1101, 2, 3);
  w.SeasonalManagerUpgrade(1101, 3, -1);
  // The seasonal key writes the grade with two digits, 3 as 03, unlike the plain number in the
  // other manager keys.
  w.Define("seasonal_manager_gem_refund_03", 6);
  w.tables.Load();
  EXPECT_EQ(w.seasonal.GetOverCardCount(1101, 1), -1) << "no stage record";
  auto m = std::make_shared<ManagerData>(1101);
  w.SeasonalStage().managerList.push_back(m);
  EXPECT_EQ(w.seasonal.GetManagerData(1101), m);
  // From level 1 on, 2 + 3 = 5 cards are needed, so 5 leave 0 over and 7 leave 2; at level 3,
  // marked -1, all 4 are surplus.
  EXPECT_EQ(w.seasonal.GetOverCardCount(1101, 5), 0);
  EXPECT_EQ(w.seasonal.GetOverCardCount(1101, 7), 2) << "level 0 is counted from level 1";
  m->level.SetValue(3);
  EXPECT_EQ(w.seasonal.GetOverCardCount(1101, 4), 4);
  EXPECT_EQ(w.seasonal.GetManagerOverGemPrice(1101), 6);
  EXPECT_EQ(w.seasonal.GetOfflineReward(), 0);
}

// The shipped data prices the surplus cards of every manager grade it uses.
TEST(DefaultData, EveryManagerGradeHasItsSurplusPrice) {
  Tables tables;
  // Fills the tables from the shipped files; the checks below name the row whose grade has no
  // price.
  ValidateDataFolder(playertest::DataDir(), tables);
  const auto* define = tables.GetTable<Define>();
  ASSERT_NE(define, nullptr);
  for (const auto& row : tables.GetTable<Manager_Info>()->DataList())
    EXPECT_NE(define->GetData("manager_gem_refund_grade" + std::to_string(row->grade())), nullptr) << row->index();
  // Checked apart from the rows, because legendary managers are priced at this constant whatever
  // grade their own row gives.
  EXPECT_NE(define->GetData("manager_gem_refund_grade" + std::to_string(ManagerSystem::LegendGrade)), nullptr);
  for (const auto& row : tables.GetTable<Seasonal_Manager_Info>()->DataList()) {
    char key[64];
    // The fixed part is 28 characters and an int adds at most 11, so 64 bytes hold the key with
    // its end mark.
    std::snprintf(key, sizeof key, "seasonal_manager_gem_refund_%02d", row->grade());
    EXPECT_NE(define->GetData(key), nullptr) << row->index();
  }
}

}  // namespace
}  // namespace Kestrune
