// The recruit pace and the marketing campaigns as a new player meets them on the shipped data: the first pace of stage
// 1, a money campaign started the way the recruit popup starts it, its countdown, a save in the middle and a reboot
// after its end; and the announcement of the first student of a new grade.

#include <gtest/gtest.h>

#include <filesystem>

#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/MarketingSystem.h"
#include "academy/economy/RecruitSystem.h"
#include "academy/economy/StudentSystem.h"
#include "academy/screens/PopupStudentUpgrade.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/PopupOfflineReward.h"
#include "game/InGameSystem.h"
#include "player/MarketingData.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;

bool InMainModeAt(const GameRoot& root, int stage) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !inGame.inInitPopups && inGame.InitPopupDone &&
         !root.IsAnyLoadingActive() && root.UserData().mainData->CurStageIdx == stage;
}

const InGameAcademyStage* Stage(const GameRoot& root) {
  const auto* academy = root.InGameSystem().GetInGame<InGameAcademy>();
  return academy ? academy->stage.Get() : nullptr;
}

MarketingData& Campaign(GameRoot& root) { return *root.UserData().mainData->StageData->MarketingData; }

TEST(RecruitMarketingPlay, AMoneyCampaignRaisesThePaceCountsDownAndEndsAtStartUpOnceItsEndHasPassed) {
  boottest::TempFolder folder{"kr_recruit_marketing_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    // Past the second class's tutorial, which the campaign's money would bring.
    root.UserData().Tutorial.Add(TutorialSystem::Tuto_AddClass);
    // The first one-second ticks run the first day's reset of the daily counts.
    game.host.StepSeconds(2.0);

    // Level 1 of stage 1 recruits 4 a minute, and an academy without comments stands in the top feedback band
    // (+20 %): 4.8 a minute, one every 12.5 s, and the stage's recruit timer reads it.
    EXPECT_EQ(root.FeedbackSystem().GetRecruitAddValue(), 20);
    EXPECT_FLOAT_EQ(root.RecruitSystem().recruitTime.Value(), 12.5f);
    ASSERT_NE(Stage(root), nullptr);
    EXPECT_FLOAT_EQ(Stage(root)->recruitTime, 12.5f);
    EXPECT_FALSE(root.MarketingSystem().IsRun.Value());
    EXPECT_EQ(root.MarketingSystem().remainTime.Value(), -1);

    // The money campaign, as the popup starts it: the price taken, then the campaign applied.
    const School_MarketingData* row = root.MarketingSystem().GetTd(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->type(), Config::IdMoney);
    StageData& stage = *root.UserData().mainData->StageData;
    stage.Money.SetValue(engine::BigInteger(1000));
    ASSERT_TRUE(root.MarketingSystem().IsEnableMarketingCount(*row));
    root.UserData().SetReward(Config::RewardTypeInt(Config::RewardType::Currency), Config::IdMoney,
                              engine::BigInteger(-row->value()), true);
    root.MarketingSystem().ApplyMarketing(*row);
    EXPECT_EQ(stage.Money.Value(), engine::BigInteger(1000 - row->value()));
    EXPECT_EQ(Campaign(root).countList[0]->Value(), 1);

    const float perMinute = 4.0f + 4.0f * static_cast<float>(row->efficiency_value() + 20) * 0.01f;
    EXPECT_FLOAT_EQ(root.RecruitSystem().recruitTime.Value(), 60.0f / perMinute);
    EXPECT_FLOAT_EQ(Stage(root)->recruitTime, 60.0f / perMinute);
    EXPECT_TRUE(root.MarketingSystem().IsRun.Value());
    const int full = root.MarketingSystem().remainTime.Value();
    EXPECT_GE(full, row->time() - 1);
    EXPECT_LE(full, row->time());

    // The game's seconds run it down.
    game.host.StepSeconds(5.0);
    const int later = root.MarketingSystem().remainTime.Value();
    EXPECT_GE(later, full - 6);
    EXPECT_LE(later, full - 4);
    EXPECT_EQ(Campaign(root).countList[0]->Value(), 1);
    root.UserData().Save(true);
  }
  {
    // The next boot comes after the campaign's end: it ends at start-up and the pace is back.
    GameBoot game(settings);
    ASSERT_TRUE(game.StartUntil("PluginSystem.Init"));
    game.root()->editorTime = 2 * 3600;
    ASSERT_TRUE(game.StepUntilStarted(600)) << game.root()->StartUpError();
    GameRoot& root = *game.root();
    EXPECT_FALSE(root.MarketingSystem().IsRun.Value());
    EXPECT_EQ(Campaign(root).applyIndex, -1);
    EXPECT_EQ(root.MarketingSystem().remainTime.Value(), -1);
    EXPECT_EQ(Campaign(root).countList[0]->Value(), 1) << "the day's count survives the reboot";
    // Two hours away: the offline reward greets the player first.
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          if (auto* offline = root.UISystem().GetUI<PopupOfflineReward>(); offline && offline->gameObject()->activeInHierarchy())
            offline->Hide();
          return InMainModeAt(root, 1);
        },
        600));
    EXPECT_FLOAT_EQ(root.RecruitSystem().recruitTime.Value(), 12.5f);
    EXPECT_FLOAT_EQ(Stage(root)->recruitTime, 12.5f);
  }
}

TEST(RecruitMarketingPlay, ACampaignRunningOutInPlayBringsThePaceBack) {
  boottest::TempFolder folder{"kr_recruit_marketing_end_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  const School_MarketingData* row = root.MarketingSystem().GetTd(0);
  ASSERT_NE(row, nullptr);
  root.MarketingSystem().ApplyMarketing(*row);
  ASSERT_LT(root.RecruitSystem().recruitTime.Value(), 12.5f);
  // Past the end: the next one-second tick ends it.
  root.editorTime = row->time() + 1;
  game.host.StepSeconds(1.5);
  EXPECT_FALSE(root.MarketingSystem().IsRun.Value());
  EXPECT_EQ(root.MarketingSystem().remainTime.Value(), -1);
  EXPECT_FLOAT_EQ(root.RecruitSystem().recruitTime.Value(), 12.5f);
  EXPECT_FLOAT_EQ(Stage(root)->recruitTime, 12.5f);
}

TEST(RecruitMarketingPlay, TheFirstPassingGradeGetsItsRecordAndItsAnnouncementOnceTheScreenIsQuiet) {
  boottest::TempFolder folder{"kr_student_grade_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    UISystem& ui = root.UISystem();

    // The class room's passing students move on to grade 2, as its completion reports them.
    ASSERT_EQ(root.StudentSystem().GetData(2), nullptr);
    root.StudentSystem().AddExpClass(2);
    StudentLevelData* record = root.StudentSystem().GetData(2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->exp.Value(), root.StudentSystem().expClass);

    PopupStudentUpgrade* popup = nullptr;
    ASSERT_TRUE(game.host.StepUntil(
        [&] {
          popup = ui.isOpenUI<PopupStudentUpgrade>() ? ui.GetUI<PopupStudentUpgrade>() : nullptr;
          return popup != nullptr;
        },
        300));
    EXPECT_EQ(popup->nameText->text(), LocalizeExtension::GetString(Config::Localize(), "str_student_name_2"));
    EXPECT_TRUE(popup->isEnableTutoEffect);
    const auto badge =
        root.GameNotification().GetData(GameNotificationSystem::NotificationCategory::GetNewStudent, -1, -1);
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->on.Value());

    // A second lesson adds exp without a second announcement.
    root.StudentSystem().AddExpClass(2);
    EXPECT_EQ(record->exp.Value(), 2 * root.StudentSystem().expClass);
    popup->Hide();
    ASSERT_TRUE(game.host.StepUntil([&] { return !ui.isOpenUI<PopupStudentUpgrade>(); }, 120));
    game.host.Step(60);
    EXPECT_FALSE(ui.isOpenUI<PopupStudentUpgrade>()) << "announced once";

    // The grade's exp is saved with the stage.
    root.UserData().Save(true);
  }
  GameBoot second(settings);
  ASSERT_TRUE(second.Boot());
  const StudentLevelData* saved = second.root()->StudentSystem().GetData(2);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->exp.Value(), 2 * second.root()->StudentSystem().expClass);
  EXPECT_FALSE(second.root()->UISystem().isOpenUI<PopupStudentUpgrade>());
}

}  // namespace
}  // namespace Kestrune
