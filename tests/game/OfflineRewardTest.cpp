// The academy's income per minute and the offline reward on the shipped data in a booted game: which rooms earn
// and by what rate, when the popup shows, what it offers, that one showing pays one amount once, and that a
// pause while the absence is still on offer keeps it on offer.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "academy/economy/SlotCurves.h"
#include "academy/economy/StageSupportManager.h"
#include "core/tables/ClassTables.h"
#include "core/ui/UISystem.h"
#include "engine/base/TimeSpan.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/PopupOfflineReward.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameReports.h"
#include "minigames/MiniGameSystem.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/FacilityData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/ABTestSystem.h"
#include "shop/AdsButton.h"
#include "tutorial/TutorialSystem.h"

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// BigInteger. Failed comparisons then print the number as text.
inline void PrintTo(const BigInteger& value, std::ostream* os) { *os << value.ToString(); }
}  // namespace engine

namespace Kestrune {
namespace {

using engine::BigInteger;

// Boots a whole game for each test, with its player data in a temporary folder, and brings it to
// the main mode at stage 1 with the opening tutorials cleared. The tests then change the live
// stage data directly and compare what ProjectUtility and the popup make of it.
class OfflineReward : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to be in the settings before GameBoot is built from them.
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainModeAt(root(), 1); }, 900));
    // An uncleared opening tutorial keeps the offline popup from showing. Keys that are already
    // cleared are skipped, so none is added twice.
    for (int key : TutorialSystem::StartTutorialArr)
      if (!root().TutorialSystem().IsClearTuto(key)) root().UserData().Tutorial.Add(key);
    // Past the second class's tutorial too, which the money paid here would bring.
    root().UserData().Tutorial.Add(TutorialSystem::Tuto_AddClass);
    // Past the opening tutorials the tutorial's class is open (on the first launch it waited closed).
    if (auto first = stage().GetClassData(101)) first->isOpen.SetValue(true);
    // The two limits are static and some cases overwrite them, so TearDown puts these values back
    // for the tests that follow.
    savedMin = ProjectUtility::OfflineTimeMin;
    savedMax = ProjectUtility::OfflineTimeMax;
  }
  void TearDown() override {
    ProjectUtility::OfflineTimeMin = savedMin;
    ProjectUtility::OfflineTimeMax = savedMax;
  }
  GameRoot& root() { return *game->root(); }
  StageData& stage() { return *root().UserData().mainData->StageData; }
  void AwayFor(int seconds) {
    // An absence is made by moving the login stamp back, not by moving the clock forward. The
    // offer is measured from this stamp, so each call replaces the previous absence.
    stage().LastLoginTime = TimeSystem::GetCurTime() - engine::TimeSpan::FromSeconds(seconds);
  }
  PopupOfflineReward* Shown() {
    // A popup that exists but is inactive counts as not shown, just like one that was never
    // created.
    PopupOfflineReward* popup = root().UISystem().GetUI<PopupOfflineReward>();
    return popup && popup->gameObject()->activeInHierarchy() ? popup : nullptr;
  }
  // Opens the popup for `seconds` away and steps until it shows.
  PopupOfflineReward* OpenFor(int seconds, std::function<void()> onClose = {}) {
    AwayFor(seconds);
    // EXPECT is used because the ASSERT macros need a function returning void. A failure here
    // still returns, possibly with null, so callers check the pointer before using it.
    EXPECT_TRUE(ProjectUtility::CheckOfflineReward(std::move(onClose), false));
    EXPECT_TRUE(game->host.StepUntil([&] { return Shown() != nullptr; }, 60));
    return Shown();
  }
  BigInteger Money() { return stage().Money.Value(); }
  std::shared_ptr<ClassData> Class(int idx) { return stage().GetClassData(idx); }
  // What the first admission slot earns a minute at level 1: 60 / 4 s per student, 4 a student plus 2 for
  // each open class of its list.
  static BigInteger DeskIncome(int openClasses) { return BigInteger(int64_t{15 * (4 + 2 * openClasses)}); }

  // Members are destroyed in reverse order, so the game is gone before the folder that holds its
  // files.
  boottest::TempFolder folder{"kr_offline_reward"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  int savedMin = 0;
  int savedMax = 0;
};

// Goes through the sources of income one after another: classes, the admission desk, then the four
// kinds of facility, and finally their sum. Rooms are opened and closed directly on the stage
// data, and each income is asked for afresh afterwards, so a change has to show at once.
TEST_F(OfflineReward, TheAcademyEarnsWhatItsOpenRoomsEarnAtTheirRates) {
  ASSERT_TRUE(Class(101));
  ASSERT_TRUE(Class(101)->isOpen.Value()) << "a new academy has its desk and its first class";
  EXPECT_EQ(ProjectUtility::GetAdmissionReward(), DeskIncome(1));
  const BigInteger firstClass = ProjectUtility::GetClassReward(101);
  EXPECT_GT(firstClass, BigInteger(0));
  EXPECT_EQ(ProjectUtility::GetClassRewardTotal(), firstClass);

  // A closed class earns nothing and adds nothing to the desk; each open one adds its bonus to every admission.
  Class(101)->isOpen = false;
  // Closing class 101 costs the academy twice: its own income, and its bonus at the desk, which
  // drops from 90 to 60 a minute.
  EXPECT_EQ(ProjectUtility::GetClassReward(101), BigInteger(0));
  EXPECT_EQ(ProjectUtility::GetAdmissionReward(), DeskIncome(0));
  Class(101)->isOpen = true;
  Class(102)->isOpen = true;
  EXPECT_EQ(ProjectUtility::GetAdmissionSlotReward(0), DeskIncome(2));
  EXPECT_GT(ProjectUtility::GetClassReward(102), BigInteger(0));
  EXPECT_EQ(ProjectUtility::GetClassRewardTotal(), firstClass + ProjectUtility::GetClassReward(102));
  // Closed again so that the desk is back at one open class; the factor 6 in the faster-desk check
  // below is 4 + 2 * 1.
  Class(102)->isOpen = false;

  // A faster desk pays more: the time is seconds per student.
  StageSupportManager& economy = root().StageSupportManager();
  stage().AdmissionData->slotLevelProp[0]->SetValue(10);
  const float fast = Admissions_OfficeExtension::GetLevelTime(economy.admissionOffice(), 0, 10);
  ASSERT_GT(fast, 0.0f);
  ASSERT_LT(fast, 4.0f);
  // The expected value repeats the fixed-point steps: students a minute in thousandths, times 6
  // for each student, then divided by 1000. At 4 seconds that is 15000 * 6 / 1000 = 90, the same
  // as DeskIncome(1); at 3 seconds it would be 20000 * 6 / 1000 = 120. Multiplying before dividing
  // keeps the fraction of a student in the result.
  EXPECT_EQ(ProjectUtility::GetAdmissionSlotReward(0), BigInteger(static_cast<double>(60.0f / fast * 1000.0f)) *
                                                           BigInteger(int64_t{6}) / BigInteger(int64_t{1000}));
  EXPECT_GT(ProjectUtility::GetAdmissionSlotReward(0), DeskIncome(1));
  // A slot without its design row earns nothing.
  stage().AdmissionData->AddSlot();
  stage().AdmissionData->AddSlot();
  stage().AdmissionData->AddSlot();
  EXPECT_EQ(ProjectUtility::GetAdmissionSlotReward(3), BigInteger(0));
  EXPECT_EQ(ProjectUtility::GetAdmissionSlotRewardNow(nullptr, 3), BigInteger(0));

  // The facilities: nothing while closed, something once open.
  struct Facility {
    std::string name;
    std::function<void()> open;
    std::function<BigInteger()> income;
  };
  std::vector<Facility> facilities;
  // The open functions hold the room itself, while the income functions keep only its index, so
  // the income goes through the lookup by index. A house also needs the economy to open; the other
  // rooms do not.
  for (const auto& house : stage().HouseDataList)
    facilities.push_back({"house " + std::to_string(house->idx), [&, house] { house->OpenHouse(economy); },
                          [idx = house->idx] { return ProjectUtility::GetHouseReward(idx); }});
  for (const auto& room : stage().CafeteriaDataList)
    facilities.push_back({"cafeteria " + std::to_string(room->idx), [room] { room->Open(); },
                          [idx = room->idx] { return ProjectUtility::GetCafeteriaReward(idx); }});
  for (const auto& room : stage().LibraryDataList)
    facilities.push_back({"library " + std::to_string(room->idx), [room] { room->Open(); },
                          [idx = room->idx] { return ProjectUtility::GetLibraryReward(idx); }});
  for (const auto& room : stage().StoreDataList)
    facilities.push_back({"store " + std::to_string(room->idx), [room] { room->Open(); },
                          [idx = room->idx] { return ProjectUtility::GetStoreReward(idx); }});
  ASSERT_FALSE(facilities.empty());
  // Each room is checked closed right before it is opened. The income is read per room, so the
  // ones opened in earlier rounds do not disturb the zero.
  for (const Facility& f : facilities) {
    EXPECT_EQ(f.income(), BigInteger(0)) << f.name << " is closed";
    f.open();
    EXPECT_GT(f.income(), BigInteger(0)) << f.name << " is open";
  }
  // The rooms opened above stay open, so the facility totals in this sum are not just zeros.
  EXPECT_EQ(ProjectUtility::GetAcademyReward(),
            ProjectUtility::GetClassRewardTotal() + ProjectUtility::GetAdmissionReward() +
                ProjectUtility::GetHouseRewardTotal() + ProjectUtility::GetCafeteriaRewardTotal() +
                ProjectUtility::GetLibraryRewardTotal() + ProjectUtility::GetStoreRewardTotal());
}

TEST_F(OfflineReward, AHouseOutsideItsTimeCurveEarnsNothingOrIsRepairedToItsLastLevel) {
  ASSERT_FALSE(stage().HouseDataList.empty());
  std::shared_ptr<HouseData> house = stage().HouseDataList.front();
  StageSupportManager& economy = root().StageSupportManager();
  house->OpenHouse(economy);
  const int maxLevel = economy.GetHouseTimeMaxLevel(house->idx);
  // A curve of more than one level is needed for the last level to differ from the first.
  ASSERT_GT(maxLevel, 1);
  house->timeLevel = maxLevel;
  const BigInteger atMax = ProjectUtility::GetHouseReward(house->idx);
  ASSERT_GT(atMax, BigInteger(0));

  // Seven levels past the end pay exactly what the last level pays. Asking for the income is also
  // what writes the level back, so this getter changes saved data.
  house->timeLevel = maxLevel + 7;
  EXPECT_EQ(ProjectUtility::GetHouseReward(house->idx), atMax);
  EXPECT_EQ(house->timeLevel.Value(), maxLevel) << "the saved level is repaired";

  // Below the curve the divisor stays -1: no negative income.
  house->timeLevel = 0;
  // A level below the curve is treated differently from one above it: the income is zero and the
  // level stays as it was, with no repair.
  EXPECT_EQ(ProjectUtility::GetHouseReward(house->idx), BigInteger(0));
  EXPECT_EQ(house->timeLevel.Value(), 0);
}

// Closes one gate per case. The blocked cases about tutorials, limits and income use an absence of
// an hour, far above the minimum, so only the named condition can keep the popup away. The pair
// 299 and 300 seconds shows that the minimum itself already counts.
TEST_F(OfflineReward, ThePopupShowsOnlyOnceEveryGateIsPassed) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    bool shows;
  };
  const std::vector<Case> cases{
      {"away 299 s", [&] { AwayFor(299); }, false},
      {"away 300 s", [&] { AwayFor(300); }, true},
      {"tutorial 3 not cleared", [&] { AwayFor(3600), root().UserData().Tutorial.Remove(3); }, false},
      {"a tutorial running", [&] { AwayFor(3600), root().TutorialSystem().isRunTutorial = true; }, false},
      {"never stamped", [&] { stage().LastLoginTime = engine::DateTime(); }, false},
      {"a minimum below 2", [&] { AwayFor(3600), ProjectUtility::OfflineTimeMin = 1; }, false},
      {"a cap below 2", [&] { AwayFor(3600), ProjectUtility::OfflineTimeMax = 1; }, false},
      {"no income",
       [&] {
         // Both sources have to go: with the class closed the desk alone would still earn 60 a
         // minute, so its slot is set to a level at which it earns nothing.
         AwayFor(3600);
         Class(101)->isOpen = false;
         stage().AdmissionData->slotLevelProp[0]->SetValue(999);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    // The callback writes to this local, so a popup that opened is hidden and stepped through its
    // close before the round ends.
    int closed = 0;
    EXPECT_EQ(ProjectUtility::CheckOfflineReward([&] { ++closed; }, false), c.shows);
    game->host.Step(3);
    PopupOfflineReward* popup = Shown();
    EXPECT_EQ(popup != nullptr, c.shows);
    if (popup) {
      popup->Hide();
      game->host.Step(3);
      EXPECT_EQ(closed, 1);
    }
    // Back to a plain state for the next case.
    for (int key : TutorialSystem::StartTutorialArr)
      if (!root().TutorialSystem().IsClearTuto(key)) root().UserData().Tutorial.Add(key);
    // What the cases changed is put back by hand. LastLoginTime is not, because each case sets its
    // own.
    root().TutorialSystem().isRunTutorial = false;
    ProjectUtility::OfflineTimeMin = savedMin;
    ProjectUtility::OfflineTimeMax = savedMax;
    stage().AdmissionData->slotLevelProp[0]->SetValue(1);
    Class(101)->isOpen = true;
  }
}

// Follows two offers from opening to payment, one closed without the advert and one paid through
// it. The first is longer than the cap and the second shorter, so both ways of computing the paid
// time are covered.
TEST_F(OfflineReward, ThePopupPaysTheCappedIncomeOnceAndStampsTheAbsenceAsPaid) {
  int closed = 0;
  PopupOfflineReward* popup = OpenFor(10000, [&] { ++closed; });
  ASSERT_NE(popup, nullptr);
  const BigInteger perMinute = ProjectUtility::GetAcademyReward();
  ASSERT_EQ(perMinute, DeskIncome(1) + ProjectUtility::GetClassReward(101));
  // The popup keeps the real absence beside the time it pays for: 10000 seconds away, but only
  // 7200 applied. The description and the mission report use the first, the reward the second.
  EXPECT_EQ(popup->offlineTime, 10000);
  EXPECT_EQ(popup->maxTime, 7200);
  EXPECT_EQ(popup->applyTime, 7200);
  EXPECT_FALSE(popup->isPremium);
  // 120 minutes of income at half; the advert doubles it.
  const BigInteger normal = perMinute * BigInteger(int64_t{60});
  EXPECT_EQ(popup->normalReward, normal);
  EXPECT_EQ(popup->adReward, normal * BigInteger(int64_t{2}));
  EXPECT_EQ(popup->multiple, 2);
  EXPECT_EQ(popup->bonusValueText->text(), "200%");
  EXPECT_NE(popup->descText->text().find(ProjectUtility::GetTimeStringFormattingShort(10000, false, true)),
            std::string::npos)
      << "both times shown past the cap: " << popup->descText->text();

  const BigInteger before = Money();
  // The recorder has to be in place before the popup closes, because the payment sends the report.
  minigametest::MiniGameReports reports(root().MiniGameSystem());
  popup->Hide();
  popup->Hide();  // the back key during the close
  game->host.Step(3);
  EXPECT_EQ(Money(), before + normal);
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(reports.reports.size(), 1u);
  EXPECT_EQ(reports.reports.back().missionType, MiniGameSystem::MiniGameMissionType::GetOfflineTime);
  EXPECT_EQ(reports.reports.back().value, BigInteger(10000)) << "the uncapped seconds";
  // The stamp was 10000 seconds back when the popup opened. Without the new stamp the same absence
  // could be offered again.
  const engine::TimeSpan sincePaid = TimeSystem::GetCurTime() - stage().LastLoginTime;
  EXPECT_LT(sincePaid.TotalSeconds(), 1.0) << "the payment stamps the absence";
  EXPECT_FALSE(ProjectUtility::CheckOfflineReward({}, false)) << "nothing more to pay";

  // The advert amount instead: only that one is paid, and the close pays nothing more.
  popup = OpenFor(1200);
  ASSERT_NE(popup, nullptr);
  // 1200 seconds are 20 minutes, below the cap, so the normal amount is 10 minutes of income and
  // the advert amount 20.
  EXPECT_EQ(popup->normalReward, perMinute * BigInteger(int64_t{10}));
  EXPECT_NE(popup->descText->text().find("earned"), std::string::npos) << popup->descText->text();
  const BigInteger beforeAd = Money();
  ASSERT_TRUE(popup->adsButton);
  popup->adsButton->OnClickAds();
  EXPECT_EQ(Money(), beforeAd) << "the advert answers on a later frame";
  // Waits up to 1500 frames, and any change of the balance ends the wait; the exact amount is
  // checked after the close.
  ASSERT_TRUE(game->host.StepUntil([&] { return Money() != beforeAd; }, 60 * 25));
  popup->Hide();
  game->host.Step(3);
  // Exactly 20 minutes of income: had the close paid the normal amount as well, it would be 30.
  EXPECT_EQ(Money(), beforeAd + perMinute * BigInteger(int64_t{20}));
  // Two offers were paid by now, but the log holds one event, so a close without the advert logs
  // nothing.
  const auto logs = boottest::EventsNamed("m_offline_reward");
  ASSERT_EQ(logs.size(), 1u) << "after the advert only";
  ASSERT_EQ(logs[0].parameters.size(), 2u);
  EXPECT_EQ(logs[0].parameters[0]._key, "stage");
  EXPECT_EQ(logs[0].parameters[0]._value, 1);
  EXPECT_EQ(logs[0].parameters[1]._key, "time");
  EXPECT_EQ(logs[0].parameters[1]._value, 1200);
}

// Opens the same two-hour absence once per test group and compares both amounts with the full one.
// The income itself does not change between rounds, so `full` is computed once.
TEST_F(OfflineReward, TheTestGroupsReduceTheNormalAmountAndChangeTheAdvertMultiplier) {
  struct Case {
    int group;
    int percent;
    int adValue;
    int64_t keptPercent;
  };
  // Two hours at half; group 1 takes 20 % off and pays three times for the advert, group 2 takes 40 % off,
  // group 3 and above everything.
  const BigInteger full = ProjectUtility::GetAcademyReward() * BigInteger(int64_t{60});
  // Group -1 means no entry at all. The reported percent alone does not tell what is kept: 100
  // leaves the amount whole without a group or in group 0, but takes all of it in group 3. That is
  // why the kept share has its own column.
  for (const Case& c : {Case{-1, 100, 2000, 100}, Case{0, 100, 2000, 100}, Case{1, 20, 3000, 80}, Case{2, 40, 2000, 60},
                        Case{3, 100, 2000, 0}}) {
    SCOPED_TRACE(c.group);
    auto& tests = root().ABTestSystem().activeABTests;
    // Removes the group of the previous round, so that the case without an entry really has none.
    tests.erase(ABTestSystem::ABTest::abtest_offline);
    if (c.group >= 0) tests[ABTestSystem::ABTest::abtest_offline] = c.group;
    EXPECT_EQ(ProjectUtility::GetOfflineRewardPercent(), c.percent);
    EXPECT_EQ(ProjectUtility::GetOfflineRewardADValue(), c.adValue);
    PopupOfflineReward* popup = OpenFor(7200);
    ASSERT_NE(popup, nullptr);
    // With an income of 100 a minute the full amount is 6000; group 1 keeps 80 percent, 4800, and
    // its advert pays three times that, 14400.
    const BigInteger normal = full * BigInteger(c.keptPercent) / BigInteger(int64_t{100});
    EXPECT_EQ(popup->normalReward, normal);
    // The advert value is in thousandths, so 3000 means three times. It multiplies the reduced
    // amount, not the full one.
    EXPECT_EQ(popup->adReward, normal * BigInteger(int64_t{c.adValue / 1000}));
    // Closing settles this offer, so the next round opens a new one under its own group.
    popup->Hide();
    game->host.Step(3);
  }
}

TEST_F(OfflineReward, APauseWhileTheAbsenceIsOnOfferKeepsItOnOfferAndTheResumeAddsOnlyTheTimeSince) {
  std::vector<std::string> closed;
  PopupOfflineReward* popup = OpenFor(1000, [&] { closed.push_back("chain"); });
  ASSERT_NE(popup, nullptr);
  // Kept for comparison: while the offer is open, a pause must not move this stamp, or the unpaid
  // time would be lost if the game ended in the background.
  const engine::DateTime offered = stage().LastLoginTime;

  // Two trips to the background with the popup up: LastLoginTime stays where the offer began, and each resume
  // adds its own absence only.
  for (int trip = 0; trip < 2; ++trip) {
    root().OnApplicationPause(true);
    EXPECT_EQ(stage().LastLoginTime, offered) << "a kill now offers the absence again";
    // One long frame stands for ten minutes in the background.
    game->host.StepWithDelta(600.0);
    root().OnApplicationPause(false);
    game->host.Step(2);
    EXPECT_EQ(Shown(), popup);
  }
  // 1000 + 600 + 600 = 2200 seconds. Counting from the stamp again on each resume would add the
  // first 1000 more than once; the two seconds above are room for the ordinary frames in between.
  EXPECT_GE(popup->offlineTime, 2200);
  EXPECT_LE(popup->offlineTime, 2202);
  // Multiplying by seconds before dividing lets part minutes count: 2200 seconds at 90 a minute
  // give 198000 / 60 / 2 = 1650.
  EXPECT_EQ(popup->normalReward, ProjectUtility::GetAcademyReward() * BigInteger(int64_t{popup->offlineTime}) /
                                     BigInteger(int64_t{60}) / BigInteger(int64_t{2}));
  const BigInteger expected = popup->normalReward;
  const BigInteger before = Money();
  popup->Hide();
  game->host.Step(3);
  EXPECT_EQ(Money(), before + expected);
  // The close callback given at the opening survives both pauses and runs once.
  EXPECT_EQ(closed, std::vector<std::string>{"chain"});

  // Paid: the next pause stamps as usual.
  root().OnApplicationPause(true);
  EXPECT_LT((TimeSystem::GetCurTime() - stage().LastLoginTime).TotalSeconds(), 1.0);
  root().OnApplicationPause(false);
}

}  // namespace
}  // namespace Kestrune
