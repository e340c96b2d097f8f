// The magic pass as a stage-1 player meets it: opened from the HUD at rank 4, an ad rank; a tap takes ranks 1
// to 3, the ad rank's card plays the advert and a second tap takes it; the premium pass bought through the local
// store opens the premium column, whose ranks the next tap pays; all of it in the save.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PlayDriver.h"
#include "player/StageData.h"
#include "player/UserDataSystem.h"
#include "progression/PageMagicPass.h"
#include "progression/PassSystem.h"
#include "progression/PopupBuyPremiumPass.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDTotal.h"
#include "ui/ItemCardTotal.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

int Events(const std::string& name) {
  int n = 0;
  for (const auto& e : KrAnalyticsProp::Record()) n += e.eventName == name ? 1 : 0;
  return n;
}

bool BadgeOn(GameRoot& root) {
  auto entry = root.GameNotification().GetData(GameNotificationSystem::NotificationCategory::EnablePassReward, -1, -1);
  return entry && entry->on.Value();
}

// Settles the screens: the popups the reward presentation opens are closed as they come.
void CloseRewardPopups(PlayDriver& play) {
  for (int i = 0; i < 10; ++i) {
    play.StepSeconds(1);
    UIBase* top = play.ui().GetOpenPopupLastUI();
    if (!top) return;
    top->Hide();
  }
}

TEST(MagicPassPlay, ClaimsRunToTheAdRankTheAdOpensItAndThePremiumPassPaysItsColumn) {
  PlayDriver play("kr_magic_pass", true);
  ASSERT_TRUE(play.Start({.stage = 1,
                          .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9},
                          .money = BigInteger(100000),
                          .fame = 130,
                          .more = [](GameRoot& root) {
                            for (int room : {101, 102, 103, 104, 105})
                              if (auto data = root.UserData().mainData->StageData->GetClassData(room))
                                data->isOpen = true;
                          }}));
  GameRoot& root = play.root();
  ASSERT_TRUE(root.ContentsOpenSystem().IsOpen(ContentsOpenIndex::MagicPass)) << "class 105 opens the pass";
  PassSystem& pass = root.PassSystem();
  ASSERT_EQ(pass.rankProp.Value(), 4);
  ASSERT_EQ(pass.passMaxRank, 20);
  EXPECT_TRUE(BadgeOn(root));

  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(play.Tap(hud->passBtn.Get()));
  PageMagicPass* page = play.UntilShown<PageMagicPass>();
  ASSERT_NE(page, nullptr);
  play.StepSeconds(1);
  ASSERT_EQ(page->tdList.size(), 20u);
  ASSERT_GE(page->itemList.size(), 20u);
  EXPECT_NEAR(page->scroll->verticalNormalizedPosition(), 1.0f - 4.0f / 20.0f, 0.01f) << "scrolled to the rank";
  EXPECT_EQ(page->premiumPassBtnText->text(), "9900won");
  EXPECT_TRUE(Shown(page->premiumPassBtn.Get()));
  page->scroll->SetVerticalNormalizedPosition(1);
  play.Step(2);
  play.Shoot("magic_pass.png");

  ItemMagicPass* rank1 = page->itemList[0].Get();
  ItemMagicPass* rank4 = page->itemList[3].Get();
  ItemMagicPass* rank5 = page->itemList[4].Get();
  EXPECT_TRUE(Shown(rank4->freeAdsObj.Get()));
  EXPECT_TRUE(Shown(rank5->freeLockObj.Get()));
  EXPECT_TRUE(Shown(rank1->premiumLockObj.Get())) << "no premium pass yet";

  // An unreached rank's card only shows its tooltip.
  const int gems = root.UserData().Cash.Value();
  KrAnalyticsProp::ClearRecord();
  EXPECT_FALSE(rank5->OnClickFree());

  // One tap takes ranks 1 to 3 and stops before the ad rank.
  ASSERT_TRUE(play.Tap(rank1->freeItem.Get()));
  EXPECT_EQ(root.UserData().Cash.Value(), gems + 30);
  EXPECT_EQ(pass.userData->normalRewardedRank, 3);
  EXPECT_EQ(Events("m_pass_reward"), 1);
  CloseRewardPopups(play);
  EXPECT_TRUE(Shown(rank1->freeClearObj.Get()));

  // The ad rank: its card plays the advert, which opens it without claiming; the next tap claims it.
  ASSERT_TRUE(play.Tap(rank4->freeItem.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return pass.IsWatchedRewardAds(4); }, 600));
  EXPECT_EQ(pass.userData->normalRewardedRank, 3);
  EXPECT_EQ(Events("m_ads_reward"), 1);
  play.Step(2);
  EXPECT_FALSE(Shown(rank4->freeAdsObj.Get()));
  ASSERT_TRUE(play.Tap(rank4->freeItem.Get()));
  EXPECT_EQ(pass.userData->normalRewardedRank, 4);
  EXPECT_EQ(root.UserData().Cash.Value(), gems + 40);
  CloseRewardPopups(play);
  EXPECT_FALSE(BadgeOn(root));

  // The premium pass through the local store: the column opens and the next tap pays ranks 1 to 4.
  ASSERT_TRUE(play.Tap(page->premiumPassBtn.Get()));
  PopupBuyPremiumPass* buy = play.UntilShown<PopupBuyPremiumPass>();
  ASSERT_NE(buy, nullptr);
  play.StepSeconds(0.6);
  EXPECT_EQ(buy->buyBtnText->text(), "9900won");
  EXPECT_FALSE(Shown(buy->originPriceText.Get())) << "no discount";
  play.Shoot("magic_pass_premium.png");
  ASSERT_TRUE(play.Tap(buy->buyBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return pass.IsPremium(); }, 600));
  play.StepSeconds(1);
  EXPECT_EQ(Events("m_pass_premium"), 1);
  EXPECT_FALSE(root.ShopSystem().IsBuyPackage(12)) << "the pass keeps premium itself";
  EXPECT_FALSE(Shown(page->premiumPassBtn.Get()));
  EXPECT_FALSE(Shown(rank1->premiumLockObj.Get()));
  EXPECT_FALSE(play.ui().isOpenUI<PopupBuyPremiumPass>()) << "the popup closes on success";
  EXPECT_TRUE(BadgeOn(root));
  CloseRewardPopups(play);
  ASSERT_TRUE(play.Tap(rank1->premiumItem.Get()));
  EXPECT_EQ(pass.userData->premiumRewardedRank, 4);
  EXPECT_EQ(root.UserData().Cash.Value(), gems + 40 + 4 * 30);
  CloseRewardPopups(play);
  EXPECT_FALSE(BadgeOn(root));

  root.UserData().Save(true);
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save);
  const auto* saved = save->root->stagedatalist() ? save->root->stagedatalist()->passdata() : nullptr;
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->normalrewardrank(), 4);
  EXPECT_EQ(saved->premiumrewardrank(), 4);
  EXPECT_TRUE(saved->premium());
  ASSERT_NE(saved->adsviewranklist(), nullptr);
  EXPECT_EQ(std::vector<int>(saved->adsviewranklist()->begin(), saved->adsviewranklist()->end()), std::vector<int>{4});
}

// A stage-1 player at rank 10 with the ad ranks 4 and 8 unwatched.
playtest::PlayerSetup RankTen() {
  return {.stage = 1,
          .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9},
          .money = BigInteger(100000),
          .fame = 360,
          .more = [](GameRoot& root) {
            for (int room : {101, 102, 103, 104, 105})
              if (auto data = root.UserData().mainData->StageData->GetClassData(room)) data->isOpen = true;
          }};
}

TEST(MagicPassPlay, ThePageOpensAtItsRankALaterAdRankWaitsForTheFirstAndAnUnfilledAdChangesNothing) {
  setenv("KR_LOCAL_ADS", "NotFilled", 1);
  PlayDriver play("kr_magic_pass_ads");
  const bool started = play.Start(RankTen());
  unsetenv("KR_LOCAL_ADS");
  ASSERT_TRUE(started);
  PassSystem& pass = play.root().PassSystem();
  ASSERT_EQ(pass.rankProp.Value(), 10);
  play.ui().OpenUI<PageMagicPass>();
  PageMagicPass* page = play.UntilShown<PageMagicPass>();
  ASSERT_NE(page, nullptr);
  play.StepSeconds(1);
  EXPECT_NEAR(page->scroll->verticalNormalizedPosition(), 0.5f, 0.01f) << "rank 10 of 20";

  // Rank 8 lies behind the unwatched rank 4: the toast, and no advert.
  ItemMagicPass* rank8 = page->itemList[7].Get();
  KrAnalyticsProp::ClearRecord();
  EXPECT_TRUE(rank8->OnClickFree());
  PopupToastmessageSimple* toast = play.UntilShown<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), LocalizeExtension::GetString(Config::Localize(), "str_pass_ad_rewardblock_desc"));
  play.StepSeconds(3);

  // Rank 4's advert is not filled: nothing is watched, claimed or logged.
  EXPECT_TRUE(page->itemList[3]->OnClickFree());
  play.StepSeconds(3);
  EXPECT_FALSE(pass.IsWatchedRewardAds(4));
  EXPECT_EQ(pass.userData->normalRewardedRank, 0);
  EXPECT_EQ(Events("m_ads_reward"), 0);
  EXPECT_TRUE(Shown(page->itemList[3]->freeAdsObj.Get()));
  page->Hide();
  play.StepSeconds(1);

  // Reopened a stage later the page is built anew for that stage's ranks.
  page = nullptr;
  play.root().UserData().mainData->CurStageIdx = 2;
  play.root().InGameSystem().NextGameStage(false, true);
  ASSERT_TRUE(play.StepUntil([&] { return play.root().UserData().mainData->StageData->StageIdx == 2; }, 1200));
  play.StepSeconds(2);
  EXPECT_EQ(play.root().PassSystem().userData->stage, 2);
  EXPECT_EQ(play.root().PassSystem().rankProp.Value(), 1) << "the new stage's pass starts over: its rank 1 needs no fame";
  play.ui().OpenUI<PageMagicPass>();
  page = play.UntilShown<PageMagicPass>();
  ASSERT_NE(page, nullptr);
  play.StepSeconds(1);
  ASSERT_FALSE(page->tdList.empty());
  EXPECT_EQ(page->tdList.front()->stage(), 2);
  EXPECT_NEAR(page->scroll->verticalNormalizedPosition(), 1.0f, 0.01f) << "below rank 3 the list opens at its top";
}

TEST(MagicPassPlay, ThePremiumOfferShowsThePriceBeforeItsDiscountAndEveryPremiumRewardSummed) {
  PlayDriver play("kr_magic_pass_offer");
  ASSERT_TRUE(play.Start(RankTen()));
  auto* packages = play.root().Tables().GetTable<Package_Data>();
  ASSERT_NE(packages, nullptr);
  // A sale on the premium pass.
  const_cast<Package_DataData*>(packages->GetData(12))->set_show_discount(50);
  play.ui().OpenUI<PopupBuyPremiumPass>([](PopupBuyPremiumPass* popup) { popup->InitMagicPass(); });
  PopupBuyPremiumPass* buy = play.UntilShown<PopupBuyPremiumPass>();
  ASSERT_NE(buy, nullptr);
  play.Step(2);
  EXPECT_EQ(buy->buyBtnText->text(), "9900won");
  EXPECT_TRUE(Shown(buy->originPriceText.Get()));
  EXPECT_EQ(buy->originPriceText->text(), "19800");
  EXPECT_EQ(buy->discountText->text(), "50");
  EXPECT_TRUE(Shown(buy->valueTagObj.Get()));
  // Stage 1's premium track: 30 gems on 16 ranks and a silver box on the other 4, on cards cloned from the first.
  ASSERT_EQ(buy->itemList.size(), 2u);
  EXPECT_EQ(buy->itemList[0]->rewardType, Config::TypeCurrency);
  EXPECT_EQ(buy->itemList[0]->rewardIdx, Config::IdCash);
  EXPECT_EQ(buy->itemList[0]->rewardValue, BigInteger(480));
  EXPECT_EQ(buy->itemList[1]->rewardValue, BigInteger(4));
  EXPECT_TRUE(Shown(buy->itemList[1].Get()));
}

}  // namespace
}  // namespace Kestrune
