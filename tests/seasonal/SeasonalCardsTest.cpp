// The seasonal card arithmetic over small tables (cards still needed, surplus, the level a number of cards
// reaches) and the level-up show's queue on a fake stage: which facilities a level-up visits, the HUD block, one
// show for several level-ups, and a show that cannot play still letting the queue go on.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "player/ManagerData.h"
#include "seasonal/SeasonalFixture.h"
#include "seasonal/SeasonalStage.h"

namespace Kestrune::seasonaltest {
namespace {

// A facility that knows its index and does nothing else, since the tests look at which facilities
// a level-up picks.
struct CardFacility : ISeasonalFacility {
  explicit CardFacility(int index = -1) : index(index) {}
  int index;
  void RefreshReward() override {}
  void CheckReward() override {}
  void PlayAutoAni() override {}
  int FacilityIdx() const override { return index; }
};

// Takes the place of the loaded scene. After drops its callback, so whatever is scheduled through
// it never runs.
struct CardStage : ISeasonalStage {
  std::map<int, CardFacility> facilities;
  void SpawnGuest() override {}
  void After(float, std::function<void()>) override {}
  ISeasonalFacility* GetFacility(int idx) override {
    auto it = facilities.find(idx);
    // Null means that the stage has not loaded the facility; a test erases an entry to get a
    // facility that is open but not there.
    return it == facilities.end() ? nullptr : &it->second;
  }
  void PlayMainObjStepAction() override {}
  void PlayMainObjFeedAction() override {}
};

// Sets up one small theme and replaces the popup queue and the show by recorders, so that each
// test runs a queued step or ends a show by hand. Build has to come first, as the tests then
// change the data it sets up.
class SeasonalCards : public SeasonalFixture {
 protected:
  void ManagerRow(int index, int facility, int statType, int maxLevel) {
    auto& r = AddRow(Table<Seasonal_Manager_Info>(), index);
    r.set_index(index), r.set_theme_index(10001), r.set_facility_index(facility), r.set_manager_stat_type(statType);
    r.set_max_level(maxLevel);
  }
  // A row holds the cards needed to leave its level and the value in force at that level; -1 marks
  // the top level, which has no next one.
  void ManagerUpgrade(int level, int manager, int needCard, int64_t value) {
    auto& r = AddRow(Table<Seasonal_Manager_Upgrade>(), level, manager);
    r.set_level(level), r.set_manager_index(manager), r.set_need_card(needCard), r.set_value(BigInteger(value));
  }
  void Enforce(int level, int facility, int needCard, int64_t value) {
    auto& r = AddRow(Table<Seasonal_Facility_Enforce>(), level, facility);
    r.set_level(level), r.set_facility_index(facility), r.set_need_card(needCard), r.set_value(BigInteger(value));
  }
  void BaseTime(int facility, int baseTime) {
    auto& r = AddRow(Table<Seasonal_Facility_Upgrade>(), facility);
    r.set_facility_index(facility), r.set_base_time(baseTime), r.set_max_level(10);
  }
  // Theme 10001: facilities 101 to 103; managers 1101 (on 101, rows 5, 10, -1), 1102 (on 102, recruited by its
  // first card: rows 0 needing 2 and 1 needing 5), 1108 (every facility's income) and 1109 (speed).
  void Build() {
    Theme(10001);
    Step(10001, 1, 100);
    for (int f = 101; f <= 103; ++f) Facility(f, 10001);
    ManagerRow(1101, 101, 1, 3);
    ManagerRow(1102, 102, 1, 3);
    ManagerRow(1108, -1, 2, 3);
    ManagerRow(1109, -1, 3, 3);
    ManagerUpgrade(1, 1101, 5, 2);
    ManagerUpgrade(2, 1101, 10, 3);
    ManagerUpgrade(3, 1101, -1, 4);
    ManagerUpgrade(0, 1102, 2, 1);
    ManagerUpgrade(1, 1102, 5, 2);
    ManagerUpgrade(2, 1102, -1, 3);
    // The values are 10, 20, 30 and 40 for levels 0 to 3, all different, so a shown text tells
    // which level it was taken from.
    for (int level = 0; level <= 3; ++level) ManagerUpgrade(level, 1108, level < 3 ? 4 : -1, 10 * (level + 1));
    for (int level = 0; level <= 3; ++level) ManagerUpgrade(level, 1109, level < 3 ? 4 : -1, 100 + 50 * level);
    Enforce(1, 101, 5, 2);
    Enforce(2, 101, 10, 3);
    Enforce(3, 101, -1, 5);
    BaseTime(101, 300);
    BaseTime(102, 600);
    BaseTime(103, 900);
    Define("seasonal_event_term", 7);
    LoadTables();
    seasonal.Init();
    seasonal.EnterSeasonal();
    seasonal.SetStage(&stage);
    for (int f = 101; f <= 103; ++f) stage.facilities.emplace(f, CardFacility(f));

    SeasonalSystem::Neighbours n = Neighbours();
    n.hudTouchBlock = [this](bool on) { blocks.push_back(on); };
    n.closePopupAll = [this] { ++popupCloses; };
    // Keeps done instead of calling it, so the show lasts until the test calls showDone.
    n.playLevelUpShow = [this](const std::vector<SeasonalSystem::LevelUpAniData>& stops, std::function<void()> done) {
      shows.push_back(stops);
      showDone = std::move(done);
    };
    // The new set takes the place of the old one as a whole, which is why n starts from
    // Neighbours().
    seasonal.SetNeighbours(std::move(n));
    queued.clear();
  }
  // "x{0}" of the shown amount, as the texts give it.
  static std::string Times(int64_t value) {
    return LocalizeExtension::GetFormat(Config::Localize(), "str_multiple",
                                        KrUtility::CalculateMoneyToShortString(BigInteger(value)));
  }
  // The fixture's neighbours, kept when the show's are added.
  SeasonalSystem::Neighbours Neighbours() {
    SeasonalSystem::Neighbours n;
    // The action receives a function to call when the queue may go on. It is stored with its order
    // and not run, so a test can fit a second level-up in between queuing and running.
    n.waitNoPopup = [this](std::function<void(std::function<void()>)> action, int order) {
      queued.push_back({std::move(action), order});
    };
    n.isContentOpen = [] { return true; };
    n.gameType = [] { return GameType::Seasonal; };
    return n;
  }
  void Open(std::initializer_list<int> facilities) {
    for (int f : facilities) seasonal.GetFacilityData(f)->isOpen.SetValue(true);
  }
  std::shared_ptr<ManagerData> ManagerOf(int idx) { return seasonal.GetManagerData(idx); }

  CardStage stage;
  std::vector<bool> blocks;
  int popupCloses = 0;
  std::vector<std::vector<SeasonalSystem::LevelUpAniData>> shows;
  std::function<void()> showDone;
};

TEST_F(SeasonalCards, CardsStillNeededSurplusAndTheLevelACountOfCardsReaches) {
  Build();
  auto manager = ManagerOf(1101);
  ASSERT_NE(manager, nullptr);
  manager->level.SetValue(1);
  manager->count.SetValue(3);
  EXPECT_EQ(seasonal.CreateNeedCountDict(1101, 1), 15);
  EXPECT_EQ(seasonal.needCountDict[1101][1], 15);
  // The 20 cards and the 3 held, less the 15 needed (5 + 10, the -1 row left out), give 8. With 2
  // cards the total of 5 falls short, and the result is 0 rather than negative. An unknown manager
  // gives -1, distinct from having no surplus.
  EXPECT_EQ(seasonal.GetOverCardCount(1101, 20), 8);
  EXPECT_EQ(seasonal.GetOverCardCount(1101, 2), 0);
  EXPECT_EQ(seasonal.GetOverCardCount(9999, 20), -1);

  struct Case {
    int manager, level, cards, next;
  };
  // A level takes one card more than the sum of the costs: from level 1, 5 cards stay at 1 and 6
  // give 2, while 16 exceed 5 + 10 and give 3. From level 0, 4 cards less the recruiting one are
  // 3, more than the 2 of row 0, which gives level 1.
  const Case cases[] = {
      {1101, 1, 5, 1}, {1101, 1, 6, 2}, {1101, 1, 15, 2}, {1101, 1, 16, 3}, {1101, 1, 0, 1},
      // The recruiting card of a manager at level 0 is spent first.
      {1102, 0, 1, 0}, {1102, 0, 3, 0}, {1102, 0, 4, 1}, {1102, 0, 9, 2},
  };
  for (const Case& c : cases) {
    ManagerOf(c.manager)->level.SetValue(c.level);
    EXPECT_EQ(seasonal.GetManagerNextLevel(c.manager, c.cards), c.next)
        << c.manager << " at level " << c.level << " with " << c.cards << " cards";
  }
  EXPECT_EQ(seasonal.GetManagerNextLevel(9999, 5), -1);

  // Facilities count their upgrade level the same way, without a recruiting card.
  auto facility = seasonal.GetFacilityData(101);
  facility->upgradeProp.SetValue(1);
  facility->cardProp.SetValue(4);
  // Here 12 cards and the 4 held, less 5 + 10, leave 1.
  EXPECT_EQ(seasonal.GetOverFacilityCount(101, 12), 1);
  for (auto [cards, next] : std::vector<std::pair<int, int>>{{5, 1}, {6, 2}, {16, 3}})
    EXPECT_EQ(seasonal.GetFacilityNextLevel(101, cards), next) << cards << " cards";
  EXPECT_EQ(seasonal.GetFacilityNextLevel(999, 5), -1);
}

TEST_F(SeasonalCards, ALevelUpVisitsTheFacilitiesItImprovesAndBlocksTheHudOnlyWhenItShowsOne) {
  Build();
  Open({101, 102, 103});
  ManagerOf(1108)->level.SetValue(1);
  // Goes from level 1 to 2, so the texts below are the values of those rows, 20 and 30.
  seasonal.LevelUp(1108);
  EXPECT_EQ(ManagerOf(1108)->level.Value(), 2);
  ASSERT_EQ(seasonal.UpAniDatas.size(), 3u) << "the global income manager: every open, loaded facility";
  for (const auto& stop : seasonal.UpAniDatas) {
    EXPECT_TRUE(stop.isMoney);
    EXPECT_EQ(stop.old, Times(20));
    EXPECT_EQ(stop.now, Times(30));
  }
  EXPECT_EQ(blocks, (std::vector<bool>{true}));
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].second, 1);
  EXPECT_EQ(popupCloses, 1);

  // A second level-up before the queue runs: one show of every stop, then the HUD and the queue go on.
  seasonal.GetFacilityData(103)->isOpen.SetValue(false);
  ManagerOf(1109)->level.SetValue(1);
  seasonal.LevelUp(1109);
  // Three stops from 1108 stay in the list and 1109 adds two, as 103 is closed by now. The new
  // ones start at index 3, with 101 (base time 300) before 102 (600).
  ASSERT_EQ(seasonal.UpAniDatas.size(), 5u);
  EXPECT_FALSE(seasonal.UpAniDatas[3].isMoney);
  EXPECT_EQ(seasonal.UpAniDatas[3].old, LocalizeExtension::GetFormat(Config::Localize(), "str_second",
                                                                    seasonal.GetFacilityTime(300, 1)));
  EXPECT_EQ(seasonal.UpAniDatas[4].now, LocalizeExtension::GetFormat(Config::Localize(), "str_second",
                                                                    seasonal.GetFacilityTime(600, 2)));
  ASSERT_EQ(queued.size(), 2u);
  bool first = false, second = false;
  // The flag stands for the queue's next step. It is captured by reference and, for the first
  // step, set only when showDone runs, so both flags have to live in the test body.
  auto run = [&](size_t i, bool& flag) { queued[i].first([&flag] { flag = true; }); };
  run(0, first);
  EXPECT_TRUE(seasonal.IsPlayingLevelUpAni);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].size(), 5u);
  EXPECT_FALSE(first) << "the queue waits for the show";
  showDone();
  EXPECT_TRUE(first);
  EXPECT_FALSE(seasonal.IsPlayingLevelUpAni);
  EXPECT_TRUE(seasonal.UpAniDatas.empty());
  run(1, second);
  EXPECT_TRUE(second) << "the later step finds nothing left and goes on";
  EXPECT_EQ(shows.size(), 1u);
  EXPECT_EQ(blocks.back(), false);

  // A facility manager whose facility is closed, or a manager at its top level: no stop and no HUD block.
  blocks.clear();
  queued.clear();
  seasonal.GetFacilityData(102)->isOpen.SetValue(false);
  ManagerOf(1102)->level.SetValue(1);
  seasonal.LevelUp(1102);
  EXPECT_EQ(ManagerOf(1102)->level.Value(), 2) << "the level rises all the same";
  ManagerOf(1101)->level.SetValue(1);
  // Facility 101 stays open in its data but is gone from the stage, so this covers a facility that
  // is not loaded, not a closed one.
  stage.facilities.erase(101);
  seasonal.LevelUp(1101);
  EXPECT_EQ(ManagerOf(1101)->level.Value(), 2);
  ManagerOf(1108)->level.SetValue(3);
  seasonal.LevelUp(1108);
  EXPECT_EQ(ManagerOf(1108)->level.Value(), 3);
  EXPECT_TRUE(seasonal.UpAniDatas.empty());
  EXPECT_TRUE(blocks.empty());
  EXPECT_TRUE(queued.empty());
}

TEST_F(SeasonalCards, AnUpgradeShowsItsMultipliersAndAShowThatCannotPlayStillReleasesTheQueue) {
  Build();
  Open({101});
  // The property already holds the new level when FacilityUpgrade is called: the texts show the
  // values of Enforce rows 1 and 2, which are 2 and 3. Counting on from level 2 would show 3 and
  // 5.
  seasonal.GetFacilityData(101)->upgradeProp.SetValue(2);
  seasonal.FacilityUpgrade(101);
  ASSERT_EQ(seasonal.UpAniDatas.size(), 1u);
  EXPECT_EQ(seasonal.UpAniDatas[0].old, Times(2));
  EXPECT_EQ(seasonal.UpAniDatas[0].now, Times(3));
  seasonal.FacilityUpgrade(102);
  EXPECT_EQ(seasonal.UpAniDatas.size(), 1u) << "a closed facility shows nothing";

  // Without a show to play (no game to load it into), the level-up still ends.
  SeasonalSystem::Neighbours n = Neighbours();
  n.hudTouchBlock = [this](bool on) { blocks.push_back(on); };
  n.closePopupAll = [] {};
  seasonal.SetNeighbours(std::move(n));
  ASSERT_FALSE(queued.empty());
  bool next = false;
  queued[0].first([&] { next = true; });
  EXPECT_TRUE(next);
  EXPECT_FALSE(seasonal.IsPlayingLevelUpAni);
  EXPECT_EQ(blocks.back(), false);
  EXPECT_TRUE(seasonal.UpAniDatas.empty());
  // A released queue could also mean that there was nothing to show; the warning proves that a
  // show was tried.
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("SeasonalCriticMask"), std::string::npos) << warnings.back();
}

}  // namespace
}  // namespace Kestrune::seasonaltest
