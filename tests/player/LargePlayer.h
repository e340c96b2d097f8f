/*
 * Fills a UserDataSystem in place with fixed, index-derived values, then boils its list sizes down
 * to one string for comparing a saved player with its reload. PopulateLargePlayer mostly writes
 * through the holders the system already owns, such as the main stage, the shop and the minigame
 * boards; the seasonal stage is built separately and attached at the end. LargePlayerShape reads
 * the same containers back, so a list added to one belongs in the other too. Most lists are
 * appended to, so filling the same system twice doubles them and changes the shape.
 */
#pragma once

// A large player: every list of the save file filled to the size a long-time player reaches, and 200 students
// in the stage's saved-student snapshot list. Shared by the crash test and the save benchmark, so it holds no
// test-framework code; lists of records that join the save later are added here.

#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/Tables.h"
#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "player/UserDataSystem.h"

namespace playertest {

// Upper bound of the snapshot loop, which clears SaveStudentList first, so the list ends at
// exactly this size.
inline constexpr int kLargePlayerStudents = 200;
// Bound of the feedback loop. The count the saving process uses is set elsewhere, so a change here
// has to be matched there.
inline constexpr int kLargePlayerFeedback = 10;

// `tables` gives the active packages their rows.
inline void PopulateLargePlayer(Kestrune::UserDataSystem& u, const Kestrune::Tables& tables) {
  using namespace Kestrune;
  // A fixed date instead of the clock keeps the stored times the same from run to run.
  const engine::DateTime base(2025, 5, 1, 9, 0, 0);
  // Times lie 37 minutes apart, so different indexes give different times and two mixed-up fields
  // would show. at(1) is 09:37 on 1 May, and at(99), 3663 minutes on, is 22:03 on 3 May.
  auto at = [&base](int i) { return base.AddMinutes(37.0 * i); };
  // Appends the decimal digits of i to a 20-digit prefix, so big(7) is 123456789012345678907,
  // which no 64-bit integer holds. The index must not be negative: a minus sign would land among
  // the digits, and the parse result is dereferenced without a check.
  auto big = [](int i) { return *engine::BigInteger::TryParse("12345678901234567890" + std::to_string(i)); };

  // ---- Root ----
  u.Cash.SetValue(123456);
  u.MagicStone.SetValue(900);
  u.Potion.SetValue(800);
  u.Trophymat.SetValue(700);
  // Set before the main stage section, which copies this index into the stage record.
  u.mainData->CurStageIdx = 3;
  for (int i = 0; i < 50; ++i) u.BuyInappIds.Add("com.academy.product_" + std::to_string(i));
  for (int i = 0; i < 120; ++i) u.Tutorial.Add(i + 1);
  for (int i = 0; i < 200; ++i) {
    // The index suffix makes 200 distinct keys in both dictionaries. Entry 0 holds the value 0, so
    // a zero under a present key is covered as well.
    u.RecordCount["OpenPackageIcon_" + std::to_string(i)] = i;
    u.RecordValue["LogFameAchieve_" + std::to_string(i)] = i * 3;
  }
  for (int i = 0; i < 100; ++i) u.RecordTime["ShopReddot_" + std::to_string(i)] = at(i);
  for (int i = 0; i < 60; ++i) u.ItemData.Add(std::make_shared<ItemData>(1000 + i, i + 1));
  for (int i = 0; i < 20; ++i) u.BoxData.Add(std::make_shared<ItemData>(i + 1, i + 2));
  u.DailyResetTime = at(1);
  u.WeeklyResetTime = at(2);
  u.FirstLoginTime = at(3);
  u.mainData->BoostEndTime = at(4);
  u.mainData->MagicTreeData->refreshTime = at(5);
  // Overwrites the reward slots that already exist and adds none, so the list keeps whatever
  // length its owner gave it. An empty list stays empty.
  for (size_t i = 0; i < u.mainData->MagicTreeData->rewardList.size(); ++i)
    u.mainData->MagicTreeData->rewardList[i] = Config::RewardInfo(1, static_cast<int>(i), big(static_cast<int>(i)));
  for (Config::DailyAdsKeys key :
       {Config::DailyAdsKeys::MainShopAdsGem, Config::DailyAdsKeys::MainShopFreeBox,
        Config::DailyAdsKeys::MainShopAdsGold, Config::DailyAdsKeys::MainShopFreeGem,
        Config::DailyAdsKeys::MainMiniGameChest, Config::DailyAdsKeys::MainMiniGameChemistry,
        Config::DailyAdsKeys::MainMiniGameDigkey, Config::DailyAdsKeys::MainMiniGameLuckyBeed,
        Config::DailyAdsKeys::SeasonalShopFreeBox}) {
    // The key goes into the counter and also serves as the dictionary key below, so the two agree.
    auto counter = std::make_shared<DailyAdsData>(key, 5, -1, 600, 1);
    // The enumerator's number picks the time, which ties each counter's time to its key rather
    // than to its place in this list.
    counter->nextTime = at(static_cast<int>(key));
    u.DailyAdsDict[key] = counter;
  }
  for (int i = 0; i < 80; ++i) {
    // Ids run from 100 to 179 while the level cycles through 0 to 9: i = 37 gives manager 137 at
    // level 7 with count 37.
    auto manager = std::make_shared<ManagerData>(100 + i);
    manager->level.SetValue(i % 10);
    manager->count.SetValue(i);
    u.mainData->ManagerList.push_back(manager);
  }
  // Keys start at 1. The second argument cycles through 0 to 6, so keys 7, 14 and so on get 0.
  for (int i = 1; i <= 40; ++i) u.MagicStoneAbilityList[i] = std::make_shared<MagicStoneAbility>(i, i % 7);
  for (int i = 1; i <= 10; ++i) {
    auto legend = std::make_shared<LegendManagerAbilityData>();
    // Has to be set before the insertion below, which takes the dictionary key from this field.
    legend->idx = static_cast<LegendManagerStat>(i);
    legend->count.SetValue(i);
    legend->resetTime = at(i);
    legend->isAuto.SetValue(i % 2 == 0);
    u.mainData->LegendManagerAbilityDict[legend->idx] = legend;
  }
  u.mainData->PiggyBankData->levelProp.SetValue(6);
  u.mainData->PiggyBankData->saveGemProp.SetValue(300);
  for (int i = 1; i <= 10; ++i) u.mainData->PiggyBankData->rewardList.push_back(i);
  for (int i = 0; i < 5; ++i) {
    auto event = std::make_shared<OneTimeEventSaveData>();
    // The index is one ahead of the loop: i = 3 gives event 4 at level 3 with 300 points, ending
    // at(23), which is 23:11 on the base day.
    event->Idx = i + 1;
    event->Level.SetValue(i);
    event->Point.SetValue(100 * i);
    // An uneven mix of flags, so a shifted or reversed list would not compare equal.
    event->GetStepReward = {true, true, false, true, false, false, true};
    event->EndDate = at(20 + i);
    u.OneTimeEvents.push_back(event);
  }
  u.UserSegmentType = static_cast<SegmentType>(2);
  u.UserSegmentID = "segment-large";

  // ---- Main stage: every room a long-time player has opened, the feedback history, the student levels ----
  StageData& stageData = *u.mainData->StageData;
  // Keeps the stage record and the root on the same stage number.
  stageData.StageIdx = u.mainData->CurStageIdx;
  for (int i = 0; i < 9; ++i) {
    auto room = std::make_shared<ClassData>();
    room->idx = 301 + i;
    // The first level varies and the others are fixed: room 301 gets 4, 3, 2 and room 309 gets 12,
    // 3, 2. Each level has an observable of its own, so changing one leaves the others alone.
    for (int level : {4 + i, 3, 2}) room->levelProp.push_back(std::make_shared<engine::ObservableValue<int>>(level));
    room->isOpen.SetValue(true);
    room->symbolLevel.SetValue(i % 4);
    stageData.ClassDataList.push_back(room);
  }
  for (int i = 0; i < 3; ++i) {
    auto room = std::make_shared<PromoteData>();
    room->idx = 31 + i;
    for (int level : {2 + i, 3}) room->levelProp.push_back(std::make_shared<engine::ObservableValue<int>>(level));
    stageData.PromoteDataList.push_back(room);
  }
  for (int i = 0; i < 4; ++i) {
    auto supervisor = std::make_shared<SupervisorData>();
    supervisor->idx = 3 + i;
    supervisor->level.SetValue(5 + i);
    stageData.SupervisorDataList.push_back(supervisor);
    // Three houses for each of the four supervisors, so HouseDataList ends twelve longer.
    for (int h = 0; h < 3; ++h) {
      auto house = std::make_shared<HouseData>();
      // Puts the supervisor's index in the thousands and the house's number below it: i = 2 and h
      // = 1 give 5002. The indexes stay unique while a supervisor has fewer than 1000 houses.
      house->idx = (3 + i) * 1000 + h + 1;
      for (int o = 0; o < 8; ++o) house->objDatas.push_back(std::make_shared<HouseObjectData>(o + 1, o % 3));
      house->bed.SetValue(6);
      house->timeLevel.SetValue(2 + h);
      house->isOpen.SetValue(true);
      // One flag for each of the six beds set above; keep this bound and the bed value equal.
      for (int b = 0; b < 6; ++b) house->vacancy.Add(std::make_shared<engine::ObservableValue<bool>>(b % 2 == 0));
      stageData.HouseDataList.push_back(house);
    }
  }
  auto cafeteria = std::make_shared<CafeteriaData>();
  cafeteria->idx = 3;
  for (int o = 0; o < 12; ++o) cafeteria->objDatas.push_back(std::make_shared<CaferetiaObjectData>(31 + o, o % 4));
  cafeteria->isOpen.SetValue(true);
  // Assigned rather than appended, so the list holds exactly this one record whatever was there
  // before. The library and store lists below are set the same way.
  stageData.CafeteriaDataList = {cafeteria};
  auto library = std::make_shared<LibraryData>();
  library->idx = 3;
  for (int o = 0; o < 12; ++o) library->objDatas.push_back(std::make_shared<LibraryObjectData>(301 + o, o % 3));
  library->isOpen.SetValue(true);
  stageData.LibraryDataList = {library};
  auto store = std::make_shared<StoreData>();
  store->idx = 3;
  for (int o = 0; o < 10; ++o) store->objDatas.push_back(std::make_shared<StoreObjectData>(41 + o, o % 5));
  store->isOpen.SetValue(true);
  // An amount beyond 64 bits, so the store's money needs the big-number path.
  store->money.SetValue(big(7));
  stageData.StoreDataList = {store};
  for (int i = 0; i < 3; ++i) {
    auto mission = std::make_shared<MissionData>();
    mission->activeOrder.SetValue(i + 1);
    mission->activeType.SetValue(i + 2);
    mission->activeValue.SetValue(big(i));
    mission->activeStartTime = at(i);
    stageData.MissionDataList.push_back(mission);
  }
  // Ten entries: the shipped feedback count; the saving process sets that count as the feedback system would.
  for (int i = 0; i < kLargePlayerFeedback; ++i)
    stageData.FeedBackData->saveFeedList.Add(SaveFeedBackData{i % 2, i, 301 + i % 9, i % 5, i % 8});
  for (int i = 0; i < 40; ++i) {
    auto level = std::make_shared<StudentLevelData>();
    level->idx = i + 1;
    level->exp.SetValue(i * 10);
    // The list length cycles through 0 to 3: i = 6 gives rewards 1 and 2, while i = 8 leaves the
    // list empty.
    for (int r = 0; r < i % 4; ++r) level->rewardList.Add(r + 1);
    stageData.StudentDataDict.Add(level->idx, level);
  }

  // ---- Main stage: the students' snapshot ----
  std::vector<SaveStudentData>& students = u.mainData->StageData->SaveStudentList;
  // Drops earlier snapshots, so the count is exact even on a system that already held students.
  students.clear();
  for (int i = 0; i < kLargePlayerStudents; ++i) {
    SaveStudentData s;
    // The fields cycle with different periods, so neighbouring students differ in many of them.
    // Student 47 gets grade 2, target 102, order 5, state 5 and bed 11.
    s.grade = i % 5;
    // Halves and quarters of small whole numbers are exact in a float, so these can be compared
    // for equality. The second coordinate is negative from student 1 on.
    s.position = {static_cast<float>(i) * 0.5f, -static_cast<float>(i) * 0.25f};
    s.targetIndex = 100 + i % 9;
    s.targetOrder = i % 6;
    s.posIdx = i % 4;
    // The cast does not check its number, so the modulus has to stay within the values the enum
    // defines.
    s.saveState = static_cast<InGameStudent::SaveState>(i % 6);
    s.waitNum = i % 3;
    s.logicTdIdx = i % 11;
    s.logicOrderIdx = i % 7;
    s.colorIdx = i % 8;
    s.houseIdx = 1000 + i % 5;
    s.houseBedIdx = i % 12;
    s.progress = static_cast<float>(i % 10) * 0.3f;
    s.movePointIdx = i % 13;
    s.enterHouse = i % 2 == 0;
    students.push_back(s);
  }

  // ---- Shop ----
  ShopData& shop = *u.ShopData;
  // Indexes 1 to 3 come up ten times apiece, each time with a different start, so entries cannot
  // be told apart by index alone.
  for (int i = 0; i < 30; ++i) shop.ActivePackages.Add(std::make_shared<PackageData>(1 + i % 3, at(i).Ticks(), tables));
  // Indexes 0 to 74 are each added twice, because a repeated purchase is a separate entry in this
  // list.
  for (int i = 0; i < 150; ++i) shop.PurchasePackages.Add(i % 75);
  for (int i = 0; i < 10; ++i) {
    auto package = std::make_shared<ManagerPackageData>();
    package->mIdx = 100 + i;
    package->endTime = at(i);
    package->cardCount = i + 1;
    package->potionCount = i + 2;
    package->curLevel = i % 5;
    shop.ManagerPackages.Add(package);
  }
  shop.attPackData->nextDay = at(6);
  shop.attPackData->rewardedStep = 5;
  shop.attPackData->previewStage = 4;
  for (int index : {30, 31, 32}) {
    auto step = std::make_shared<StepPackageData>();
    step->Index = index;
    // Steps follow from the index: packages 30, 31 and 32 get steps 2, 3 and 4.
    step->Step = index - 28;
    step->ResetTime = at(index);
    shop.stepPackData[index] = step;
  }
  shop.themePackData->Index = 2;
  shop.themePackData->Step = 4;
  shop.themePackData->ResetTime = at(7);
  for (int i = 0; i < 30; ++i) shop.trialList.push_back(200 + i);

  // ---- Seasonal ----
  UserDataSeasonal& seasonal = *u.seasonalData;
  seasonal.themeIdx = 3;
  seasonal.themeIter = 4;
  seasonal.lastThemeIdx = 2;
  seasonal.count = 9;
  seasonal.LastLoginTime = at(8);
  seasonal.startDate = at(9);
  seasonal.endDate = at(10);
  for (int i = 0; i < 5; ++i) {
    // The history keeps five pairs, so these five calls fill it without pushing one out. The
    // second argument is stored first, which leaves {3, 1} to {3, 5}.
    seasonal.SaveLastStep(i + 1, 3);
    seasonal.SaveLastReward(i + 1, 2);
  }
  // A new UserDataSeasonal has no stage, so one is built here and attached once it is filled.
  auto stage = std::make_shared<SeasonalStageData>();
  stage->countNum = 9;
  stage->Money.SetValue(big(1));
  stage->material.SetValue(big(2));
  stage->mileStoneMoney.SetValue(big(3));
  stage->mileStoneStep.SetValue(12);
  for (int i = 0; i < 15; ++i) {
    auto facility = std::make_shared<SeasonalFacilityData>();
    // Facilities and managers grow in step: i = 4 gives facility 304 at level 14 with upgrade 3,
    // and manager 404 at level 1.
    facility->idx = 300 + i;
    facility->isOpen.SetValue(true);
    facility->levelProp.SetValue(10 + i);
    facility->upgradeProp.SetValue(2 + i % 3);
    facility->cardProp.SetValue(i);
    facility->isAuto.SetValue(i % 2 == 0);
    stage->facilityData.push_back(facility);
    auto manager = std::make_shared<ManagerData>(400 + i);
    manager->level.SetValue(1 + i % 4);
    manager->count.SetValue(i);
    stage->managerList.push_back(manager);
  }
  for (int i = 0; i < 3; ++i) {
    auto mission = std::make_shared<SeasonalMissionData>();
    mission->index.SetValue(i + 1);
    mission->saveValue.SetValue(big(10 + i));
    mission->type = i;
    mission->startTime = at(11 + i);
    stage->missionData.push_back(mission);
  }
  // The two supply records come with the new stage, so they are changed in place.
  stage->elixirSupplyData->Level.SetValue(4);
  stage->elixirSupplyData->Exp = 70;
  stage->elixirSupplyData->CoolTime = at(15);
  stage->elixirSupplyData->Count = 3;
  stage->goldSupplyData->DailyCount.SetValue(2);
  stage->goldSupplyData->isWait.SetValue(true);
  stage->goldSupplyData->RemainTime.SetValue(120);
  stage->isDouble.SetValue(true);
  // Replaces any earlier stage. From here on the seasonal part of the shape counts this stage's
  // lists.
  seasonal.StageData = stage;

  // ---- Minigames ----
  MiniGameData& m = *u.Minigamedata;
  m.Curtype = 2;
  m.Ticket.SetValue(40);
  m.Endtime = at(16);
  m.Missionendtime = at(17);
  m.Isdailyrewarded = true;
  m.Playcount.SetValue(500);
  m.Logcount = 600;
  m.Hintcount = 70;
  m.Failcount = 80;
  for (int i = 0; i < 10; ++i) {
    auto mission = std::make_shared<MiniGameMissionData>();
    mission->Order = i;
    // Integer division groups the missions by three: sets 0, 1 and 2 get three each, and set 3
    // gets the last one.
    mission->Set = i / 3;
    mission->Value.SetValue(big(i));
    mission->Isrewarded.SetValue(i % 2 == 0);
    m.Missiondatalist.push_back(mission);
  }
  m.Chestdata->Step = 4;
  m.Chestdata->Level = 5;
  m.Chestdata->Hint = 3;
  m.Chestdata->Curlostitem = 2;
  for (int i = 0; i < 20; ++i) m.Chestdata->Chestlist.push_back(i % 6);
  m.Sortdata->Step = 3;
  m.Sortdata->Level = 6;
  // Runs from 11 down to 0, so a list that came back sorted would differ.
  for (int i = 0; i < 12; ++i) m.Sortdata->Sortlist.push_back(11 - i);
  const int side = 12;
  for (int r = 0; r < side; ++r) {
    // New lists for each row, since the row wrappers share the list they are given. One list
    // reused across rows would make them all show the same cells.
    auto wrong = std::make_shared<std::vector<int>>();
    auto cells = std::make_shared<std::vector<int>>();
    auto opened = std::make_shared<std::vector<bool>>();
    for (int c = 0; c < side; ++c) {
      // Each row is the one before it moved by one place, so row 3 begins 3, 4, 5 and still holds
      // 0 to 11 once each.
      wrong->push_back((r + c) % side);
      // Numbers the cells 0 to 143 without repeats: row 2, column 5 is 29. Swapped rows and
      // columns would be visible.
      cells->push_back(r * side + c);
      opened->push_back((r + c) % 3 == 0);
    }
    m.Sortdata->Wronglist.emplace_back(wrong);
    m.Digdata->Map.emplace_back(cells);
    m.Digdata->Openedmap.emplace_back(opened);
  }
  m.Digdata->Step = 7;
  m.Digdata->Level = 8;
  m.Digdata->Hint = {4, 5};
  m.Luckybeeddata->Rewardedstep = 6;
  m.Endlessdata->Themeidx = 2;
  m.Endlessdata->Step = 9;
  m.Endlessdata->Resettime = at(18);
  m.Endlessdata->Point = 300;
  m.Endlessdata->Pointstep = 5;

  // ---- Trophies ----
  for (int i = 1; i <= 120; ++i) {
    auto trophy = std::make_shared<TrophyData>();
    trophy->Idx = i;
    // Trophies whose index is a multiple of 6 stay at level 0 although their amount is large.
    trophy->Level.SetValue(i % 6);
    trophy->Achievevalue.SetValue(big(i));
    trophy->Ischecked = i % 3 == 0;
    // The key repeats the record's own Idx and starts at 1, which gives 120 separate entries.
    u.Trophydatas[i] = trophy;
  }
}

// The list sizes of the records this player fills, as one line; a load of a large player's save must give the
// same line as the player saved. (The stage's lists join once the stage record is saved.)
inline std::string LargePlayerShape(const Kestrune::UserDataSystem& u) {
  // Takes an unsigned size, which is why the signed Count() results are cast before they are
  // passed in.
  auto n = [](size_t count) { return std::to_string(count) + " "; };
  const auto& m = *u.Minigamedata;
  const auto& main = *u.mainData->StageData;
  // May be null when no seasonal stage is attached. The three stage lists then print as "- ",
  // which keeps a missing stage apart from one with empty lists, printed as "0 ".
  const auto* stage = u.seasonalData->StageData.get();
  // Counts sizes, not contents. With lists that started empty, the large player gives 50 120 200
  // 200 100 60 20 9 80 40 10 5, then for the stage 9 3 4 12 1 1 1 3 10 40 200, and 5 5 15 3 15 for
  // the seasonal part.
  return n(static_cast<size_t>(u.BuyInappIds.Count())) + n(static_cast<size_t>(u.Tutorial.Count())) +
         n(u.RecordCount.size()) + n(u.RecordValue.size()) + n(u.RecordTime.size()) +
         n(static_cast<size_t>(u.ItemData.Count())) + n(static_cast<size_t>(u.BoxData.Count())) +
         n(u.DailyAdsDict.size()) + n(u.mainData->ManagerList.size()) + n(u.MagicStoneAbilityList.size()) +
         n(u.mainData->LegendManagerAbilityDict.size()) + n(u.OneTimeEvents.size()) + "| stage " +
         n(main.ClassDataList.size()) + n(main.PromoteDataList.size()) + n(main.SupervisorDataList.size()) +
         n(main.HouseDataList.size()) + n(main.CafeteriaDataList.size()) + n(main.LibraryDataList.size()) +
         n(main.StoreDataList.size()) + n(main.MissionDataList.size()) +
         n(static_cast<size_t>(main.FeedBackData->saveFeedList.Count())) +
         n(static_cast<size_t>(main.StudentDataDict.Count())) + n(main.SaveStudentList.size()) + "| shop " +
         n(static_cast<size_t>(u.ShopData->ActivePackages.Count())) +
         n(static_cast<size_t>(u.ShopData->PurchasePackages.Count())) +
         n(static_cast<size_t>(u.ShopData->ManagerPackages.Count())) + n(u.ShopData->stepPackData.size()) +
         n(u.ShopData->trialList.size()) + "| seasonal " + n(u.seasonalData->lastStepList.size()) +
         n(u.seasonalData->lastRewardList.size()) + (stage ? n(stage->facilityData.size()) : "- ") +
         (stage ? n(stage->missionData.size()) : "- ") + (stage ? n(stage->managerList.size()) : "- ") +
         "| minigames " + n(m.Missiondatalist.size()) + n(m.Chestdata->Chestlist.size()) +
         n(m.Sortdata->Sortlist.size()) + n(m.Sortdata->Wronglist.size()) + n(m.Digdata->Map.size()) +
         n(m.Digdata->Openedmap.size()) + "| trophies " + n(u.Trophydatas.size());
}

}  // namespace playertest
