// The piggy bank over a small fixture: three bank levels, the Define values set by hand, the content flag and no
// game root (no HUD, so every fill lands at once and no reminder is queued).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "engine/base/Log.h"
#include "game/ContentsOpenSystem.h"
#include "player/PiggyBankData.h"
#include "player/PlayerDataWorld.h"
#include "player/UserDataMain.h"
#include "progression/PiggyBankSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using Fill = PiggyBankSystem::FillType;

// Drives a PiggyBankSystem whose gem amounts, levels and open flag are all set here. The tests
// watch the stored gems, the spending record, the fill signal and the calls recorded by the world.
class PiggyBank : public ::testing::Test {
 protected:
  void SetUp() override {
    logId_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& message) {
      if (type == engine::LogType::Warning) warnings.push_back(message);
    });
    const std::pair<const char*, int> defines[] = {
        {"piggiy_bank_gem_used_01", 5},         {"piggiy_bank_gem_used_02", 3},
        {"piggiy_bank_gem_used_03", 10},        {"piggiy_bank_gem_used_04", 5},
        {"piggiy_bank_gem_used_05", 2},         {"piggiy_bank_gem_used_06", 5},
        {"piggiy_bank_gem_used_06_01", 100},    {"seasonal_piggy_bank_gem_used_01", 6},
        {"seasonal_piggy_bank_gem_used_02", 7}, {"seasonal_piggy_bank_gem_used_03", 8},
        {"seasonal_piggy_bank_gem_used_04", 9},
    };
    // A derived fixture can name one key to leave out. It must do so in its constructor, which
    // gtest runs before SetUp.
    for (const auto& [key, value] : defines)
      if (key != missingKey) w.Define(key, value);
    // Level 1: break from 80 of 100; level 2 from 150 of 200; level 3, the last, from 200 of 300.
    const int mins[] = {80, 150, 200}, maxes[] = {100, 200, 300};
    // Levels count from 1 while the arrays count from 0, hence level - 1. The shop index becomes
    // 56, 57 and 58.
    for (int level = 1; level <= 3; ++level) {
      auto& row = playertest::AddRow<Piggy_Bank>(w.tables, std::to_string(level));
      row.set_level(level);
      row.set_min_gem(mins[level - 1]);
      row.set_max_gem(maxes[level - 1]);
      row.set_shop_index(55 + level);
    }
    w.tables.Load();
    w.MainStage(2, 40);
    GameSystems::Current().ContentsOpenSystem = &contents;
    Open(true);
    // Connected before a test calls Init, so a fill asked for at any point of the test is
    // recorded.
    bank.OnFill.Connect([this](Fill type) { asked.push_back(type); });
  }
  void TearDown() override { engine::Log::Unsubscribe(logId_); }

  void Open(bool open) { contents.GetOpenProperty(ContentsOpenIndex::PiggyBank)->SetValue(open); }
  PiggyBankData& Data() { return *w.user.mainData->PiggyBankData; }
  int Stored() { return Data().saveGemProp.Value(); }
  // Reads -1 as long as the record has never been written, which the tests use to tell "not
  // counted" from "counted down to 0".
  int Spent() { return w.user.GetRecordValue(Config::RecordKeys::PiggyBankUseGem); }
  // A positive delta earns gems and a negative one spends them; both go through SetReward, so the
  // bank sees them as changes of the player's gems.
  void Gems(int delta) { w.user.SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(delta), true); }
  // rfind at position 0 matches only at the start of the line, and substr(6) cuts off the six
  // characters of "event ".
  std::vector<std::string> Events(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& line : w.calls)
      if (line.rfind("event " + prefix, 0) == 0) out.push_back(line.substr(6));
    return out;
  }

  std::string missingKey;
  std::vector<std::string> warnings;
  std::vector<Fill> asked;
  // contents and bank are built from w and tutorial, so they have to stay declared after them.
  playertest::PlayerDataWorld w;
  TutorialSystem tutorial;
  ContentsOpenSystem contents{w.tables, w.user, tutorial};
  PiggyBankSystem bank{w.user};

 private:
  int logId_ = 0;
};

TEST_F(PiggyBank, EachEventDropsItsDefineAmountAndEveryCallIsToldFirst) {
  bank.Init();
  EXPECT_EQ(bank.maxLevel, 3);
  struct Case {
    Fill type;
    int gems;
  };
  // UseGem expects 0 because it has no fixed amount of its own: its bonus comes from the
  // thresholds crossed by spending.
  const Case cases[] = {{Fill::ClassLevel, 5},   {Fill::AddObject, 3},  {Fill::Mission, 10},     {Fill::AdWatch, 5},
                        {Fill::Promote, 2},      {Fill::UseGem, 0},     {Fill::SAddFacility, 6}, {Fill::SMission, 7},
                        {Fill::SMilestone, 8},   {Fill::SFacilityLevel, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    // Emptied before each fill, so the stored value is that one event's amount and the target of
    // 100 is never reached.
    Data().saveGemProp.SetValue(0);
    bank.Fill(c.type);
    EXPECT_EQ(Stored(), c.gems);
    EXPECT_EQ(bank.GemsOf(c.type), c.gems);
  }
  EXPECT_FALSE(PiggyBankSystem::FliesFor(Fill::Promote));
  EXPECT_TRUE(PiggyBankSystem::FliesFor(Fill::Mission));
  // One signal for each case, UseGem included, although it adds no gems.
  EXPECT_EQ(asked.size(), std::size(cases));
}

TEST_F(PiggyBank, AClosedBankTakesNothingUntilItsContentOpens) {
  Open(false);
  bank.Init();
  bank.Fill(Fill::Mission);
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(asked, std::vector<Fill>{Fill::Mission}) << "told even while closed";
  Gems(500);
  Gems(-300);
  EXPECT_EQ(Spent(), -1) << "no spending counted while closed (the record is never written)";
  Open(true);
  EXPECT_TRUE(bank.IsContentOpen);
  bank.Fill(Fill::Mission);
  EXPECT_EQ(Stored(), 10);
  // Only these 150 gems count: one threshold of 100 adds 5 and 50 are carried. Had the 300 spent
  // while closed been counted too, 450 would have crossed four thresholds and stored 30.
  Gems(-150);
  EXPECT_EQ(Stored(), 15);
  EXPECT_EQ(Spent(), 50);
}

TEST_F(PiggyBank, SpendingGemsAddsABonusPerThresholdAndCarriesTheRest) {
  bank.Init();
  Gems(1000);
  EXPECT_EQ(Stored(), 0) << "gems gained add nothing";
  EXPECT_EQ(Spent(), -1) << "and leave the spending record alone";
  // 250 spent crosses the threshold of 100 twice, so 2 × 5 = 10 gems go in and 50 are carried.
  Gems(-250);
  EXPECT_EQ(Stored(), 10);
  EXPECT_EQ(Spent(), 50);
  // The carried 50 and these 60 make 110: one more bonus, with 10 left over.
  Gems(-60);
  EXPECT_EQ(Stored(), 15);
  EXPECT_EQ(Spent(), 10);
  Gems(-20);
  EXPECT_EQ(Stored(), 15);
  EXPECT_EQ(Spent(), 30);
  // A second Init does not count the same spending twice.
  bank.Init();
  // 30 + 70 is exactly 100, which already pays the bonus and leaves 0. A spending counted twice
  // would leave 70 in the record, so the last check is the one that would show it.
  Gems(-70);
  EXPECT_EQ(Stored(), 20);
  EXPECT_EQ(Spent(), 0);
}

TEST_F(PiggyBank, AFillNeverShowsTheBankAboveItsTargetAndAFullBankDropsMore) {
  bank.Init();
  Data().saveGemProp.SetValue(95);
  std::vector<int> seen;
  auto watch = Data().saveGemProp.Subscribe([&seen](int v) { seen.push_back(v); });
  // 95 + 10 would be 105, above the level 1 target of 100. The watch would show a 105 that was
  // written first and corrected afterwards.
  bank.Fill(Fill::Mission);
  EXPECT_EQ(Stored(), 100);
  EXPECT_EQ(seen, (std::vector<int>{95, 100})) << "written once, capped";
  EXPECT_TRUE(bank.IsFullPiggyBank());
  bank.Fill(Fill::Mission);
  EXPECT_EQ(Stored(), 100);
  watch.Dispose();
}

TEST_F(PiggyBank, InitFitsTheSavedBankToTheTable) {
  // A level past the table reads as the last level (its target, not -1, bounds the gems).
  Data().levelProp.SetValue(7);
  // The gems are bounded by the target of the corrected level, so 1000 becomes the 300 of level 3.
  Data().saveGemProp.SetValue(1000);
  bank.Init();
  EXPECT_EQ(Data().levelProp.Value(), 3);
  EXPECT_EQ(Stored(), 300);
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("level 7"), std::string::npos) << warnings.back();
  // A smaller target in new table data shrinks the stored gems.
  Data().levelProp.SetValue(1);
  Data().saveGemProp.SetValue(150);
  bank.Init();
  EXPECT_EQ(Stored(), 100);
}

TEST_F(PiggyBank, BuyableFromTheMinimumBelowTheLastLevelAndLevelsStopThere) {
  bank.Init();
  struct Case {
    int level, stored;
    bool buyable;
  };
  // Level 1 becomes buyable at exactly its minimum of 80. Level 3 is refused even when full,
  // because no level follows it.
  const Case cases[] = {{1, 79, false}, {1, 80, true}, {2, 150, true}, {3, 300, false}};
  for (const Case& c : cases) {
    // Puts both numbers into one trace value: level 1 with 79 gems shows as 1079.
    SCOPED_TRACE(c.level * 1000 + c.stored);
    Data().levelProp.SetValue(c.level);
    Data().saveGemProp.SetValue(c.stored);
    EXPECT_EQ(bank.IsBuyable(), c.buyable);
  }
  // The loop leaves the bank at level 3, so the minimum read here is 200 and the LevelUp below has
  // nowhere to go.
  EXPECT_FLOAT_EQ(bank.GetPiggyBankGemMin(), 200.0f);
  bank.LevelUp();
  EXPECT_EQ(Data().levelProp.Value(), 3);
  Data().levelProp.SetValue(1);
  bank.LevelUp();
  EXPECT_EQ(Data().levelProp.Value(), 2);
}

TEST_F(PiggyBank, ABreakPaysTheStoredGemsLogsThemAndEmptiesTheBank) {
  bank.Init();
  Data().saveGemProp.SetValue(80);
  const int cash = w.user.Cash.Value();
  // Drops the calls recorded so far, so the event lists below hold only what the log and the break
  // produce.
  w.calls.clear();
  // The log is sent before the break because it reports the stored gems, and the break empties the
  // bank.
  bank.SendLog(InAppPurchaseLocation::popup);
  EXPECT_EQ(bank.GetRewardToPiggyBankBreak({}), 80);
  EXPECT_EQ(w.user.Cash.Value(), cash + 80);
  EXPECT_EQ(Stored(), 0);
  EXPECT_EQ(Events("m_piggy_bank"),
            std::vector<std::string>{"m_piggy_bank stage=2 lv=40 place=popup gem_value=80 piggy_lv=1 segment=-1"});
  const std::vector<std::string> gems = Events("m_get_gem");
  ASSERT_EQ(gems.size(), 1u);
  EXPECT_NE(gems[0].find("amt=80"), std::string::npos) << gems[0];
  EXPECT_NE(gems[0].find("place=piggybank"), std::string::npos) << gems[0];
  EXPECT_EQ(bank.BreakPayload(InAppPurchaseLocation::hud), "piggy:1:2");
}

TEST_F(PiggyBank, TheDailyResetMarksTheReminderAndRefreshesTheBadge) {
  bank.Init();
  Data().saveGemProp.SetValue(100);
  // Cleared after the bank is filled, so the comparison below proves that the reset makes exactly
  // one call.
  w.calls.clear();
  bank.DailyReset();
  EXPECT_EQ(w.user.GetRecordValue(Config::RecordKeys::PiggyBackDailyNoti), 1);
  EXPECT_EQ(w.calls, std::vector<std::string>{"badge 16 -1"});
}

class PiggyBankWithoutMissionGems : public PiggyBank {
 protected:
  // The base members already exist when this body runs, and SetUp has not run yet, so the key is
  // skipped when the Defines are written.
  PiggyBankWithoutMissionGems() { missingKey = "piggiy_bank_gem_used_03"; }
};

TEST_F(PiggyBankWithoutMissionGems, TheMissingDefineReadsZeroWithAWarningNamingIt) {
  bank.Init();
  EXPECT_EQ(bank.piggiy_bank_gem_used_03, 0);
  EXPECT_EQ(bank.piggiy_bank_gem_used_04, 5);
  bool named = false;
  // The quotation marks are part of the search, so the warning has to name the whole key and not a
  // longer one that contains it.
  for (const std::string& line : warnings) named = named || line.find("\"piggiy_bank_gem_used_03\"") != std::string::npos;
  EXPECT_TRUE(named);
  bank.Fill(Fill::Mission);
  EXPECT_EQ(Stored(), 0);
}

}  // namespace
}  // namespace Kestrune
