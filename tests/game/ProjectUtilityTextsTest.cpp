/*
 * Exercises the text helpers of ProjectUtility: time strings, percentages, record keys, reward
 * amounts and reward names. The time tests write the unit words into static strings shared by the
 * whole program, so they empty them afterwards, because the short form loads the words from the
 * Localize table while they are empty. The name tests put design rows into a PlayerDataWorld, load
 * the tables once the rows are in, and then change the live state the names depend on: main stage,
 * current minigame and seasonal theme. Missing rows are judged by the log, which a LogLines object
 * hears for as long as its scope lasts.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/tables/Localize.h"
#include "engine/base/Log.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "player/PlayerDataWorld.h"
#include "services/ABTestSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playertest::AddRow;

// Collects the warnings and errors of the log while it lives.
struct LogLines {
  std::vector<std::string> warnings;
  int errors = 0;
  int id;
  // The listener holds this object's address, so a LogLines must stay in the scope where it was
  // made. The destructor takes the listener off before the members it writes to are destroyed.
  LogLines() {
    id = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t == engine::LogType::Warning) warnings.push_back(m);
      if (t == engine::LogType::Error) ++errors;
    });
  }
  ~LogLines() { engine::Log::Unsubscribe(id); }
  // Adds one for each warning that contains the part, however often it occurs in that warning.
  int Count(const std::string& part) const {
    int n = 0;
    for (const auto& w : warnings) n += w.find(part) != std::string::npos;
    return n;
  }
};

// The unit words as one-letter stand-ins, put back to empty afterwards.
class UnitWords : public ::testing::Test {
 protected:
  void SetUp() override { Set("s", "m", "h", "d"); }
  void TearDown() override { Set("", "", "", ""); }
  static void Set(const char* s, const char* m, const char* h, const char* d) {
    ProjectUtility::str_seconds = s;
    ProjectUtility::str_minute = m;
    ProjectUtility::str_hour = h;
    ProjectUtility::str_day = d;
  }
};

TEST_F(UnitWords, TheShortFormWritesAtMostTwoUnits) {
  // The text takes the two largest units that are not zero: 90061 is 86400 + 3600 + 60 + 1 and
  // stops after the hour, while 86460 skips its zero hours and gives "1d 1m". Zero seconds are
  // written only with showZeroSec, so 3600 gives "1h 0s" or "1h". Without showSec a time under a
  // minute becomes "0m", even for -61, whereas -5 with both flags set gives an empty text.
  struct Case {
    int seconds;
    bool showZeroSec, showSec;
    const char* text;
  } cases[] = {
      {90061, true, true, "1d 1h"},  {3600, true, true, "1h 0s"}, {61, true, true, "1m 1s"},
      {60, true, true, "1m 0s"},     {0, true, true, "0s"},       {86460, true, true, "1d 1m"},
      {-5, true, true, ""},          {3600, false, true, "1h"},   {0, false, true, ""},
      {30, true, false, "0m"},       {90, true, false, "1m"},     {3661, false, false, "1h 1m"},
      {59, false, true, "59s"},      {-61, true, false, "0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " " + std::to_string(c.showZeroSec) + std::to_string(c.showSec));
    EXPECT_EQ(ProjectUtility::GetTimeStringFormattingShort(c.seconds, c.showZeroSec, c.showSec), c.text);
  }
  EXPECT_EQ(ProjectUtility::GetTimeStringFormattingShort(61), "1m 1s") << "both flags default to true";
}

TEST_F(UnitWords, TheLongerAndClockForms) {
  // The two-digit form keeps a zero in its second place (3600 is "1h 0m"), the long form writes
  // each unit below the largest, and the except-empty form drops the zeros but still writes "0s"
  // for 0. From one day on the long colons shift their fields, so 86400 reads "01:00:00" just as
  // 3600 does, while the short colons lose the day and read "00:00:00".
  struct Case {
    int seconds;
    const char *twoDigit, *longForm, *exceptEmpty, *longColons, *shortColons;
  } cases[] = {
      {0, "0m 0s", "0s", "0s", "00:00:00", "00:00"},
      {30, "0m 30s", "30s", "30s", "00:00:30", "00:30"},
      {59, "0m 59s", "59s", "59s", "00:00:59", "00:59"},
      {60, "1m 0s", "1m 0s", "1m", "00:01:00", "01:00"},
      {3600, "1h 0m", "1h 0m 0s", "1h", "01:00:00", "01:00:00"},
      {3605, "1h 0m", "1h 0m 5s", "1h 5s", "01:00:05", "01:00:05"},
      {3661, "1h 1m", "1h 1m 1s", "1h 1m 1s", "01:01:01", "01:01:01"},
      {86399, "23h 59m", "23h 59m 59s", "23h 59m 59s", "23:59:59", "23:59:59"},
      {86400, "1d 0h", "1d 0h 0m 0s", "1d", "01:00:00", "00:00:00"},
      {90000, "1d 1h", "1d 1h 0m 0s", "1d 1h", "01:01:00", "01:00:00"},
      // Long colons: days, hours, minutes; short colons: hours within the day.
      {90061, "1d 1h", "1d 1h 1m 1s", "1d 1h 1m 1s", "01:01:01", "01:01:01"},
  };
  // One buffer through the whole table, as a countdown label keeps it: longer and shorter texts in turn.
  std::string kept = "left from an earlier text";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(ProjectUtility::GetTimeStringFormattingTwoDigit(c.seconds), c.twoDigit);
    // The overload with a buffer must replace the whole content. Since the buffer still holds the
    // text of the row before, an append or a leftover tail would fail the comparison.
    ProjectUtility::GetTimeStringFormattingTwoDigit(c.seconds, kept);
    EXPECT_EQ(kept, c.twoDigit);
    EXPECT_EQ(ProjectUtility::GetTimeStringFormattingLong(c.seconds), c.longForm);
    // The flag of the long form chooses between two texts: false, the default, keeps the zero
    // units, and true gives the same as the except-empty form.
    EXPECT_EQ(ProjectUtility::GetTimeStringFormattingLong(c.seconds, false), c.longForm);
    EXPECT_EQ(ProjectUtility::GetTimeStringFormmatingLongExceptEmpty(c.seconds), c.exceptEmpty);
    EXPECT_EQ(ProjectUtility::GetTimeStringFormattingLong(c.seconds, true), c.exceptEmpty);
    EXPECT_EQ(ProjectUtility::GetTimeStringFormattingLongColons(c.seconds), c.longColons);
    EXPECT_EQ(ProjectUtility::GetTimeStringFormattingShortColons(c.seconds), c.shortColons);
    EXPECT_EQ(ProjectUtility::GetTimeStringFormattingShortColons(c.seconds, true), c.shortColons) << "flag ignored";
  }
}

TEST(ProjectUtilityTexts, TheShortFormLoadsTheUnitWordsWhileTheyAreEmpty) {
  playertest::PlayerDataWorld world;
  // This global outlives the world of a single test, so it is cleared on the way in and again at
  // the end, and no table of one test is carried into another.
  Config::localize = nullptr;
  const std::pair<const char*, const char*> words[] = {
      {"str_second_time", "sec"}, {"str_minute_time", "min"}, {"str_hour_time", "hr"}, {"str_day_time", "day"}};
  for (const auto& [key, text] : words) {
    auto& row = AddRow<Localize>(world.tables, key);
    row.set_idx(key);
    row.set_en(text);
  }
  world.tables.Load();
  // Makes sure a word is missing at the first call, which is what sets off the loading.
  ProjectUtility::str_minute.clear();
  // The two calls together need all four words: 90061 shows day and hour, 61 shows minute and
  // second.
  EXPECT_EQ(ProjectUtility::GetTimeStringFormattingShort(90061), "1day 1hr");
  EXPECT_EQ(ProjectUtility::GetTimeStringFormattingShort(61), "1min 1sec");
  ProjectUtility::str_seconds = ProjectUtility::str_minute = ProjectUtility::str_hour = ProjectUtility::str_day = "";
  Config::localize = nullptr;
}

TEST(ProjectUtilityTexts, PercentTextsAndPercentages) {
  // At most four decimals are kept and trailing zeros fall away, so 5.0 is "5%" and 0.00004 rounds
  // down to "0%".
  EXPECT_EQ(ProjectUtility::GetPercentStringFormmat(33.333336f), "33.3333%");
  EXPECT_EQ(ProjectUtility::GetPercentStringFormmat(5.0f), "5%");
  EXPECT_EQ(ProjectUtility::GetPercentStringFormmat(12.5f), "12.5%");
  EXPECT_EQ(ProjectUtility::GetPercentStringFormmat(0.00004f), "0%");

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The result is cut toward zero, not rounded: 2 of 3 is 66.67 and gives 66, -1 of 3 gives -33. A
  // zero total and a quotient that is not a number give 0. Results beyond the int range stop at
  // INT_MAX or INT_MIN, since converting such a float to int directly is undefined in C++.
  struct Case {
    float part, total;
    int percent;
  } cases[] = {
      {1, 3, 33},   {2, 3, 66},    {-1, 3, -33},       {3, 3, 100},        {0, 0, 0},   {5, 0, 0},
      {nan, 3, 0},  {inf, inf, 0}, {1e30f, 1, INT_MAX}, {-1e30f, 1, INT_MIN}, {inf, 1, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.part) + " / " + std::to_string(c.total));
    EXPECT_EQ(ProjectUtility::PercentCalculation(c.part, c.total), c.percent);
  }
}

TEST(ProjectUtilityTexts, RecordTextsAreTheRecordStoresKeys) {
  // A key is the name of the enum member followed by each argument after an underscore; with no
  // argument the bare name is the key.
  EXPECT_EQ(ProjectUtility::GetRecordCountText(Config::RecordCountKeys::MagicTreeDailyCount, 3),
            "MagicTreeDailyCount_3");
  EXPECT_EQ(ProjectUtility::GetRecordCountText(Config::RecordCountKeys::OpenFameHelpInfo), "OpenFameHelpInfo");
  EXPECT_EQ(ProjectUtility::GetRecordValueText(Config::RecordKeys::LogFameAchieve, 2, "x"), "LogFameAchieve_2_x");
  EXPECT_EQ(ProjectUtility::GetRecordTimeText(Config::RecordTimeKeys::ShopReddot, 7), "ShopReddot_7");
  // 321 matches no member, so the number itself takes the place of the name and the key stays
  // usable.
  EXPECT_EQ(ProjectUtility::GetRecordCountText(static_cast<Config::RecordCountKeys>(321), 1), "321_1")
      << "a value without a member";

  // The store reads what the text names.
  UserDataSystem user;
  // Adds 4 under the argument 3. The lookup below uses at(), which throws when the key is absent,
  // so the test fails if the store and the text helper build their keys differently.
  user.AddRecordCount(Config::RecordCountKeys::MagicTreeDailyCount, 4, 3);
  EXPECT_EQ(user.RecordCount.at(ProjectUtility::GetRecordCountText(Config::RecordCountKeys::MagicTreeDailyCount, 3)),
            4);
}

TEST(ProjectUtilityTexts, RewardAmounts) {
  const BigInteger amount(int64_t{1500});
  const std::string shortForm = KrUtility::CalculateMoneyToShortString(amount);
  // If the short form of 1500 were also "1500", the checks below could not tell the two forms
  // apart, so the test stops here.
  ASSERT_NE(shortForm, "1500");
  for (int id : {Config::IdMoney, Config::IdMagicStone, Config::IdPotion, Config::IdSeasonalMoney,
                 Config::IdSeasonalMaterial})
    EXPECT_EQ(ProjectUtility::GetRewardValueToString(Config::TypeCurrency, id, amount), shortForm) << id;
  // These currencies are written out in full, as is an item amount.
  for (int id : {Config::IdCash, Config::IdFamePoint, Config::IdMiniGame})
    EXPECT_EQ(ProjectUtility::GetRewardValueToString(Config::TypeCurrency, id, amount), "1500") << id;
  EXPECT_EQ(ProjectUtility::GetRewardValueToString(Config::RewardTypeInt(Config::RewardType::Item), 1, amount),
            "1500");
  // The overload for a whole RewardInfo takes type and index from it, so (1, 1) is shortened and
  // (1, 2) is not.
  EXPECT_EQ(ProjectUtility::GetRewardValueToString(Config::RewardInfo(1, 1, amount)), shortForm);
  EXPECT_EQ(ProjectUtility::GetRewardValueToString(Config::RewardInfo(1, 2, amount)), "1500");
}

// Design rows of every table the reward names read, texts in English.
class RewardNames : public ::testing::Test {
 protected:
  void SetUp() override {
    Config::localize = nullptr;
    // GetRewardName is given just a type and an index. The running minigame reaches it through
    // this global, so the fixture's own system must be in place before a name is asked for.
    GameSystems::Current().MiniGameSystem = &minigames;
    Text("str_manager_grade_01", "Common");
    Text("str_manager_grade_02", "Rare");
    Text("str_manager_grade_03", "Epic");
    Text("str_legendary_manager", "Legendary");
    Text("str_random_manager_card", "{0}: random {1} card");
    Text("str_random_legendary_manager_card", "Random legendary card");
    Text("str_seasonal_random_epic_manager", "Random epic festival manager");
    Text("str_seasonal_random_faility_manager", "Random festival manager");
    Text("str_seasonal_random_faility", "Random festival facility");
    Text("stage_1", "Meadow");
    Text("stage_2", "Forest");
    Text("box_1", "Wooden box of {0}");
    Text("sbox", "Box of {0}");
    Text("theme_4", "Harvest");
    Text("m_201", "Ada");
    Text("m_203", "Bo");
    Text("m_213", "Cy");
    Text("m_103", "Dee");
    Text("m_901", "Legend");
    Text("m_1001", "Festive");
    Text("fac_5", "Stall");
    Text("cur_1", "Gold");
    Text("ticket_1", "Key");
    Text("ticket_2", "Flask");
    Text("item_3", "Clock");
    Text("pack_7", "Bundle");
    for (int stage : {1, 2}) {
      auto& r = AddRow<Stage_Info>(world.tables, std::to_string(stage));
      r.set_index(stage);
      r.set_name("stage_" + std::to_string(stage));
    }
    // Stage 2 managers: 213 and 203 both end in 3; 213 comes first in the table.
    world.Manager(213, 1, 2, 213).set_name("m_213");
    world.Manager(201, 1, 2, 201).set_name("m_201");
    world.Manager(203, 2, 2, 203).set_name("m_203");
    // The one manager of stage 1. It ends in 3 as well, so the same request for class 3 gives a
    // different name on each stage: "Cy" on stage 2 and "Dee" on stage 1.
    world.Manager(103, 1, 1, 103).set_name("m_103");
    auto& legend = AddRow<Legendary_Manager_Info>(world.tables, "901");
    legend.set_index(901);
    legend.set_name("m_901");
    auto& seasonalManager = AddRow<Seasonal_Manager_Info>(world.tables, "1001");
    seasonalManager.set_index(1001);
    seasonalManager.set_name("m_1001");
    auto& facility = AddRow<Seasonal_Facility_Info>(world.tables, "5", "4");
    facility.set_index(5);
    facility.set_theme_index(4);
    facility.set_name("fac_5");
    world.Theme(4, 0).set_name("theme_4");
    auto& box = AddRow<Box_Type>(world.tables, "1");
    box.set_box_index(1);
    box.set_name("box_1");
    auto& sbox = AddRow<Box_Type>(world.tables, "9");
    sbox.set_box_index(9);
    sbox.set_name("sbox");
    // A seasonal box is named in two steps: index 90 finds this ratio row, whose box type 9 finds
    // the Box_Type row "sbox". Its text "Box of {0}" is then filled with the name of the running
    // theme.
    auto& sratio = AddRow<Seasonal_Box_Ratio>(world.tables, "90");
    sratio.set_box_index(90);
    sratio.set_box_type(9);
    auto& currency = AddRow<Currency>(world.tables, "1");
    currency.set_index(1);
    currency.set_currency_name("cur_1");
    for (int game : {1, 2}) {
      auto& r = AddRow<Minigame_Info>(world.tables, std::to_string(game));
      r.set_minigame_type(game);
      r.set_currency_name("ticket_" + std::to_string(game));
    }
    world.Item(3, 1, 1);
    // Item() has just appended its row, so the last row of the list is the one to name. Another
    // item added in between would get the name instead.
    world.tables.GetTableForce<Item_Data>()->DataList().back()->set_name("item_3");
    auto& pack = AddRow<Package_Data>(world.tables, "7");
    pack.set_index(7);
    pack.set_name("pack_7");
    world.tables.Load();
    // A fatal failure in SetUp makes the test framework skip the test body, so no name is checked
    // against tables that did not load.
    ASSERT_FALSE(world.tables.HasErrors());
    world.MainStage(2);
  }
  void TearDown() override { Config::localize = nullptr; }

  void Text(const std::string& key, const std::string& en) {
    auto& row = AddRow<Localize>(world.tables, key);
    row.set_idx(key);
    row.set_en(en);
  }
  static std::string Name(Config::RewardType type, int idx) { return ProjectUtility::GetRewardName(type, idx); }

  playertest::PlayerDataWorld world;
  ABTestSystem abTest;
  // Built from the tables and the AB test system, so it must stay declared after both: members are
  // constructed in the order of their declaration and destroyed in reverse.
  MiniGameSystem minigames{world.tables, abTest};
};

TEST_F(RewardNames, EveryRewardTypeIsNamedFromItsRow) {
  using T = Config::RewardType;
  // The expected names assume the state SetUp leaves: main stage 2, no current minigame and no
  // theme. ManagerGrade 2, for instance, fills "{0}: random {1} card" with "Forest" and "Rare",
  // while the legendary grade has a text of its own without a stage.
  struct Case {
    T type;
    int idx;
    const char* name;
  } cases[] = {
      {T::Currency, 1, "Gold"},
      {T::Currency, Config::IdMiniGame, "Key"},  // no current minigame: the first Minigame_Info row
      {T::Item, 3, "Clock"},
      {T::Package, 7, "Bundle"},
      {T::Manager, 1001, "Festive"},
      {T::Manager, 901, "Legend"},
      {T::Manager, 201, "Ada"},
      {T::Box, 1, "Wooden box of Forest"},
      {T::ManagerGrade, 2, "Forest: random Rare card"},
      {T::ManagerGrade, 3, "Forest: random Epic card"},
      {T::ManagerGrade, ManagerSystem::LegendGrade, "Random legendary card"},
      {T::SManager, 1001, "Festive"},
      {T::SManager_Grade, ManagerSystem::SeasonalGlobalGrade, "Random epic festival manager"},
      {T::SManager_Grade, 1, "Random festival manager"},
      {T::SManager_Random, 0, "Random festival manager"},
      {T::SFacility_Random, 0, "Random festival facility"},
      {T::SFacility, 5, ""},    // no theme running
      {T::SeasonalBox, 90, ""},  // no theme running
      {T::Manager_CurStage, 3, "Cy"},  // the first stage-2 manager in table order whose class index ends in 3
      {T::Manager_CurStage, 1, "Ada"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + "/" + std::to_string(c.idx));
    EXPECT_EQ(Name(c.type, c.idx), c.name);
    EXPECT_EQ(ProjectUtility::GetRewardName(static_cast<int>(c.type), c.idx), c.name) << "the int overload";
  }
  // Grade 4 is the highest with a name; 5 gives an empty text.
  EXPECT_EQ(ProjectUtility::GetGradeName(4), "Legendary");
  EXPECT_EQ(ProjectUtility::GetGradeName(5), "");
  EXPECT_EQ(ProjectUtility::GetStageName(1), "Meadow");
}

TEST_F(RewardNames, TheLiveStateChoosesTheStageTheMinigameAndTheTheme) {
  using T = Config::RewardType;
  world.MainStage(1);
  EXPECT_EQ(Name(T::ManagerGrade, 1), "Meadow: random Common card");
  EXPECT_EQ(Name(T::Manager_CurStage, 3), "Dee");
  world.MainStage(2);

  // The current row wins over the first row of the table, so the ticket changes from "Key" to
  // "Flask".
  minigames.curTd = world.tables.GetTable<Minigame_Info>()->GetData(2);
  EXPECT_EQ(Name(T::Currency, Config::IdMiniGame), "Flask");
  minigames.curTd = nullptr;

  // With a theme running, the two rewards that had empty names before get theirs: the facility
  // directly, the box with "Harvest" in its text.
  world.seasonal.ThemeTd = world.tables.GetTable<Seasonal_Theme>()->GetData(4);
  EXPECT_EQ(Name(T::SFacility, 5), "Stall");
  EXPECT_EQ(Name(T::SeasonalBox, 90), "Box of Harvest");
  world.seasonal.ThemeTd = nullptr;
}

TEST_F(RewardNames, AMissingRowGivesAnEmptyNameAndOneWarningNamingIt) {
  using T = Config::RewardType;
  // The index decides which manager table is blamed: 555 is reported missing from the legendary
  // table, 1002 from the seasonal one.
  struct Case {
    T type;
    int idx;
    const char* warning;
  } cases[] = {
      {T::Currency, 4, "Currency has no row 4"},
      {T::Item, 77, "Item_Data has no row 77"},
      {T::Package, 8, "Package_Data has no row 8"},
      {T::Manager, 555, "Legendary_Manager_Info has no row 555"},
      {T::Manager, 1002, "Seasonal_Manager_Info has no row 1002"},
      {T::Box, 2, "Box_Type has no row 2"},
      {T::SeasonalBox, 91, "Seasonal_Box_Ratio has no row 91"},
      {static_cast<T>(42), 1, "no name for reward type 42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // Made anew for each case so that its counts start at zero; the exact size check below then
    // also catches a second, unrelated warning.
    LogLines log;
    EXPECT_EQ(Name(c.type, c.idx), "");
    EXPECT_EQ(log.Count(c.warning), 1);
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(log.errors, 0);
  }
  LogLines log;
  EXPECT_EQ(Name(T::Manager_CurStage, 7), "") << "no stage-2 manager ends in 7";
  EXPECT_EQ(ProjectUtility::GetStageName(9), "");
  EXPECT_EQ(log.Count("Stage_Info has no row 9"), 1);
  EXPECT_EQ(log.errors, 0);
}

TEST_F(RewardNames, WithNoMinigameRowTheTicketHasNoNameAndNoIcon) {
  // The rows and the key index are emptied together before the reload, so no lookup can still find
  // a row through the old keys.
  world.tables.GetTableForce<Minigame_Info>()->DataList().clear();
  world.tables.GetTableForce<Minigame_Info>()->FirstKey().clear();
  world.tables.Load();
  LogLines log;
  EXPECT_EQ(Name(Config::RewardType::Currency, Config::IdMiniGame), "");
  EXPECT_EQ(ProjectUtility::GetRewardIconImg(Config::RewardType::Currency, Config::IdMiniGame), nullptr);
  // One warning from the name and one from the icon.
  EXPECT_EQ(log.Count("Minigame_Info has no row"), 2);
  EXPECT_EQ(log.errors, 0);
}

}  // namespace
}  // namespace Kestrune
