// The HUD's package buttons on the shipped data, booted headless: a list button choosing the offer that ends
// first and rebuilding on its own triggers, its tap, the manager offers with their tweens, the attendance and
// endless packs, and the HUD's five dedicated slots with their landing preparations.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/sprite/Sprite.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/GameRootLanguage.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "shop/PagePackageStarter.h"
#include "shop/PopupPackageList.h"
#include "shop/ShopSystem.h"
#include "ui/GameNotificationRegister.h"
#include "ui/HUDTotal.h"
#include "ui/HudPackageListBtn.h"
#include "ui/TweenScriptComponent.h"

namespace Kestrune {
namespace {

using C = ContentsOpenIndex;

class HudPackageButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    hud = root().UISystem().GetUI<HUDTotal>();
    ASSERT_NE(hud, nullptr);
    logId = engine::Log::Subscribe([this](engine::LogType type, const std::string& text) {
      if (type == engine::LogType::Warning) warnings.push_back(text);
    });
  }
  void TearDown() override { engine::Log::Unsubscribe(logId); }

  GameRoot& root() { return *game->root(); }
  ShopData& shop() { return *root().UserData().ShopData; }
  void Open(C key, bool open = true) { root().ContentsOpenSystem().GetOpenProperty(key)->SetValue(open); }
  void Step(int frames = 1) { game->host.Step(frames); }
  bool Warned(const std::string& part) const {
    return std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) { return w.find(part) != std::string::npos; });
  }

  // A list button laid out as the HUD's are, under a holder.
  HudPackageListBtn* MakeButton(std::vector<int> packages, bool openList = false) {
    engine::GameObject* holder = engine::GameObject::Create("Holder", hud->transform());
    engine::GameObject* go = engine::GameObject::Create("PackButton", holder->transform());
    go->AddComponent<engine::Image>();
    auto* click = go->AddComponent<engine::Button>();
    engine::GameObject* icon = engine::GameObject::Create("Icon", go->transform());
    auto* iconImage = icon->AddComponent<engine::Image>();
    icon->AddComponent<TweenScriptComponent>()->AutoPlay = false;
    engine::GameObject* sub = engine::GameObject::Create("SubIcon", go->transform());
    auto* subImage = sub->AddComponent<engine::Image>();
    engine::GameObject* nameRoot = engine::GameObject::Create("NameRoot", go->transform());
    auto* name = engine::GameObject::Create("Name", nameRoot->transform())->AddComponent<engine::Text>();
    engine::GameObject* timeRoot = engine::GameObject::Create("TimeRoot", go->transform());
    auto* time = engine::GameObject::Create("Time", timeRoot->transform())->AddComponent<engine::Text>();
    engine::GameObject* dotRoot = engine::GameObject::Create("RedDot", go->transform());
    auto* dot = dotRoot->AddComponent<GameNotificationRegister>();
    dot->SetReddot(engine::GameObject::Create("Dot", dotRoot->transform()));
    go->SetActive(false);
    auto* button = go->AddComponent<HudPackageListBtn>();
    button->Set(std::move(packages), -1, openList);
    button->iconImg = iconImage;
    button->subIconImg = subImage;
    button->clickBtn = click;
    button->nameRoot = nameRoot;
    button->nameText = name;
    button->timeRoot = timeRoot;
    button->timeText = time;
    button->reddot = dot;
    go->SetActive(true);  // its creation step, as the HUD's buttons have
    return button;
  }
  // A running timed offer that ends `minutes` from now.
  std::shared_ptr<PackageData> Offer(int pid, int minutesLeft) {
    const auto* row = root().Tables().GetTable<Package_Data>()->GetData(pid);
    const engine::DateTime start = TimeSystem::GetCurTime().AddMinutes(minutesLeft - row->time());
    return std::make_shared<PackageData>(pid, start.Ticks(), root().Tables());
  }
  static std::string TimeText(const HudPackageListBtn* b) { return b->timeText.Get()->text(); }
  static bool Shown(const engine::Ref<engine::GameObject>& go) { return go.Get() && go->activeSelf(); }

  boottest::TempFolder folder{"kr_hud_packages"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  HUDTotal* hud = nullptr;
  std::vector<std::string> warnings;
  int logId = 0;
};

TEST_F(HudPackageButtons, AListButtonShowsTheOfferEndingFirstAndRebuildsWhenOneStartsOrIsBought) {
  Open(C::StarterPackPopup);
  Open(C::NoAdsSalePackPopup);
  HudPackageListBtn* button = MakeButton({1, 2, 5});
  button->Init();
  // Two plain packages: the higher index; the timed sale waits for its offer.
  EXPECT_EQ(button->curPack.Value(), 2);
  EXPECT_EQ(button->activeList, (std::vector<int>{2, 1}));
  EXPECT_EQ(button->subscribeList, (std::vector<int>{5}));
  EXPECT_EQ(button->RemainTime.Value(), HudPackageListBtn::NoCountdown);
  EXPECT_FALSE(Shown(button->timeRoot));
  EXPECT_EQ(button->iconImg->sprite()->name(), "HUD_Icon_Package_StarterPack");

  // The sale starts, ending in ten minutes: it comes first, with its countdown.
  shop().ActivePackages.Add(Offer(5, 10));
  EXPECT_EQ(button->curPack.Value(), 5);
  EXPECT_EQ(button->activeList, (std::vector<int>{5, 2, 1}));
  EXPECT_TRUE(Shown(button->timeRoot));
  EXPECT_NEAR(button->RemainTime.Value(), 600, 1);
  EXPECT_EQ(TimeText(button), "10:00") << "minutes and seconds under an hour";

  // Buying the shown package rebuilds: the next one takes its place, and the last purchase hides the button.
  shop().PurchasePackages.Add(5);
  EXPECT_EQ(button->curPack.Value(), 2);
  EXPECT_EQ(button->RemainTime.Value(), HudPackageListBtn::NoCountdown);
  shop().PurchasePackages.Add(2);
  EXPECT_EQ(button->curPack.Value(), 1);
  shop().PurchasePackages.Add(1);
  EXPECT_EQ(button->curPack.Value(), -1);
  EXPECT_FALSE(button->gameObject()->activeSelf());
}

TEST_F(HudPackageButtons, TheTapOpensTheShownOfferOrTheListAndANumberThatIsNoPackageIsDropped) {
  Open(C::StarterPackPopup);
  HudPackageListBtn* single = MakeButton({1, 2, 9, 77});
  EXPECT_TRUE(Warned("\"PackButton\": 9 is no package"));
  EXPECT_TRUE(Warned("\"PackButton\": 77 is no package"));
  EXPECT_EQ(single->packageList, (std::vector<int>{1, 2}));
  single->Init();
  warnings.clear();
  single->OnClick();
  // The shown offer's own screen: the starter page, opened from the HUD.
  PagePackageStarter* starter = nullptr;
  EXPECT_TRUE(game->host.StepUntil([&] { return (starter = root().UISystem().GetUI<PagePackageStarter>()) != nullptr; }, 120));
  ASSERT_NE(starter, nullptr);
  EXPECT_EQ(starter->location, static_cast<int>(InAppPurchaseLocation::hud));
  EXPECT_EQ(root().UISystem().GetUI<PopupPackageList>(), nullptr);

  HudPackageListBtn* list = MakeButton({1, 2}, /*openList=*/true);
  list->Init();
  list->OnClick();
  PopupPackageList* popup = nullptr;
  ASSERT_TRUE(game->host.StepUntil([&] { return (popup = root().UISystem().GetUI<PopupPackageList>()) != nullptr; }, 120));
  EXPECT_EQ(popup->packageList, (std::vector<int>{2, 1}));
  EXPECT_EQ(popup->location, InAppPurchaseLocation::hud);
}

TEST_F(HudPackageButtons, AManagerOfferShowsTheManagerCountsDownAndStartsTheTweensUnderThreeHours) {
  Open(C::Manager);
  HudPackageListBtn* button = MakeButton({13, 14, 15, 40, 41, 42});
  button->Init();
  EXPECT_EQ(button->curPack.Value(), -1);
  root().ShopSystem().AddManagerPackage(101, 2);  // grade 1 of stage 1, level 2: the offer to level 3
  ASSERT_EQ(shop().ManagerPackages.Count(), 1);
  EXPECT_EQ(shop().ManagerPackages[0]->pIdx, 13);
  // Both packs of grade 1 show the grade's offer; the tie goes to the higher index.
  EXPECT_EQ(button->activeList, (std::vector<int>{40, 13})) << "the offer's arrival rebuilds";
  EXPECT_EQ(button->curPack.Value(), 40);
  EXPECT_EQ(button->iconImg->sprite()->name(), "HUD_Icon_Package_Manager_101");
  const int before = button->RemainTime.Value();
  EXPECT_EQ(before, 24 * 60 * 60);
  EXPECT_FALSE(button->isPlayedTween) << "a day left";
  const std::string text = TimeText(button);
  Step(61);
  EXPECT_LT(button->RemainTime.Value(), before);
  EXPECT_NE(TimeText(button), text) << "the shop's second tick moves the countdown";

  // Under three hours the icon tweens start, once.
  shop().ManagerPackages[0]->endTime = TimeSystem::GetCurTime().AddHours(2);
  Step(61);
  EXPECT_TRUE(button->isPlayedTween);
  EXPECT_LE(button->RemainTime.Value(), 2 * 60 * 60);

  // The offer's end removes it and hides the button.
  shop().ManagerPackages[0]->endTime = TimeSystem::GetCurTime();
  Step(61);
  EXPECT_EQ(shop().ManagerPackages.Count(), 0);
  EXPECT_EQ(button->curPack.Value(), -1);
}

TEST_F(HudPackageButtons, TheAttendancePackWaitsForItsContentShowsItsNameAndDotAndReReadsTheName) {
  Open(C::AttendancePackage, false);
  HudPackageListBtn* button = MakeButton({34});
  button->Init();
  EXPECT_EQ(button->curPack.Value(), -1);
  EXPECT_EQ(button->subscribeList, (std::vector<int>{34}));
  Open(C::AttendancePackage);
  EXPECT_EQ(button->curPack.Value(), 34) << "the content's opening rebuilds";
  EXPECT_TRUE(Shown(button->nameRoot));
  EXPECT_EQ(button->nameText->text(), "5-Day Pass");
  EXPECT_EQ(button->reddot->category, GameNotificationSystem::NotificationCategory::EnableAttPackReward);
  GameRootLanguage::ChangeLanguage(Config::Language::ko);
  button->RefreshText();
  EXPECT_EQ(button->nameText->text(), "5일 출석");
  GameRootLanguage::ChangeLanguage(Config::Language::en);
}

TEST_F(HudPackageButtons, AnEndlessPackFollowsTheMinigameTimeAndRebuildsAtTheEndOfTheFrameItRunsOut) {
  // The first minigame starts as its content opens and counts its plays anew, which re-reads the pack's
  // content: the pack's content opens after it.
  Open(C::MiniGameOpen);
  Open(C::MiniGameEndlessPack);
  MiniGameSystem& minigame = root().MiniGameSystem();
  minigame.remainTimeProp.SetValue(2 * 60 * 60 + 5 * 60);
  HudPackageListBtn* button = MakeButton({43});
  button->Init();
  ASSERT_EQ(button->curPack.Value(), 43);
  EXPECT_EQ(button->RemainTime.Value(), 2 * 60 * 60 + 5 * 60);
  EXPECT_FALSE(TimeText(button).empty());
  const std::string twoHours = TimeText(button);
  minigame.remainTimeProp.SetValue(59);
  EXPECT_NE(TimeText(button), twoHours);
  // The run ends while the pack's content has closed: the rebuild that follows at the end of the frame hides it.
  Open(C::MiniGameEndlessPack, false);
  minigame.remainTimeProp.SetValue(0);
  EXPECT_EQ(button->curPack.Value(), 43) << "not in the same call";
  Step(2);
  EXPECT_EQ(button->curPack.Value(), -1);
}

// ---- The shop's answers the buttons read

TEST_F(HudPackageButtons, TheShopsOfferRulesForTheNoAdsPacksTheAttendanceAndTheManagerOffers) {
  ShopSystem& rules = root().ShopSystem();
  EXPECT_TRUE(rules.IsPurchasablePackage(4));
  EXPECT_TRUE(rules.IsPurchasablePackage(5));
  EXPECT_TRUE(rules.IsTimePackage(5));
  EXPECT_FALSE(rules.IsTimePackage(4));
  // A running sale takes the plain no-ads pack off, not the sale itself.
  shop().ActivePackages.Add(Offer(5, 30));
  EXPECT_FALSE(rules.IsPurchasablePackage(4));
  EXPECT_TRUE(rules.IsPurchasablePackage(5));
  // Owned no-ads is read from the store's products.
  root().UserData().BuyInappIds.Add(ShopSystem::NoAdsSale_productID);
  EXPECT_FALSE(rules.IsPurchasablePackage(5));
  root().UserData().BuyInappIds.Remove(ShopSystem::NoAdsSale_productID);
  // The attendance pack counts its days, not its purchase.
  shop().PurchasePackages.Add(34);
  EXPECT_TRUE(rules.IsPurchasablePackage(34));
  shop().attPackData->rewardedStep = ShopSystem::AttPackageMaxDay;
  EXPECT_FALSE(rules.IsPurchasablePackage(34));

  // Open offers come from their contents.
  Open(C::NoAdsSalePackPopup, false);
  EXPECT_FALSE(rules.IsOpenPackage(5));
  Open(C::NoAdsSalePackPopup);
  EXPECT_TRUE(rules.IsOpenPackage(5));
  EXPECT_FALSE(rules.IsOpenPackage(6)) << "never offered by itself";

  // A manager offer sums the cards and potions to its goal level; a level other than 2 or 3 makes none.
  rules.AddManagerPackage(101, 4);
  EXPECT_EQ(shop().ManagerPackages.Count(), 0);
  rules.AddManagerPackage(105, 3);  // grade 2: the offer to level 5
  ASSERT_EQ(shop().ManagerPackages.Count(), 1);
  const auto offer = shop().ManagerPackages[0];
  EXPECT_EQ(offer->pIdx, 41);
  const auto* up3 = root().ManagerSystem().GetManagerUpTd(105, 3);
  const auto* up4 = root().ManagerSystem().GetManagerUpTd(105, 4);
  ASSERT_TRUE(up3 && up4);
  EXPECT_EQ(offer->cardCount, up3->need_card() + up4->need_card());
  EXPECT_EQ(offer->potionCount, up3->need_potion() + up4->need_potion());
  rules.AddManagerPackage(105, 2);
  ASSERT_EQ(shop().ManagerPackages.Count(), 1) << "the manager's earlier offer replaced";
  EXPECT_EQ(shop().ManagerPackages[0]->pIdx, 14);

  // The second tick ends a timed offer whose time is up.
  rules.InitPackage();
  ASSERT_EQ(rules.timePackageList.size(), 1u);
  const std::shared_ptr<PackageData> ending = rules.timePackageList[0];
  ending->EndTime = TimeSystem::GetCurTime();
  Step(61);
  EXPECT_EQ(std::count(rules.timePackageList.begin(), rules.timePackageList.end(), ending), 0);
  EXPECT_EQ(std::count(shop().ActivePackages.begin(), shop().ActivePackages.end(), ending), 0)
      << "the ended offer goes (the sale's opening above may start a new one)";
}

// ---- The HUD's dedicated slots

TEST_F(HudPackageButtons, TheNoAdsSlotFollowsTheSaleThePurchaseAndItsContent) {
  Open(C::Shop);
  Open(C::NoAdsPackHudIcon);
  hud->CheckNoAdsBtn();
  EXPECT_TRUE(Shown(hud->noAdsRoot));
  EXPECT_TRUE(hud->noAdsPackageBtn->gameObject()->activeSelf());
  EXPECT_EQ(hud->noAdsSaleText->text(), "-30%");

  // A running sale: the slot without its button, until that very offer goes.
  auto sale = Offer(5, 60);
  shop().ActivePackages.Add(sale);
  hud->CheckNoAdsBtn();
  EXPECT_TRUE(Shown(hud->noAdsRoot));
  EXPECT_FALSE(hud->noAdsPackageBtn->gameObject()->activeSelf());
  shop().ActivePackages.Remove(sale);
  EXPECT_TRUE(hud->noAdsPackageBtn->gameObject()->activeSelf()) << "the plain rule at once";

  // No-ads bought from the store: the flag's change hides the slot.
  root().UserData().BuyInappIds.Add(ShopSystem::NoAds_productID);
  root().ShopSystem().NoAds.SetValue(true);
  EXPECT_FALSE(Shown(hud->noAdsRoot));
  root().UserData().BuyInappIds.Remove(ShopSystem::NoAds_productID);
  root().ShopSystem().NoAds.SetValue(false);
  Open(C::NoAdsPackHudIcon, false);
  hud->CheckNoAdsBtn();
  EXPECT_FALSE(Shown(hud->noAdsRoot));
}

TEST_F(HudPackageButtons, TheDedicatedSlotsShowOncePresentedAndGoAtTheirLastStep) {
  Open(C::Shop);
  Open(C::AttendancePackage);
  Open(C::IAAStepPack);
  Open(C::OnePlusSixPack);
  UserDataSystem& user = root().UserData();
  shop().stepPackData[30] = std::make_shared<StepPackageData>();
  shop().stepPackData[32] = std::make_shared<StepPackageData>();
  hud->CheckPackageBtn();
  // Never presented: hidden with every content open.
  EXPECT_FALSE(Shown(hud->attPackageRoot));
  EXPECT_FALSE(Shown(hud->stepPackRoot));
  EXPECT_FALSE(Shown(hud->onePlusSixRoot));
  user.AddRecordCount(Config::RecordCountKeys::OpenPackageIcon, 1, 34);
  user.AddRecordCount(Config::RecordCountKeys::OpenStepPackIcon, 1);
  user.AddRecordCount(Config::RecordCountKeys::OpenOnePlusSixPackIcon, 1);

  struct Case {
    const char* what;
    std::function<void(int)> set;
    engine::Ref<engine::GameObject> HUDTotal::*root;
    int last, limit;
  };
  const std::vector<Case> cases{
      // The last steps are the package tables' (read by the shop's set-up).
      {"attendance", [&](int v) { shop().attPackData->rewardedStep = v; }, &HUDTotal::attPackageRoot,
       ShopSystem::AttPackageMaxDay - 1, ShopSystem::AttPackageMaxDay},
      {"step pack", [&](int v) { shop().stepPackData[30]->Step = v; }, &HUDTotal::stepPackRoot,
       ShopSystem::StepPackageMaxStep - 1, ShopSystem::StepPackageMaxStep},
      {"1+6 pack", [&](int v) { shop().stepPackData[32]->Step = v; }, &HUDTotal::onePlusSixRoot,
       ShopSystem::OnePlusSixMaxStep - 1, ShopSystem::OnePlusSixMaxStep},
  };
  for (const Case& c : cases) {
    c.set(c.last);
    hud->CheckPackageBtn();
    EXPECT_TRUE(Shown(hud->*c.root)) << c.what;
    c.set(c.limit);
    hud->CheckPackageBtn();
    EXPECT_FALSE(Shown(hud->*c.root)) << c.what << " at its last step";
  }
}

TEST_F(HudPackageButtons, TheLandingPointIsTheFirstListButtonHoldingThePackageElseItsOwnButton) {
  Open(C::Shop);
  Open(C::NoAdsPackHudIcon);
  ASSERT_EQ(hud->packListBtnList.size(), 2u);
  HudPackageListBtn* saleButton = hud->packListBtnList[1].Get();
  EXPECT_EQ(hud->GetPackageBtnTrans(5), saleButton->transform());
  EXPECT_EQ(hud->GetPackageBtnTrans(4), hud->noAdsPackageBtn->transform());
  EXPECT_EQ(hud->GetPackageBtnTrans(13), hud->packListBtnList[0]->transform());
  EXPECT_EQ(hud->GetPackageBtnTrans(35), nullptr);

  // Before an icon flies in: the slot and the holder show, the buttons wait for the landing check.
  hud->SetBeforePackageOpen(5);
  EXPECT_TRUE(Shown(hud->noAdsRoot));
  EXPECT_FALSE(hud->noAdsPackageBtn->gameObject()->activeSelf());
  EXPECT_TRUE(saleButton->transform()->parent()->gameObject()->activeSelf());
  EXPECT_FALSE(saleButton->gameObject()->activeSelf());
  hud->CheckNoAdsBtn();
  EXPECT_TRUE(hud->noAdsPackageBtn->gameObject()->activeSelf());

  // Without a list button holding the sale: no landing point, the slot still prepared.
  hud->packListBtnList.pop_back();
  EXPECT_EQ(hud->GetPackageBtnTrans(5), nullptr);
  hud->SetBeforePackageOpen(5);
  EXPECT_TRUE(Shown(hud->noAdsRoot));
  EXPECT_FALSE(hud->noAdsPackageBtn->gameObject()->activeSelf());
}

TEST_F(HudPackageButtons, ACheckOfOnePackageRebuildsOnlyTheListButtonsHoldingIt) {
  Open(C::StarterPackPopup);
  HudPackageListBtn* holding = MakeButton({4, 1});
  HudPackageListBtn* other = MakeButton({2});
  hud->packListBtnList.emplace_back(holding);
  hud->packListBtnList.emplace_back(other);
  holding->curPack.SetValue(99);
  other->curPack.SetValue(99);
  hud->CheckPackageBtn(4);
  EXPECT_NE(holding->curPack.Value(), 99);
  EXPECT_EQ(other->curPack.Value(), 99);
}

// A layout sets the purchase location its offers open with, by name or number; without one it is the HUD's.
TEST(HudPackageListBtnLayout, ALayoutSetsThePurchaseLocation) {
  boottest::TempFolder data{"kr_pack_location"};
  const struct {
    const char* key;
    const char* fields;
    InAppPurchaseLocation location;
  } cases[] = {{"Named", R"({"location": "banner"})", InAppPurchaseLocation::banner},
               {"Numbered", R"({"location": 6})", InAppPurchaseLocation::top},
               {"Unset", "{}", InAppPurchaseLocation::hud}};
  for (const auto& c : cases) {
    std::ofstream(data.path() / (std::string(c.key) + ".json"))
        << R"({"type": "Template", "root": {"name": "Pack", "active": false, "components": [)"
        << R"({"type": "HudPackageListBtn", "fields": )" << c.fields << "}]}}";
  }
  engine::HeadlessHost host;
  const std::string oldFolder = engine::AssetStore::DataFolder();
  engine::AssetStore::SetDataFolder(data.path().string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto op = engine::AssetStore::InstantiateAsync(c.key);
    ASSERT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    ASSERT_NE(op.Result(), nullptr) << op.error();
    auto* button = op.Result()->GetComponent<HudPackageListBtn>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->location, c.location);
  }
  engine::AssetStore::SetDataFolder(oldFolder);
}

}  // namespace
}  // namespace Kestrune
