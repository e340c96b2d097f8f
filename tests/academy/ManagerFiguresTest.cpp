// The manager figures on the shipped stage 1: a class manager's weighted pick, its hire, appear and walk, the
// level-up pause and the stop when hidden; the legendary managers' wandering and the gem manager's bubble; the
// promotion guide's and the recruit point's bubbles and taps.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/PopupHelpinfoExam.h"
#include "academy/screens/PopupManagerLegendaryInfo.h"
#include "academy/screens/PopupRecruit.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameBubbleBtn.h"
#include "academy/world/InGameLegendManager.h"
#include "academy/world/InGameLegendManagerBubbleBtn.h"
#include "academy/world/InGameManager.h"
#include "academy/world/InGameManagerNode.h"
#include "academy/world/InGamePromoteNPC.h"
#include "academy/world/InGameRecruit.h"
#include "academy/world/InGameRoomClass.h"
#include "core/config/Config.h"
#include "core/tables/ManagerTables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "player/LegendManagerAbilityData.h"
#include "player/ManagerData.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

TEST(ManagerPick, TheRollFallsInTheWeightOfTheFirstSpotItFitsPassingOverTheLastPick) {
  struct Case {
    std::vector<int> percents;
    int skip;
    int roll;
    int picked;
  };
  const Case cases[] = {
      // Nothing picked yet: spot 0 weighs nothing, 1 takes rolls 0..9, 2 takes 10..39.
      {{0, 10, 30}, -1, 0, 1},
      {{0, 10, 30}, -1, 9, 1},
      {{0, 10, 30}, -1, 10, 2},
      {{0, 10, 30}, -1, 39, 2},
      // Spot 1 picked last: its weight does not count, the others share the rolls.
      {{10, 10}, 1, 0, 0},
      {{10, 10}, 1, 9, 0},
      {{5, 20, 30}, 1, 4, 0},
      {{5, 20, 30}, 1, 5, 2},
      // A roll past every weight picks nothing.
      {{0, 0}, -1, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InGameManager::PickByWeight(c.percents, c.skip, c.roll), c.picked)
        << "roll " << c.roll << " skipping " << c.skip;
}

class ManagerFigures : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    ASSERT_NE(stage, nullptr);
  }
  void TearDown() override { TutorialSystem::tutorialNoPopup = false; }

  // Class 101's figure, set up again as not hired.
  InGameManager* UnhiredClassManager() {
    InGameRoomClass* room = stage->GetClassRoomByIdx(101);
    if (!room || !room->manager) return nullptr;
    InGameManager* figure = room->manager.Get();
    root->ManagerSystem().GetManagerData(101)->level.SetValue(0);
    figure->showOpenAni = false;
    figure->InitManager(stage);
    return figure;
  }
  InGameLegendManager* Legend(int idx) {
    for (const auto& ref : stage->legendManagerList)
      if (ref && ref->index == idx) return ref.Get();
    return nullptr;
  }
  engine::Vector3 Pos(engine::Component* c) const { return c->transform()->position(); }
  static float Dist(engine::Vector3 a, engine::Vector3 b) { return engine::Vector3::Distance(a, b); }

  boottest::TempFolder folder{"kr_manager_figures"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
};

TEST_F(ManagerFigures, AHireWhileShownWaitsForTheAppearThenWalksPausesInPlaceAndStopsWhenHidden) {
  InGameManager* figure = UnhiredClassManager();
  ASSERT_NE(figure, nullptr);
  ASSERT_EQ(figure->nodeList.size(), 3u) << "the room hands over the spots under Manager_Root";
  ASSERT_TRUE(figure->originTrans);
  ASSERT_TRUE(figure->charAnim && figure->charObj);
  EXPECT_FALSE(figure->gameObject()->activeSelf()) << "hidden until hired";

  // Hired during play: the object shows, the figure does not, nothing walks.
  root->ManagerSystem().GetManagerData(101)->level.SetValue(1);
  EXPECT_TRUE(figure->gameObject()->activeSelf());
  EXPECT_FALSE(figure->charObj->activeSelf());
  const engine::Vector3 start = Pos(figure);
  game->host.Step(60);
  EXPECT_EQ(figure->selectNodeIdx, -1);
  EXPECT_LT(Dist(Pos(figure), start), 1e-4f);

  // The hire popup's appear: the figure shows at the frame's end, and walks only once "Appear" is over.
  int appeared = 0;
  figure->PlayUnlockAni([&] { ++appeared; });
  game->host.Step();
  EXPECT_TRUE(figure->charObj->activeSelf());
  EXPECT_TRUE(figure->charAnim->IsCurrentState(0, InGameManager::AppearState));
  game->host.StepSeconds(1.0);
  EXPECT_EQ(appeared, 0);
  EXPECT_EQ(figure->selectNodeIdx, -1);
  ASSERT_TRUE(game->host.StepUntil([&] { return !figure->charAnim->IsCurrentState(0, InGameManager::AppearState); },
                                   120));
  game->host.StepSeconds(0.1);
  game->host.Step();
  EXPECT_EQ(appeared, 1);
  ASSERT_GE(figure->selectNodeIdx, 0) << "walking within 0.1 s after the appear";
  EXPECT_EQ(figure->state, InGameUnit::UnitState::Move);

  // The level-up presentation holds the walk in place; the same walk goes on after it.
  game->host.Step(5);
  const engine::Vector2 target = figure->TargetPosition;
  const engine::Vector3 held = Pos(figure);
  figure->movePause = true;
  game->host.Step(60);
  EXPECT_LT(Dist(Pos(figure), held), 1e-5f);
  figure->movePause = false;
  InGameManagerNode* spot = figure->nodeList[figure->selectNodeIdx].Get();
  ASSERT_TRUE(game->host.StepUntil([&] { return Dist(Pos(figure), Pos(spot)) < 0.01f; }, 900));
  EXPECT_EQ(figure->TargetPosition.x, target.x);
  EXPECT_EQ(figure->TargetPosition.y, target.y);

  // At the spot: its state for its time, then back to the origin.
  game->host.Step();
  EXPECT_TRUE(figure->charAnim->IsCurrentState(0, spot->aniName));
  game->host.StepSeconds(spot->duration * 0.8);
  EXPECT_LT(Dist(Pos(figure), Pos(spot)), 0.01f) << "stays for the spot's time";
  ASSERT_TRUE(game->host.StepUntil([&] { return Dist(Pos(figure), figure->originTrans->position()) < 0.01f; }, 900));

  // Hidden, the cycle stops and does not come back with the object.
  figure->gameObject()->SetActive(false);
  figure->gameObject()->SetActive(true);
  const engine::Vector3 stopped = Pos(figure);
  game->host.StepSeconds(8);
  EXPECT_LT(Dist(Pos(figure), stopped), 1e-4f);
  EXPECT_FALSE(figure->coRun.IsRunning());
}

TEST_F(ManagerFigures, TheFirstSpotIsRedrawnOverAllSpotsAndAManagerWithoutOriginReplaysItsSpot) {
  InGameManager* figure = UnhiredClassManager();
  ASSERT_NE(figure, nullptr);
  root->ManagerSystem().GetManagerData(101)->level.SetValue(1);
  figure->nodeList.resize(2);
  figure->nodeList[0]->percent = 10;
  figure->nodeList[1]->percent = 10;

  // Spot 1 picked last: the weights pick spot 0, which is drawn again over both spots.
  std::set<int> picks;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random::SetDefaultSeed(seed);
    figure->selectNodeIdx = 1;
    figure->FindNextNode();
    EXPECT_EQ(figure->nodePercentTotal, 10);
    picks.insert(figure->selectNodeIdx);
  }
  EXPECT_EQ(picks, (std::set<int>{0, 1}));

  // All weights but the last pick's zero: the manager stays where it is.
  figure->nodeList[0]->percent = 0;
  figure->selectNodeIdx = 1;
  figure->TargetPosition = {99, 99};
  figure->FindNextNode();
  EXPECT_EQ(figure->nodePercentTotal, 0);
  EXPECT_EQ(figure->selectNodeIdx, 1);
  EXPECT_EQ(figure->TargetPosition.x, 99);

  // No origin: the spot's state again after every stay, in place.
  figure->gameObject()->SetActive(false);
  figure->gameObject()->SetActive(true);
  figure->originTrans = nullptr;
  figure->nodeList[1]->duration = 0.5f;
  figure->PlayNodeAction();
  const engine::Vector3 here = Pos(figure);
  game->host.StepSeconds(0.6);
  EXPECT_TRUE(figure->coRun.IsRunning()) << "a new stay started";
  EXPECT_TRUE(figure->charAnim->IsCurrentState(0, figure->nodeList[1]->aniName));
  game->host.StepSeconds(1.1);
  EXPECT_TRUE(figure->coRun.IsRunning());
  EXPECT_LT(Dist(Pos(figure), here), 1e-4f);
}

TEST_F(ManagerFigures, ALegendaryManagerHiredDuringPlayWandersAtOnceAmongItsActiveSpotsOnly) {
  InGameLegendManager* legend = Legend(901);
  ASSERT_NE(legend, nullptr);
  auto data = root->ManagerSystem().GetManagerData(901);
  ASSERT_TRUE(data);
  data->level.SetValue(0);
  legend->InitLegend(stage);
  EXPECT_FALSE(legend->gameObject()->activeSelf());

  data->level.SetValue(1);
  EXPECT_TRUE(legend->gameObject()->activeSelf());
  EXPECT_TRUE(legend->charObj->activeSelf());
  EXPECT_EQ(legend->state, InGameUnit::UnitState::Move) << "no appear animation for a hire during play";

  // Only the active spots are drawn.
  ASSERT_GE(legend->nodeList.size(), 3u);
  for (size_t i = 0; i < legend->nodeList.size(); ++i) legend->nodeList[i]->gameObject()->SetActive(i == 2);
  const engine::Vector3 only = legend->nodeList[2]->position();
  for (int i = 0; i < 20; ++i) {
    legend->FindNextNode();
    EXPECT_EQ(legend->TargetPosition.x, only.x);
    EXPECT_EQ(legend->TargetPosition.y, only.y);
  }
  // None active: it stands still instead of drawing for ever.
  legend->nodeList[2]->gameObject()->SetActive(false);
  legend->TargetPosition = {99, 99};
  legend->FindNextNode();
  EXPECT_EQ(legend->TargetPosition.x, 99);
  legend->nodeList[2]->gameObject()->SetActive(true);

  // At a spot: an idle pose for one to five seconds, then on.
  ASSERT_TRUE(game->host.StepUntil([&] { return Dist(Pos(legend), only) < 0.01f; }, 1200))
      << Pos(legend).x << ", " << Pos(legend).y;
  game->host.Step();
  const std::string pose = legend->charAnim->GetCurrentAnimatorStateInfo(0).name;
  EXPECT_NE(std::find(legend->idleMotionList.begin(), legend->idleMotionList.end(), pose),
            legend->idleMotionList.end())
      << pose;
  const std::shared_ptr<engine::RoutineTask> stay = legend->coRun.Lock();
  ASSERT_TRUE(stay);
  game->host.StepSeconds(5.1);
  EXPECT_TRUE(stay->finished) << "the pose lasts five seconds at most";

  // Not the gem manager: no bubble, and taps do nothing.
  game->host.Step(30);
  EXPECT_FALSE(legend->bubbleBtn);
  legend->OnClick();
  game->host.Step(30);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupManagerLegendaryInfo>());
}

TEST_F(ManagerFigures, TheGemManagersBubbleShowsTheGemsWhileReadyCollectsThemAndOtherwiseOpensTheInfo) {
  ManagerSystem& managers = root->ManagerSystem();
  InGameLegendManager* gem = Legend(908);
  ASSERT_NE(gem, nullptr);
  ASSERT_TRUE(gem->IsGemManager());
  EXPECT_FALSE(Legend(901)->IsGemManager());
  auto ability = managers.GetLegendManagerAbilityData(LegendManagerStat::Gem);
  ASSERT_TRUE(ability);
  ability->resetTime = TimeSystem::GetCurTime().AddSeconds(3600);
  managers.GetManagerData(908)->level.SetValue(2);
  gem->InitLegend(stage);
  ASSERT_TRUE(game->host.StepUntil([&] { return gem->bubbleBtn.Get() != nullptr; }, 120));
  InGameLegendManagerBubbleBtn* bubble = gem->bubbleBtn.Get();
  EXPECT_FALSE(bubble->gameObject()->activeSelf()) << "hidden while the ability waits";

  // Not ready: a tap opens the manager's information.
  gem->OnClick();
  ASSERT_TRUE(game->host.StepUntil([&] { return root->UISystem().isOpenUI<PopupManagerLegendaryInfo>(); }, 120));
  EXPECT_EQ(root->UISystem().GetUI<PopupManagerLegendaryInfo>()->Index, 908);
  root->UISystem().GetUI<PopupManagerLegendaryInfo>()->Hide();

  // Ready: within a second the bubble shows the gems of the manager's level.
  ability->resetTime = TimeSystem::GetCurTime().AddSeconds(-1);
  game->host.StepSeconds(1.05);
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  const int gems = managers.GetLegendManagerUpTd(908, -1)->stat_value_2();
  ASSERT_GT(gems, 0);
  EXPECT_NE(bubble->amountText->text().find(std::to_string(gems)), std::string::npos) << bubble->amountText->text();

  // A tap collects them and hides the bubble until the ability is ready again.
  const int cash = root->UserData().Cash.Value();
  bubble->clickAction();
  EXPECT_EQ(root->UserData().Cash.Value(), cash + gems);
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
  EXPECT_FALSE(managers.IsEnableLegendManagerAbility(LegendManagerStat::Gem));
  game->host.StepSeconds(2.05);
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
}

TEST_F(ManagerFigures, TheGuideShowsAfterThePromotionTutorialUntilTheThirdHelpAndTheRecruitPointAfterItsTutorial) {
  InGamePromoteNPC* guide = stage->gameObject()->GetComponentInChildren<InGamePromoteNPC>(true);
  ASSERT_NE(guide, nullptr);
  InGameRecruit* recruit = stage->recruit.Get();
  ASSERT_NE(recruit, nullptr);
  ASSERT_TRUE(game->host.StepUntil([&] { return guide->bubbleBtn && recruit->bubbleBtn; }, 120));
  InGameBubbleBtn* guideBubble = guide->bubbleBtn.Get();
  InGameBubbleBtn* recruitBubble = recruit->bubbleBtn.Get();
  UserDataSystem& user = root->UserData();
  ASSERT_FALSE(root->TutorialSystem().IsClearTuto(InGamePromoteNPC::TutoPromote));
  EXPECT_FALSE(guideBubble->gameObject()->activeSelf());
  EXPECT_FALSE(recruitBubble->gameObject()->activeSelf());

  // Taps before the tutorial on adding classes has started open nothing.
  ASSERT_FALSE(root->TutorialSystem().IsActive(InGamePromoteNPC::TutoAddClass));
  guideBubble->clickAction();
  recruitBubble->clickAction();
  game->host.Step(30);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupHelpinfoExam>());
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupRecruit>());
  EXPECT_EQ(user.GetRecordCount(Config::RecordCountKeys::OpenExamHelpInfo), 0);

  // The recruiting tutorial done: the recruit bubble, then the popup (not while the tutorial forbids popups).
  user.Tutorial.Add(InGameRecruit::TutoRecruit);
  recruit->ActiveBubble();
  EXPECT_TRUE(recruitBubble->gameObject()->activeSelf());
  TutorialSystem::tutorialNoPopup = true;
  recruitBubble->clickAction();
  guideBubble->clickAction();
  game->host.Step(30);
  TutorialSystem::tutorialNoPopup = false;
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupRecruit>());
  EXPECT_EQ(user.GetRecordCount(Config::RecordCountKeys::OpenExamHelpInfo), 0);
  recruitBubble->clickAction();
  ASSERT_TRUE(game->host.StepUntil([&] { return root->UISystem().isOpenUI<PopupRecruit>(); }, 120));
  root->UISystem().GetUI<PopupRecruit>()->Hide();

  // The promotion tutorial cleared while the stage shows: the guide appears.
  user.Tutorial.Add(InGamePromoteNPC::TutoPromote);
  EXPECT_TRUE(guideBubble->gameObject()->activeSelf());
  EXPECT_FALSE(guide->disposables && guide->disposables->Count() > 0) << "the wait is over";

  // Opened twice: still shown; a third time hides it once the popup has loaded.
  for (int opened = 1; opened <= 3; ++opened) {
    guideBubble->clickAction();
    EXPECT_EQ(user.GetRecordCount(Config::RecordCountKeys::OpenExamHelpInfo), opened);
    ASSERT_TRUE(game->host.StepUntil([&] { return root->UISystem().isOpenUI<PopupHelpinfoExam>(); }, 120));
    EXPECT_EQ(guideBubble->gameObject()->activeSelf(), opened < 3) << opened;
    root->UISystem().GetUI<PopupHelpinfoExam>()->Hide();
    game->host.Step(30);
  }

  // Both take their bubbles with them.
  const engine::Ref<InGameBubbleBtn> a(guideBubble), b(recruitBubble);
  engine::DestroyImmediate(guide->gameObject());
  engine::DestroyImmediate(recruit->gameObject());
  game->host.Step();
  EXPECT_TRUE(!a || !a->gameObject()->activeInHierarchy());
  EXPECT_TRUE(!b || !b->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace Kestrune
