// The magic tree's popup as a stage-1 player meets it: a tap on the ripe tree opens its three boxes; a pick shows
// its amount, the others open a moment later, a second pick does nothing, and closing grants the picked reward
// once, however often the close is tapped, with the tree growing again at once. A second ripening under no-ads
// keeps the close button away and takes all three without an advert. Closing without a pick leaves the tree
// ripe. The deferred save holds the tree's time; a picture of the popup after a pick is left in the folder the
// test prints.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/screens/PopupMagicTree.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameMagicTree.h"
#include "core/config/Config.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/util/KrUtility.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "play/PlayDriver.h"
#include "player/MagicTreeData.h"
#include "progression/OneTimeEventSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/AdsButton.h"
#include "shop/ShopSystem.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : "<none>"; }

std::vector<KrAnalyticsEvent> Trees() {
  std::vector<KrAnalyticsEvent> found;
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record())
    if (e.eventName == "m_tree") found.push_back(e);
  return found;
}
int64_t Param(const KrAnalyticsEvent& e, const std::string& key) {
  for (const KrParameter& p : e.parameters)
    if (p._key == key) return p._value;
  return -999;
}

class MagicTreePopupPlay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(play.Start({.tutorials = {1, 2, 4}, .money = BigInteger(1000)})); }

  GameRoot& root() { return play.root(); }
  MagicTreeData& tree() { return *root().UserData().mainData->MagicTreeData; }
  BigInteger Gems() { return root().UserData().GetCurrency(Config::IdCash); }
  // Ripe, with gem rewards of 3, 7 and 11 in its boxes (gems: nothing else pays them meanwhile).
  void Ripen() {
    tree().refreshTime = TimeSystem::GetCurTime();
    tree().rewardList = {Config::RewardInfo(Config::TypeCurrency, Config::IdCash, BigInteger(3)),
                         Config::RewardInfo(Config::TypeCurrency, Config::IdCash, BigInteger(7)),
                         Config::RewardInfo(Config::TypeCurrency, Config::IdCash, BigInteger(11))};
    play.StepSeconds(1.5);
    ASSERT_TRUE(root().MagicTreeSystem().IsOn.Value());
  }
  PopupMagicTree* OpenFromTheWorld() {
    const auto* academy = root().InGameSystem().GetInGame<InGameAcademy>();
    InGameMagicTree* world = academy->stage->gameObject()->GetComponentInChildren<InGameMagicTree>();
    EXPECT_NE(world, nullptr);
    if (!world) return nullptr;
    play.TapWorld(world->transform()->position());
    return play.UntilShown<PopupMagicTree>();
  }
  engine::Button* BoxButton(PopupMagicTree* popup, int i) { return popup->boxGetBtnArr[static_cast<size_t>(i)].Get(); }

  PlayDriver play{"kr_magic_tree_popup", true};
};

TEST_F(MagicTreePopupPlay, APickPaysOnceOnCloseAndTheTreeGrowsAgainThenTakeAllUnderNoAds) {
  Ripen();
  PopupMagicTree* popup = OpenFromTheWorld();
  ASSERT_NE(popup, nullptr) << "a tap on the ripe tree opens its boxes";
  play.StepSeconds(1.2);
  EXPECT_TRUE(Shown(popup->closeBtn.Get())) << "back after a second";
  EXPECT_TRUE(Shown(popup->descObj->transform()));
  EXPECT_FALSE(Shown(popup->getAllBtn.Get()));

  // Box 2 (position 1): its amount at once, the others a moment later; a second pick changes nothing.
  KrAnalyticsProp::ClearRecord();
  auto points = std::make_shared<std::vector<OneTimeEventSystem::AddPointType>>();
  root().OneTimeEventSystem().OnAddPoint.Connect([points](OneTimeEventSystem::AddPointType type) { points->push_back(type); });
  ASSERT_TRUE(play.Tap(BoxButton(popup, 1)));
  EXPECT_EQ(popup->selectIdx, 1);
  EXPECT_EQ(TextOf(popup->boxMoneyTextArr[1]), "7");
  EXPECT_FALSE(Shown(popup->boxMoneyTextArr[0].Get()));
  popup->OnClickBox(0);
  EXPECT_EQ(popup->selectIdx, 1) << "one pick an opening";
  play.StepSeconds(0.5);
  EXPECT_EQ(TextOf(popup->boxMoneyTextArr[0]), "3");
  EXPECT_EQ(TextOf(popup->boxMoneyTextArr[2]), "11");
  EXPECT_FALSE(BoxButton(popup, 0)->interactable());
  EXPECT_TRUE(Shown(popup->getAllBtn.Get()));
  EXPECT_TRUE(Shown(popup->closeBtn.Get())) << "a player with adverts may close";
  play.Shoot("magic_tree_after_pick.png");

  // Closing pays the shown amount once, even when the close is tapped again while the popup goes.
  const BigInteger before = Gems();
  ASSERT_TRUE(play.Tap(popup->closeBtn.Get()));
  popup->Hide();
  play.StepSeconds(2);
  EXPECT_EQ(Gems(), before + BigInteger(7));
  EXPECT_FALSE(play.ui().isOpenUI<PopupMagicTree>());
  EXPECT_FALSE(root().MagicTreeSystem().IsOn.Value()) << "the tree grows again";
  EXPECT_GT(root().MagicTreeSystem().RemainTime.Value(), 0);
  const auto logs = Trees();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(Param(logs[0], "is_ad"), 0);
  EXPECT_EQ(Param(logs[0], "gem"), 1);
  EXPECT_EQ(Param(logs[0], "gem_yn"), 1);
  EXPECT_EQ(*points, (std::vector<OneTimeEventSystem::AddPointType>{OneTimeEventSystem::AddPointType::MagicTree}));
  const engine::DateTime grown = tree().refreshTime;

  // The deferred save holds the tree's new time.
  ASSERT_TRUE(play.StepUntil([&] { return !root().UserData().saving; }, 60 * 70));
  std::vector<uint8_t> bytes;
  const auto save = play.ReadSave(bytes);
  ASSERT_TRUE(save.has_value());
  ASSERT_NE(save->root->magictreedata(), nullptr);
  EXPECT_EQ(save->root->magictreedata()->refreshtime(), grown.Ticks());

  // Ripe again, under no-ads: after a pick the close button stays away, and take-all needs no advert.
  // Owned as a bought package, as a purchase or a mail post leaves it.
  root().ShopSystem().ApplyPackage(4, true, true);
  // The academy went on meanwhile: a student's new grade may have brought its popup, which the player closes.
  play.ui().ClosePopupAll();
  play.Step(2);
  Ripen();
  popup = OpenFromTheWorld();
  ASSERT_NE(popup, nullptr);
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(play.Tap(BoxButton(popup, 0)));
  play.StepSeconds(1.5);
  EXPECT_FALSE(Shown(popup->closeBtn.Get()));
  ASSERT_TRUE(Shown(popup->getAllBtn->noAdsBtn.Get()));
  EXPECT_FALSE(Shown(popup->getAllBtn->adsBtn.Get()));
  const BigInteger beforeAll = Gems();
  ASSERT_TRUE(play.Tap(popup->getAllBtn->noAdsBtn.Get()));
  play.StepSeconds(2);
  EXPECT_EQ(Gems(), beforeAll + BigInteger(3 + 7 + 11));
  EXPECT_FALSE(play.ui().isOpenUI<PopupMagicTree>());
  EXPECT_FALSE(root().MagicTreeSystem().IsOn.Value());
  const auto all = Trees();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(Param(all[0], "is_ad"), 2);
}

TEST_F(MagicTreePopupPlay, ClosingWithoutAPickGrantsNothingAndLeavesTheTreeRipe) {
  Ripen();
  PopupMagicTree* popup = OpenFromTheWorld();
  ASSERT_NE(popup, nullptr);
  play.StepSeconds(1.2);
  const BigInteger before = Gems();
  auto points = std::make_shared<std::vector<OneTimeEventSystem::AddPointType>>();
  root().OneTimeEventSystem().OnAddPoint.Connect([points](OneTimeEventSystem::AddPointType type) { points->push_back(type); });
  const engine::DateTime ripe = tree().refreshTime;
  ASSERT_TRUE(play.Tap(popup->closeBtn.Get()));
  play.StepSeconds(2);
  EXPECT_EQ(Gems(), before);
  EXPECT_TRUE(root().MagicTreeSystem().IsOn.Value());
  EXPECT_EQ(tree().refreshTime.Ticks(), ripe.Ticks());
  EXPECT_TRUE(points->empty());
}

// The amounts: money is a percentage of the academy reward taken at the opening; a record without a currency
// in a box hides that box and grants nothing for it.
TEST_F(MagicTreePopupPlay, MoneyIsAShareOfTheAcademyRewardAndABoxWithoutARewardIsLeftOut) {
  Ripen();
  tree().rewardList[0] = Config::RewardInfo(Config::TypeCurrency, Config::IdMoney, BigInteger(50));
  tree().rewardList[2] = Config::RewardInfo(0, 0, BigInteger(0));
  PopupMagicTree* popup = OpenFromTheWorld();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->itemList[2].Get()));
  popup->baseReward = BigInteger(10000);
  EXPECT_EQ(popup->GetReward(tree().rewardList[0]), BigInteger(5000));
  popup->OnClickBox(2);
  EXPECT_EQ(popup->selectIdx, -1) << "no reward, no pick";
  popup->OnClickBox(0);
  EXPECT_EQ(TextOf(popup->boxMoneyTextArr[0]), KrUtility::CalculateMoneyToShortString(BigInteger(5000)));
  const BigInteger gems = Gems();
  popup->OnClickGetAll();
  play.StepSeconds(2);
  EXPECT_EQ(Gems(), gems + BigInteger(7)) << "box 2's gems; the empty box pays nothing";
}

}  // namespace
}  // namespace Kestrune
