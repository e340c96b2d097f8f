// The class panel's skills and the class information as a stage-2 player meets them on the shipped data: class
// 201 at level 14 with its promotion room open steps up to 15, the new-skill popup announces "Study Group" and
// its close button unlocks the slot, counts the minigame step and 0.6 s later the chance toast rolls from 60 % to
// 63 % and hides itself; the deferred save holds level 15 and the money. Before tutorial 10, or with the
// promotion room closed, the slot unlocks at once; a chance already at 100 % shows no toast, 99 % does. The
// information popup lists the five steps with their gains and the three totals; the yes/no popup runs each
// answer once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemClassInfo.h"
#include "academy/screens/ItemClassSkill.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/PopupGetNewSkill.h"
#include "academy/screens/PopupInfoClass.h"
#include "academy/screens/PopupInfoSkill.h"
#include "academy/screens/PopupToastmessageGetSkill.h"
#include "academy/screens/PopupUnEquipSkill.h"
#include "academy/screens/UISuccessRate.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameRoomClass.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "minigames/MiniGameReports.h"
#include "minigames/MiniGameSystem.h"
#include "play/PixelRegion.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "tutorial/TutorialSystem.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;
using playtest::PlayerSetup;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// A stage-2 player with classes 201 to 203 open (so the promotion room of their students stands open), class
// 201 at level 14 and its manager hired at level 1.
PlayerSetup StageTwo(std::vector<int> tutorials = {1, 2, 3, 4, 5, 9, 10}, std::vector<int> open = {201, 202, 203}) {
  return {.stage = 2,
          .tutorials = std::move(tutorials),
          .money = BigInteger(100000000),
          .fame = 1000,
          .more = [open](GameRoot& root) {
            StageData& stage = *root.UserData().mainData->StageData;
            for (int idx : open) stage.GetClassData(idx)->isOpen.SetValue(true);
            stage.GetClassData(201)->levelProp[Config::ClassLevelIndexStep]->SetValue(14);
            root.ManagerSystem().GetManagerData(201)->level.SetValue(1);
          }};
}

PopupBottomClass* TapClass(PlayDriver& play, int idx) {
  InGameRoomClass* room = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get()->GetClassRoomByIdx(idx);
  if (!room) return nullptr;
  play.TapWorld(room->transform()->position());
  return play.UntilShown<PopupBottomClass>();
}

// The class-step reports since the recorder was made.
int ClassStepReports(const minigametest::MiniGameReports& reports) {
  return reports.Count(MiniGameSystem::MiniGameMissionType::GetClassStep);
}

TEST(ClassPanelSkillsPlay, ANewSkillIsAnnouncedItsCloseUnlocksTheSlotAndTheChanceRollsUp) {
  PlayDriver play("kr_class_skill_popup");
  ASSERT_TRUE(play.Start(StageTwo()));
  PopupBottomClass* panel = TapClass(play, 201);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->IsPromoteActive());
  ASSERT_EQ(panel->promotePercent, 60);
  ItemClassSkill* first = panel->skillArr[0].Get();
  ASSERT_TRUE(Shown(first->lockObj.Get()));
  EXPECT_EQ(panel->GetSkillIconTrans(), first->transform()) << "the first locked skill is the pointer target";
  panel->ShowSkillAttention();
  EXPECT_TRUE(first->anim->IsCurrentState(0, "Attention"));
  minigametest::MiniGameReports reports(play.root().MiniGameSystem());
  const int steps = ClassStepReports(reports);

  // Level 15: the announcement, with the slot still locked behind it.
  const BigInteger price = panel->stepPrice;
  const BigInteger money = play.Stage().Money.Value();
  ASSERT_TRUE(play.Tap(panel->stepUpBtn.Get()));
  EXPECT_EQ(play.Stage().Money.Value(), money - price);
  PopupGetNewSkill* popup = play.UntilShown<PopupGetNewSkill>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->nameText->text(), "New skill: Study Group");
  EXPECT_EQ(popup->descText->text(), "Storm Prefect are promoted 3% more often.");
  EXPECT_TRUE(Shown(first->lockObj.Get()));
  EXPECT_EQ(ClassStepReports(reports), steps);
  EXPECT_EQ(panel->activeSkillIdx, 1);

  // Closed: the slot opens with its animation, the step counts, and 0.6 s later the toast.
  ASSERT_TRUE(play.Tap(popup->closeButton.Get()));
  EXPECT_FALSE(Shown(first->lockObj.Get()));
  EXPECT_TRUE(Shown(first->unlockObj.Get()));
  EXPECT_TRUE(first->anim->IsCurrentState(0, "Unlock"));
  EXPECT_EQ(ClassStepReports(reports), steps + 1);
  EXPECT_EQ(panel->promotePercent, 63);
  EXPECT_EQ(panel->GetSkillIconTrans(), panel->skillArr[1]->transform());
  play.StepSeconds(0.4);
  EXPECT_FALSE(play.ui().isOpenUI<PopupToastmessageGetSkill>());
  ASSERT_TRUE(play.StepUntil([&] { return play.ui().isOpenUI<PopupToastmessageGetSkill>(); }, 60));
  PopupToastmessageGetSkill* toast = play.ui().GetUI<PopupToastmessageGetSkill>();
  EXPECT_EQ(toast->title->text(), "Storm Prefect promotion +3%");
  EXPECT_EQ(toast->valueText->text(), "60%");
  std::vector<int> rolled;
  ASSERT_TRUE(play.StepUntil(
      [&] {
        rolled.push_back(std::stoi(toast->valueText->text()));
        return rolled.back() == 63;
      },
      60));
  for (int v : rolled) {
    EXPECT_GE(v, 10) << "two digits";
    EXPECT_LE(v, 98);
  }
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupToastmessageGetSkill>(); }, 60))
      << "it hides itself";

  // The deferred save holds the level and the money.
  panel->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !play.root().UserData().saving; }, 60 * 70));
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  const auto* saved = save->root->stagedatalist();
  ASSERT_TRUE(saved && saved->roomclassdata());
  int level = -1;
  for (const auto* c : *saved->roomclassdata())
    if (c->idx() == 201 && c->level() && c->level()->size() > 0) level = c->level()->Get(0);
  EXPECT_EQ(level, 15);
  EXPECT_EQ(saved->money()->str(), play.Stage().Money.Value().ToString());
}

// Before the promotion tutorial, or while the students' promotion room is closed, nothing is announced.
TEST(ClassPanelSkillsPlay, WithoutThePromotionInUseTheSlotUnlocksAtOnce) {
  struct Case {
    const char* what;
    std::vector<int> tutorials;
    std::vector<int> open;
  };
  for (const Case& c : {Case{"tutorial 10 not cleared", {1, 2, 3, 4, 5, 9}, {201, 202, 203}},
                        Case{"promotion room closed", {1, 2, 3, 4, 5, 9, 10}, {201}}}) {
    SCOPED_TRACE(c.what);
    PlayDriver play("kr_class_skill_at_once");
    ASSERT_TRUE(play.Start(StageTwo(c.tutorials, c.open)));
    PopupBottomClass* panel = TapClass(play, 201);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsPromoteActive());
    minigametest::MiniGameReports reports(play.root().MiniGameSystem());
    const int steps = ClassStepReports(reports);
    ASSERT_TRUE(play.Tap(panel->stepUpBtn.Get()));
    EXPECT_FALSE(Shown(panel->skillArr[0]->lockObj.Get()));
    EXPECT_TRUE(panel->skillArr[0]->anim->IsCurrentState(0, "Unlock"));
    EXPECT_EQ(ClassStepReports(reports), steps + 1);
    play.StepSeconds(2);
    EXPECT_FALSE(play.ui().isOpenUI<PopupGetNewSkill>());
    EXPECT_FALSE(play.ui().isOpenUI<PopupToastmessageGetSkill>());
  }
}

TEST(ClassPanelSkillsPlay, AChanceAlreadyAtAHundredShowsNoToastAndNinetyNineDoes) {
  for (auto [cheat, toast] : {std::pair{40, false}, {39, true}}) {
    SCOPED_TRACE(cheat);
    PlayDriver play("kr_class_skill_full_chance");
    ASSERT_TRUE(play.Start(StageTwo()));
    play.root().StageSupportManager().cheatPromoteSuccess = cheat;
    PopupBottomClass* panel = TapClass(play, 201);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->promotePercent, 60 + cheat);
    ASSERT_TRUE(play.Tap(panel->stepUpBtn.Get()));
    PopupGetNewSkill* popup = play.UntilShown<PopupGetNewSkill>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(play.Tap(popup->closeButton.Get()));
    EXPECT_EQ(panel->promotePercent, 100);
    EXPECT_EQ(play.StepUntil([&] { return play.ui().isOpenUI<PopupToastmessageGetSkill>(); }, 90), toast);
  }
}

TEST(ClassPanelSkillsPlay, TheInfoButtonListsEveryStepWithItsGainsAndTheTotals) {
  PlayDriver play("kr_class_info_popup");
  ASSERT_TRUE(play.Start(StageTwo()));
  play.Stage().GetClassData(201)->levelProp[Config::ClassLevelIndexStep]->SetValue(15);
  PopupBottomClass* panel = TapClass(play, 201);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(play.Tap(panel->infoBtn.Get()));
  PopupInfoClass* info = play.UntilShown<PopupInfoClass>();
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->itemList.size(), 5u);

  // Class 201's steps begin at 1, 11, 21, 31 and 41; its skills at 15 (3 %) and 35 (5 %).
  struct Row {
    const char* level;
    bool locked;
    const char* success;  // empty: hidden
    const char* promote;
    const char* fame;
  };
  const Row rows[] = {{"Lv.1", false, "", "", "20"},
                      {"Lv.11", false, "-5%", "3%", "40"},
                      {"Lv.21", true, "-5%", "", "60"},
                      {"Lv.31", true, "-5%", "5%", "80"},
                      {"Lv.41", true, "-5%", "", ""}};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const ItemClassInfo* item = info->itemList[i].Get();
    ASSERT_TRUE(Shown(item));
    EXPECT_EQ(item->stepLevelText->text(), rows[i].level);
    EXPECT_EQ(Shown(item->lockObj.Get()), rows[i].locked);
    EXPECT_EQ(Shown(item->successObj.Get()), *rows[i].success != '\0');
    if (*rows[i].success) {
      EXPECT_EQ(item->successText->text(), rows[i].success);
    }
    EXPECT_EQ(Shown(item->promoteObj.Get()), *rows[i].promote != '\0');
    if (*rows[i].promote) {
      EXPECT_EQ(item->promoteText->text(), rows[i].promote);
    }
    EXPECT_EQ(Shown(item->fameObj.Get()), *rows[i].fame != '\0');
    if (*rows[i].fame) {
      EXPECT_EQ(item->fameText->text(), rows[i].fame);
    }
    EXPECT_EQ(item->moneyText->text(), KrUtility::CalculateMoneyToShortString(BigInteger(item->td->plus_earn_gold())));
  }
  StageSupportManager& economy = play.root().StageSupportManager();
  EXPECT_EQ(info->rewardText->text(), KrUtility::CalculateMoneyToString(economy.GetClassReward(201, 15)));
  EXPECT_TRUE(Shown(info->studyRatioObj.Get()));
  EXPECT_EQ(info->studyRatioText->text(), std::to_string(economy.GetClassStudyPercent(201)) + "%");
  EXPECT_EQ(info->promoteText->text(), "Exam Hall pass rate");
  EXPECT_EQ(info->promoteRatioText->text(), "3%") << "only the reached skill";
  EXPECT_EQ(info->fameText->text(), "200") << "every step's fame, reached or not";
  info->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupInfoClass>(); }));

  // A tap on the unlocked skill tells about it.
  ASSERT_TRUE(play.Tap(panel->skillArr[0]->btn.Get()));
  PopupInfoSkill* skill = play.UntilShown<PopupInfoSkill>();
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->nameText->text(), "Study Group");
  EXPECT_EQ(skill->detailText->text(), "Promotion chance +3%");
}

TEST(ClassPanelSkillsPlay, TheYesNoPopupRunsTheChosenAnswerOnceAndCloses) {
  PlayDriver play("kr_unequip_popup");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(1000)}));
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    int yesCalls = 0, noCalls = 0;
    play.ui().OpenUI<PopupUnEquipSkill>([&](PopupUnEquipSkill* p) { p->Init([&] { ++yesCalls; }, [&] { ++noCalls; }); });
    PopupUnEquipSkill* popup = play.UntilShown<PopupUnEquipSkill>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(play.Tap(yes ? popup->YesBtn.Get() : popup->NoBtn.Get()));
    EXPECT_EQ(yesCalls + noCalls, 1) << "the tap answers";
    // The same answer again finds nothing to call.
    if (yes)
      popup->OnClickYes();
    else
      popup->OnClickNo();
    ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupUnEquipSkill>(); }));
    EXPECT_EQ(yesCalls, yes ? 1 : 0);
    EXPECT_EQ(noCalls, yes ? 0 : 1);
  }
}

}  // namespace
}  // namespace Kestrune

namespace Kestrune {
namespace {

// Mostly the colour `rgb` (within a few levels per channel): a drawn part of a template.
double ShareOfColour(const playtest::RegionShot& shot, int r, int g, int b) {
  if (shot.rgb.empty()) return 0;
  int hits = 0;
  for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3)
    hits += std::abs(shot.rgb[i] - r) < 12 && std::abs(shot.rgb[i + 1] - g) < 12 && std::abs(shot.rgb[i + 2] - b) < 12;
  return static_cast<double>(hits) / static_cast<double>(shot.rgb.size() / 3);
}

// Drawn offscreen: the panel's success area (the rate in its tier colour, the count, the icon) with the toast
// "Lv n x%", then the class information popup with its five rows, the reached ones unlocked.
TEST(ClassPanelSkillsPlay, TheSuccessAreaWithItsToastAndTheInformationPopupDrawn) {
  PlayDriver play("kr_class_success_shot", true);
  ASSERT_TRUE(play.Start(StageTwo()));
  PopupBottomClass* panel = TapClass(play, 201);
  ASSERT_NE(panel, nullptr);
  play.Stage().GetClassData(201)->successProp.SetValue(44);
  panel->SetSuccessRate(7, 10);
  play.StepSeconds(0.5);
  play.Shoot("class-success.png");
  const engine::RenderSystem& renderer = *play.Renderer();
  EXPECT_EQ(panel->toastTextFront->text(), "Lv 4");
  EXPECT_EQ(panel->toastTextBack->text(), "50%");
  EXPECT_EQ(panel->successRate->valueText->text(), "44%");
  EXPECT_EQ(panel->successRate->GetCurTier(), 1);
  // The toast's dark strip and the middle tier's amber mark are on the frame.
  const playtest::RegionShot toast = playtest::Capture(
      renderer, playtest::RegionOf(static_cast<const engine::RectTransform*>(panel->toastObj->transform()), renderer));
  EXPECT_LT(playtest::MeanLevel(toast), 110);
  const playtest::RegionShot tier = playtest::Capture(
      renderer,
      playtest::RegionOf(static_cast<const engine::RectTransform*>(panel->successRate->indicator[1]->transform()),
                         renderer));
  EXPECT_GT(ShareOfColour(tier, 0xE0, 0x9A, 0x00), 0.8);

  ASSERT_TRUE(play.Tap(panel->infoBtn.Get()));
  PopupInfoClass* info = play.UntilShown<PopupInfoClass>();
  ASSERT_NE(info, nullptr);
  play.StepSeconds(0.2);
  play.Shoot("class-info.png");
  // Row 0 (reached) is drawn in its own colour; row 2 (not reached) under its lock's shade.
  auto row = [&](size_t i) {
    return playtest::Capture(
        renderer, playtest::RegionOf(static_cast<const engine::RectTransform*>(info->itemList[i]->transform()), renderer));
  };
  EXPECT_GT(playtest::MeanLevel(row(0)), playtest::MeanLevel(row(2)) + 20);
  EXPECT_EQ(info->fameText->text(), "200");
}

}  // namespace
}  // namespace Kestrune
