// The magic tree, the manage desk and the map marker on the shipped stage 1: the tree's box and counter by its
// state, the legendary manager's automatic harvest, the desk's bubble and tap; and the pooled speech bubble and
// study-result emoji on their own templates.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/screens/PopupManage.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameBubbleBtn.h"
#include "academy/world/InGameCatInit.h"
#include "academy/world/InGameCooldownUI.h"
#include "academy/world/InGameManage.h"
#include "academy/world/InGameMagicTree.h"
#include "academy/world/InGameScriptBubble.h"
#include "academy/world/InGameStudyResultUI.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "player/LegendManagerAbilityData.h"
#include "player/MagicTreeData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;

// Boots the whole game on a new player folder and keeps pointers to the tree, its system's data
// and the manager's ability. The tests then write to those records and read what the tree shows.
class MagicTreeWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<GameBoot>(settings);
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 1); }, 600));
    stage = root->InGameSystem().GetInGame<InGameAcademy>()->stage.Get();
    tree = stage->gameObject()->GetComponentInChildren<InGameMagicTree>();
    ASSERT_NE(tree, nullptr);
    // Checked once here because the helpers below use both without looking.
    ASSERT_TRUE(tree->boxObj.Get() && tree->timeUI.Get());
    ability = root->ManagerSystem().GetLegendManagerAbilityData(LegendManagerStat::MagicTreeAuto);
    ASSERT_TRUE(ability);
  }

  MagicTreeSystem& Tree() const { return root->MagicTreeSystem(); }
  // The cool-down over (or, with `seconds`, that many seconds to go), as the per-second tick sees it.
  void ReadyIn(int seconds) {
    // Sets the end of the cool-down relative to the present and runs one tick by hand, so no real
    // time has to pass. ReadyIn(0) ends it now, and a reward is waiting when the call returns
    // unless it was harvested within it.
    root->UserData().mainData->MagicTreeData->refreshTime = TimeSystem::GetCurTime().AddSeconds(seconds);
    Tree().UpdateOneSeconds();
  }
  bool BoxShown() const { return tree->boxObj->activeSelf(); }
  bool CounterShown() const { return tree->timeUI->gameObject()->activeSelf(); }
  std::string Counter() const { return tree->timeUI->text->text(); }

  boottest::TempFolder folder{"kr_magic_tree"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  GameRoot* root = nullptr;
  InGameAcademyStage* stage = nullptr;
  InGameMagicTree* tree = nullptr;
  std::shared_ptr<LegendManagerAbilityData> ability;
};

// Walks the tree through one full round: cooling down, a reward waiting, and cooling down again
// after the take. The box and the counter change places at each turn.
TEST_F(MagicTreeWorld, TheBoxShowsWhileARewardWaitsAndTheCounterOtherwiseWithItsTextStanding) {
  EXPECT_TRUE(Tree().ingameLoadDone.Value());
  // The tree hands the system its own place in the world while it is set up.
  EXPECT_EQ(Tree().IngameTreeTrans.Get(), tree->timeTrans.Get());
  EXPECT_FLOAT_EQ(Tree().coolTime, 300) << "a new player's first cool-down";
  EXPECT_FALSE(BoxShown());
  EXPECT_TRUE(CounterShown());
  EXPECT_FALSE(tree->rewardOnObj->activeSelf());

  ReadyIn(0);
  EXPECT_TRUE(tree->onReward);
  EXPECT_TRUE(BoxShown());
  EXPECT_TRUE(tree->rewardOnObj->activeSelf());
  EXPECT_FALSE(CounterShown());
  // Read while the counter is hidden, as the text to compare with afterwards.
  const std::string standing = Counter();
  // A value no cool-down would give, so the text would surely change if it were still being
  // written.
  Tree().RemainTime.SetValue(-7);
  EXPECT_EQ(Counter(), standing) << "the counter is not written while a reward waits";

  // The popup's take starts the next, normal cool-down.
  Tree().ResetMagicTreeCool();
  EXPECT_FLOAT_EQ(Tree().coolTime, 1800);
  EXPECT_FALSE(BoxShown());
  EXPECT_TRUE(CounterShown());
  // The counter is written again once the new cool-down runs, and 1800 seconds do not read like
  // the old text.
  EXPECT_NE(Counter(), standing);
}

// An automatic harvest needs three things together: a waiting reward, the mode switched on and at
// least one charge. Each part of the test supplies a different one of them last.
TEST_F(MagicTreeWorld, TheAutomaticHarvestTakesAWaitingRewardWheneverTheAbilityBecomesUsable) {
  // Ready with a charge and the mode on: harvested at once, the tree growing again.
  ability->count.SetValue(2);
  ability->isAuto.SetValue(true);
  ReadyIn(0);
  // The reward comes and is taken inside the one ReadyIn call, so the system is already off again
  // and the charges have gone from 2 to 1.
  EXPECT_FALSE(Tree().IsOn.Value());
  EXPECT_FALSE(BoxShown());
  EXPECT_TRUE(CounterShown());
  EXPECT_EQ(ability->count.Value(), 1);

  // Charges rising from 0 while a reward waits: harvested.
  ability->count.SetValue(0);
  ReadyIn(0);
  // The mode is on, but with no charge the reward stays.
  EXPECT_TRUE(BoxShown());
  // The rise from 0 to 1 is itself the trigger. The harvest spends the charge within this call,
  // which is why the count reads 0 below.
  ability->count.SetValue(1);
  EXPECT_FALSE(Tree().IsOn.Value());
  EXPECT_FALSE(BoxShown());
  EXPECT_EQ(ability->count.Value(), 0);

  // Binding the switch harvests nothing; turning it on later does.
  ability->isAuto.SetValue(false);
  ability->count.SetValue(1);
  ReadyIn(0);
  // Sets up the watches again while a reward and a charge are there and the switch is off. Reading
  // the switch's present value must not count as turning it on.
  tree->CheckLegendManagerActive();
  EXPECT_TRUE(Tree().IsOn.Value());
  EXPECT_TRUE(BoxShown());
  ability->isAuto.SetValue(true);
  EXPECT_FALSE(Tree().IsOn.Value());
  EXPECT_EQ(ability->count.Value(), 0);

  // Once the tree is gone its watches are too.
  engine::DestroyImmediate(tree->gameObject());
  // The tree pointer is dead from here on, so the checks read the system and the ability and not
  // the box or the counter.
  ReadyIn(0);
  ability->count.SetValue(3);
  // Reward, mode and charges are all there, which led to a harvest before; with the tree's watches
  // gone, nothing reacts.
  EXPECT_TRUE(Tree().IsOn.Value());
  EXPECT_EQ(ability->count.Value(), 3);
}

// The bubble's action is called directly, so it can be tried while the bubble is hidden. The popup
// must be held back by the action's own checks and not merely by the bubble being out of sight.
TEST_F(MagicTreeWorld, TheManageDeskShowsItsBubbleAfterItsTutorialAndATapOpensThePopupOnlyThen) {
  InGameManage* manage = stage->manage.Get();
  ASSERT_NE(manage, nullptr);
  ASSERT_TRUE(game->host.StepUntil([&] { return manage->bubbleBtn.Get() != nullptr; }, 60));
  InGameBubbleBtn* bubble = manage->bubbleBtn.Get();
  EXPECT_FALSE(bubble->gameObject()->activeSelf()) << "hidden until the tutorial on adding classes is done";
  EXPECT_EQ(bubble->FollowTrans.Get(), manage->bubbleTrans.Get());

  bubble->clickAction();
  // The popup loads over some frames, so 30 are stepped before it is taken as not opened.
  game->host.Step(30);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupManage>()) << "too early";

  root->UserData().Tutorial.Add(InGameManage::TutoManage);
  // Adding the tutorial to the player's list is not enough here; the desk looks at the list again
  // when this is called.
  manage->ActiveBubble();
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  // A static flag, lowered again before the next check so that a failure there cannot leave it
  // set.
  TutorialSystem::tutorialNoPopup = true;
  bubble->clickAction();
  game->host.Step(30);
  TutorialSystem::tutorialNoPopup = false;
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupManage>()) << "the tutorial forbids popups";
  bubble->clickAction();
  EXPECT_TRUE(game->host.StepUntil([&] { return root->UISystem().GetUI<PopupManage>() != nullptr; }, 120));

  // The desk takes its bubble with it.
  const engine::Ref<InGameBubbleBtn> ref(bubble);
  engine::DestroyImmediate(manage->gameObject());
  game->host.Step();
  // Two outcomes count as gone: the bubble was destroyed, or it went back to rest inactive.
  EXPECT_TRUE(!ref || !ref->gameObject()->activeInHierarchy());

  // The marker stands where its data says.
  const auto* marker = stage->gameObject()->GetComponentInChildren<InGameCatInit>(true);
  ASSERT_NE(marker, nullptr);
  // Only x and y are compared with the place given in the data.
  EXPECT_FLOAT_EQ(marker->transform()->position().x, marker->awakePosition.x);
  EXPECT_FLOAT_EQ(marker->transform()->position().y, marker->awakePosition.y);
}

// ---- The pooled bubbles on their own templates

class PooledBubble : public ::testing::Test {
 protected:
  // The data folder belongs to the asset store and not to one test, so the old one is kept and put
  // back in TearDown.
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(boottest::ShippedData().string());
  }
  // The objects are destroyed first, while the host and their data folder still stand.
  void TearDown() override {
    for (engine::GameObject* go : made_) engine::DestroyImmediate(go);
    engine::AssetStore::SetDataFolder(oldFolder_);
  }
  // Makes a template's object and gives one frame for the load. The result is null if the load
  // failed or the template has no T. The object is noted before the component is looked up, so it
  // is cleaned up in either case.
  template <class T>
  T* Make(const std::string& key) {
    auto op = engine::AssetStore::InstantiateAsync(key);
    host.Step();
    if (!op.Succeeded()) return nullptr;
    made_.push_back(op.Result());
    return op.Result()->GetComponent<T>();
  }

  engine::HeadlessHost host;
  std::string oldFolder_;
  std::vector<engine::GameObject*> made_;
};

TEST_F(PooledBubble, TheSpeechBubbleShowsExactlyTheTailItIsSetWithAndTheSeasonalOneAtHalfHeight) {
  auto* bubble = Make<InGameScriptBubble>("Effect/InGameScriptBubble");
  ASSERT_NE(bubble, nullptr);
  ASSERT_EQ(bubble->tail.size(), 3u);
  engine::Transform* target = bubble->transform()->parent();
  using Align = InGameScriptBubble::TailAlign;
  // Left comes twice, so the last round also checks that going back to an earlier tail hides the
  // one shown in between.
  for (Align align : {Align::Left, Align::Center, Align::Right, Align::Left}) {
    bubble->Set("hello", target, align);
    // The enum's values serve as positions in the tail list: Right is 2, so only tail[2] may be
    // active for it.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(bubble->tail[static_cast<size_t>(i)]->activeSelf(), i == static_cast<int>(align));
  }
  EXPECT_EQ(bubble->text->text(), "hello");
  bubble->SetSeasonalNpc("line", target, Align::Right);
  EXPECT_EQ(bubble->transform()->localScale(), engine::Vector3(1, 0.5f, 1));
  EXPECT_TRUE(bubble->tail[2]->activeSelf());
  // The same bubble is used again for different lines, so a plain line has to undo the half height
  // left by the seasonal one.
  bubble->Set("again", target, Align::Center);
  EXPECT_EQ(bubble->transform()->localScale(), engine::Vector3(1, 1, 1)) << "a plain line is full height again";
}

// Checks first which state is picked for each outcome, then that a new result replaces the end
// still pending from the one before.
TEST_F(PooledBubble, TheStudyResultPlaysItsStateAndOnlyTheLatestEndRunsAfterItsWholeSeconds) {
  auto* result = Make<InGameStudyResultUI>("Effect/InGameStudyResultUI");
  ASSERT_NE(result, nullptr);
  engine::Animator* face = result->ani.Get();
  ASSERT_NE(face, nullptr);
  struct Case {
    bool success, retry;
    const char* prefix;
  };
  // Retry wins over success or failure: both cases with retry set expect the same prefix.
  for (const Case& c : {Case{true, true, "Retry"}, Case{false, true, "Retry"}, Case{true, false, "Clear_0"},
                        Case{false, false, "Fail_0"}}) {
    // The state's last digit may be anything from 1 to 4, so each case is played eight times.
    for (int i = 0; i < 8; ++i) {
      result->SetResult(c.success, c.retry, 1, nullptr);
      const std::string state = result->PlayedState();
      // A search from the end that may start only at position 0 finds the prefix just when the
      // name begins with it.
      EXPECT_EQ(state.rfind(c.prefix, 0), 0u) << state;
      if (!c.retry) {
        EXPECT_TRUE(state.back() >= '1' && state.back() <= '4') << state;
      }
      EXPECT_TRUE(face->IsCurrentState(0, state)) << state;
    }
  }

  // A second result before the first wait is over: only its end runs, a whole two seconds after it.
  std::vector<int> ended;
  // On a clock starting here, this end is due at 2 s, and the second result, set at 1 s, is due at
  // 3 s. At 2.9 s the list is still empty, so the first was dropped; at 3.1 s it holds only 2; at
  // 6.1 s nothing has been added.
  result->SetResult(true, false, 2, [&] { ended.push_back(1); });
  host.StepSeconds(1);
  result->SetResult(false, false, 2, [&] { ended.push_back(2); });
  host.StepSeconds(1.9);
  EXPECT_TRUE(ended.empty());
  host.StepSeconds(0.2);
  EXPECT_EQ(ended, std::vector<int>{2});
  host.StepSeconds(3);
  EXPECT_EQ(ended, std::vector<int>{2});

  result->SetFullLine();
  EXPECT_TRUE(face->IsCurrentState(0, "Surprise"));
}

}  // namespace
}  // namespace Kestrune
