// The start-of-stage set-ups as a player meets them, on the shipped data: a returning stage-1 player who left
// during the class-upgrade tutorial finds class 101 closed at levels 1 with its money refunded once, and the
// review popup opens when its content opens during play, and never again after a reboot.

#include <gtest/gtest.h>

#include <memory>

#include "academy/economy/StageSupportManager.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialMap.h"
#include "tutorial/TutorialSystem.h"
#include "ui/PopupReview.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;

std::vector<int> Levels(const ClassData& c) {
  std::vector<int> levels;
  for (const auto& p : c.levelProp) levels.push_back(p->Value());
  return levels;
}

TEST(StageSetupsPlay, AReturningPlayerInTheClassUpgradeTutorialGetsClass101BackAtLevels1AndItsPriceOnce) {
  boottest::TempFolder folder{"kr_stage_setups_play"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  BigInteger refund(0);
  const BigInteger money(1000000);
  {
    GameBoot first(settings);
    ASSERT_TRUE(first.Boot());
    GameRoot& root = *first.root();
    ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    UserDataSystem& user = root.UserData();
    user.Tutorial.Clear();
    user.Tutorial.Add(1);
    std::shared_ptr<ClassData> c = user.mainData->StageData->GetClassData(101);
    ASSERT_TRUE(c);
    c->isOpen.SetValue(true);
    c->levelProp[Config::ClassLevelIndexStep]->SetValue(4);
    c->levelProp[Config::ClassLevelIndexSeat]->SetValue(3);
    c->levelProp[Config::ClassLevelIndexTime]->SetValue(2);
    user.mainData->StageData->Money.SetValue(money);
    StageSupportManager& economy = root.StageSupportManager();
    refund = economy.GetClassUpPrice(101, 1) + economy.GetClassUpPrice(101, 2) + economy.GetClassUpPrice(101, 3) +
             economy.GetClassTimePrice(101, 1) + BigInteger(30 + 80);  // Class_Seat seats 1 and 2
    ASSERT_EQ(user.SaveFile(), SaveResult::Written);
  }

  // The save's own tutorial list counts: tutorial 2 is put back and then runs, and so does tutorial 3; the
  // player skips both.
  settings.tutorials = true;
  for (int boot = 0; boot < 2; ++boot) {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
    GameRoot& root = *game.root();
    TutorialSystem& tutorial = root.TutorialSystem();
    // Held by reference: the next map may be made where the skipped one was, at the same address.
    engine::Ref<TutorialMap> skipped;
    ASSERT_TRUE(game.StepUntil(
        [&] {
          if (!tutorial.Active_ScenarioMap.empty())
            if (engine::GameObject* map = tutorial.Active_ScenarioMap.front().object.Get())
              if (TutorialMap* running = map->GetComponent<TutorialMap>();
                  // Skipped again when its step took itself back up (a step that starts in the skip's frame).
                  running && running->curEntity && (running != skipped.Get() || !running->curEntity->Complete)) {
                running->OnClickSkip();
                skipped = running;
              }
          return InMainModeAt(root, 1);
        },
        900));
    EXPECT_TRUE(tutorial.IsClearTuto(2) && tutorial.IsClearTuto(3)) << boot;
    UserDataSystem& user = root.UserData();
    std::shared_ptr<ClassData> c = user.mainData->StageData->GetClassData(101);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->isOpen.Value()) << boot;
    EXPECT_EQ(Levels(*c), (std::vector<int>{1, 1, 1})) << boot;
    // The next entry finds nothing to put back: the refund came once, and it was saved.
    EXPECT_EQ(user.mainData->StageData->Money.Value(), money + refund) << boot;
    ASSERT_EQ(user.SaveFile(), SaveResult::Written);
  }
}

TEST(StageSetupsPlay, TheReviewPopupOpensWhenItsContentOpensDuringPlayAndNeverAfterAReboot) {
  boottest::TempFolder folder{"kr_stage_setups_review"};
  BootSettings settings;
  settings.player = folder.path() / "player";
  {
    GameBoot game(settings);
    ASSERT_TRUE(game.Boot());
    GameRoot& root = *game.root();
    ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
    ASSERT_FALSE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::ReviewPopup));
    EXPECT_EQ(root.UISystem().GetUI<PopupReview>(), nullptr);
    root.ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::ReviewPopup)->SetValue(true);
    ASSERT_TRUE(game.host.StepUntil([&] { return root.UISystem().GetUI<PopupReview>() != nullptr; }, 300));
    root.UISystem().CloseUI<PopupReview>();
    EXPECT_EQ(root.UserData().GetRecordValue(Config::RecordKeys::OpenReviewPopup), 1);
    ASSERT_EQ(root.UserData().SaveFile(), SaveResult::Written);
  }

  GameBoot game(settings);
  ASSERT_TRUE(game.Boot());
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainModeAt(root, 1); }, 600));
  EXPECT_EQ(root.UserData().GetRecordValue(Config::RecordKeys::OpenReviewPopup), 1);
  root.ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::ReviewPopup)->SetValue(true);
  game.host.Step(120);
  EXPECT_EQ(root.UISystem().GetUI<PopupReview>(), nullptr);
}

}  // namespace
}  // namespace Kestrune
