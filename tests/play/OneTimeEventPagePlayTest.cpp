// The one-time event page as a stage-2 player meets it: opened from the HUD's event button, holding the feed
// button feeds banked points one by one until a level is done, whose piece runs on while feeding waits; a free
// step is claimed with its gems granted before the save that holds its flag; a paid step asks for its manager
// first and is bought through the local store, also when the answer only comes at the next launch; and the
// lack-of-currency popup's way to the event.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/screens/PopupManagerSelect.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "play/PlayDriver.h"
#include "player/OneTimeEventSaveData.h"
#include "player/UserDataSystem.h"
#include "progression/ItemOnetimeBoard.h"
#include "progression/ItemOnetimeReward.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PageOnetimeEvent.h"
#include "progression/PopupHelpinfoOnetime.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/PopupLackCurrency.h"
#include "shop/ShopSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/HUDTotal.h"
#include "ui/PopupGetReward.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

LocalStoreProvider& Store(GameRoot& root) { return dynamic_cast<LocalStoreProvider&>(root.PluginSystem().Store()); }

// A stage-2 player whose running event stands at `level` with the steps below it claimed, `banked` points.
playtest::PlayerSetup EventPlayer(int level, int banked) {
  return {.stage = 2,
          .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9},
          .money = BigInteger(100000),
          .more = [level, banked](GameRoot& root) {
            auto record = root.OneTimeEventSystem().CurUserData;
            if (!record) return;
            record->Level.SetValue(level);
            for (int i = 1; i < level && i < static_cast<int>(record->GetStepReward.size()); ++i)
              record->GetStepReward[static_cast<size_t>(i)] = true;
            record->SavePoint.SetValue(banked);
          }};
}

// The event page opened from the HUD, with the first visit's help closed.
PageOnetimeEvent* OpenFromTheHud(PlayDriver& play) {
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  EXPECT_NE(hud, nullptr);
  if (!hud || !play.Tap(hud->oneTimeEventBtn.Get())) return nullptr;
  PageOnetimeEvent* page = play.UntilShown<PageOnetimeEvent>();
  if (PopupHelpinfoOnetime* help = play.UntilShown<PopupHelpinfoOnetime>(60)) {
    help->Hide();
    play.StepUntil([&] { return !play.ui().isOpenUI<PopupHelpinfoOnetime>(); });
    play.StepSeconds(1);
  }
  return page;
}

int Events(const std::string& name) {
  int n = 0;
  for (const auto& e : KrAnalyticsProp::Record()) n += e.eventName == name ? 1 : 0;
  return n;
}

TEST(OneTimeEventPagePlay, HoldingFeedsPointByPointTheLevelUpRunsAndWaitsAndAFreeStepIsClaimedBeforeItsSave) {
  PlayDriver play("kr_onetime_page", true);
  ASSERT_TRUE(play.Start(EventPlayer(0, 13)));
  OneTimeEventSystem& events = play.root().OneTimeEventSystem();
  const auto record = events.CurUserData;
  ASSERT_NE(record, nullptr);
  KrAnalyticsProp::ClearRecord();
  PageOnetimeEvent* page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Events("m_onetime_event_start"), 1);
  EXPECT_GE(Events("m_onetime_enter_day"), 1);
  ASSERT_EQ(page->pieceList.size(), 10u) << "the theme's board loaded";
  const int need = events.CurRewardDict.at(0)->mission_count();
  ItemOnetimeBoardPiece* first = page->pieceList[0].Get();
  EXPECT_EQ(first->valueText->text(), std::to_string(need) + "/" + std::to_string(need));
  EXPECT_EQ(page->feedText->text(), "13/1");
  play.Shoot("onetime_page");

  // Three taps: 3 of the level's points, the piece counting down.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(play.Tap(page->feedBtn.Get()));
    play.StepSeconds(0.6);
  }
  EXPECT_EQ(record->Point.Value(), 3);
  EXPECT_EQ(first->valueText->text(), std::to_string(need - 3) + "/" + std::to_string(need));

  // Held: point by point to the level's end; the level up runs the piece on and refuses feeding meanwhile.
  ASSERT_TRUE(play.Hold(page->feedBtn.Get(), 7));
  EXPECT_EQ(record->Level.Value(), 1);
  EXPECT_EQ(record->Point.Value(), 0);
  EXPECT_EQ(record->SavePoint.Value(), 13 - need);
  EXPECT_TRUE(page->isPlayLvUpAni);
  EXPECT_TRUE(first->anim->IsCurrentState(0, "Run"));
  ASSERT_TRUE(play.Tap(page->feedBtn.Get()));
  EXPECT_EQ(record->SavePoint.Value(), 13 - need) << "refused while the piece runs";
  play.StepSeconds(4);
  EXPECT_FALSE(page->isPlayLvUpAni);
  ASSERT_TRUE(play.Tap(page->feedBtn.Get()));
  EXPECT_EQ(record->Point.Value(), 1);

  // Step 1: free, reached, claimed; the gems are the player's in the same frame as the flag.
  ItemOnetimeReward* step1 = page->itemList[0].Get();
  ItemOnetimeReward* step2 = page->itemList[1].Get();
  ASSERT_TRUE(Shown(step1->freeBtn.Get()));
  EXPECT_FALSE(step1->isLock);
  EXPECT_TRUE(step2->isLock);
  ASSERT_TRUE(play.Tap(step2->freeBtn.Get()));
  PopupToastmessageSimple* toast = play.UntilShown<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), LocalizeExtension::GetString(Config::Localize(), "str_event_onetime_level_lock"));
  const int gems = play.root().UserData().Cash.Value();
  ASSERT_TRUE(play.Tap(step1->freeBtn.Get()));
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 20);
  EXPECT_TRUE(record->GetStepReward[1]);
  EXPECT_TRUE(Shown(step1->completeObj.Get()));
  PopupGetReward* shown = play.UntilShown<PopupGetReward>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->rewardList.size(), 2u);
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 20) << "the popup only shows";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(play.StepUntil(
      [&] {
        const auto save = play.ReadSave(bytes);
        const auto* list = save ? save->root->onetimeevents() : nullptr;
        return list && list->size() > 0 && list->Get(0)->stepstate()->Get(1) != 0;
      },
      60 * 70));
  EXPECT_EQ(play.ReadSave(bytes)->root->cash(), gems + 20) << "no save holds the flag without the gems";
}

TEST(OneTimeEventPagePlay, APaidStepAsksForItsManagerAndIsBoughtOnceAlsoWhenItsAnswerComesAtTheNextLaunch) {
  PlayDriver play("kr_onetime_paid");
  ASSERT_TRUE(play.Start(EventPlayer(5, 0)));
  auto record = play.root().OneTimeEventSystem().CurUserData;
  ASSERT_NE(record, nullptr);
  PageOnetimeEvent* page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  ItemOnetimeReward* step5 = page->itemList[4].Get();
  ASSERT_TRUE(Shown(step5->cashBtn.Get()));
  EXPECT_FALSE(Shown(step5->freeBtn.Get()));
  EXPECT_EQ(step5->cashBtnText->text(), "12000won");
  ASSERT_TRUE(play.Tap(step5->cashBtn.Get()));
  PopupToastmessageSimple* toast = play.UntilShown<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), LocalizeExtension::GetString(Config::Localize(), "str_onetime_select_manager"));
  EXPECT_FALSE(record->GetStepReward[5]);

  // The manager is chosen from the page.
  ASSERT_TRUE(play.Tap(page->managerSelectBtn.Get()));
  PopupManagerSelect* select = play.UntilShown<PopupManagerSelect>();
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(select->onSelect);
  select->onSelect(902);
  select->Hide();
  play.StepSeconds(0.6);
  EXPECT_EQ(record->ManagerIndex, 902);
  EXPECT_TRUE(Shown(page->managerObj.Get()));

  // Paid, and the game ends before the store's answer: the next launch grants it, once.
  Store(play.root()).HoldDelivery(true);
  const int gems = play.root().UserData().Cash.Value();
  ASSERT_TRUE(play.Tap(step5->cashBtn.Get()));
  play.Step(10);
  EXPECT_FALSE(record->GetStepReward[5]);
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(play.Relaunch(2));
  record = play.root().OneTimeEventSystem().CurUserData;
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->GetStepReward[5]);
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 250);
  EXPECT_EQ(Events("m_onetime_purchase_1"), 1);
  EXPECT_TRUE(Store(play.root()).PendingTransactions().empty());
  ASSERT_TRUE(play.Relaunch(2));
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 250);
  EXPECT_TRUE(play.root().OneTimeEventSystem().CurUserData->GetStepReward[5]);
}

TEST(OneTimeEventPagePlay, TheLackOfCardsPopupLeadsToTheEventPageWithEveryPopupClosed) {
  PlayDriver play("kr_onetime_lack");
  ASSERT_TRUE(play.Start(EventPlayer(0, 0)));
  play.ui().OpenUI<PopupLackCurrency>([](PopupLackCurrency* popup) { popup->InitManager(901, 4, 3, 0, {}); });
  PopupLackCurrency* lack = play.UntilShown<PopupLackCurrency>();
  ASSERT_NE(lack, nullptr);
  ASSERT_TRUE(Shown(lack->goEventBtn.Get()));
  ASSERT_TRUE(play.Tap(lack->goEventBtn.Get()));
  ASSERT_NE(play.UntilShown<PageOnetimeEvent>(), nullptr);
  play.StepSeconds(0.6);
  EXPECT_FALSE(play.ui().isOpenUI<PopupLackCurrency>());
}

}  // namespace
}  // namespace Kestrune
