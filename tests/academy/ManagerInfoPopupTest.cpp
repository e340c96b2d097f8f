// The manager information popup over a returning stage-1 player: unlocking, levelling with and without the
// lack-of-currency purchase, the maximum, paging over the stage's managers, the class button and bad input.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RoomFixture.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/screens/ItemManagerAbilitySlot.h"
#include "academy/screens/PopupBottomClass.h"
#include "academy/screens/ItemManagerLegendaryAbility.h"
#include "academy/screens/PopupManagerInfo.h"
#include "academy/screens/PopupManagerLegendaryInfo.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/ManagerData.h"
#include "player/PackageData.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ItemShopManagerPackage.h"
#include "shop/PopupLackCurrency.h"
#include "shop/ShopSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/LegendManagerAbilityData.h"
#include "ui/SwitchController.h"
#include "ui/ValueTextComponent.h"
#include "engine/ui/Toggle.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

// Reads the state in the whole hierarchy, so a part under an inactive parent counts as not shown
// even when its own switch is on. Null gives false as well, which lets callers pass a reference's
// Get() unchecked.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// Both texts come from static functions, so no popup is opened. A next value of 0 gives an empty
// text, as at 20% with nothing after it, and Sleep gives an empty next text even for 1, because a
// switch has no larger value to announce.
TEST(ManagerInfoTexts, TheStatValuesReadAsPercentSeatsAndOnOff) {
  struct Case {
    ManagerStat stat;
    int value, next;
    std::string cur, nextText;
  };
  const Case cases[] = {
      {ManagerStat::ClassSuccess, 4, 6, "4%", "6%"},
      {ManagerStat::ClassSuccess, 20, 0, "20%", ""},
      {ManagerStat::Sleep, 1, 1, "On", ""},
      {ManagerStat::Sleep, 0, 1, "Off", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ItemManagerAbilitySlot::CurrentText(c.stat, c.value), c.cur) << static_cast<int>(c.stat) << " " << c.value;
    EXPECT_EQ(ItemManagerAbilitySlot::NextText(c.stat, c.next), c.nextText) << static_cast<int>(c.stat) << " " << c.next;
  }
}

// The cut itself is rounded down, not the resulting price: 10% of 95 is 9.5, cut to 9, so 86 is
// shown. For a price of 9 the cut is 0.9, which becomes 0 and leaves the price at 9.
TEST(ManagerInfoTexts, TheTrophyTakesItsPercentOffThePotionPriceCutTowardZero) {
  struct Case {
    int price, percent, shown;
  };
  for (const Case& c : {Case{95, 10, 86}, Case{95, 0, 95}, Case{9, 10, 9}, Case{100, 100, 0}, Case{0, 10, 0}})
    EXPECT_EQ(PopupManagerInfo::DiscountedPotion(c.price, c.percent), c.shown) << c.price << " at " << c.percent << "%";
}

// Puts a recorder in place of the manager presentations and another on the analytics events, so
// tests can check what an upgrade sets off without playing it. The helpers write the player's
// levels, cards and currencies directly, and tests mostly do this before opening the popup.
class ManagerInfoPopupTest : public roomtest::RoomFixture {
 protected:
  ManagerInfoPopupTest() : RoomFixture("kr_manager_info_popup") {}

  void SetUp() override {
    RoomFixture::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this check the
    // lines below would go on to use a root that may not have been set.
    if (HasFatalFailure()) return;
    ManagerSystem::PresentationHooks hooks;
    // Only the order number is kept and the callback is dropped, so a queued presentation never
    // runs here. One entry in queued therefore stands for one request to present something.
    hooks.waitNoPopup = [this](std::function<void(std::function<void()>)>, int order) { queued.push_back(order); };
    root->ManagerSystem().SetPresentationHooks(hooks);
    // Only m_prof events are kept, so other analytics sent during the same steps cannot upset the
    // counts the tests expect.
    listening = KrAnalyticsProp::Listeners().Connect([this](const KrAnalyticsEvent& e) {
      if (e.eventName == "m_prof") profEvents.push_back(e);
    });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to be disconnected before the fixture is
    // destroyed, or a later event would reach a dead object.
    KrAnalyticsProp::Listeners().Disconnect(listening);
    RoomFixture::TearDown();
  }

  // Dereferences the lookup without a check, so the index must belong to a manager that has a
  // record.
  ManagerData& Manager(int idx) { return *root->ManagerSystem().GetManagerData(idx); }
  void SetManager(int idx, int level, int count) {
    Manager(idx).level.SetValue(level);
    Manager(idx).count.SetValue(count);
  }
  // The reward call takes a change, not a total, so the difference to the present amount is
  // passed. Going from 50 potions to 7 passes -43.
  void SetPotions(int potions) {
    UserDataSystem& user = root->UserData();
    user.SetReward(Config::TypeCurrency, Config::IdPotion, BigInteger(potions - user.Potion.Value()), true);
  }
  // Narrows the big number to int, which fits the small amounts these tests set. SetGems relies on
  // it to work out its difference.
  int Gems() const { return static_cast<int>(root->UserData().GetCurrency(Config::IdCash).ToInt64()); }
  void SetGems(int gems) {
    root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, BigInteger(gems - Gems()), true);
  }
  // The row of a level holds the price of leaving that level: row 0 is the unlock and row 1 pays
  // for level 2.
  const Manager_UpgradeData& Row(int idx, int level) { return *root->ManagerSystem().GetManagerUpTd(idx, level); }

  // Opening is asynchronous, so the host is stepped until the popup exists and its show has
  // finished, for 240 steps at most. The pointer is assigned inside the condition, so it stays
  // null when the popup never appears, and callers assert on that.
  PopupManagerInfo* Open(int idx) {
    root->UISystem().OpenUI<PopupManagerInfo>([idx](PopupManagerInfo* p) { p->Init(idx); });
    PopupManagerInfo* popup = nullptr;
    game->host.StepUntil([&] { return (popup = root->UISystem().GetUI<PopupManagerInfo>()) && popup->IsShowDone(); }, 240);
    return popup;
  }
  // The same wait as in Open, for a screen that something else has asked for, such as the purchase
  // popup that follows a press.
  template <class T>
  T* UntilOpen() {
    T* screen = nullptr;
    game->host.StepUntil([&] { return (screen = root->UISystem().GetUI<T>()) && screen->IsShowDone(); }, 240);
    return screen;
  }
  // Invokes the click event itself rather than simulating a touch, so position and overlapping
  // screens play no part. The assertion leaves only this helper: with a missing button the test is
  // marked failed but runs on.
  static void Press(const engine::Ref<engine::Button>& button) {
    ASSERT_TRUE(button);
    button->onClick().Invoke();
  }
  // The function returns a value, so a fatal assertion cannot be used here. A missing key is
  // recorded as a failure and -1 is returned, which keeps the caller's comparison going.
  int64_t Param(const KrAnalyticsEvent& e, const std::string& key) {
    for (const KrParameter& p : e.parameters)
      if (p._key == key) return p._value;
    ADD_FAILURE() << "no parameter " << key;
    return -1;
  }

  // The order numbers passed to waitNoPopup, in the sequence of the requests.
  std::vector<int> queued;
  std::vector<KrAnalyticsEvent> profEvents;
  // The handle from Connect, needed again by TearDown. It stays 0 when SetUp stops early.
  int listening = 0;
};

// Level 0: the unlock button, the grey portrait, no level, the level-0 price; the unlock takes it, queues the
// unlock presentation and closes every popup half a second later.
TEST_F(ManagerInfoPopupTest, TheUnlockPaysTheLevelZeroPriceQueuesThePresentationAndClosesThePopups) {
  OpenClass(101);
  const Manager_UpgradeData& unlock = Row(101, 0);
  // Exactly the cards needed and seven potions too many, so after the unlock the cards must read 0
  // and the potions 7. A price taken twice or from another row would show.
  SetManager(101, 0, unlock.need_card());
  SetPotions(unlock.need_potion() + 7);
  PopupManagerInfo* popup = Open(101);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Shown(popup->unLockBtn.Get()));
  EXPECT_FALSE(Shown(popup->upBtn.Get()));
  EXPECT_FALSE(Shown(popup->lvRootObj.Get()));
  EXPECT_TRUE(Shown(popup->sliderRoot.Get()));
  EXPECT_FALSE(Shown(popup->maxLevelObj.Get()));
  EXPECT_EQ(popup->managerIcon->material(), Config::Instance()->ImgGrayMat.Get());
  EXPECT_EQ(popup->upText->text(), std::to_string(unlock.need_potion()));
  // The bar reads owned over needed, and the two are equal here because the cards were set to the
  // price.
  const std::string bar = std::to_string(unlock.need_card()) + "/" + std::to_string(unlock.need_card());
  EXPECT_EQ(popup->sliderText->text(), bar);
  // The mark shows because both cards and potions suffice. The next test has the cards but lacks
  // potions, and there it stays hidden.
  EXPECT_TRUE(Shown(popup->sliderUpObj.Get()));
  // Nothing applies at level 0: every stat shows its lock face with the level it opens at.
  const ManagerStatInfo limits = root->ManagerSystem().GetManagerStatOpenLimit(101);
  ASSERT_EQ(popup->abilityArr.size(), 3u);
  // The slots have a fixed order that the tests rely on: class success is at 0 and sleep at 2.
  ItemManagerAbilitySlot* success = popup->abilityArr[0].Get();
  EXPECT_TRUE(success->isClose);
  EXPECT_TRUE(Shown(success->lockObj.Get()));
  // Looks only for the number inside the label, so the wording around it may change with the
  // language.
  EXPECT_NE(success->lockLevelText->text().find(std::to_string(limits.ClassSuccess)), std::string::npos)
      << success->lockLevelText->text();

  Press(popup->unLockBtn);
  EXPECT_EQ(Manager(101).level.Value(), 1);
  EXPECT_EQ(Manager(101).count.Value(), 0);
  EXPECT_EQ(root->UserData().Potion.Value(), 7);
  // Compares the whole list, so a second request or one with another order number fails too.
  EXPECT_EQ(queued, std::vector<int>{ManagerSystem::PresentationOrder});
  EXPECT_EQ(popup->managerIcon->material(), nullptr);
  EXPECT_TRUE(Shown(popup->lvRootObj.Get()));
  EXPECT_EQ(popup->levelText->text(), "1");
  EXPECT_FALSE(popup->abilityArr[0]->isClose) << "class success applies from level 1";
  ASSERT_EQ(profEvents.size(), 1u);
  EXPECT_EQ(Param(profEvents[0], "prof"), 101);
  EXPECT_EQ(Param(profEvents[0], "prof_lv"), 1);
  // Type 0 marks an upgrade without cards bought for gems. The purchase test below expects 1 once
  // cards were bought.
  EXPECT_EQ(Param(profEvents[0], "type"), 0);

  // Checks both sides of the half second: at 0.3 s the popup is still open, and at 0.7 s the
  // closing has begun. The extra steps leave time for the hide to finish.
  game->host.StepSeconds(0.3);
  EXPECT_TRUE(root->UISystem().isOpenUI<PopupManagerInfo>());
  game->host.StepSeconds(0.4);
  game->host.StepUntil([&] { return !root->UISystem().isOpenUI<PopupManagerInfo>(); }, 60);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupManagerInfo>());
}

// Too few potions: the lack-of-currency popup asks the gems of the shortfall, grants exactly it and retries;
// the level-up to 2 queues the toast and opens the package offer in the widget. Cards bought for gems are
// reported as a gem upgrade.
TEST_F(ManagerInfoPopupTest, AShortfallIsBoughtWithGemsAndTheLevelUpRetriedAndLevelTwoOpensThePackageOffer) {
  OpenClass(101);
  const Manager_UpgradeData& one = Row(101, 1);
  SetManager(101, 1, one.need_card());
  // Six potions short with all cards in hand, so the purchase popup must list potions alone.
  SetPotions(one.need_potion() - 6);
  SetGems(1000);
  PopupManagerInfo* popup = Open(101);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->sliderUpObj.Get()));
  EXPECT_FALSE(Shown(popup->itemPackage.Get()));
  Press(popup->upBtn);
  EXPECT_EQ(Manager(101).level.Value(), 1) << "nothing is taken while short";
  PopupLackCurrency* lack = UntilOpen<PopupLackCurrency>();
  ASSERT_NE(lack, nullptr);
  // The expected price comes from the popup's own static function, for no cards and six potions,
  // so the test holds when the prices are retuned.
  const int price = PopupLackCurrency::ManagerGemPrice(1, 0, 6);
  EXPECT_EQ(lack->gemPrice, price);
  EXPECT_FALSE(Shown(lack->infoList[0].Root.Get())) << "no cards missing";
  EXPECT_EQ(lack->infoList[1].ValueText->text(), "6");
  // One call covers the whole chain: gems are taken, six potions granted and the level-up tried
  // again. The potions end at 0 because the price less 6, plus the 6 bought, is exactly the price.
  lack->OnClickBuy();
  EXPECT_EQ(Gems(), 1000 - price);
  EXPECT_EQ(Manager(101).level.Value(), 2);
  EXPECT_EQ(Manager(101).count.Value(), 0);
  EXPECT_EQ(root->UserData().Potion.Value(), 0);
  EXPECT_EQ(queued.size(), 1u) << "the level-up toast";
  const std::shared_ptr<ManagerPackageData> offer = root->ShopSystem().GetManagerPackageData(101);
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->curLevel, 2);
  // Compares shared pointers, so the popup and its widget must hold the shop's own record and not
  // an equal copy.
  EXPECT_EQ(popup->packageData, offer);
  EXPECT_EQ(popup->itemPackage->userData, offer);
  EXPECT_TRUE(Shown(popup->itemPackage.Get()));
  ASSERT_EQ(profEvents.size(), 1u);
  EXPECT_EQ(Param(profEvents[0], "type"), 0);

  // Now short of cards only: they are bought too, and the upgrade counts as a gem upgrade.
  SetPotions(Row(101, 2).need_potion());
  Press(popup->upBtn);
  lack = nullptr;
  // The popup of the first purchase may still be found at this point. Waiting for buyAction too
  // ensures that the purchase about to be confirmed has its action set.
  game->host.StepUntil([&] { return (lack = root->UISystem().GetUI<PopupLackCurrency>()) && lack->IsShowDone() && lack->buyAction; }, 240);
  ASSERT_NE(lack, nullptr);
  // The level-up to 2 used up the cards, so the whole price of row 2 is missing.
  EXPECT_EQ(lack->infoList[0].ValueText->text(), std::to_string(Row(101, 2).need_card()));
  lack->OnClickBuy();
  EXPECT_EQ(Manager(101).level.Value(), 3);
  ASSERT_EQ(profEvents.size(), 2u);
  EXPECT_EQ(Param(profEvents[1], "type"), 1);
  // The flag has to be down again after the upgrade, or a later one paid without gems would be
  // reported as type 1.
  EXPECT_FALSE(popup->gemUpgrade);
}

// Too few gems for the shortfall: the purchase stops at the gem check and nothing is granted or raised.
TEST_F(ManagerInfoPopupTest, WithoutTheGemsThePurchaseGrantsNothing) {
  OpenClass(101);
  SetManager(101, 1, 0);
  SetPotions(0);
  SetGems(0);
  PopupManagerInfo* popup = Open(101);
  ASSERT_NE(popup, nullptr);
  Press(popup->upBtn);
  PopupLackCurrency* lack = UntilOpen<PopupLackCurrency>();
  ASSERT_NE(lack, nullptr);
  // With a price of zero, an empty purse would be enough and the checks below would prove nothing.
  ASSERT_GT(lack->gemPrice, 0);
  lack->OnClickBuy();
  EXPECT_EQ(Manager(101).level.Value(), 1);
  EXPECT_EQ(Manager(101).count.Value(), 0);
  EXPECT_EQ(root->UserData().Potion.Value(), 0);
  EXPECT_EQ(Gems(), 0);
}

// At the maximum the bar and the buttons go and the marks show; the greyed button there takes nothing (the
// maximum row asks -1 cards) and raises nothing. Reaching the maximum withdraws the package offer.
TEST_F(ManagerInfoPopupTest, TheMaximumShowsItsMarksTakesNothingAndWithdrawsTheOffer) {
  OpenClass(101);
  // The top level is read from the table, so the test follows a change of the maximum.
  const int top = root->ManagerSystem().GetManagerInfoTd(101)->max_level();
  SetManager(101, top - 1, Row(101, top - 1).need_card());
  SetPotions(Row(101, top - 1).need_potion());
  // The offer is added before the popup opens and is asserted to exist, so the null after the
  // level-up can only mean that it was withdrawn.
  root->ShopSystem().AddManagerPackage(101, 3);
  ASSERT_NE(root->ShopSystem().GetManagerPackageData(101), nullptr);
  PopupManagerInfo* popup = Open(101);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(Shown(popup->itemPackage.Get()));
  Press(popup->upBtn);
  EXPECT_EQ(Manager(101).level.Value(), top);
  EXPECT_EQ(root->ShopSystem().GetManagerPackageData(101), nullptr);
  EXPECT_FALSE(Shown(popup->itemPackage.Get()));
  EXPECT_FALSE(Shown(popup->sliderRoot.Get()));
  EXPECT_FALSE(Shown(popup->upBtn.Get()));
  EXPECT_FALSE(Shown(popup->unLockBtn.Get()));
  EXPECT_TRUE(Shown(popup->maxLevelObj.Get()));
  EXPECT_TRUE(Shown(popup->doneObj.Get()));
  // Sleep applies at the top: "On", with no next value.
  ItemManagerAbilitySlot* sleep = popup->abilityArr[2].Get();
  EXPECT_EQ(sleep->curValueText->text(), "On");
  EXPECT_FALSE(Shown(sleep->nextValueText.Get()));

  // With 50 potions in hand, a wrongly accepted upgrade would have something to take, and the
  // unchanged amount then carries weight.
  SetPotions(50);
  const int cards = Manager(101).count.Value();
  popup->disableBtn->onClick().Invoke();
  // The handler is called directly as well, so the refusal must lie in the upgrade itself and not
  // only in which button is visible.
  popup->OnClickUpgrade();
  EXPECT_EQ(Manager(101).level.Value(), top);
  EXPECT_EQ(Manager(101).count.Value(), cards);
  EXPECT_EQ(root->UserData().Potion.Value(), 50);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupLackCurrency>());
}

// The arrows lead over the stage's managers in table order and skip those locked behind a closed class room;
// the first has no left arrow and the last no right one.
TEST_F(ManagerInfoPopupTest, PagingSkipsManagersBehindAClosedClassRoom) {
  for (int idx = 101; idx <= 108; ++idx) SetManager(idx, 0, 0);
  // Closes the rooms in the saved data first, so that the three opened below are known exactly
  // whatever the returning player had.
  for (const auto& c : root->UserData().mainData->StageData->ClassDataList) c->isOpen.SetValue(false);
  OpenClass(101);
  OpenClass(103);
  OpenClass(108);
  PopupManagerInfo* popup = Open(101);
  ASSERT_NE(popup, nullptr);
  // -1 stands for no neighbour and hides the arrow. To the right, 102 is neither hired nor has an
  // open room, so the search goes on to 103.
  EXPECT_EQ(popup->left, -1);
  EXPECT_EQ(popup->right, 103);
  EXPECT_FALSE(Shown(popup->leftBtn.Get()));
  EXPECT_TRUE(Shown(popup->rightBtn.Get()));
  // A manager already hired shows whatever its room.
  SetManager(102, 1, 0);
  // Works the neighbours out again for the manager on show, after 102 was hired behind the open
  // popup.
  popup->SetLeftRight();
  EXPECT_EQ(popup->right, 102);
  Press(popup->rightBtn);
  EXPECT_EQ(popup->Index, 102);
  EXPECT_EQ(popup->left, 101);
  EXPECT_EQ(popup->right, 103);
  // Init on the open popup moves it to another manager. Going left from 108, the managers 104 to
  // 107 are unhired behind closed rooms, so 103 is the first that fits.
  popup->Init(108);
  EXPECT_EQ(popup->right, -1);
  EXPECT_EQ(popup->left, 103);
  EXPECT_FALSE(Shown(popup->rightBtn.Get()));
}

// With the class panel open the class button switches the panel to the manager's class and closes only this
// popup; without it every popup closes and the room's own panel opens a frame later.
TEST_F(ManagerInfoPopupTest, TheClassButtonSwitchesAnOpenClassPanelElseOpensTheRoom) {
  OpenClass(101);
  OpenClass(102);
  root->UISystem().OpenUI<PopupBottomClass>([](PopupBottomClass* p) { p->Init(101); });
  PopupBottomClass* panel = UntilOpen<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  PopupManagerInfo* popup = Open(102);
  ASSERT_NE(popup, nullptr);
  Press(popup->classBtn);
  game->host.StepUntil([&] { return !root->UISystem().isOpenUI<PopupManagerInfo>(); }, 120);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupManagerInfo>());
  EXPECT_TRUE(root->UISystem().isOpenUI<PopupBottomClass>());
  // The panel pointer dates from before the press, so this shows that the open panel was switched
  // and not replaced by a new one.
  EXPECT_EQ(panel->classIdx, 102);

  // The panel must be fully gone before the second half, or the button would again take the path
  // that switches it.
  panel->Hide();
  game->host.StepUntil([&] { return !root->UISystem().isOpenUI<PopupBottomClass>(); }, 120);
  popup = Open(101);
  ASSERT_NE(popup, nullptr);
  Press(popup->classBtn);
  panel = UntilOpen<PopupBottomClass>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->classIdx, 101);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupManagerInfo>());
}

TEST_F(ManagerInfoPopupTest, AnIndexWithoutItsRowHidesThePopupWithOneWarning) {
  PopupManagerInfo* popup = Open(101);
  ASSERT_NE(popup, nullptr);
  // The log is watched only after the valid opening, so messages from the boot or from loading the
  // popup do not count.
  WatchLog();
  popup->Init(99999);
  EXPECT_EQ(Logged("99999"), 1);
  EXPECT_EQ(static_cast<int>(problems.size()), 1) << problems.front();
  game->host.StepUntil([&] { return !root->UISystem().isOpenUI<PopupManagerInfo>(); }, 120);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupManagerInfo>());
}

// A manager of the legendary grade in Manager_Info: its cards are not sold, so the purchase short of cards
// buys the potions only and the level-up is not retried.
class ManagerInfoLegendGradeTest : public ManagerInfoPopupTest {
 protected:
  // Edits a copy in the temporary folder and points the settings at it, so the shipped tables stay
  // untouched for other tests. It has to happen before the game loads its data.
  void PrepareData() override {
    const auto copy = folder.path() / "data";
    std::filesystem::copy(boottest::ShippedData(), copy, std::filesystem::copy_options::recursive);
    const auto table = copy / "tables" / "Manager_Info.json";
    nlohmann::json info = nlohmann::json::parse(std::ifstream(table));
    // The rows are plain arrays without names: column 0 is matched against the manager's index and
    // column 3 receives the grade. A change in the table's column order must be followed here.
    for (auto& row : info["rows"])
      if (row[0] == 101) row[3] = ManagerSystem::LegendGrade;
    // The temporary stream closes at the end of this statement, so the table is completely written
    // before anything reads it.
    std::ofstream(table) << info.dump();
    settings.data = copy;
  }
};

TEST_F(ManagerInfoLegendGradeTest, ShortOfCardsOnlyThePotionsAreBoughtAndTheUpgradeIsNotRetried) {
  OpenClass(101);
  SetManager(101, 1, 0);
  SetPotions(0);
  SetGems(1000);
  PopupManagerInfo* popup = Open(101);
  ASSERT_NE(popup, nullptr);
  Press(popup->upBtn);
  PopupLackCurrency* lack = UntilOpen<PopupLackCurrency>();
  ASSERT_NE(lack, nullptr);
  // The usual buy button gives way to the one for the potions alone, and the event button points
  // to where the cards come from.
  EXPECT_TRUE(Shown(lack->onlyGemBtn.Get()));
  EXPECT_FALSE(Shown(lack->buyBtn.Get()));
  EXPECT_TRUE(Shown(lack->goEventBtn.Get()));
  EXPECT_EQ(lack->gemPrice, PopupLackCurrency::ManagerGemPrice(ManagerSystem::LegendGrade, 2, Row(101, 1).need_potion()));
  lack->OnClickBuy();
  // Starting from 0, the player holds exactly the potions of the price. They remain unspent, which
  // shows that the upgrade was not tried again.
  EXPECT_EQ(root->UserData().Potion.Value(), Row(101, 1).need_potion());
  EXPECT_EQ(Manager(101).count.Value(), 0);
  EXPECT_EQ(Manager(101).level.Value(), 1);
  EXPECT_TRUE(profEvents.empty());
}

// The legendary managers: the gem claim with its countdown, the daily automatic uses with their switch, the
// lock faces and the paging over the hired ones.
class LegendaryInfoPopupTest : public ManagerInfoPopupTest {
 protected:
  // Finds the record by the ability and not by the manager's index, whereas OpenLegend and
  // LegendRow take the index. A test must keep the two in step, as with Gem and 908.
  ManagerData& Legend(LegendManagerStat stat) { return *root->ManagerSystem().GetLegendManagerData(stat); }
  PopupManagerLegendaryInfo* OpenLegend(int idx) {
    root->UISystem().OpenUI<PopupManagerLegendaryInfo>([idx](PopupManagerLegendaryInfo* p) { p->Init(idx); });
    return UntilOpen<PopupManagerLegendaryInfo>();
  }
  const Legendary_Manager_UpgradeData& LegendRow(int idx, int level) {
    return *root->ManagerSystem().GetLegendManagerUpTd(idx, level);
  }
};

TEST_F(LegendaryInfoPopupTest, TheGemClaimUnlocksWithItsCardsPaysOneClaimAndCountsDownToReady) {
  ManagerData& gem = Legend(LegendManagerStat::Gem);
  gem.level.SetValue(0);
  gem.count.SetValue(0);
  PopupManagerLegendaryInfo* popup = OpenLegend(908);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->unLockBtn.Get())) << "not before its cards";
  EXPECT_FALSE(Shown(popup->upBtn.Get()));
  EXPECT_TRUE(Shown(popup->autoAbilityObj.Get()));
  EXPECT_TRUE(Shown(popup->getGemBtn.Get()));
  // The claim button is visible before the unlock but cannot be pressed.
  EXPECT_FALSE(popup->getGemBtn->interactable());
  EXPECT_FALSE(Shown(popup->autoToggle.Get()));
  // At level 0 the line previews the waiting time of level 1, the first level that has one.
  EXPECT_EQ(popup->timeText->text(), ProjectUtility::GetTimeStringFormattingShort(LegendRow(908, 1).stat_value(), true, true));
  EXPECT_EQ(popup->managerIcon->material(), Config::Instance()->ImgGrayMat.Get());
  // Level 0 has no gem value yet: the lock face with the ability's name.
  EXPECT_TRUE(popup->legendAbility->isClose);
  EXPECT_TRUE(Shown(popup->legendAbility->lockObj.Get()));

  // The cards are set while the popup is open and the button is expected at once, so the popup has
  // to follow the count without a new Init.
  gem.count.SetValue(LegendRow(908, 0).need_card());
  EXPECT_TRUE(Shown(popup->unLockBtn.Get()));
  Press(popup->unLockBtn);
  EXPECT_EQ(gem.level.Value(), 1);
  EXPECT_EQ(gem.count.Value(), 0);
  EXPECT_EQ(popup->managerIcon->material(), nullptr);
  EXPECT_FALSE(popup->legendAbility->isClose);
  EXPECT_TRUE(Shown(popup->legendAbility->autoValueRoot.Get()));
  EXPECT_TRUE(popup->getGemBtn->interactable()) << "a new record's claim is due";
  EXPECT_EQ(popup->timeText->text(), LocalizeExtension::GetString(Config::Localize(), "str_get_able"));
  EXPECT_TRUE(queued.empty()) << "no presentation for a legendary manager";

  SetGems(100);
  const int claim = LegendRow(908, 1).stat_value_2();
  Press(popup->getGemBtn);
  game->host.Step(2);
  EXPECT_EQ(Gems(), 100 + claim);
  EXPECT_FALSE(popup->getGemBtn->interactable());
  EXPECT_NE(popup->timeText->text(), LocalizeExtension::GetString(Config::Localize(), "str_get_able"));
  // Pressed again before it is due: nothing more.
  popup->OnClickGetGem();
  EXPECT_EQ(Gems(), 100 + claim);

  // Two and a half seconds left: the line counts each second and then reads ready.
  root->ManagerSystem().GetLegendManagerAbilityData(LegendManagerStat::Gem)->resetTime =
      TimeSystem::GetCurTime().AddSeconds(2.5);
  // The reset time was written straight into the record, so the popup is told to read it again and
  // restart its countdown.
  popup->SetAutoAbilityInfo();
  const std::string first = popup->timeText->text();
  // Seconds are rounded up: 2.5 reads as 3. After 1.1 s there are 1.4 left, which reads as 2, and
  // after 3.1 s in all the time has run out and the claim is ready.
  EXPECT_EQ(first, ProjectUtility::GetTimeStringFormattingShort(3, true, true));
  game->host.StepSeconds(1.1);
  EXPECT_EQ(popup->timeText->text(), ProjectUtility::GetTimeStringFormattingShort(2, true, true));
  EXPECT_FALSE(popup->getGemBtn->interactable());
  game->host.StepSeconds(2.0);
  EXPECT_EQ(popup->timeText->text(), LocalizeExtension::GetString(Config::Localize(), "str_get_able"));
  EXPECT_TRUE(popup->getGemBtn->interactable());
}

TEST_F(LegendaryInfoPopupTest, TheAutomaticUsesShowTheirSwitchOnceHiredAndALevelUpAddsUses) {
  ManagerData& tree = Legend(LegendManagerStat::MagicTreeAuto);
  tree.level.SetValue(0);
  tree.count.SetValue(LegendRow(910, 0).need_card());
  PopupManagerLegendaryInfo* popup = OpenLegend(910);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->autoToggle.Get()));
  EXPECT_FALSE(Shown(popup->getGemBtn.Get()));
  Press(popup->unLockBtn);
  ASSERT_EQ(tree.level.Value(), 1);
  EXPECT_TRUE(Shown(popup->autoToggle.Get()));
  std::shared_ptr<LegendManagerAbilityData> ability =
      root->ManagerSystem().GetLegendManagerAbilityData(LegendManagerStat::MagicTreeAuto);
  ASSERT_NE(ability, nullptr);
  // The starting state is read and not assumed, so the test only demands that the press flips it.
  const bool wasAuto = ability->isAuto.Value();
  Press(popup->autoToggleBtn);
  EXPECT_EQ(ability->isAuto.Value(), !wasAuto);
  EXPECT_EQ(popup->autoToggle->switchToggle->isOn(), !wasAuto);
  // One use is left for the day, and the text has to follow the record without the popup being
  // opened again.
  ability->count.SetValue(1);
  EXPECT_EQ(popup->valueText->text(), LocalizeExtension::GetFormat(Config::Localize(), "str_num", 1));
  // From 1 to 2 the daily uses grow by the difference of the two levels.
  tree.count.SetValue(LegendRow(910, 1).need_card());
  Press(popup->upBtn);
  EXPECT_EQ(tree.level.Value(), 2);
  // The use still left is kept and only the growth is added. If the levels allowed 3 and 5 uses,
  // the 1 left would become 3, not 5.
  EXPECT_EQ(ability->count.Value(), 1 + LegendRow(910, 2).stat_value() - LegendRow(910, 1).stat_value());
  EXPECT_EQ(popup->valueText->text(),
            LocalizeExtension::GetFormat(Config::Localize(), "str_num", ability->count.Value()));
  // The unlock and the level-up each report one event, so the entry at 1 is the level-up.
  ASSERT_EQ(profEvents.size(), 2u);
  EXPECT_EQ(Param(profEvents[1], "prof"), 910);
  EXPECT_EQ(Param(profEvents[1], "prof_lv"), 2);
}

TEST_F(LegendaryInfoPopupTest, PagingSkipsTheUnhiredAndAShortfallOfLegendaryCardsOffersOnlyTheEvent) {
  // Runs over the ability numbers 1 to 10 and clears levels and cards, so managers hired by the
  // saved player cannot appear among the neighbours.
  for (int stat = 1; stat <= 10; ++stat) {
    Legend(static_cast<LegendManagerStat>(stat)).level.SetValue(0);
    Legend(static_cast<LegendManagerStat>(stat)).count.SetValue(0);
  }
  Legend(LegendManagerStat::ClassSuccess).level.SetValue(1);
  PopupManagerLegendaryInfo* popup = OpenLegend(903);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->leftBtn.Get()));
  EXPECT_FALSE(Shown(popup->rightBtn.Get())) << "the only one hired";
  // These two percentages are written out and not read from the table, so they must be changed
  // along with the values of levels 1 and 2.
  EXPECT_EQ(popup->legendAbility->singleValueComp->curValue->text(), "5%");
  EXPECT_EQ(popup->legendAbility->singleValueComp->nextValue->text(), "10%");
  Legend(LegendManagerStat::DiscountTime).level.SetValue(2);
  Legend(LegendManagerStat::ClassReward).level.SetValue(1);
  // The two managers were hired after the popup opened, so the neighbours are computed again: 901
  // comes before 903 and 906 after it.
  popup->SetLeftRight();
  EXPECT_EQ(popup->left, 901);
  EXPECT_EQ(popup->right, 906);
  Press(popup->rightBtn);
  EXPECT_EQ(popup->Index, 906);
  EXPECT_EQ(popup->left, 903);
  EXPECT_EQ(popup->right, -1);

  // The loop above left no cards, so the press raises nothing and asks for the purchase popup,
  // which has no normal buy button for legendary cards.
  Press(popup->upBtn);
  EXPECT_EQ(Legend(LegendManagerStat::DiscountTime).level.Value(), 2);
  PopupLackCurrency* lack = UntilOpen<PopupLackCurrency>();
  ASSERT_NE(lack, nullptr);
  EXPECT_TRUE(Shown(lack->goEventBtn.Get()));
  EXPECT_FALSE(Shown(lack->buyBtn.Get()));
}

}  // namespace
}  // namespace Kestrune
