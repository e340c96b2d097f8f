// The main HUD page and its currency bar on the shipped data, booted headless: what the amounts follow, the fly
// targets, the columns and the lift under popups, the mission toast, the shop taps by mode, the cross-promotion
// reward, entries the bar must leave alone, a rebuild, and the world camera under a full-screen page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/ToastMessageMission.h"
#include "seasonal/PageSeasonalShop.h"
#include "services/PageCrossPromotion.h"
#include "shop/PageShop.h"
#include "ui/HUDBottom.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"
#include "ui/HudGoodsInfo.h"
#include "ui/PopupOption.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using engine::Vector3;

// SetReward takes the reward type as an integer next to the item's id, so the grants below pass
// this value with a currency's id.
constexpr int kCurrency = Config::RewardTypeInt(Config::RewardType::Currency);

// The boot wait's condition. The null test on the academy comes first because the wait starts
// polling before that mode exists. The initial popups must be done as well: a popup still open
// would hide the columns and make the layout checks depend on timing.
bool InMainMode(const GameRoot& root) {
  const InGameSystem& inGame = root.InGameSystem();
  const auto* academy = inGame.GetInGame<InGameAcademy>();
  return academy && academy->stage.Get() && inGame.ReadyInGame() && !inGame.inInitPopups && inGame.InitPopupDone &&
         !root.IsAnyLoadingActive();
}

// Boots a whole game for each test, on a player folder of its own, so currencies, opened contents
// and loaded pages do not carry over from one test to the next. Log subscriptions and the asset
// data folder are static state outside the fixture, so a test that changes them has to put them
// back itself.
class HUDTotalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The player path has to be in the settings before the boot object is built from them. A
    // failed ASSERT in here makes gtest skip the test body, so the tests can use hud and bar
    // without checking them again.
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainMode(*game->root()); }, 900));
    hud = ui().GetUI<HUDTotal>();
    ASSERT_NE(hud, nullptr);
    bar = hud->HUDMaterial.Get();
    ASSERT_NE(bar, nullptr);
  }
  GameRoot& root() { return *game->root(); }
  UISystem& ui() { return root().UISystem(); }
  UserDataSystem& user() { return root().UserData(); }
  void Step(int frames = 1) { game->host.Step(frames); }
  std::string Amount(int currency) const {
    HudGoodsInfo* info = bar->GetGoodsInfo(currency);
    return info && info->Text ? info->Text->text() : "<none>";
  }
  // Opens a screen and steps until it is shown.
  template <class T>
  T* Open(std::function<void(T*)> onLoad = {}) {
    T* shown = nullptr;
    // The callback may come some frames after the call, so it writes through a reference while the
    // wait below steps the game. After 120 steps without it the check fails and the result is
    // null.
    ui().OpenUI<T>([&shown, onLoad](T* screen) {
      shown = screen;
      if (onLoad) onLoad(screen);
    });
    EXPECT_TRUE(game->host.StepUntil([&] { return shown != nullptr; }, 120));
    return shown;
  }

  // Members are destroyed in reverse order: the game goes first, then the settings, then the
  // folder, so the player files' directory outlasts the game that uses it.
  boottest::TempFolder folder{"kr_hud_total"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  // Borrowed from the loaded page and not owned; unloading HUDTotal leaves both dangling.
  HUDTotal* hud = nullptr;
  HUDMaterial* bar = nullptr;
};

// Two numbers exist per currency: the balance from GetCurrency and the mirror in HUDCurrency that
// the text is bound to. SetReward raises the balance at once, and its last argument decides
// whether the mirror follows in the same call or waits for SyncHUDCurrency.
TEST_F(HUDTotalTest, TheAmountsFollowTheHudMirrorsNotTheCurrencies) {
  auto shortMoney = [](const BigInteger& v) { return KrUtility::CalculateMoneyToShortString(v); };
  const BigInteger money = user().GetCurrency(Config::IdMoney);
  EXPECT_EQ(Amount(Config::IdMoney), shortMoney(money));
  EXPECT_EQ(Amount(Config::IdCash), user().GetCurrency(Config::IdCash).ToString());
  EXPECT_EQ(Amount(Config::IdFamePoint), user().GetCurrency(Config::IdFamePoint).ToString());
  ASSERT_TRUE(user().HUDCurrency.count(Config::CurrencyID::Money));

  // A grant left to its flight moves nothing until the flight lands.
  ASSERT_TRUE(user().SetReward(kCurrency, Config::IdMoney, BigInteger(1500), false));
  // Gives a late refresh five frames to show itself; the text must still be the amount from before
  // the grant although the balance is already 1500 higher.
  Step(5);
  EXPECT_EQ(Amount(Config::IdMoney), shortMoney(money));
  // Plays the part of the landing: the mirror takes the balance and the bound text changes within
  // the call, with no step needed.
  user().SyncHUDCurrency(Config::IdMoney);
  EXPECT_EQ(Amount(Config::IdMoney), shortMoney(money + BigInteger(1500)));
  EXPECT_NE(Amount(Config::IdMoney), (money + BigInteger(1500)).ToString()) << "money in its short form";

  // Gems and fame stay plain numbers; a grant that refreshes the HUD moves the text at once.
  const BigInteger cash = user().GetCurrency(Config::IdCash);
  ASSERT_TRUE(user().SetReward(kCurrency, Config::IdCash, BigInteger(1234), true));
  EXPECT_EQ(Amount(Config::IdCash), (cash + BigInteger(1234)).ToString());
  const BigInteger fame = user().GetCurrency(Config::IdFamePoint);
  ASSERT_TRUE(user().SetReward(kCurrency, Config::IdFamePoint, BigInteger(1200), true));
  EXPECT_EQ(Amount(Config::IdFamePoint), (fame + BigInteger(1200)).ToString());

  // Unbound, the bar keeps its last texts; bound again, it catches up from the mirrors.
  const std::string shown = Amount(Config::IdMoney);
  bar->Unbinding();
  user().SetReward(kCurrency, Config::IdMoney, BigInteger(1000000), true);
  EXPECT_EQ(Amount(Config::IdMoney), shown);
  bar->Binding();
  // The repeat is deliberate. A second binding has to replace the first one's subscriptions; if it
  // added to them, the observer count below would be 2.
  bar->Binding();
  EXPECT_EQ(Amount(Config::IdMoney), shortMoney(user().GetCurrency(Config::IdMoney)));
  EXPECT_EQ(user().HUDCurrency[Config::CurrencyID::Money]->ObserverCount(), 1u) << "bindings do not pile up";
}

// GetHUDWorldPos answers the zero vector for a currency without a target, so zero works as "none"
// throughout this test.
TEST_F(HUDTotalTest, FlyTargetsByCurrency) {
  const Vector3 zero{};
  for (int id : {Config::IdMoney, Config::IdCash, Config::IdFamePoint}) {
    HudGoodsInfo* info = bar->GetGoodsInfo(id);
    ASSERT_NE(info, nullptr) << id;
    EXPECT_EQ(hud->GetHUDWorldPos(id), info->IconTrans->position()) << id;
    // Without this, an icon lying at the origin could not be told from a currency that has no
    // target.
    EXPECT_NE(hud->GetHUDWorldPos(id), zero) << id;
  }
  // One-time points fly to the event's button; the seasonal HUD answers the seasonal currencies; the rest have no
  // target here.
  ASSERT_NE(hud->oneTimeEventBtn.Get(), nullptr);
  EXPECT_EQ(hud->GetHUDWorldPos(99), hud->oneTimeEventBtn->transform()->position());
  for (int id : {4, 7, 8, 9, 10, 0, 42}) EXPECT_EQ(hud->GetHUDWorldPos(id), zero) << id;
  EXPECT_EQ(bar->GetGoodsInfo(Config::IdMagicStone), nullptr);

  // Magic stones and potions fly to the shop page while it is shown, else to the bottom menu.
  ASSERT_NE(hud->GetHudBottom(), nullptr);
  // Taken before the shop page is loaded, so the last check can show that the target returns to
  // the very same place.
  const Vector3 menuStones = hud->GetHudBottom()->GetCurrencyPos(Config::IdMagicStone);
  EXPECT_EQ(hud->GetHUDWorldPos(Config::IdMagicStone), menuStones);
  PageShop* shop = Open<PageShop>();
  ASSERT_NE(shop, nullptr);
  EXPECT_NE(shop->GetCurrencyPos(Config::IdMagicStone), zero);
  EXPECT_EQ(hud->GetHUDWorldPos(Config::IdMagicStone), shop->GetCurrencyPos(Config::IdMagicStone));
  EXPECT_EQ(hud->GetHUDWorldPos(Config::IdPotion), shop->GetCurrencyPos(Config::IdPotion));
  shop->Hide();
  Step(3);
  // A hidden page stays loaded, so finding it through GetUI does not prove it is on screen. The
  // target has to depend on the page being shown, or the stones would fly to an invisible page.
  ASSERT_EQ(ui().GetUI<PageShop>(), shop) << "still loaded";
  EXPECT_FALSE(shop->gameObject()->activeInHierarchy());
  EXPECT_EQ(hud->GetHUDWorldPos(Config::IdMagicStone), menuStones);
}

TEST_F(HUDTotalTest, ColumnsHideUnderPopupsAndTheLiftUsesTheTopLayer) {
  // With both lists empty the helper below would answer true whatever the page did.
  ASSERT_FALSE(hud->LeftRoot.empty());
  ASSERT_FALSE(hud->RightRoot.empty());
  // True when every column of both lists is active. A false answer therefore means that at least
  // one column is hidden, not that all are.
  auto columnsShown = [&] {
    for (const auto* list : {&hud->LeftRoot, &hud->RightRoot})
      for (const auto& column : *list)
        if (!column->activeSelf()) return false;
    return true;
  };
  EXPECT_TRUE(hud->IsScreenAction());
  EXPECT_TRUE(columnsShown());
  EXPECT_TRUE(ui().IsScreenAction(UIBase::HUDType::All)) << "the page registered as a screen action";

  hud->ScreenAction(false);
  EXPECT_FALSE(hud->IsScreenAction());
  EXPECT_FALSE(columnsShown());
  hud->ScreenAction(true);
  EXPECT_TRUE(columnsShown());

  auto* canvas = hud->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingLayerName(), UISystem::STR_SORTINGLAYER_PAGE);
  EXPECT_FALSE(hud->IsScreenTopOn());
  // The lift goes through the UI system here, which reaches the page by its HUD type, while the
  // way down is called on the page itself. Both must move the same canvas and the same flag.
  ui().ScreenTopOn(true, UIBase::HUDType::All);
  EXPECT_EQ(canvas->sortingLayerName(), UISystem::STR_SORTINGLAYER_TOP);
  EXPECT_EQ(canvas->sortingOrder(), HUDTotal::TopOnSortingOrder);
  EXPECT_TRUE(ui().IsScreenTopOn(UIBase::HUDType::All));
  hud->ScreenTopOn(false);
  EXPECT_EQ(canvas->sortingLayerName(), UISystem::STR_SORTINGLAYER_PAGE);
  EXPECT_EQ(canvas->sortingOrder(), HUDTotal::RestSortingOrder);
  EXPECT_FALSE(hud->IsScreenTopOn());

  // A popup hides the columns until the stack is empty again.
  PopupOption* option = Open<PopupOption>();
  ASSERT_NE(option, nullptr);
  EXPECT_FALSE(columnsShown());
  option->Hide();
  // The columns return some frames after Hide is called, once the popup has left the stack, hence
  // the wait instead of a direct check.
  ASSERT_TRUE(game->host.StepUntil([&] { return columnsShown(); }, 120));
  EXPECT_TRUE(hud->IsScreenAction());

  // The touch blocker starts hidden.
  ASSERT_NE(hud->touchBlock.Get(), nullptr);
  EXPECT_FALSE(hud->touchBlock->activeSelf());
  hud->SetTouchBlock(true);
  EXPECT_TRUE(hud->touchBlock->activeSelf());
  hud->SetTouchBlock(false);
  EXPECT_FALSE(hud->touchBlock->activeSelf());

  // A HUD without a canvas of its own is never lifted.
  engine::GameObject* bare = engine::GameObject::Create("BareHud");
  auto* plain = bare->AddComponent<HUDTotal>();
  plain->ScreenTopOn(true);
  EXPECT_FALSE(plain->IsScreenTopOn());
  engine::Destroy(bare);
  Step();
}

// Takes the toast through three states in a fixed order: present on the shipped page, still
// loading on a second page, and impossible to load on a third. The later two need the template out
// of memory, so the first toast is released on the way.
TEST_F(HUDTotalTest, TheMissionToastWaitsForItsTemplate) {
  auto* missions = Tables::Instance()->GetTable<Mission_Data>();
  ASSERT_NE(missions, nullptr);
  ASSERT_FALSE(missions->DataList().empty());
  // Borrowed from the table, which keeps ownership. The toast hands back this same pointer from
  // shownRow, so the checks compare addresses.
  const Mission_DataData* row = missions->DataList().front().get();

  // The shipped page's toast sits hidden under its parent until a panel shows a mission.
  ToastMessageMission* toast = hud->missionUi.Get();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->transform()->IsChildOf(hud->missionToastParent.Get()));
  EXPECT_FALSE(toast->gameObject()->activeSelf());
  hud->OpenMissionUI(row, nullptr);
  EXPECT_TRUE(toast->gameObject()->activeSelf());
  EXPECT_EQ(toast->shownRow(), row);
  EXPECT_FALSE(toast->titleText->text().empty());
  engine::Transform* panel = bar->transform();
  hud->OpenMissionUI(row, panel);
  EXPECT_EQ(toast->transform()->parent(), panel);
  // A null row means close. The toast returns to its own parent within the call, but keeps its row
  // and stays active until the hide has played, so the row may be read as null only after the wait
  // below.
  hud->OpenMissionUI(nullptr, nullptr);
  EXPECT_EQ(toast->transform()->parent(), hud->missionToastParent.Get()) << "closing puts it back";
  EXPECT_EQ(toast->shownRow(), row) << "shown while it plays its hide";
  EXPECT_TRUE(game->host.StepUntil([&] { return !toast->gameObject()->activeSelf(); }, 60)) << "the hide ends it";
  EXPECT_EQ(toast->shownRow(), nullptr);

  // A page made while its toast's template is not loaded has no toast until the load completes: the calls do
  // nothing meanwhile.
  engine::AssetStore::ReleaseOrDestroy(toast->gameObject());
  Step();
  // Unused assets are dropped once nothing holds them, so the toast instance had to go first. The
  // assertion after it guards the premise: with the template still in memory, the new page could
  // have its toast at once.
  engine::AssetStore::ReleaseUnusedAssets();
  ASSERT_FALSE(engine::AssetStore::IsLoaded(HUDTotal::MissionToastKey));
  engine::GameObject* other = engine::GameObject::Create("OtherHud");
  auto* fresh = other->AddComponent<HUDTotal>();
  EXPECT_EQ(fresh->missionUi.Get(), nullptr);
  fresh->OpenMissionUI(row, nullptr);
  fresh->CloseMissionUI();
  ASSERT_TRUE(game->host.StepUntil([&] { return fresh->missionUi.Get() != nullptr; }, 30));
  EXPECT_FALSE(fresh->missionUi->gameObject()->activeSelf());
  engine::Destroy(other);
  Step();

  // A template that cannot be loaded is logged once, with its key; the toast calls then do nothing.
  engine::AssetStore::ReleaseUnusedAssets();
  // The folder is shared by the whole process, so it is kept here and set back before the results
  // are checked. No ASSERT stands between the change and the restore, since an early return would
  // leave later tests without data.
  const std::string shipped = engine::AssetStore::DataFolder();
  engine::AssetStore::SetDataFolder((folder.path() / "no_data").string());
  int logged = 0;
  const int id = engine::Log::Subscribe([&](engine::LogType, const std::string& text) {
    // Adds 1 for each message that names the key. Five frames and three toast calls follow the
    // failed load, so a retry on any of them would push the count above 1.
    logged += text.find(HUDTotal::MissionToastKey) != std::string::npos;
  });
  other = engine::GameObject::Create("ToastlessHud");
  auto* toastless = other->AddComponent<HUDTotal>();
  Step(5);
  toastless->OpenMissionUI(row, nullptr);
  toastless->CloseMissionUI();
  toastless->OpenMissionUI(nullptr, nullptr);
  engine::Log::Unsubscribe(id);
  engine::AssetStore::SetDataFolder(shipped);
  EXPECT_EQ(toastless->missionUi.Get(), nullptr);
  EXPECT_EQ(logged, 1);
  engine::Destroy(other);
  Step();
}

TEST_F(HUDTotalTest, ShopTapsByModeAndTheCrossPromotionReward) {
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  ASSERT_FALSE(contents.IsOpen(ContentsOpenIndex::Shop)) << "a first launch has no shop";
  HudGoodsInfo* money = bar->GetGoodsInfo(Config::IdMoney);
  ASSERT_NE(money->Button.Get(), nullptr);
  money->Button->onClick().Invoke();
  Step(10);
  EXPECT_EQ(ui().GetUI<PageShop>(), nullptr) << "nothing while the shop is closed";

  // Opens the content directly, without playing up to it. The same button that did nothing a
  // moment ago must now work, so the tap has to read the state when it is pressed.
  contents.GetOpenProperty(ContentsOpenIndex::Shop)->SetValue(true);
  money->Button->onClick().Invoke();
  ASSERT_TRUE(game->host.StepUntil([&] { return ui().GetUI<PageShop>() != nullptr; }, 120));
  PageShop* shop = ui().GetUI<PageShop>();
  // GetUI finds the page before its show has finished, so the tab is read after this second wait.
  ASSERT_TRUE(game->host.StepUntil([&] { return shop->IsShowDone(); }, 120));
  EXPECT_EQ(shop->CurrentTab(), PageShop::ShopContentsType::Currency);
  shop->Hide();
  Step(3);

  // The seasonal shop's currency tab, item by currency.
  const std::vector<std::pair<int, int>> items{{2, 3}, {7, 1}, {8, 2}, {1, 0}, {3, 0}, {5, 0}, {6, 0}, {42, 0}};
  // A currency without an item of its own falls back to 0: 7 gives 1 and 8 gives 2, while 1 and
  // the unknown 42 both give 0.
  for (auto [currency, item] : items) EXPECT_EQ(HUDMaterial::SeasonalShopItem(currency), item) << currency;
  // The game type at the time of the tap picks the shop: the currency tap that opened PageShop in
  // the main mode now has to open PageSeasonalShop.
  root().CurGameType = GameType::Seasonal;
  bar->OnClickShopCurrency(Config::IdCash);
  ASSERT_TRUE(game->host.StepUntil([&] { return ui().GetUI<PageSeasonalShop>() != nullptr; }, 120));
  Step(2);
  PageSeasonalShop* seasonal = ui().GetUI<PageSeasonalShop>();
  ASSERT_TRUE(game->host.StepUntil([&] { return seasonal->IsShowDone(); }, 120));
  EXPECT_EQ(seasonal->CurrentTab(), PageSeasonalShop::ShopContentsType::Currency);
  seasonal->Hide();
  root().CurGameType = GameType::None;
  bar->OnClickShopCurrency(Config::IdSeasonalMoney);
  Step(5);
  // The page is still loaded from the tap before, so the test looks at whether it is active, not
  // whether it exists.
  EXPECT_FALSE(seasonal->gameObject()->activeSelf()) << "no shop outside the two modes";
  root().CurGameType = GameType::Main;

  // The cross-promotion page: the tycoon tab, this app left out, "x5" on every offer, 5 gems per reward.
  PageCrossPromotion* page = nullptr;
  ASSERT_NE(bar->crossPromotionBtn.Get(), nullptr);
  bar->crossPromotionBtn->onClick().Invoke();
  ASSERT_TRUE(game->host.StepUntil([&] { return (page = ui().GetUI<PageCrossPromotion>()) != nullptr; }, 120));
  Step(2);
  EXPECT_EQ(page->CurTab, PageCrossPromotion::CPTab::Tycoon);
  EXPECT_EQ(page->appMyIdx, 0);
  EXPECT_EQ(page->rewardIcon.Get(), bar->crossPromotionIcon.Get());
  ASSERT_FALSE(page->listItem.empty());
  for (const auto& item : page->listItem) {
    engine::Transform* label = item->transform()->Find(HUDMaterial::CrossPromotionRewardTextPath);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text(), "x5");
  }
  // Counted beforehand because the boot may already have logged such events; what matters is that
  // the reward adds exactly one.
  const size_t before = boottest::EventsNamed("m_get_gem").size();
  const BigInteger cash = user().GetCurrency(Config::IdCash);
  ASSERT_TRUE(page->onReward);
  // Calls the page's reward callback directly. The balance rises within the call, while the
  // counter's text waits for the flight: from 100 gems the balance reads 105 at once and the text
  // some frames later. The balance check uses the constant and the text check a literal 5, so
  // changing the reward means changing this test too.
  page->onReward();
  EXPECT_EQ(user().GetCurrency(Config::IdCash), cash + BigInteger(HUDMaterial::CrossPromotionGems));
  // The gems fly to their counter, which counts them when they land.
  EXPECT_TRUE(game->host.StepUntil([&] { return Amount(Config::IdCash) == (cash + BigInteger(5)).ToString(); }, 240));
  const auto events = boottest::EventsNamed("m_get_gem");
  ASSERT_EQ(events.size(), before + 1);
  bool place = false;
  // Looks through all the parameters, so their order in the event does not matter.
  for (const auto& p : events.back().parameters) place |= p._key == "place" && p._strvalue == "crosspromotion";
  EXPECT_TRUE(place);
}

TEST_F(HUDTotalTest, EntriesTheBarMustLeaveUnbound) {
  std::vector<std::string> warnings;
  const int id = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning) warnings.push_back(text);
  });
  // A bar of three entries: one with no currency's id, one whose root is hidden, one of gems.
  engine::GameObject* object = engine::GameObject::Create("TestBar");
  // Builds an entry in code. The object is its own Root, so the shown flag decides whether the bar
  // sees a hidden root, and the "-" text marks an entry that no binding has written to.
  auto makeEntry = [&](const char* name, int currency, bool shown) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetParent(object->transform(), false);
    auto* info = go->AddComponent<HudGoodsInfo>();
    info->ID = currency;
    info->Root = go;
    info->Text = go->AddComponent<engine::Text>();
    info->Text->SetText("-");
    go->SetActive(shown);
    return info;
  };
  HudGoodsInfo* junk = makeEntry("JunkEntry", 42, true);
  HudGoodsInfo* hidden = makeEntry("HiddenEntry", Config::IdCash, false);
  HudGoodsInfo* gems = makeEntry("GemEntry", Config::IdCash, true);
  auto* testBar = object->AddComponent<HUDMaterial>();
  testBar->GoodsList = {junk, hidden, gems};
  testBar->Binding();
  // Ends the capture straight after the first binding, so the list holds what that binding logged.
  // The callback refers to a local list and must not outlive it.
  engine::Log::Unsubscribe(id);

  EXPECT_EQ(junk->Text->text(), "-");
  // Asks with count because indexing with [] could itself create the key that must not be there.
  EXPECT_FALSE(user().HUDCurrency.count(static_cast<Config::CurrencyID>(42))) << "no junk key in the player data";
  bool named = false;
  // One and the same warning has to give both the object's name and the bad id, so that the faulty
  // entry can be found in a layout.
  for (const auto& w : warnings) named |= w.find("JunkEntry") != std::string::npos && w.find("42") != std::string::npos;
  EXPECT_TRUE(named);

  // Shown later, the hidden entry stays unbound until the next binding.
  hidden->gameObject()->SetActive(true);
  // Both entries carry the gems' id, but the one that was hidden at binding time has no
  // subscription. The grant therefore changes one text and leaves the other at "-" until Binding
  // runs again.
  user().SetReward(kCurrency, Config::IdCash, BigInteger(7), true);
  EXPECT_EQ(hidden->Text->text(), "-");
  EXPECT_EQ(gems->Text->text(), user().GetCurrency(Config::IdCash).ToString());
  testBar->Binding();
  EXPECT_EQ(hidden->Text->text(), user().GetCurrency(Config::IdCash).ToString());

  // No seasonal stage: the seasonal entries are left alone.
  testBar->matRoot = junk->gameObject();
  // Reuses the junk entry as the seasonal material's, since its text is still "-" and any write
  // would show.
  testBar->matText = junk->Text;
  user().seasonalData->StageData.reset();
  testBar->Binding();
  EXPECT_EQ(junk->Text->text(), "-");
  // The fly target comes from the references set above and needs no stage data. The seasonal money
  // was given none here, so it answers zero.
  EXPECT_EQ(testBar->GetCurrencyPos(Config::IdSeasonalMaterial), junk->transform()->position());
  EXPECT_EQ(testBar->GetCurrencyPos(Config::IdSeasonalMoney), Vector3{});
  engine::Destroy(object);
  Step();
}

TEST_F(HUDTotalTest, ARebuildBindsAnewAndTheOldPageIsSilent) {
  // The mirror belongs to the player data and outlives the page, so its observer count can be read
  // before, between and after the two pages.
  auto& mirror = user().HUDCurrency[Config::CurrencyID::Money];
  ASSERT_TRUE(mirror);
  EXPECT_EQ(mirror->ObserverCount(), 1u);
  // A Ref turns false once its object is destroyed, which makes it possible to ask about the old
  // page after the unload without touching freed memory.
  engine::Ref<HUDTotal> old(hud);
  // Moves the amount away from its boot value, so a rebuilt page that showed a stale number would
  // be caught.
  ASSERT_TRUE(user().SetReward(kCurrency, Config::IdMoney, BigInteger(2500), true));

  // As a segment change does it: clear, unload, open again.
  hud->Clear();
  ui().UnLoadUI<HUDTotal>();
  Step();
  EXPECT_FALSE(old);
  EXPECT_EQ(mirror->ObserverCount(), 0u) << "the old page's subscriptions went with it";
  HUDTotal* rebuilt = Open<HUDTotal>();
  ASSERT_NE(rebuilt, nullptr);
  ASSERT_NE(rebuilt, old.Get());
  // Amount reads through bar, which pointed into the unloaded page until now. hud is not renewed
  // and must not be used below.
  bar = rebuilt->HUDMaterial.Get();
  EXPECT_EQ(Amount(Config::IdMoney), KrUtility::CalculateMoneyToShortString(mirror->Value()))
      << "from the current mirror";
  EXPECT_EQ(mirror->ObserverCount(), 1u);
  user().SetReward(kCurrency, Config::IdMoney, BigInteger(500), true);
  EXPECT_EQ(Amount(Config::IdMoney), KrUtility::CalculateMoneyToShortString(user().GetCurrency(Config::IdMoney)));
  EXPECT_TRUE(ui().IsScreenAction(UIBase::HUDType::All));
}

TEST_F(HUDTotalTest, AFullScreenPageSwitchesTheWorldCameraOffWhileShown) {
  engine::Camera* camera = root().InGameSystem().CurInGame->MainCamera();
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(camera->enabled());
  PageShop* shop = Open<PageShop>();
  ASSERT_NE(shop, nullptr);
  // The camera goes off at the end of the show, not when the page loads, so the check has to wait
  // for it.
  ASSERT_TRUE(game->host.StepUntil([&] { return shop->IsShowDone(); }, 120));
  EXPECT_FALSE(camera->enabled());
  // A second page over the first: its hide switches the camera on although the first is still shown.
  PageSeasonalShop* second = Open<PageSeasonalShop>();
  ASSERT_TRUE(game->host.StepUntil([&] { return second->IsShowDone(); }, 120));
  second->Hide();
  EXPECT_TRUE(camera->enabled());
  EXPECT_TRUE(shop->gameObject()->activeSelf());
  // Runs the after-show step by hand to switch the camera off again for the page still on screen;
  // otherwise the last hide would find it already on and prove nothing.
  shop->OnShowAfter();
  EXPECT_FALSE(camera->enabled());
  shop->Hide();
  EXPECT_TRUE(camera->enabled()) << "on again as the hide starts";

  // Without a current mode nothing changes.
  engine::Ref<InGameMode> mode = root().InGameSystem().CurInGame;
  // The Ref taken above keeps the mode at hand so it can be put back at the end of the test.
  root().InGameSystem().CurInGame = nullptr;
  // Off by hand, because a hide normally switches the camera on: if it is still off afterwards,
  // the hide left it alone.
  camera->SetEnabled(false);
  shop = Open<PageShop>();
  ASSERT_TRUE(game->host.StepUntil([&] { return shop->IsShowDone(); }, 120));
  shop->Hide();
  EXPECT_FALSE(camera->enabled());
  root().InGameSystem().CurInGame = mode;
  camera->SetEnabled(true);
}

}  // namespace
}  // namespace Kestrune
