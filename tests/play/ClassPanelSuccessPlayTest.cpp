// The class panel's success rate as a stage-2 player meets it on the shipped data (class 201, its manager 201,
// the low-success threshold 50 of the Define table): the count of the room's recent lessons follows the lessons
// as students study; a rate below the threshold shows the toast naming the manager level that lifts it (the last
// level with what it reaches when none does), at the threshold no toast but three or four complaining students;
// the manager tutorial asked for by stage 2's first rate below 100 and never on stages 1 and 3; the rise after a
// manager upgrade held back, then rolled with one or two digits; and the tier colours at the cuts.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemClassManager.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/UISuccessRate.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameFeedbackBubble.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameSlot.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "play/PlayDriver.h"
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;
using playtest::PlayerSetup;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// A stage-2 player past the managers' and the promotion's tutorials, class 201 with four seats, its manager
// hired at level 1.
PlayerSetup StageTwo(std::vector<int> tutorials = {1, 2, 3, 4, 5, 9, 10}) {
  return {.stage = 2,
          .tutorials = std::move(tutorials),
          .money = BigInteger(100000000),
          .more = [](GameRoot& root) {
            StageData& stage = *root.UserData().mainData->StageData;
            for (int idx : {201, 202, 203}) stage.GetClassData(idx)->isOpen.SetValue(true);
            stage.GetClassData(201)->levelProp[Config::ClassLevelIndexSeat]->SetValue(4);
            root.ManagerSystem().GetManagerData(201)->level.SetValue(1);
          }};
}

InGameRoomClass* ClassRoom(PlayDriver& play, int idx) {
  return play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get()->GetClassRoomByIdx(idx);
}

PopupBottomClass* TapClass(PlayDriver& play, int idx) {
  InGameRoomClass* room = ClassRoom(play, idx);
  if (!room) return nullptr;
  play.TapWorld(room->transform()->position());
  return play.UntilShown<PopupBottomClass>();
}

// The success-down bubbles showing now.
int SuccessBubbles(GameRoot& root) {
  std::set<std::string> texts;
  for (const char* form : {"str_manager_student_success_bubble_{0:00}", "str_no_manager_student_success_bubble_{0:00}"})
    for (int k = 1; k <= 4; ++k)
      texts.insert(LocalizeExtension::GetString(root.Tables().GetTable<Localize>(),
                                                engine::CompositeFormatter::Format(form, k)));
  int count = 0;
  for (engine::GameObject* go : engine::Engine::Current()->AllGameObjects()) {
    const InGameFeedbackBubble* bubble = go->GetComponent<InGameFeedbackBubble>();
    if (bubble && go->activeInHierarchy() && bubble->text && texts.contains(bubble->text->text())) ++count;
  }
  return count;
}

TEST(ClassPanelSuccessPlay, TheCountFollowsTheLessonsAndALowRateNamesTheManagerLevelThatLiftsIt) {
  PlayDriver play("kr_class_success_toast");
  ASSERT_TRUE(play.Start(StageTwo()));
  ASSERT_TRUE(play.root().ContentsOpenSystem().IsOpen(ContentsOpenIndex::Manager));
  PopupBottomClass* panel = TapClass(play, 201);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->classIdx, 201);
  ASSERT_EQ(panel->class_low_success_student_toast, 50);
  InGameRoomClass* room = ClassRoom(play, 201);

  // The count shows with its bar and icon and follows the room's lessons as they end.
  ASSERT_TRUE(Shown(panel->successRateText.Get()));
  for (const auto& part : panel->successRateObj) EXPECT_TRUE(Shown(part.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return room->successMaxProp.Value() >= 2; }, 60 * 90)) << "two lessons end";
  auto expectCount = [&] {
    const int count = room->successCountProp.Value();
    const int max = room->successMaxProp.Value();
    EXPECT_EQ(panel->successRateText->text(), std::to_string(count) + "/" + std::to_string(max));
    EXPECT_FLOAT_EQ(panel->successRateSlider->maxValue(), static_cast<float>(max));
    EXPECT_FLOAT_EQ(panel->successRateSlider->value(), static_cast<float>(count));
  };
  expectCount();
  const int seen = room->successMaxProp.Value();
  ASSERT_TRUE(play.StepUntil([&] { return room->successMaxProp.Value() > seen; }, 60 * 90)) << "another lesson ends";
  expectCount();

  // The toast below 50: the manager level whose success stat (2 per level) lifts the rate to 50.
  std::shared_ptr<ClassData> record = play.Stage().GetClassData(201);
  std::shared_ptr<ManagerData> manager = play.root().ManagerSystem().GetManagerData(201);
  struct Case {
    int managerLevel;
    int rate;
    bool toast;
    const char* front;
    const char* back;
  };
  const Case cases[] = {
      {1, 40, true, "Lv 6", "50%"},   // 40 + 12 - 2
      {1, 49, true, "Lv 2", "51%"},   // the next level already lifts it past
      {0, 40, true, "Lv 5", "50%"},   // not hired: from no stat at all
      {1, 10, true, "Lv 10", "28%"},  // even the last level falls short: that level and what it reaches
      {1, 50, false, "", ""},         // at the threshold
      {10, 40, false, "", ""},        // the manager at its last level
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "manager level " << c.managerLevel << ", rate " << c.rate);
    manager->level.SetValue(c.managerLevel);
    record->successProp.SetValue(c.rate);
    ASSERT_EQ(Shown(panel->toastObj.Get()), c.toast);
    if (!c.toast) continue;
    EXPECT_EQ(panel->toastTextFront->text(), c.front);
    EXPECT_EQ(panel->toastTextBack->text(), c.back);
  }
  // Navigation hides it.
  manager->level.SetValue(1);
  record->successProp.SetValue(40);
  ASSERT_TRUE(Shown(panel->toastObj.Get()));
  panel->OnClickRight();
  EXPECT_FALSE(Shown(panel->toastObj.Get()));
}

TEST(ClassPanelSuccessPlay, AtTheThresholdThreeOrFourStudyingStudentsComplainWhenThePanelShows) {
  PlayDriver play("kr_class_success_feedback");
  ASSERT_TRUE(play.Start(StageTwo()));
  InGameRoomClass* room = ClassRoom(play, 201);
  // Four students at their desks, held there: the idle seats get a fresh student each, then the lesson clocks
  // stand still (as during a tutorial).
  InGameAcademyStage* stage = play.root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
  struct Hold {
    ~Hold() { TutorialSystem::tutorialStop = false; }
  } hold;
  ASSERT_GE(room->activeSlotCount, 4);
  for (int i = 0; i < 4; ++i) {
    InGameSlot* seat = room->slotList[static_cast<size_t>(i)].Get();
    if (seat->IsSlotRunning) continue;
    const auto before = stage->studentPool.GetActiveList();
    stage->CreateStudent(1);
    const auto active = stage->studentPool.GetActiveList();
    ASSERT_GT(active.size(), before.size());
    seat->SetWorkingTime(60);
    seat->EnterSlot(active.back(), 0);
    room->OnWorkingStart(seat);
  }
  TutorialSystem::tutorialStop = true;
  play.Step(2);
  ASSERT_GE(room->GetRandomStudent().size(), 3u);
  play.Stage().GetClassData(201)->successProp.SetValue(50);
  PopupBottomClass* panel = TapClass(play, 201);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(Shown(panel->toastObj.Get())) << "the toast needs a rate below the threshold";
  const int bubbles = SuccessBubbles(play.root());
  EXPECT_GE(bubbles, 3);
  EXPECT_LE(bubbles, 4);

  // Above it nobody complains on showing.
  panel->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupBottomClass>(); }));
  play.StepSeconds(FeedbackSystem::student_feedback_bubble_time + 1);
  ASSERT_EQ(SuccessBubbles(play.root()), 0);
  play.Stage().GetClassData(201)->successProp.SetValue(51);
  ASSERT_NE(TapClass(play, 201), nullptr);
  EXPECT_EQ(SuccessBubbles(play.root()), 0);
}

int ManagerTutorialRequests(GameRoot& root) {
  const std::vector<int>& asked = root.TutorialSystem().startedTutorials;
  return static_cast<int>(std::count(asked.begin(), asked.end(), TutorialSystem::Tuto_SuccessPercent));
}

// Class 201 starts below 100 % (its base is 95): the panel brings the manager area forward and asks for the
// manager tutorial, and asks no more while it runs.
TEST(ClassPanelSuccessPlay, StageTwosFirstRateBelowAHundredAsksForTheManagerTutorialOnce) {
  PlayDriver play("kr_class_success_tutorial");
  ASSERT_TRUE(play.Start(StageTwo({1, 2, 3, 4, 5, 10})));
  // The boot clears it for free play; not cleared, the panel's first low rate asks for it.
  TutorialSystem& tutorials = play.root().TutorialSystem();
  tutorials.InitTuto(TutorialSystem::Tuto_SuccessPercent);
  const int before = ManagerTutorialRequests(play.root());
  ASSERT_LE(play.Stage().GetClassData(201)->successProp.Value(), 99);
  PopupBottomClass* panel = TapClass(play, 201);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ManagerTutorialRequests(play.root()), before + 1);
  EXPECT_TRUE(Shown(panel->managerRoot.Get()));
  EXPECT_FALSE(Shown(panel->noManagerRoot.Get()));
  EXPECT_TRUE(Shown(panel->successHelpBtn.Get()));

  // While it runs, a new rate asks nothing more.
  ASSERT_TRUE(play.StepUntil([&] { return tutorials.IsActive(TutorialSystem::Tuto_SuccessPercent); }, 120));
  play.Stage().GetClassData(201)->successProp.SetValue(80);
  EXPECT_EQ(ManagerTutorialRequests(play.root()), before + 1);
}

TEST(ClassPanelSuccessPlay, OtherStagesNeverAskForTheManagerTutorial) {
  for (int stageIdx : {1, 3}) {
    SCOPED_TRACE(stageIdx);
    PlayDriver play("kr_class_success_no_tutorial");
    ASSERT_TRUE(play.Start({.stage = stageIdx, .tutorials = {1, 2, 3, 4, 5}, .money = BigInteger(1000)}));
    // Not cleared, as on stage 2 above (the boot clears it for free play).
    play.root().TutorialSystem().InitTuto(TutorialSystem::Tuto_SuccessPercent);
    const int idx = stageIdx * 100 + 1;
    const int before = ManagerTutorialRequests(play.root());
    play.Stage().GetClassData(idx)->successProp.SetValue(70);
    play.ui().OpenUI<PopupBottomClass>([idx](PopupBottomClass* p) { p->Init(idx); });
    ASSERT_NE(play.UntilShown<PopupBottomClass>(), nullptr);
    play.Stage().GetClassData(idx)->successProp.SetValue(60);
    EXPECT_EQ(ManagerTutorialRequests(play.root()), before);
  }
}

// The widget's rates while the roll runs, frame by frame, until it shows `end` again.
std::vector<std::string> RollShown(PlayDriver& play, PopupBottomClass* panel, int end) {
  std::vector<std::string> shown;
  const std::string last = std::to_string(end) + "%";
  for (int frame = 0; frame < 120; ++frame) {
    play.Step();
    shown.push_back(panel->successRate->valueText->text());
    if (shown.back() == last && !panel->successUpgradeAnim->IsCurrentState(0, "RateUp")) break;
  }
  return shown;
}

TEST(ClassPanelSuccessPlay, AManagerUpgradesRiseWaitsForThePopupToCloseThenRollsToTheNewRate) {
  PlayDriver play("kr_class_success_rise");
  ASSERT_TRUE(play.Start(StageTwo()));
  PopupBottomClass* panel = TapClass(play, 201);
  ASSERT_NE(panel, nullptr);
  std::shared_ptr<ClassData> record = play.Stage().GetClassData(201);
  UISuccessRate* widget = panel->successRate.Get();

  struct Case {
    int before;
    int after;
    int minRolled;
    int maxRolled;
  };
  // Two digits while the new rate has them, one below 10.
  for (const Case& c : {Case{45, 60, 10, 98}, Case{30, 5, 1, 9}}) {
    SCOPED_TRACE(c.after);
    record->successProp.SetValue(c.before);
    panel->SetShowUpgrade();
    EXPECT_EQ(panel->prevRate, c.before);
    record->successProp.SetValue(c.after);
    EXPECT_EQ(widget->valueText->text(), std::to_string(c.before) + "%") << "the widget waits";
    EXPECT_EQ(Shown(panel->toastObj.Get()), c.after < 50) << "the toast does not";
    panel->SetShowUpgrade();
    EXPECT_EQ(panel->prevRate, c.before) << "a second upgrade keeps the first old rate";

    panel->ShowSuccessUpgrade();
    EXPECT_FALSE(panel->isUpgrade);
    EXPECT_EQ(widget->valueText->text(), std::to_string(c.before) + "%");
    EXPECT_TRUE(panel->successUpgradeAnim->IsCurrentState(0, "RateUp"));
    const std::vector<std::string> shown = RollShown(play, panel, c.after);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), std::to_string(c.after) + "%");
    EXPECT_EQ(panel->prevRate, -1);
    int rolled = 0;
    for (const std::string& text : shown) {
      const int value = std::stoi(text);
      if (value == c.before || value == c.after) continue;
      ++rolled;
      EXPECT_GE(value, c.minRolled) << text;
      EXPECT_LE(value, c.maxRolled) << text;
    }
    EXPECT_GT(rolled, 3) << "the quarter second rolls through random rates";
  }

  // Pending when the panel closes: idle again.
  panel->SetShowUpgrade();
  ASSERT_TRUE(panel->isUpgrade);
  panel->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !play.ui().isOpenUI<PopupBottomClass>(); }));
  EXPECT_FALSE(panel->isUpgrade);
  EXPECT_EQ(panel->prevRate, -1);
}

// The tiers at the class cuts of the Define table (80, 60, 40): the best from the first cut up, the worst from
// the third down; the colour, the down mark and the one indicator follow.
TEST(ClassPanelSuccessPlay, TheTierIsTheBestFromTheFirstCutAndTheWorstFromTheThird) {
  PlayDriver play("kr_class_success_tiers");
  ASSERT_TRUE(play.Start({.tutorials = {1, 2, 3, 4}, .money = BigInteger(1000)}));
  play.ui().OpenUI<PopupBottomClass>([](PopupBottomClass* p) { p->Init(101); });
  PopupBottomClass* panel = play.UntilShown<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  UISuccessRate* widget = panel->successRate.Get();
  ASSERT_EQ(StageSupportManager::class_success_color_01, 80);
  ASSERT_EQ(StageSupportManager::class_success_color_03, 40);
  const char* colours[] = {"TextColor_Rate_Positive", "TextColor_Rate_Middle", "TextColor_Rate_Nagative"};
  for (auto [rate, tier] : {std::pair{100, 0}, {80, 0}, {79, 1}, {41, 1}, {40, 2}, {0, 2}}) {
    SCOPED_TRACE(rate);
    play.Stage().GetClassData(101)->successProp.SetValue(rate);
    EXPECT_EQ(widget->GetCurTier(), tier);
    EXPECT_EQ(widget->valueText->text(), std::to_string(rate) + "%");
    EXPECT_EQ(widget->valueText->color(), Config::Instance()->GetTextColor(colours[tier]));
    EXPECT_EQ(Shown(widget->rateDownObj.Get()), tier > 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown(widget->indicator[static_cast<size_t>(i)].Get()), i == tier) << i;
  }

  // Stage 1 keeps the count hidden while managers are closed; the count's icon by the class cuts.
  EXPECT_FALSE(Shown(panel->successRateText.Get()));
  struct Count {
    int count, max;
    const char* icon;
  };
  for (const Count& c : {Count{0, 0, "Common_Icon_Manage_Icon_01"}, Count{8, 10, "Common_Icon_Manage_Icon_01"},
                         Count{7, 10, "Common_Icon_Manage_Icon_02"}, Count{4, 10, "Common_Icon_Manage_Icon_03"}}) {
    SCOPED_TRACE(c.count);
    panel->SetSuccessRate(c.count, c.max);
    EXPECT_EQ(panel->successRateText->text(), std::to_string(c.count) + "/" + std::to_string(c.max));
    EXPECT_EQ(panel->successRateSlider->value() / panel->successRateSlider->maxValue(),
              c.max == 0 ? 1.0f : static_cast<float>(c.count) / static_cast<float>(c.max));
    const engine::Sprite* sprite = panel->successRateIcon->sprite();
    EXPECT_EQ(sprite, Config::Instance()->GetAtlasImg("common", c.icon).get());
  }

  // A widget its owner never gave cuts takes the class cuts and says so once.
  std::vector<std::string> warnings;
  const int listening = engine::Log::Subscribe([&](engine::LogType type, const std::string& line) {
    if (type == engine::LogType::Warning && line.find("UISuccessRate") != std::string::npos) warnings.push_back(line);
  });
  UISuccessRate* fresh = engine::GameObject::Create("BareRate")->AddComponent<UISuccessRate>();
  fresh->ChangeValue(80);
  fresh->ChangeValue(40);
  engine::Log::Unsubscribe(listening);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("class_success_color_01"), std::string::npos) << warnings[0];
  EXPECT_EQ(fresh->GetCurTier(), 2);
  engine::Destroy(fresh->gameObject());
}

}  // namespace
}  // namespace Kestrune
