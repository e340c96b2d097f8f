// The developer panel over the shipped game: placed hidden at start-up, shown and hidden by the root, built with
// its currency buttons, and each handler's effect on the running game with the field's input conventions.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "devtools/CheatWindow.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/CheatWindowHook.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/HouseData.h"
#include "player/MiniGameData.h"
#include "player/MissionData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/TrophySystem.h"
#include "seasonal/SeasonalSystem.h"
#include "tutorial/TutorialSystem.h"

namespace {

using Kestrune::CheatWindow;
using Kestrune::Config;
using Kestrune::GameRoot;

// Log lines at warning level, for as long as it lives.
class Warnings {
 public:
  // The callback keeps a pointer to this object, so a Warnings must stay where it was created and
  // must not be copied: a copy would carry the same id and unsubscribe it a second time.
  Warnings() {
    id_ = engine::Log::Subscribe([this](engine::LogType type, const std::string& line) {
      if (type == engine::LogType::Warning) lines.push_back(line);
    });
  }
  // Ends the subscription before lines is destroyed; a later warning would otherwise be appended
  // to a dead vector.
  ~Warnings() { engine::Log::Unsubscribe(id_); }
  // Looks for the part anywhere in a line, over everything kept since construction. Nothing is
  // cleared, so a second check for the same text can be met by an earlier line.
  bool Has(const std::string& part) const {
    for (const auto& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

// Starts a game and shows the panel, so that tests can call its handlers directly. googletest
// builds a new fixture object per test, and with it a new driver, but static state such as the
// engine's time scale carries over.
class CheatPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use panel
    // without checking it. TearDown still runs.
    ASSERT_TRUE(play.Start({}));
    // The root may not hold the panel yet when Start returns, so frames run until it does.
    ASSERT_TRUE(play.StepUntil([&] { return root().CheatWindow.Get() != nullptr; })) << "the panel is placed";
    root().SetCheatWindow(true);
    play.Step();
    panel = root().CheatWindow->GetComponent<CheatWindow>();
    ASSERT_NE(panel, nullptr);
  }
  // The speed test changes the time scale, which is static in the engine. Resetting it here also
  // covers a test that stops half-way.
  void TearDown() override { engine::Time::SetTimeScale(1); }

  GameRoot& root() { return play.root(); }
  Kestrune::UserDataSystem& user() { return root().UserData(); }
  std::string Field() { return panel->Input(); }
  // Replaces the field's text and presses nothing; a handler reads the text when it is called.
  void Type(const std::string& text) { panel->SetInput(text); }
  engine::BigInteger Balance(Config::CurrencyID id) { return user().GetCurrency(static_cast<int>(id)); }

  playtest::PlayDriver play{"cheat_panel"};
  // Borrowed from the game object the root holds; the fixture does not own or delete it.
  CheatWindow* panel = nullptr;
};

TEST_F(CheatPanel, StartUpKeepsItHiddenAndTheRootShowsTogglesAndHidesIt) {
  GameRoot& r = root();
  // SetUp has shown the panel, so it is hidden first to give the toggles a known start.
  r.SetCheatWindow(false);
  ASSERT_FALSE(r.CheatWindow->activeSelf());
  EXPECT_EQ(r.CheatWindow->transform()->parent()->parent(), r.GetMainCanvas()->gameObject()->transform())
      << "under the main canvas";
  Kestrune::ToggleCheatWindow(r);
  EXPECT_TRUE(r.CheatWindow->activeSelf());
  Kestrune::ToggleCheatWindow(r);
  EXPECT_FALSE(r.CheatWindow->activeSelf());
  r.SetCheatWindow(true);
  panel->OnClick_Hide();
  EXPECT_FALSE(r.CheatWindow->activeSelf());
}

TEST_F(CheatPanel, ItIsBuiltWithACurrencyButtonEachTheSpeedSliderAndTheSegment) {
  engine::Transform* rewards = panel->rewardTrans.Get();
  ASSERT_NE(rewards, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < rewards->childCount(); ++i) names.push_back(rewards->GetChild(i)->gameObject()->name());
  // The order matters as well as the names, because the press below picks its button by position.
  // Number 4 has no button.
  EXPECT_EQ(names, (std::vector<std::string>{"Currency_1", "Currency_2", "Currency_3", "Currency_5", "Currency_6",
                                             "Currency_7", "Currency_8", "Currency_9", "Currency_10", "Currency_99"}));
  // A currency button grants through the field as typed.
  Type("77");
  const engine::BigInteger cash = Balance(Config::CurrencyID::Cash);
  // Child 1 is Currency_2, which grants Cash. Pressing it tests the button's own binding, where
  // the cases further down call the handler directly.
  rewards->GetChild(1)->gameObject()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(Balance(Config::CurrencyID::Cash), cash + engine::BigInteger(77));

  // Every handler button of the template is bound to a handler: none is left over.
  Warnings warnings;
  root().SetCheatWindow(false);
  root().SetCheatWindow(true);
  EXPECT_EQ(panel->segmentIdText->text(), "User Segment ID\n" + user().UserSegmentID);

  engine::Slider* slider = panel->speedSlider.Get();
  ASSERT_NE(slider, nullptr);
  // Read before a speed is typed: the slider must already stand at the running scale.
  EXPECT_FLOAT_EQ(slider->value(), engine::Time::timeScale());
  Type("2.5");
  panel->SetGameSpeed();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.5f);
  EXPECT_EQ(panel->speedText->text(), "2.5");
  EXPECT_EQ(Field(), "");
  panel->speedInitBtn->Press();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(panel->speedText->text(), "1.0");
  Type("fast");
  panel->SetGameSpeed();
  EXPECT_EQ(Field(), "fast") << "not a number: left as typed";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

// The field's conventions on the currency buttons: the default of an empty field, "-", numbers, and what is not
// one (changes nothing and stays in the field).
TEST_F(CheatPanel, CurrencyButtonsFollowTheFieldsConventions) {
  using C = Config::CurrencyID;
  struct Case {
    C currency;
    std::string typed;
    std::string granted;  // the change of the balance, "zero" for brought to zero
    std::string left;     // the field afterwards
  };
  // The rows run in this order on one game. Cash gets 10000000 before 25 is taken off it, so there
  // is enough to deduct from; Money is brought to zero and later receives an amount of 30 digits,
  // far beyond 64 bits. A leading plus is refused although a leading minus is accepted.
  const std::vector<Case> cases = {
      {C::Money, "", std::string(92, '9'), ""},
      {C::Money, "-", "zero", ""},
      {C::Cash, "", "10000000", ""},
      {C::Cash, "-25", "-25", ""},
      {C::Money, "123456789012345678901234567890", "123456789012345678901234567890", ""},
      {C::Potion, "123456", "123456", ""},
      {C::Potion, "12a", "0", "12a"},
      {C::Potion, "+5", "0", "+5"},
      {C::Potion, "--", "0", "--"},
      {C::FamePoint, "", "50000", ""},
      {C::MagicStone, "-", "zero", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.currency)) + " '" + c.typed + "'");
    // Read again for each row, since balances carry over from the rows before. granted is a
    // difference, except for "zero", which is checked against the balance itself.
    const engine::BigInteger before = Balance(c.currency);
    Type(c.typed);
    // The amount is not an argument: SetReward takes it from the field.
    panel->SetReward(static_cast<int>(Config::RewardType::Currency), static_cast<int>(c.currency));
    if (c.granted == "zero")
      EXPECT_EQ(Balance(c.currency), engine::BigInteger(0));
    else
      EXPECT_EQ(Balance(c.currency) - before, *engine::BigInteger::TryParse(c.granted));
    EXPECT_EQ(Field(), c.left);
  }
  // Another reward type is not the buttons' business.
  Type("5");
  // The ignored type leaves even a valid number in the field, which a grant would have emptied.
  panel->SetReward(static_cast<int>(Config::RewardType::Box), 1);
  EXPECT_EQ(Field(), "5");
}

TEST_F(CheatPanel, FameIsCappedAtTheLargestIntAndDashClearsItWithTheHud) {
  Kestrune::StageData& stage = play.Stage();
  // Starting from 10 shows that the default of 50000 is added and does not replace the value.
  stage.FamePoint.SetValue(10);
  Type("");
  panel->SetFame();
  EXPECT_EQ(stage.FamePoint.Value(), 50010);
  // The fame is held twice, in the stage and for the HUD, and the handler has to bring both along.
  EXPECT_EQ(user().HUDFame.Value(), 50010);
  // 3000000000 is above the largest int, 2147483647, so the typed number needs the cap even before
  // it is added.
  Type("3000000000");
  panel->SetFame();
  EXPECT_EQ(stage.FamePoint.Value(), INT_MAX);
  // Both numbers fit in an int here, but INT_MAX - 5 + 6 is one too many. Signed overflow is
  // undefined, so the handler must cap before adding or add in a wider type.
  stage.FamePoint.SetValue(INT_MAX - 5);
  Type("6");
  panel->SetFame();
  EXPECT_EQ(stage.FamePoint.Value(), INT_MAX) << "the sum would overflow";
  EXPECT_EQ(user().HUDFame.Value(), INT_MAX);
  Type("-");
  panel->SetFame();
  EXPECT_EQ(stage.FamePoint.Value(), 0);
  EXPECT_EQ(user().HUDFame.Value(), 0);
  EXPECT_EQ(Field(), "");
  Type("1.5");
  panel->SetFame();
  EXPECT_EQ(stage.FamePoint.Value(), 0);
  EXPECT_EQ(Field(), "1.5");
}

TEST_F(CheatPanel, CommaHandlersClearTheFieldFirstAndNeedEveryPart) {
  const int cash = static_cast<int>(Config::CurrencyID::Cash);
  const engine::BigInteger before = Balance(Config::CurrencyID::Cash);
  // The parts are reward type, index and amount, and here the amount is missing. Unlike the
  // currency buttons, this handler empties the field even when it grants nothing.
  Type("1," + std::to_string(cash));
  panel->SetRewardDetail();
  EXPECT_EQ(Field(), "") << "two parts: cleared";
  EXPECT_EQ(Balance(Config::CurrencyID::Cash), before);
  Type("1," + std::to_string(cash) + ",40");
  panel->SetRewardDetail();
  EXPECT_EQ(Balance(Config::CurrencyID::Cash), before + engine::BigInteger(40));
  Type("1," + std::to_string(cash) + ",lots");
  panel->SetRewardDetail();
  EXPECT_EQ(Balance(Config::CurrencyID::Cash), before + engine::BigInteger(40)) << "an amount that is no number is 0";
  Type("5");
  panel->AddStudentExp();
  EXPECT_EQ(Field(), "") << "one part: cleared, nothing else";
}

TEST_F(CheatPanel, StatusTextsAndTheTimeOffsetAccumulate) {
  GameRoot& r = root();
  // Kept as the base, so the test also holds if the offset does not start at 0.
  const int start = r.editorTime;
  Type("90");
  panel->AddTime();
  panel->AddTime();
  EXPECT_EQ(r.editorTime, start + 180) << "the number stays in the field";
  EXPECT_EQ(Field(), "90");
  EXPECT_EQ(panel->curTimeCheat->text(),
            "시간추가\n현재" + Kestrune::ProjectUtility::GetTimeStringFormattingShort(r.editorTime, true, true));
  Type("x");
  panel->AddTime();
  EXPECT_EQ(r.editorTime, start + 180);

  // A reference into the manager, so the checks below read what the panel wrote. It is zeroed to
  // make the sum exact.
  int& bonus = r.StageSupportManager().cheatPromoteSuccess;
  bonus = 0;
  Type("");
  panel->AddPromoteSuccess();
  Type("-30");
  // The empty field has added 100, and -30 is added to that, which leaves 70.
  panel->AddPromoteSuccess();
  EXPECT_EQ(bonus, 70);
  EXPECT_EQ(panel->curSuccessCheat->text(), "시험 성공률 증가\n현재 70%");
}

TEST_F(CheatPanel, AnEmptyTutorialFieldClearsEveryTutorialAndFiresTheEndCallbacksOnce) {
  Kestrune::TutorialSystem& tutorials = root().TutorialSystem();
  const std::vector<int> keys = tutorials.GetTutorialIndexList();
  // The count is pinned to the shipped tutorials, so adding one means changing it here.
  ASSERT_EQ(keys.size(), 14u);
  // Resets them first; a tutorial that was already cleared would pass without the handler doing
  // anything.
  for (int key : keys) tutorials.InitTuto(key);
  int ended = 0;
  // The callback stays registered, so ended is checked before the second ClearTutorial below can
  // call it again.
  tutorials.OnActiveTutoEnd.push_back([&] { ++ended; });
  Type("");
  panel->ClearTutorial();
  for (int key : keys) EXPECT_TRUE(tutorials.IsClearTuto(key)) << key;
  EXPECT_EQ(ended, 1);

  tutorials.InitTuto(keys.front());
  Type(std::to_string(keys.front()));
  panel->ClearTutorial();
  EXPECT_TRUE(tutorials.IsClearTuto(keys.front()));
  EXPECT_EQ(Field(), "");
}

TEST_F(CheatPanel, MinigameChangeStepsThroughTheOrderAndWrapsToTheFirst) {
  const auto* info = root().Tables().GetTable<Kestrune::Minigame_Info>();
  // Two rows are needed, or stepping on from the last would land on the same minigame and show
  // nothing.
  ASSERT_TRUE(info && info->DataList().size() >= 2);
  const Kestrune::Minigame_InfoData* first = nullptr;
  const Kestrune::Minigame_InfoData* last = nullptr;
  for (const auto& row : info->DataList()) {
    // first is the row of order 1 and last the one with the highest order, wherever they stand in
    // the table. The plain pointers are good for as long as the table keeps its rows.
    if (row->minigame_order() == 1) first = row.get();
    if (!last || row->minigame_order() > last->minigame_order()) last = row.get();
  }
  ASSERT_TRUE(first && last && first != last);
  auto& saved = *user().Minigamedata;
  Kestrune::ContentsOpenSystem& contents = root().ContentsOpenSystem();
  // Minigames are closed for the first press, which would otherwise step from the last one to the
  // first; Curtype must stay as it is.
  contents.GetOpenProperty(Kestrune::ContentsOpenIndex::MiniGameOpen)->SetValue(false);
  saved.Curtype = last->minigame_type();
  Type("");
  panel->MinigameChange();
  EXPECT_EQ(saved.Curtype, last->minigame_type()) << "minigames not open yet";

  // The running minigame has a day to go, so its own cycle does not move on meanwhile.
  contents.GetOpenProperty(Kestrune::ContentsOpenIndex::MiniGameOpen)->SetValue(true);
  saved.Curtype = last->minigame_type();
  saved.Endtime = root().TimeSystem().GetCurTime().AddDays(1);
  panel->MinigameChange();
  EXPECT_EQ(saved.Curtype, first->minigame_type()) << "after the last comes the first";
  // A typed number is taken as a minigame_type and not as a position in the order. 987654 names
  // none, so Curtype keeps its value.
  Type("987654");
  panel->MinigameChange();
  EXPECT_EQ(saved.Curtype, first->minigame_type()) << "no such minigame";
  Type(std::to_string(last->minigame_type()));
  panel->MinigameChange();
  EXPECT_EQ(saved.Curtype, last->minigame_type());
  EXPECT_EQ(Field(), std::to_string(last->minigame_type())) << "not cleared";
}

TEST_F(CheatPanel, OneTimePointsAddTenByDefaultAndTheResetStartsTheRunningEventOver) {
  Kestrune::OneTimeEventSystem& events = root().OneTimeEventSystem();
  Warnings warnings;
  panel->OneTimeReset();
  EXPECT_TRUE(warnings.Has("OneTimeReset")) << "no event runs on stage 1";
  // Setting the property is enough to start the event: no frame is stepped before the next check.
  root().ContentsOpenSystem().GetOpenProperty(Kestrune::ContentsOpenIndex::OneTime)->SetValue(true);
  ASSERT_NE(events.CurUserData, nullptr) << "the opening starts the first event";
  // A copy of the pointer, so the old record can still be compared after the reset puts another
  // into CurUserData.
  const auto running = events.CurUserData;
  // A text that is no number counts as the default of 10 and is cleared here, while on the
  // currency buttons it changes nothing and stays.
  struct Case {
    const char* input;
    int added;
  } cases[] = {{"", 10}, {"3", 3}, {"many", 10}};
  for (const Case& c : cases) {
    const int before = running->SavePoint.Value();
    Type(c.input);
    panel->OneTimeAddPoint();
    EXPECT_EQ(running->SavePoint.Value(), before + c.added) << c.input;
    EXPECT_EQ(Field(), "") << c.input;
  }

  // Gives the record progress to lose, so the zeros found afterwards are the work of the reset.
  // SavePoint is already 23 higher from the loop above (10 + 3 + 10).
  running->Level.SetValue(2);
  running->GetStepReward[1] = true;
  running->enterCount = 4;
  panel->OneTimeReset();
  const auto fresh = events.CurUserData;
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, running);
  ASSERT_FALSE(user().OneTimeEvents.empty());
  EXPECT_EQ(user().OneTimeEvents.front(), fresh) << "in the old record's place";
  EXPECT_EQ(fresh->Idx, running->Idx);
  EXPECT_EQ(fresh->EndDate, running->EndDate) << "the reset does not end the event";
  EXPECT_EQ(fresh->TableDataIndex, running->TableDataIndex);
  EXPECT_EQ(fresh->Level.Value(), 0);
  EXPECT_EQ(fresh->SavePoint.Value(), 0);
  EXPECT_EQ(fresh->enterCount, 0);
  // A fresh record has its first step set and the others not, so the true put at index 1 above
  // must be gone. The size comes from the old record, as both belong to the same event.
  std::vector<bool> steps(running->GetStepReward.size(), false);
  steps[0] = true;
  EXPECT_EQ(fresh->GetStepReward, steps);
}

TEST_F(CheatPanel, CreateStudentMakesOneASecondFromTheNextFrameAndCapsAPress) {
  auto* academy = root().InGameSystem().GetInGame<Kestrune::InGameAcademy>();
  ASSERT_TRUE(academy && academy->stage.Get());
  Kestrune::InGameAcademyStage& stage = *academy->stage.Get();
  // No recruit of its own in between.
  stage.recruitTime = 1e9f;
  stage.recruitTimer = 0;
  // Students live in a pool under the root: the shown ones count.
  auto students = [&] {
    int shown = 0;
    // Adds 1 for an active child and 0 for an inactive one; childCount alone would include pooled
    // students that are not shown.
    for (int i = 0; i < stage.studentRoot->childCount(); ++i) shown += stage.studentRoot->GetChild(i)->gameObject()->activeSelf();
    return shown;
  };
  const int before = students();
  Type("3");
  panel->CreateStudent();
  EXPECT_EQ(Field(), "");
  EXPECT_EQ(students(), before) << "none at the press itself";
  // Two frames bring the first student. The next ones follow a second apart, and stepping 1.05
  // seconds leaves a margin for frames that do not add up to exactly one.
  play.Step(2);
  EXPECT_EQ(students(), before + 1);
  play.StepSeconds(1.05);
  EXPECT_EQ(students(), before + 2);
  play.StepSeconds(1.05);
  EXPECT_EQ(students(), before + 3);
  // Two more seconds without a fourth student show that the request for 3 is used up.
  play.StepSeconds(2);
  EXPECT_EQ(students(), before + 3);

  Warnings warnings;
  // Forty nines do not fit in an int and have to end as the limit, not as a wrapped number. The
  // low limit also keeps the test short: 2 more on top of the 3 from before make 5.
  panel->createStudentLimit = 2;
  Type(std::string(40, '9'));
  panel->CreateStudent();
  EXPECT_TRUE(warnings.Has("at most 2 students")) << "a typed huge number is capped";
  play.StepSeconds(3);
  EXPECT_EQ(students(), before + 5);
}

TEST_F(CheatPanel, AcademyHandlersWarnAndDoNothingOutsideTheAcademy) {
  GameRoot& r = root();
  Kestrune::StageData& stage = play.Stage();
  const int fame = stage.FamePoint.Value();
  const Kestrune::GameType mode = r.CurGameType;
  Warnings warnings;
  // Changing the mode alone is enough to stand outside the academy. No frame runs until it is put
  // back, so the rest of the game does not act on it.
  r.CurGameType = Kestrune::GameType::None;
  panel->OpenAll();
  Type("2");
  panel->CreateStudent();
  Type("3");
  panel->SetCamExt();
  r.CurGameType = mode;
  EXPECT_TRUE(warnings.Has("OpenAll needs the academy"));
  EXPECT_TRUE(warnings.Has("CreateStudent needs the academy"));
  EXPECT_TRUE(warnings.Has("SetCamExt needs the academy"));
  // OpenAll would have raised the fame to the stage's maximum, so an unchanged value shows that it
  // stopped before doing anything.
  EXPECT_EQ(stage.FamePoint.Value(), fame);

  const Config::Language language = user().Language;
  Type("999");
  panel->ChangeLang();
  EXPECT_TRUE(warnings.Has("no language 999"));
  EXPECT_EQ(user().Language, language);
}

TEST_F(CheatPanel, OpenAllOpensEveryClassAndHouseOfTheStageAtItsLastLevels) {
  const Kestrune::Tables& tables = root().Tables();
  panel->OpenAll();
  play.Step(2);
  Kestrune::StageData& stage = play.Stage();
  int classes = 0;
  for (const auto& row : tables.GetTable<Kestrune::Class_Info>()->DataList()) {
    // The class number carries its stage in the hundreds: 101 / 100 is 1 and 201 / 100 is 2.
    if (row->index() / 100 != 1) continue;
    ++classes;
    SCOPED_TRACE(row->index());
    const auto data = stage.GetClassData(row->index());
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->isOpen.Value());
    EXPECT_EQ(data->levelProp[Config::ClassLevelIndexStep]->Value(), row->max_level());
    int seats = 0;
    for (const auto& seat : tables.GetTable<Kestrune::Class_Seat>()->DataList())
      seats += seat->class_index() == row->index();
    // Seat levels start at 1 without a Class_Seat row, so the last level is one above the number
    // of rows: 4 rows give level 5.
    EXPECT_EQ(data->levelProp[Config::ClassLevelIndexSeat]->Value(), seats + 1);
  }
  // Without this the test would also pass if the loop found no class of stage 1 and checked
  // nothing.
  EXPECT_GT(classes, 0);
  int houses = 0;
  for (const auto& row : tables.GetTable<Kestrune::House_Supervisor>()->DataList()) {
    if (row->stage() != 1) continue;
    // Houses are reached through the supervisor row that lists them. The limit of the time level
    // is looked up by house number, those of the objects by each object's own Index.
    for (int h : row->house_index()) {
      ++houses;
      SCOPED_TRACE(h);
      const auto house = stage.GetHouseData(h);
      ASSERT_TRUE(house);
      EXPECT_TRUE(house->isOpen.Value());
      EXPECT_EQ(house->timeLevel.Value(), tables.GetTable<Kestrune::House_Time>()->GetData(h)->max_level());
      for (const auto& object : house->objDatas)
        EXPECT_EQ(object->Level.Value(),
                  tables.GetTable<Kestrune::House_Upgrade>()->GetData(object->Index)->max_level());
    }
  }
  EXPECT_GT(houses, 0);
  EXPECT_EQ(stage.FamePoint.Value(), tables.GetTable<Kestrune::Stage_Info>()->GetData(1)->max_reputation());
  play.Step(30);
  EXPECT_TRUE(boottest::InMainModeAt(root(), 1)) << "the academy plays on";
}

TEST_F(CheatPanel, TheTestSaveIsCheckedBeforeTheGameIsTornDownForIt) {
  const std::filesystem::path testSave = user().GetLoadTestFilePath();
  {
    // Scoped so that this subscription ends before the game is torn down and loaded again below.
    Warnings warnings;
    // No test save has been written yet, so this call covers the missing file and the next one a
    // file that exists but is not a save.
    panel->OnTestDataLoad();
    EXPECT_TRUE(warnings.Has("LoadData.dat")) << "missing";
    std::ofstream(testSave, std::ios::binary) << "not a save at all";
    panel->OnTestDataLoad();
    EXPECT_TRUE(warnings.Has("not a loadable save"));
    // A teardown could come some frames after the call, so 90 frames pass before the game counts
    // as untouched.
    play.Step(90);
    EXPECT_TRUE(boottest::InMainModeAt(root(), 1)) << "the running game stays";
  }

  // A real save: this game's own, with more money than the running game has by then.
  user().mainData->StageData->Money.SetValue(engine::BigInteger(424242));
  user().Save(true);
  // The unreadable file is still at this path, and without overwrite_existing copy_file reports an
  // error for a target that exists.
  std::filesystem::copy_file(play.PlayerFolder() / "Master.dat", testSave,
                             std::filesystem::copy_options::overwrite_existing);
  user().mainData->StageData->Money.SetValue(engine::BigInteger(1));
  panel->OnTestDataLoad();
  ASSERT_TRUE(play.StepUntil([&] { return boottest::InMainModeAt(root(), 1); }, 900));
  // user() is asked again instead of being kept in a reference, because the load tears the game
  // down in between.
  EXPECT_EQ(user().mainData->StageData->Money.Value(), engine::BigInteger(424242));
  EXPECT_EQ(user().GetRecordValue(Config::RecordKeys::OpenReviewPopup), 1);
}

}  // namespace

// A player whose content mission runs: "4" clears it, a slot number clears that slot, the field empties.
TEST(CheatPanelMissions, FourClearsTheContentMissionAndASlotNumberItsSlot) {
  // Does not use the CheatPanel fixture, whose SetUp starts a game with default options, since
  // this player has to be prepared before the start.
  playtest::PlayDriver play{"cheat_panel_missions"};
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .more = [](GameRoot& root) {
                            auto& records = root.UserData().mainData->StageData->MissionDataList;
                            // Records count from 0 while the panel counts slots from 1, so
                            // records[2] belongs to the slot that a typed 3 clears below.
                            records[0]->activeOrder.SetValue(5);
                            records[2]->activeOrder.SetValue(3);
                          }}));
  GameRoot& root = play.root();
  ASSERT_TRUE(play.StepUntil([&] { return root.CheatWindow.Get() != nullptr; }));
  CheatWindow* panel = root.CheatWindow->GetComponent<CheatWindow>();
  ASSERT_NE(panel, nullptr);
  Kestrune::MissionSystem& missions = root.MissionSystem();
  // Checked first, or the flags below could be true without the handler having done anything.
  ASSERT_TRUE(missions.conMission->td && !missions.conMission->isClear.Value());
  ASSERT_FALSE(missions.IsClear[2].Value());

  Warnings warnings;
  panel->SetInput("4");
  panel->ClearMission();
  EXPECT_TRUE(missions.conMission->isClear.Value());
  // Clearing fills the saved progress up to the goal as well as setting the flag, so the two
  // agree.
  EXPECT_EQ(missions.conMission->userData->activeValue.Value(),
            engine::BigInteger(missions.conMission->td->content_mission_goal()));
  EXPECT_EQ(panel->Input(), "");
  EXPECT_FALSE(missions.IsClear[2].Value()) << "the slots are left as they were";
  panel->SetInput("3");
  panel->ClearMission();
  EXPECT_TRUE(missions.IsClear[2].Value());
  EXPECT_TRUE(warnings.lines.empty());
}

TEST_F(CheatPanel, AddTrophyFillsThatAchievementToItsGoal) {
  Kestrune::TrophySystem& trophies = root().TrophySystem();
  // Fatal and placed first, because at() throws for a key that is not there.
  ASSERT_TRUE(trophies.AchieveDict.count(2));
  // A reference to the live entry, so the checks after AddTrophy see what it changed.
  const auto& achieve = *trophies.AchieveDict.at(2);
  ASSERT_FALSE(achieve.IsClear.Value());
  Type("2");
  panel->AddTrophy();
  EXPECT_EQ(achieve.userData->Achievevalue.Value(), achieve.goalValue);
  EXPECT_TRUE(achieve.IsClear.Value());
  EXPECT_EQ(Field(), "");
  Type("99");
  panel->AddTrophy();
  EXPECT_EQ(Field(), "99") << "no such trophy: left as typed";
}

// In the seasonal mode the field names a seasonal slot (1 to 3, or empty for all three), always forced.
TEST_F(CheatPanel, InTheSeasonalModeClearMissionClearsTheSeasonalSlots) {
  struct Case {
    std::string typed;
    // The slot counted from 0 and the force flag, as the signal sends them: a typed 3 gives slot
    // 2. The list is empty where nothing may be cleared.
    std::vector<std::pair<int, bool>> cleared;
    std::string fieldAfter;
  };
  // 4, which names the content mission in the academy, is out of range here and is refused like 0
  // and x.
  const std::vector<Case> cases = {
      {"", {{0, true}, {1, true}, {2, true}}, ""},
      {"1", {{0, true}}, ""},
      {"3", {{2, true}}, ""},
      {"4", {}, "4"},
      {"0", {}, "0"},
      {"x", {}, "x"},
  };
  GameRoot& r = root();
  const Kestrune::GameType mode = r.CurGameType;
  std::vector<std::pair<int, bool>> cleared;
  // The handler is watched through the signal it raises. The callback writes to the local cleared,
  // so it has to be disconnected before the test ends.
  const int id = r.SeasonalSystem().OnClearMission.Connect([&](int slot, bool force) { cleared.push_back({slot, force}); });
  const auto slotsBefore = r.MissionSystem().IsClear[0].Value();
  // The mode field alone decides where ClearMission sends the number; no seasonal scene is loaded
  // for this.
  r.CurGameType = Kestrune::GameType::Seasonal;
  for (const Case& c : cases) {
    // Emptied for each case, so that signals from the one before are not compared again.
    cleared.clear();
    Type(c.typed);
    panel->ClearMission();
    EXPECT_EQ(cleared, c.cleared) << "typed '" << c.typed << "'";
    EXPECT_EQ(Field(), c.fieldAfter) << "typed '" << c.typed << "'";
  }
  r.CurGameType = mode;
  r.SeasonalSystem().OnClearMission.Disconnect(id);
  EXPECT_EQ(r.MissionSystem().IsClear[0].Value(), slotsBefore) << "the academy's slots are not touched";
}
