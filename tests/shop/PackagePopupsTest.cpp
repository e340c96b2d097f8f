// The package popups and their small parts on a booted game with the shipped rows: the manager offer's gains and
// its refusal of an offer without rows, the list of a HUD button closing with its last offer bought, the
// attendance popup over a table lacking its days, the seasonal double popup's time, the preview icon's cycle and
// the package target panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/base/TimeSpan.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/ItemAttendancePreview.h"
#include "shop/ItemPackageAttendance.h"
#include "shop/PageShopTab.h"
#include "shop/PopupPackageAttendanceFive.h"
#include "shop/PopupPackageList.h"
#include "shop/PopupPackageManager.h"
#include "shop/PopupPackageSeasonalDouble.h"
#include "shop/ShopSystem.h"
#include "shop/TargetPackage.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {
namespace {

// A null part counts as not shown, so a missing reference fails an EXPECT_TRUE instead of
// crashing. The test uses the whole parent chain: a part that is itself active still reads as
// hidden when its popup is inactive.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// Each test gets its own fixture object and so boots its own game; purchases, levels and log lines
// do not carry over between tests.
class PackagePopups : public ::testing::Test {
 protected:
  void SetUp() override {
    // The player path must be set before GameBoot is built from these settings; it keeps the saved
    // data inside the temporary folder.
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    // Boot success is not enough: the tests need the main mode, which is reached by stepping up to
    // 900 frames. A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    // Both features are opened by setting their properties directly, so no test has to play up to
    // their unlock.
    for (ContentsOpenIndex key : {ContentsOpenIndex::Shop, ContentsOpenIndex::Manager})
      root().ContentsOpenSystem().GetOpenProperty(key)->SetValue(true);
    // Subscribing comes after the boot, so the list holds only warnings raised from here on; other
    // log types are dropped.
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  // The order matters. The log callback captures this fixture, so it goes first; objects made by a
  // test are destroyed while the game still exists, and the game goes last.
  void TearDown() override {
    engine::Log::Unsubscribe(logId);
    for (engine::GameObject* go : made) engine::Destroy(go);
    game.reset();
  }
  GameRoot& root() { return *game->root(); }
  UISystem& ui() { return root().UISystem(); }
  void Step(int frames = 1) { game->host.Step(frames); }
  // Matches a part of any warning gathered since SetUp or since the last clear, so a test that
  // cares when a warning came must clear the list first.
  bool Warned(const std::string& part) const {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
  }
  // Looks the screen up again on every step and waits until it exists and has finished its show.
  // After 240 frames without that it returns null, so callers assert on the result before using
  // it.
  template <class T>
  T* UntilShown() {
    T* screen = nullptr;
    if (!game->host.StepUntil([&] { return (screen = ui().GetUI<T>()) && screen->IsShowDone(); }, 240)) return nullptr;
    return screen;
  }
  // The lambda takes its own shared pointer to the offer, which keeps the offer alive however late
  // the popup's Init is called.
  PopupPackageManager* OpenOffer(std::shared_ptr<ManagerPackageData> offer) {
    ui().OpenUI<PopupPackageManager>([offer](PopupPackageManager* p) { p->Init(offer, InAppPurchaseLocation::shop); });
    return UntilShown<PopupPackageManager>();
  }

  // Declared before the game so that it is destroyed after it, since the player data lies in this
  // folder.
  boottest::TempFolder folder{"kr_package_popups"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  std::vector<engine::GameObject*> made;
  int logId = 0;
  std::vector<std::string> warnings;
};

// The offer is made at level 2, so its goal is level 3 and each gain is the stat at 3 minus the
// stat at 2.
TEST_F(PackagePopups, AManagerOfferShowsTheGainsOfItsGoalLevelOrTheOverBlockAlone) {
  ManagerData& record = *root().ManagerSystem().GetManagerData(101);
  record.level.SetValue(2);
  root().ShopSystem().AddManagerPackage(101, 2);
  const auto offer = root().ShopSystem().GetManagerPackageData(101);
  ASSERT_NE(offer, nullptr);
  PopupPackageManager* popup = OpenOffer(offer);
  ASSERT_NE(popup, nullptr);
  ManagerSystem& managers = root().ManagerSystem();
  // Expected gains are computed from the loaded tables rather than written as numbers, so a
  // balance change in the rows does not break the test.
  const int g = managers.GetManagerStat(ManagerStat::ClassSuccess, 101, 3) - managers.GetManagerStat(ManagerStat::ClassSuccess, 101, 2);
  const int u = managers.GetManagerStat(ManagerStat::AddSeat, 101, 3) - managers.GetManagerStat(ManagerStat::AddSeat, 101, 2);
  // Sleep is compared for any difference, not for growth, so a lower value at level 3 counts as a
  // change too.
  const bool sleep = managers.GetManagerStat(ManagerStat::Sleep, 101, 3) != managers.GetManagerStat(ManagerStat::Sleep, 101, 2);
  EXPECT_EQ(Shown(popup->successRoot.Get()), g > 0);
  EXPECT_EQ(Shown(popup->seatRoot.Get()), u > 0);
  EXPECT_EQ(Shown(popup->sleepRoot.Get()), sleep);
  // The over block stands in for the gains: it shows only if all three are absent.
  EXPECT_EQ(Shown(popup->overRoot.Get()), g < 1 && u < 1 && !sleep);
  if (g > 0) {
    EXPECT_EQ(popup->successValueText->text(), "+" + std::to_string(g) + "%");
  }
  EXPECT_EQ(popup->itemManager->rewardIdx, 101);
  EXPECT_EQ(popup->itemPotion->rewardIdx, Config::IdPotion);
  ASSERT_NE(popup->frameImage->sprite(), nullptr);
  EXPECT_EQ(popup->frameImage->sprite()->name(), "DynamicShop_16_Frame_01");

  // Already at the goal level: nothing to gain, the over block alone.
  record.level.SetValue(3);
  // Init runs a second time on the popup that is already open, so it must also switch off blocks
  // that the first call had switched on.
  popup->Init(offer, InAppPurchaseLocation::shop);
  EXPECT_FALSE(Shown(popup->successRoot.Get()));
  EXPECT_FALSE(Shown(popup->sleepRoot.Get()));
  EXPECT_FALSE(Shown(popup->seatRoot.Get()));
  EXPECT_TRUE(Shown(popup->overRoot.Get()));
}

TEST_F(PackagePopups, AnOfferWithoutItsRowsOrOutOfTimeClosesTheManagerPopup) {
  auto lost = std::make_shared<ManagerPackageData>();
  lost->mIdx = 101;
  lost->curLevel = 7;  // no offer package for that level
  // Opened directly instead of through OpenOffer, which would wait for a finished show that this
  // popup is not expected to keep.
  ui().OpenUI<PopupPackageManager>([lost](PopupPackageManager* p) { p->Init(lost, InAppPurchaseLocation::shop); });
  game->host.StepSeconds(1.0);
  EXPECT_TRUE(Warned("manager 101 at level 7 lacks its Package_Data row"));
  EXPECT_FALSE(ui().isOpenUI<PopupPackageManager>());

  root().ManagerSystem().GetManagerData(101)->level.SetValue(2);
  root().ShopSystem().AddManagerPackage(101, 2);
  const auto offer = root().ShopSystem().GetManagerPackageData(101);
  PopupPackageManager* popup = OpenOffer(offer);
  ASSERT_NE(popup, nullptr);
  // The offer's end moved near: the shop's second tick counts it down from there.
  offer->endTime = TimeSystem::GetCurTime() + engine::TimeSpan(0, 1, 40);
  // Agrees with the end time just set: 1 minute 40 seconds is 100 seconds.
  offer->remainTime.SetValue(100);
  // Slightly over a second, so that at least one second tick falls inside the wait.
  game->host.StepSeconds(1.2);
  EXPECT_TRUE(Shown(popup->hurryUpObj.Get())) << "below the hurry-up time";
  offer->endTime = TimeSystem::GetCurTime();
  offer->remainTime.SetValue(0);
  game->host.StepSeconds(1.5);
  EXPECT_FALSE(ui().isOpenUI<PopupPackageManager>()) << "the countdown closes it at 0";
}

TEST_F(PackagePopups, TheListClosesWhenItsLastOfferIsBoughtFromTheManagerPopup) {
  root().ManagerSystem().GetManagerData(101)->level.SetValue(2);
  root().ShopSystem().AddManagerPackage(101, 2);
  ui().OpenUI<PopupPackageList>(
      [](PopupPackageList* list) { list->Init(InAppPurchaseLocation::hud, {13, 14, 15, 40, 41, 42}); });
  PopupPackageList* list = UntilShown<PopupPackageList>();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->pagePackage.Get(), nullptr);
  EXPECT_EQ(list->pagePackage->fixLocation, static_cast<int>(InAppPurchaseLocation::hud));
  // Checked before the purchase so that the true result further down can be put down to the
  // purchase.
  EXPECT_FALSE(list->IsAllPurchased(false)) << "the manager offer's cell shows";
  PopupPackageManager* popup = OpenOffer(root().ShopSystem().GetManagerPackageData(101));
  ASSERT_NE(popup, nullptr);
  popup->OnClickBuy();
  // The purchase is not expected to finish within the click. The offer's removal from the shop
  // marks its completion, and the extra second leaves time for both popups to close.
  ASSERT_TRUE(game->host.StepUntil([&] { return root().ShopSystem().GetManagerPackageData(101) == nullptr; }, 120));
  game->host.StepSeconds(1.0);
  EXPECT_FALSE(ui().isOpenUI<PopupPackageManager>());
  EXPECT_TRUE(list->IsAllPurchased(false));
  EXPECT_FALSE(ui().isOpenUI<PopupPackageList>()) << "nothing left to buy";
}

TEST_F(PackagePopups, AttendanceDaysMissingFromTheTableStayEmptyAndCannotBeClaimed) {
  // Applied before the popup opens, so the refused claim below is tried on a package that has been
  // applied.
  root().ShopSystem().ApplyPackage(PopupPackageAttendanceFive::PackageIdx, true, true);
  ui().OpenUI<PopupPackageAttendanceFive>([](PopupPackageAttendanceFive* p) { p->Init(ShopSystem::LocationShop); });
  PopupPackageAttendanceFive* popup = UntilShown<PopupPackageAttendanceFive>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Shown(popup->itemList[0]->itemList[0].Get())) << "day 1's cards from the shipped row";
  // Without a table every day lacks its row. The warnings are cleared before Refresh so that only
  // this repaint can satisfy the checks.
  popup->attTable = nullptr;
  warnings.clear();
  popup->Refresh();
  for (int day = 1; day <= 5; ++day) EXPECT_TRUE(Warned("has no day " + std::to_string(day))) << day;
  for (const auto& item : popup->itemList)
    for (const auto& card : item->itemList) EXPECT_FALSE(Shown(card.Get()));
  const int gems = root().UserData().Cash.Value();
  // The index counts from 0, so this is day 1. A refusal must leave no trace: false is returned,
  // the rewarded step stays 0 and the cash is unchanged.
  EXPECT_FALSE(popup->OnClickItem(0));
  EXPECT_EQ(root().UserData().ShopData->attPackData->rewardedStep, 0);
  EXPECT_EQ(root().UserData().Cash.Value(), gems);
}

TEST_F(PackagePopups, TheSeasonalDoublePopupShowsTheEventsRemainingTime) {
  SeasonalSystem& seasonal = root().SeasonalSystem();
  seasonal.remainTimeProp.SetValue(5400);
  ui().OpenUI<PopupPackageSeasonalDouble>([](PopupPackageSeasonalDouble* p) { p->Init(ShopSystem::LocationShop); });
  PopupPackageSeasonalDouble* popup = UntilShown<PopupPackageSeasonalDouble>();
  ASSERT_NE(popup, nullptr);
  // Searches for the formatted time inside the label, so any wording around it does not matter.
  auto shows = [&](int seconds) {
    return popup->timeText->text().find(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true)) !=
           std::string::npos;
  };
  EXPECT_TRUE(shows(5400)) << popup->timeText->text();
  // No frame is stepped before the next check, so the label has to change within SetValue itself.
  seasonal.remainTimeProp.SetValue(61);
  EXPECT_TRUE(shows(61)) << popup->timeText->text();
  EXPECT_EQ(popup->priceText->text(), "12000won");
  ui().CloseUI<PopupPackageSeasonalDouble>();
  game->host.StepSeconds(1.0);
  seasonal.remainTimeProp.SetValue(30);
  // The label must still hold the time for 61 seconds although the property is now 30. It is read
  // through the pointer of a closed popup, so the test relies on closing not destroying it.
  EXPECT_TRUE(shows(61)) << "no watch once hidden";
  EXPECT_EQ(root().UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, 16), 1) << "its first showing is past";
}

TEST_F(PackagePopups, ThePreviewIconCyclesThroughDayOnesManagersEveryThreeSeconds) {
  const std::vector<int> managers = ItemAttendancePreview::PreviewManagers(root().Tables(), 1);
  ASSERT_EQ(managers, (std::vector<int>{101, 102, 103}));
  engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Preview");
  made.push_back(go);
  // Kept inactive until the icon is assigned, so the first activation already finds it.
  go->SetActive(false);
  auto* image = go->AddComponent<engine::Image>();
  auto* preview = go->AddComponent<ItemAttendancePreview>();
  preview->icon = image;
  go->SetActive(true);
  std::vector<std::string> seen;
  // Four samples for three managers: with one cycle between them they read 101, 102, 103 and then
  // 101 again, which proves the wrap.
  for (int i = 0; i < 4; ++i) {
    Step();
    seen.push_back(image->sprite() ? image->sprite()->name() : "");
    game->host.StepSeconds(ItemAttendancePreview::kCycleSeconds);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"HUD_Icon_Package_Manager_101", "HUD_Icon_Package_Manager_102",
                                            "HUD_Icon_Package_Manager_103", "HUD_Icon_Package_Manager_101"}));
  // The loop's last wait has moved the cycle on to 102, so a cycle that merely paused here would
  // resume there and not at 101.
  go->SetActive(false);
  game->host.StepSeconds(7);
  go->SetActive(true);
  Step();
  EXPECT_EQ(image->sprite()->name(), "HUD_Icon_Package_Manager_101") << "each activation starts over";
}

TEST_F(PackagePopups, TheTargetPanelCallsItsHostBackAndCloses) {
  engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("Target");
  made.push_back(go);
  go->SetActive(false);
  auto* group = go->AddComponent<engine::CanvasGroup>();
  // Each button is parented to the panel's object, so only that object has to be listed for
  // TearDown.
  auto makeButton = [&](const char* name) {
    engine::GameObject* b = engine::GameObject::CreateWith<engine::RectTransform>(name);
    b->transform()->SetParent(go->transform(), false);
    b->AddComponent<engine::Image>();
    return b->AddComponent<engine::Button>();
  };
  engine::Button* dim = makeButton("Dim");
  engine::Button* pack = makeButton("Pack");
  auto* panel = go->AddComponent<TargetPackage>();
  panel->cg = group;
  panel->dimBtn = dim;
  panel->packageBtn = pack;
  go->SetActive(true);
  int packs = 0, closes = 0;
  panel->onClickPack = [&] { ++packs; };
  panel->onClickClose = [&] { ++closes; };
  panel->Play();
  EXPECT_TRUE(go->activeSelf());
  // Read before any frame has passed: Play activates the panel at once but starts it fully
  // transparent.
  EXPECT_EQ(group->alpha(), 0.0f);
  // Invoke runs the click handlers directly, so the callback and the closing are both expected
  // before it returns.
  pack->onClick().Invoke();
  EXPECT_EQ(packs, 1);
  EXPECT_FALSE(go->activeSelf());
  panel->Play();
  dim->onClick().Invoke();
  EXPECT_EQ(closes, 1);
  // Still 1 from the earlier click, so the dim button reports a close without also reporting a
  // pack click.
  EXPECT_EQ(packs, 1);
  EXPECT_FALSE(go->activeSelf());
  // Clears the callback; the panel has to cope with an empty one and still hide itself.
  panel->onClickClose = nullptr;
  panel->Play();
  dim->onClick().Invoke();
  EXPECT_FALSE(go->activeSelf()) << "closes without a callback too";
}

}  // namespace
}  // namespace Kestrune
