// The piggy bank as a stage-2 player meets it: the page from the HUD with its first-visit help, a mission's gems
// flying into a nearly full bank, the page opening by itself once the screen is quiet, the break bought through
// the local store, and a break paid but never answered granted once at the next launch.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "core/tables/MissionTables.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "play/GoldenImage.h"
#include "play/PixelRegion.h"
#include "play/PlayDriver.h"
#include "player/PiggyBankData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/PagePiggyBank.h"
#include "progression/PiggyBankSystem.h"
#include "progression/PopupHelpinfoPiggy.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDTotal.h"
#include "ui/HudPiggyBankButton.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

LocalStoreProvider& Store(GameRoot& root) { return dynamic_cast<LocalStoreProvider&>(root.PluginSystem().Store()); }
PiggyBankData& Bank(GameRoot& root) { return *root.UserData().mainData->PiggyBankData; }

playtest::PlayerSetup NearlyFull() {
  return {.stage = 2, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9, 16}, .fame = 100, .more = [](GameRoot& root) {
            root.UserData().mainData->PiggyBankData->saveGemProp.SetValue(290);
          }};
}

std::vector<KrAnalyticsEvent> Named(const std::string& name) {
  std::vector<KrAnalyticsEvent> out;
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record())
    if (e.eventName == name) out.push_back(e);
  return out;
}

int64_t Param(const KrAnalyticsEvent& e, const std::string& key) {
  for (const KrParameter& p : e.parameters)
    if (p._key == key) return p._value;
  return -999;
}

// Whatever opened by itself over the game, hidden until `T` is on top.
template <typename T>
T* ShownPastOthers(PlayDriver& play, int tries = 60) {
  for (int i = 0; i < tries; ++i) {
    play.StepSeconds(0.25);
    if (T* mine = play.ui().GetUI<T>(); mine && mine->gameObject()->activeInHierarchy() && mine->IsShowDone()) {
      play.StepSeconds(0.6);
      return mine;
    }
    UIBase* top = play.ui().GetOpenPopupLastUI();
    if (top && top->IsShowDone() && !dynamic_cast<T*>(top)) top->Hide();
  }
  return nullptr;
}

int OpenMissionSlot(MissionSystem& missions) {
  for (int slot = 0; slot < 3; ++slot)
    if (missions.SlotEnable[static_cast<size_t>(slot)].Value() && !missions.missionQueue[static_cast<size_t>(slot)].empty())
      return slot;
  return -1;
}

TEST(PiggyBankPlay, AMissionFillsTheBankWhosePageOpensByItselfAndBreaksThroughTheStore) {
  PlayDriver play("kr_piggy_bank", true);
  ASSERT_TRUE(play.Start(NearlyFull()));
  GameRoot& root = play.root();
  ASSERT_TRUE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::PiggyBank));
  PiggyBankSystem& piggy = root.PiggyBankSystem();
  PiggyBankData& bank = Bank(root);
  ASSERT_EQ(bank.levelProp.Value(), 1);
  ASSERT_EQ(PiggyBankSystem::GetToTargetGem(1), 300);
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  ASSERT_TRUE(hud && hud->GetPiggyBtn());

  // From the HUD: the page at 290 of 300, breakable, and the help of the first visit.
  ASSERT_TRUE(play.Tap(hud->GetPiggyBtn()->openBtn.Get()));
  PopupHelpinfoPiggyInfo* help = ShownPastOthers<PopupHelpinfoPiggyInfo>(play);
  ASSERT_NE(help, nullptr) << "the first visit explains the bank";
  EXPECT_EQ(root.UserData().GetRecordValue(Config::RecordKeys::FirstPiggyBankPage), 1);
  ASSERT_EQ(help->gemValueText.size(), 6u);
  const std::string plus = LocalizeExtension::GetFormat(Config::Localize(), "str_plus", piggy.piggiy_bank_gem_used_03);
  EXPECT_EQ(help->gemValueText[2]->text(), plus) << "the mission's gems";
  help->Hide();
  play.StepSeconds(1);
  PagePiggyBank* page = play.ui().GetUI<PagePiggyBank>();
  ASSERT_TRUE(page && page->gameObject()->activeInHierarchy());
  EXPECT_EQ(page->openLocation, InAppPurchaseLocation::hud);
  EXPECT_EQ(page->currSaveGemTxt->text(), "290");
  EXPECT_EQ(page->targetGemTxt->text(), "300");
  EXPECT_TRUE(page->buyBtn->IsInteractable());
  EXPECT_TRUE(page->skeletonGraphic->GetCurrentAnimatorStateInfo(0).IsName("Idle2"));
  // The minimum marker: min / target of the bar's width from its left end.
  const float width = page->saveGemSlider->GetComponent<engine::RectTransform>()->rect().width;
  EXPECT_NEAR(page->minGemRectTrans->anchoredPosition().x, 100.0f / 300.0f * width - width / 2, 0.5f);
  play.Step(30);
  const playtest::RegionShot shot =
      playtest::Capture(*play.Renderer(), playtest::RegionOf(page->GetComponent<engine::RectTransform>(), *play.Renderer()));
  const std::filesystem::path dump = playtest::ShotFolder(play.PlayerFolder().parent_path());
  const std::string mismatch = playtest::MatchGolden(shot, "piggy-bank-page", 12, 0.002, dump);
  EXPECT_TRUE(mismatch.empty()) << mismatch;
  page->Hide();
  play.StepSeconds(1);

  // A mission's 10 gems fly to the HUD's piggy and fill the bank; once the screen is quiet the page opens by
  // itself, from the reminder.
  MissionSystem& missions = root.MissionSystem();
  const int slot = OpenMissionSlot(missions);
  ASSERT_GE(slot, 0);
  missions.ClearMission(slot);
  auto fills = std::make_shared<std::vector<PiggyBankSystem::FillType>>();
  piggy.OnFill.Connect([fills](PiggyBankSystem::FillType type) { fills->push_back(type); });
  missions.GetReward(slot, {});
  EXPECT_EQ(*fills, std::vector<PiggyBankSystem::FillType>{PiggyBankSystem::FillType::Mission});
  EXPECT_EQ(bank.saveGemProp.Value(), 290) << "the gems are still flying";
  ASSERT_TRUE(play.StepUntil([&] { return bank.saveGemProp.Value() == 300; }, 600));
  const auto badge = root.GameNotification().GetData(GameNotificationSystem::NotificationCategory::PiggyBankFull, -1, -1);
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->on.Value());
  page = ShownPastOthers<PagePiggyBank>(play);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->openLocation, InAppPurchaseLocation::popup);
  EXPECT_TRUE(page->skeletonGraphic->GetCurrentAnimatorStateInfo(0).IsName("Full"));
  EXPECT_EQ(root.UserData().GetRecordValue(Config::RecordKeys::PiggyBackDailyNoti), 0);
  piggy.Fill(PiggyBankSystem::FillType::Mission);
  EXPECT_EQ(bank.saveGemProp.Value(), 300) << "a full bank takes no more";

  // The break: 300 gems paid through the local store, logged before the break, and the next level.
  KrAnalyticsProp::ClearRecord();
  const int cash = root.UserData().Cash.Value();
  ASSERT_TRUE(play.Tap(page->buyBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return bank.levelProp.Value() == 2; }, 120));
  EXPECT_EQ(root.UserData().Cash.Value(), cash + 300);
  EXPECT_EQ(bank.saveGemProp.Value(), 0);
  const std::vector<KrAnalyticsEvent> logs = Named("m_piggy_bank");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(Param(logs[0], "gem_value"), 300);
  EXPECT_EQ(Param(logs[0], "piggy_lv"), 1);
  EXPECT_EQ(logs[0].parameters[2]._strvalue, "popup");
  EXPECT_FALSE(badge->on.Value());
  play.StepSeconds(1);
  EXPECT_EQ(page->levelTxt->text(), LocalizeExtension::GetFormat(Config::Localize(), "str_lv", 2));
  EXPECT_EQ(page->targetGemTxt->text(), "600");
  EXPECT_FALSE(page->buyBtn->IsInteractable());
  EXPECT_TRUE(page->skeletonGraphic->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(Store(root).PendingTransactions().empty());
  // Below the level's minimum no break is offered to the store, whatever reaches the button.
  page->OnClickBuy();
  EXPECT_EQ(root.ShopSystem().state, ShopState::None);
  EXPECT_EQ(bank.levelProp.Value(), 2);

  // Level 2's reward is claimable now, once.
  ItemPiggyBankReward* reward = page->rewardItemList[0].Get();
  ASSERT_TRUE(reward && reward->td);
  EXPECT_EQ(reward->td->level(), 2);
  ASSERT_TRUE(reward->getBtn->IsInteractable());
  const BigInteger stones = root.UserData().GetCurrency(reward->td->reward_index()[0]);
  // The shop's reminder to back the data up after a purchase comes over the page; closed.
  for (int i = 0; i < 3; ++i)
    if (UIBase* top = play.ui().GetOpenPopupLastUI(); top && top != page) {
      top->Hide();
      play.StepSeconds(0.6);
    }
  ASSERT_TRUE(play.Tap(reward->getBtn.Get()));
  EXPECT_EQ(root.UserData().GetCurrency(reward->td->reward_index()[0]), stones + BigInteger(reward->td->reward_count()[0]));
  EXPECT_FALSE(reward->getBtn->gameObject()->activeSelf()) << "a claimed level shows no button";
  reward->OnClickGet();
  EXPECT_EQ(root.UserData().GetCurrency(reward->td->reward_index()[0]), stones + BigInteger(reward->td->reward_count()[0]));

  root.UserData().Save(true);
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save && save->root->piggybank());
  EXPECT_EQ(save->root->piggybank()->level(), 2);
  EXPECT_EQ(save->root->piggybank()->savegem(), 0);
  EXPECT_EQ(save->root->cash(), cash + 300);

  // A promotion's gems land at once, with no flight, even with the HUD's piggy there.
  piggy.Fill(PiggyBankSystem::FillType::Promote);
  EXPECT_EQ(bank.saveGemProp.Value(), piggy.piggiy_bank_gem_used_05);
}

TEST(PiggyBankPlay, ABreakPaidButNeverAnsweredIsGrantedOnceAtTheNextLaunch) {
  PlayDriver play("kr_piggy_bank_held");
  ASSERT_TRUE(play.Start(NearlyFull()));
  GameRoot& root = play.root();
  const int cash = root.UserData().Cash.Value();
  Store(root).HoldDelivery(true);
  root.PiggyBankSystem().BuyBreak(InAppPurchaseLocation::hud, {});
  play.Step(10);
  EXPECT_EQ(Bank(root).levelProp.Value(), 1);
  EXPECT_EQ(root.UserData().Cash.Value(), cash);

  ASSERT_TRUE(play.Relaunch(2));
  GameRoot& again = play.root();
  EXPECT_EQ(Bank(again).levelProp.Value(), 2);
  EXPECT_EQ(Bank(again).saveGemProp.Value(), 0);
  EXPECT_EQ(again.UserData().Cash.Value(), cash + 290);
  EXPECT_TRUE(Store(again).PendingTransactions().empty());

  ASSERT_TRUE(play.Relaunch(2));
  EXPECT_EQ(Bank(play.root()).levelProp.Value(), 2);
  EXPECT_EQ(play.root().UserData().Cash.Value(), cash + 290);
}

}  // namespace
}  // namespace Kestrune
