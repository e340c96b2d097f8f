// The HUD's bottom menu and its button components on the shipped data, booted headless: locks and unlocks by
// content and stage, the page cache, what is bound once, the box button's choice and cool-down, the piggy-bank
// gauge, the offerwall, the manager offer and the position changer.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/screens/PageMagicStoneUse.h"
#include "academy/screens/PageManager.h"
#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/TimeSpan.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "player/DailyAdsData.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/MissionSystem.h"
#include "progression/PiggyBankSystem.h"
#include "progression/PopupMission.h"
#include "services/PluginSystem.h"
#include "shop/PageShop.h"
#include "shop/PopupPackageManager.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationMultiRegister.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"
#include "ui/HudBoxButton.h"
#include "ui/HudManagerPackButton.h"
#include "ui/HudMissionButton.h"
#include "ui/HudOfferwallBtn.h"
#include "ui/HudPiggyBankButton.h"
#include "ui/HudPositionChange.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using Category = HUDBottom::Category;
using engine::Vector3;

bool InMainMode(const GameRoot& root) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !inGame.inInitPopups && inGame.InitPopupDone &&
         !root.IsAnyLoadingActive();
}

class HUDBottomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A morning: the free box's waits end long before the daily reset at 09:00.
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainMode(*game->root()); }, 900));
    hud = ui().GetUI<HUDTotal>();
    ASSERT_NE(hud, nullptr);
    menu = hud->GetHudBottom();
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override {
    game.reset();
    engine::DeviceClock::Set(nullptr);
  }
  GameRoot& root() { return *game->root(); }
  UISystem& ui() { return root().UISystem(); }
  UserDataSystem& user() { return root().UserData(); }
  ContentsOpenSystem& contents() { return root().ContentsOpenSystem(); }
  void Step(int frames = 1) { game->host.Step(frames); }
  void Open(ContentsOpenIndex index) { contents().GetOpenProperty(index)->SetValue(true); }
  // Off and on again: the menu binds anew.
  void Rebind() {
    menu->gameObject()->SetActive(false);
    menu->gameObject()->SetActive(true);
  }
  // Long frames to a few seconds before the counter's wait ends: the game clock and the frame timers move
  // together.
  void RunClockUntilLeft(const DailyAdsData& ads, int seconds) {
    while (ads.GetRemainTime() > seconds + 600) game->host.StepWithDelta(300);
    while (ads.GetRemainTime() > seconds + 5) game->host.StepWithDelta(5);
  }
  bool ToastShown() { return ui().isOpenUI<PopupToastmessageSimple>(); }
  static bool Locked(const HudBottomButton* button) {
    return !button->IsUnlock() && button->LockObj->activeSelf() && !button->UnlockObj->activeSelf();
  }

  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
  boottest::TempFolder folder{"kr_hud_bottom"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  HUDTotal* hud = nullptr;
  HUDBottom* menu = nullptr;
};

TEST_F(HUDBottomTest, ButtonsFollowTheirContentsAndTheStage) {
  HudBottomButton* stones = menu->MagicStoneBtn.Get();
  HudBottomButton* managers = menu->ManagerBtn.Get();
  HudBottomButton* collection = menu->CollectionBtn.Get();
  HudBottomButton* shop = menu->ShopBtn.Get();
  ASSERT_TRUE(stones && managers && collection && shop && menu->MissionBtn);
  ASSERT_FALSE(contents().IsOpen(ContentsOpenIndex::MagicStone));
  EXPECT_TRUE(Locked(stones));
  EXPECT_TRUE(Locked(shop));
  EXPECT_EQ(menu->MissionBtn->IsUnlock(), contents().IsOpen(ContentsOpenIndex::Mission));

  // A locked tap shows the content's toast.
  stones->OnClick();
  ASSERT_TRUE(game->host.StepUntil([&] { return ToastShown(); }, 60));

  // The content opens while the menu stays enabled: the button plays its animation and opens the page at once.
  Open(ContentsOpenIndex::MagicStone);
  EXPECT_TRUE(stones->IsUnlock());
  EXPECT_FALSE(stones->LockObj->activeSelf());
  auto* animator = stones->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->IsCurrentState(0, HudBottomButton::animName));
  stones->OnClick();
  ASSERT_TRUE(game->host.StepUntil([&] { return ui().GetUI<PageMagicStoneUse>() != nullptr; }, 120));

  // Stage 1: the managers stay locked although their content is open, and no wait fires for it; their content
  // opening while the menu waits keeps them locked too, with the lock toast on a tap.
  ASSERT_FALSE(contents().IsOpen(ContentsOpenIndex::Manager));
  Rebind();
  Open(ContentsOpenIndex::Manager);
  EXPECT_TRUE(Locked(managers));
  EXPECT_FALSE(managers->GetComponent<engine::Animator>()->IsCurrentState(0, HudBottomButton::animName));
  ui().ClosePopupAll();
  managers->OnClick();
  Step();
  EXPECT_EQ(ui().GetUI<PageManager>(), nullptr);
  Rebind();
  EXPECT_TRUE(Locked(managers));
  Open(ContentsOpenIndex::Manager);
  EXPECT_TRUE(Locked(managers));
  // From stage 2 the managers need their content; collection and shop open whatever theirs say.
  user().mainData->CurStageIdx = 2;
  Rebind();
  EXPECT_TRUE(managers->IsUnlock());
  EXPECT_TRUE(collection->IsUnlock());
  EXPECT_TRUE(shop->IsUnlock());
  contents().GetOpenProperty(ContentsOpenIndex::Manager)->SetValue(false);
  Rebind();
  EXPECT_TRUE(Locked(managers));
  user().mainData->CurStageIdx = 1;
  Rebind();

  // The menu's targets.
  EXPECT_EQ(menu->GetCurrencyPos(Config::IdPotion), managers->transform()->position());
  EXPECT_EQ(menu->GetCurrencyPos(Config::IdMagicStone), stones->transform()->position());
  EXPECT_EQ(menu->GetCurrencyPos(Config::IdMoney), Vector3{});
  EXPECT_EQ(hud->GetHUDWorldPos(Config::IdPotion), managers->transform()->position());
  EXPECT_EQ(menu->GetBtnTrans(Category::Mission), menu->MissionBtn->transform());
  EXPECT_EQ(menu->GetBtnTrans(Category::None), nullptr);
  EXPECT_EQ(menu->GetBtnTrans(Category::Count), nullptr);

  // Only the magic-stone, collection and shop buttons play the animation when asked.
  auto* managerAnim = managers->GetComponent<engine::Animator>();
  auto* shopAnim = shop->GetComponent<engine::Animator>();
  Step(60);
  menu->PlayUnlockAni(Category::Manager);
  menu->PlayUnlockAni(Category::Shop);
  EXPECT_FALSE(managerAnim->IsCurrentState(0, HudBottomButton::animName));
  EXPECT_TRUE(shopAnim->IsCurrentState(0, HudBottomButton::animName));
  EXPECT_TRUE(Locked(shop)) << "the animation changes no state";

  // The close button on a bar button closes every popup.
  ui().OpenUI<PopupMission>();
  ASSERT_TRUE(game->host.StepUntil([&] { return ui().GetOpenPopupCount() > 0; }, 120));
  stones->OnClickClose();
  EXPECT_EQ(ui().GetOpenPopupCount(), 0);
}

TEST_F(HUDBottomTest, ThePageCacheHidesTheOtherPages) {
  HUDBottom::CloseOther(Category::Shop);
  ASSERT_EQ(HUDBottom::cashedUIList().size(), 5u);
  for (const auto& slot : HUDBottom::cashedUIList()) EXPECT_FALSE(slot);

  menu->OnClickManager();
  ASSERT_TRUE(game->host.StepUntil([&] { return ui().GetUI<PageManager>() != nullptr; }, 120));
  PageManager* managers = ui().GetUI<PageManager>();
  Step(2);
  EXPECT_EQ(HUDBottom::cashedUIList()[2].Get(), managers);

  // The mission popup hides no page.
  menu->OnClickMission();
  ASSERT_TRUE(game->host.StepUntil([&] { return ui().isOpenUI<PopupMission>(); }, 120));
  EXPECT_TRUE(managers->gameObject()->activeSelf());
  ui().ClosePopupAll();
  Step(2);

  // The shop hides the manager page; with a box on offer it opens on its box section.
  menu->OnClickShop();
  ASSERT_TRUE(game->host.StepUntil([&] { return ui().GetUI<PageShop>() != nullptr; }, 120));
  Step(2);
  PageShop* shop = ui().GetUI<PageShop>();
  EXPECT_FALSE(managers->gameObject()->activeSelf());
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  EXPECT_EQ(HUDBottom::cashedUIList()[4].Get(), shop);
  ASSERT_TRUE(game->host.StepUntil([&] { return shop->IsShowDone(); }, 120));
  EXPECT_EQ(shop->CurrentTab() == PageShop::ShopContentsType::Box, menu->boxBtn->IsActive());

  // Close hides them all; a page that was released leaves an empty slot for the next opening.
  menu->Close();
  Step(2);
  EXPECT_FALSE(shop->gameObject()->activeSelf());
  ui().UnLoadUI<PageManager>();
  Step();
  EXPECT_FALSE(HUDBottom::cashedUIList()[2]);
  menu->OnClickManager();
  ASSERT_TRUE(game->host.StepUntil([&] { return HUDBottom::cashedUIList()[2].Get() != nullptr; }, 120));
  EXPECT_EQ(HUDBottom::cashedUIList()[2].Get(), ui().GetUI<PageManager>());
}

TEST_F(HUDBottomTest, WhatBindingRegistersIsRegisteredOnce) {
  MissionSystem& missions = root().MissionSystem();
  HudMissionButton* mission = menu->MissionBtn.Get();
  Open(ContentsOpenIndex::Mission);
  Open(ContentsOpenIndex::MagicStone);
  ASSERT_FALSE(contents().IsOpen(ContentsOpenIndex::MiniGameOpen));
  ASSERT_FALSE(contents().IsOpen(ContentsOpenIndex::Student));
  for (int i = 0; i < 3; ++i) Rebind();
  EXPECT_TRUE(mission->IsUnlock());
  ASSERT_EQ(missions.missionBtnList.size(), 1u);
  EXPECT_EQ(missions.missionBtnList.front().Get(), mission);
  // The shipped dot watches the ability upgrade; the menu adds the stone's use once.
  EXPECT_EQ(menu->magicStoneRedDot->listNoti.size(), 2u) << "the dot's record is not added again";
  EXPECT_EQ(menu->CollectionBtn->gameObject()->GetComponents<TutorialRegister>().size(), 1u);
  EXPECT_EQ(root().TutorialSystem().GetRegister(TutorialIdent::CollectionBtn), menu->CollectionBtn->GetComponent<TutorialRegister>());

  // The minigame opening switches the magic-stone entry on once.
  auto entry = root().GameNotification().GetData(GameNotificationSystem::NotificationCategory::CanUseMagicStone, -1, -1);
  if (entry) entry->on.SetValue(false);
  Open(ContentsOpenIndex::MiniGameOpen);
  if (entry) {
    EXPECT_TRUE(entry->on.Value());
  }

  // Disabled, the menu leaves the list; a destroyed button is never called.
  menu->gameObject()->SetActive(false);
  EXPECT_TRUE(missions.missionBtnList.empty());
  menu->gameObject()->SetActive(true);
  ASSERT_EQ(missions.missionBtnList.size(), 1u);
  engine::DestroyImmediate(mission->gameObject());
  Step();
  for (const auto& entryRef : missions.missionBtnList) EXPECT_TRUE(entryRef);
  EXPECT_TRUE(missions.missionBtnList.empty());

  // The collection unlocks when its content opens: at the end of the running tutorial, when one runs and the
  // button is still locked then; at once when none runs.
  HudBottomButton* collection = menu->CollectionBtn.Get();
  TutorialSystem& tutorial = root().TutorialSystem();
  ASSERT_TRUE(Locked(collection));
  engine::GameObject* running = engine::GameObject::Create("Tutorial_Mission(Clone)");
  tutorial.Active_ScenarioMap.push_back({engine::Ref<engine::GameObject>(running), "Tutorial_Mission"});
  Open(ContentsOpenIndex::Student);
  EXPECT_TRUE(Locked(collection));
  tutorial.Active_ScenarioMap.clear();
  engine::DestroyImmediate(running);
  tutorial.FireActiveTutoEnd();
  EXPECT_TRUE(collection->IsUnlock());

  contents().GetOpenProperty(ContentsOpenIndex::Student)->SetValue(false);
  Rebind();
  ASSERT_TRUE(Locked(collection));
  Open(ContentsOpenIndex::Student);
  EXPECT_TRUE(collection->IsUnlock()) << "no tutorial runs, yet the open collection stays locked";
  // Still the collection tutorial's target while that tutorial is to come.
  EXPECT_EQ(tutorial.GetRegister(TutorialIdent::CollectionBtn), collection->GetComponent<TutorialRegister>());
}

TEST_F(HUDBottomTest, TheBoxButtonShowsTheBestBoxAndWaitsOutTheCoolDown) {
  HudBoxButton* box = menu->boxBtn.Get();
  ASSERT_NE(box, nullptr);
  // The first daily reset of a new player has run: it would refill the counter spent below.
  ASSERT_TRUE(game->host.StepUntil([&] { return user().DailyResetTime > TimeSystem::GetCurTime(); }, 300));
  ASSERT_FALSE(contents().IsBoxOpen());
  EXPECT_FALSE(box->IsActive());
  EXPECT_FALSE(box->gameObject()->activeSelf()) << "no box content yet";

  // Owned boxes of a stage: the higher one; a free use beats an owned box.
  std::shared_ptr<DailyAdsData> ads = root().ShopSystem().GetDailyAdsData(Config::DailyAdsKeys::MainShopFreeBox);
  ASSERT_NE(ads, nullptr);
  ads->freeCount.SetValue(0);
  ads->curCount.SetValue(0);
  const int boxType = Config::RewardTypeInt(Config::RewardType::Box);
  // A box reward names the box type; the stage's row of that type gives the box index (stage 1: 11 to 14).
  ASSERT_TRUE(user().SetReward(boxType, 3, engine::BigInteger(1), true));
  ASSERT_TRUE(user().SetReward(boxType, 1, engine::BigInteger(1), true));
  Open(ContentsOpenIndex::Box_01);
  ASSERT_TRUE(box->IsActive());
  EXPECT_TRUE(box->gameObject()->activeSelf());
  EXPECT_EQ(box->targetBoxData()->idx, 13);
  EXPECT_EQ(box->targetBoxData()->order, HudBoxButton::BoxTypeOrder::Item);
  ASSERT_NE(box->iconImg->sprite(), nullptr);
  EXPECT_EQ(box->iconImg->sprite()->name(), "HUD_Icon_Gacha_03");
  ASSERT_GT(box->freeBoxId(), 0);
  ads->freeCount.SetValue(1);
  EXPECT_EQ(box->targetBoxData()->idx, box->freeBoxId());
  EXPECT_EQ(box->targetBoxData()->order, HudBoxButton::BoxTypeOrder::Free);

  // Spent boxes leave only the free one; with two advert uses left, one starts the cool-down and hides the
  // button (the last one would wait for the daily reset instead).
  user().SetReward(boxType, 3, engine::BigInteger(-1), true);
  user().SetReward(boxType, 1, engine::BigInteger(-1), true);
  ads->curCount.SetValue(2);
  ads->UseCount(*Tables::Instance(), root().MagicStoneSystem());
  EXPECT_EQ(box->targetBoxData()->order, HudBoxButton::BoxTypeOrder::Ads) << "no free use left, an advert one";
  ads->UseCount(*Tables::Instance(), root().MagicStoneSystem());
  ASSERT_TRUE(ads->IsCoolTime());
  ASSERT_EQ(ads->curCount.Value(), 1);
  EXPECT_FALSE(box->IsActive());
  EXPECT_FALSE(box->gameObject()->activeSelf());
  // Within a second after the wait, the button is back, for the advert use left.
  ASSERT_GT(ads->GetRemainTime(), 600);
  RunClockUntilLeft(*ads, 10);
  EXPECT_TRUE(ads->IsCoolTime());
  EXPECT_FALSE(box->IsActive());
  game->host.SetFixedDelta(0.25);
  game->host.StepSeconds(ads->GetRemainTime() + 1);
  game->host.SetFixedDelta(1.0 / 60);
  EXPECT_FALSE(ads->IsCoolTime());
  EXPECT_TRUE(box->IsActive());
  EXPECT_EQ(box->targetBoxData()->order, HudBoxButton::BoxTypeOrder::Ads);

  box->Clear();
  EXPECT_FALSE(box->IsActive());
}

TEST_F(HUDBottomTest, PiggyGaugeOfferwallManagerOfferAndPositions) {
  // The gauge follows the level's target and the saved gems.
  engine::GameObject* object = engine::GameObject::Create("Piggy");
  engine::GameObject* full = engine::GameObject::Create("Full");
  full->transform()->SetParent(object->transform(), false);
  auto* slider = object->AddComponent<engine::Slider>();
  auto* text = object->AddComponent<engine::Text>();
  auto* piggy = object->AddComponent<HudPiggyBankButton>();
  piggy->gemSlider = slider;
  piggy->gemSliderText = text;
  piggy->fullObject = full;
  auto bank = user().mainData->PiggyBankData;
  bank->levelProp.SetValue(1);
  bank->saveGemProp.SetValue(120);
  piggy->Subscribe();
  const int target = PiggyBankSystem::GetToTargetGem(1);
  ASSERT_GT(target, 0);
  EXPECT_EQ(piggy->maxGem(), target);
  EXPECT_FLOAT_EQ(slider->maxValue(), static_cast<float>(target));
  EXPECT_EQ(text->text(), "120/" + std::to_string(target));
  EXPECT_EQ(full->activeSelf(), 120 >= target);
  bank->saveGemProp.SetValue(target + 20);
  EXPECT_EQ(text->text(), std::to_string(target + 20) + "/" + std::to_string(target));
  EXPECT_TRUE(full->activeSelf());
  bank->levelProp.SetValue(2);
  EXPECT_EQ(piggy->maxGem(), PiggyBankSystem::GetToTargetGem(2));
  EXPECT_EQ(full->activeSelf(), target + 20 >= piggy->maxGem());
  piggy->Clear();
  bank->saveGemProp.SetValue(1);
  EXPECT_NE(text->text(), "1/" + std::to_string(piggy->maxGem())) << "cleared, it follows nothing";
  EXPECT_EQ(PiggyBankSystem::GetToTargetGem(999), -1);

  // The offerwall button asks the facade, from the top.
  engine::GameObject* wall = engine::GameObject::Create("Offerwall");
  auto* wallButton = wall->AddComponent<engine::Button>();
  wall->AddComponent<HudOfferwallBtn>();
  wallButton->onClick().Invoke();
  EXPECT_EQ(root().PluginSystem().TapjoyProp.openCount, 1);
  EXPECT_EQ(root().PluginSystem().TapjoyProp.lastLocation, InAppPurchaseLocation::top);

  // The manager offer: hidden without an offer of the stage's managers, shown with the newest one.
  // Laid out as a template is: the parts are set before the button wakes and wires its tap.
  engine::GameObject* pack = engine::GameObject::Create("ManagerPack");
  pack->SetActive(false);
  auto* packButton = pack->AddComponent<engine::Button>();
  auto* packText = pack->AddComponent<engine::Text>();
  auto* offer = pack->AddComponent<HudManagerPackButton>();
  offer->openBtn = packButton;
  offer->nameText = packText;
  pack->SetActive(true);
  offer->Subscribe();
  EXPECT_FALSE(pack->activeSelf());
  ASSERT_FALSE(offer->curManagerList.empty());
  auto data = std::make_shared<ManagerPackageData>();
  data->mIdx = offer->curManagerList.front();
  user().ShopData->ManagerPackages.Add(data);
  EXPECT_TRUE(pack->activeSelf());
  EXPECT_EQ(offer->curData, data);
  EXPECT_FALSE(packText->text().empty());
  packButton->onClick().Invoke();
  PopupPackageManager* popup = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = ui().GetUI<PopupPackageManager>()) != nullptr; }, 120));
  Step(2);
  EXPECT_EQ(popup->userData, data);
  EXPECT_EQ(popup->location, InAppPurchaseLocation::hud);
  offer->Clear();
  EXPECT_TRUE(offer->curManagerList.empty());

  // The position changer waits half a second, then takes the place of the mode.
  engine::GameObject* moved = engine::GameObject::Create("Moved");
  auto* rect = moved->AddComponent<engine::RectTransform>();
  auto* change = moved->AddComponent<HudPositionChange>();
  change->MainVec = {10, 20, 0};
  change->SeasonalVec = {30, 40, 0};
  Step(10);
  EXPECT_EQ(rect->anchoredPosition().x, 0);
  game->host.StepSeconds(0.6);
  EXPECT_EQ(rect->anchoredPosition().x, 10);
  EXPECT_EQ(rect->anchoredPosition().y, 20);
  root().CurGameType = GameType::None;
  change->Apply();
  EXPECT_EQ(rect->anchoredPosition().x, 30);
  root().CurGameType = GameType::Main;
  for (engine::GameObject* go : {object, wall, pack, moved}) engine::Destroy(go);
  Step();
}

}  // namespace
}  // namespace Kestrune
