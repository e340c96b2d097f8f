// The lack-currency popup on a booted game with its shipped template: the rows, prices and gem logs of a
// manager's missing cards and potions (legendary or not), the trophy-material form with its way to the seasonal
// event, and the close button held back for the first second of each opening.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/PopupLackCurrency.h"

namespace Kestrune {
namespace {

// Opens the lack-currency popup on a booted game in each of its forms and reads which rows,
// buttons, texts and icons it shows. The fixture's Open passes the chosen Init call to the UI
// system and steps frames until the popup has finished showing; Close hides it and waits before
// the next form is opened. The purchase is checked through the player's gems, the callback and the
// recorded analytics events. These null-tolerant helpers treat a missing object as not shown.
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }
bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }

class LackCurrencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return boottest::InMainMode(root()); }, 900));
    // Drops the events of the boot, so that the purchase below can expect exactly one gem log.
    KrAnalyticsProp::ClearRecord();
  }
  GameRoot& root() { return *game->root(); }
  template <class Init>
  PopupLackCurrency* Open(Init init) {
    PopupLackCurrency* popup = nullptr;
    // The init step is copied into the callback, which may run in a later frame. The local pointer
    // is captured by reference, and the wait below keeps it alive meanwhile.
    root().UISystem().OpenUI<PopupLackCurrency>([&popup, init](PopupLackCurrency* p) {
      popup = p;
      init(*p);
    });
    // The result of the wait is not checked here. If the popup never comes, null is returned, so
    // callers test it before use.
    game->host.StepUntil([&] { return popup && popup->IsShowDone(); }, 240);
    return popup;
  }
  void Close(PopupLackCurrency* popup) {
    popup->Hide();
    // Gives the hiding time to finish, so the next opening starts from a closed popup.
    game->host.StepSeconds(0.6);
  }
  // A missing text object reads as a marker of its own, which keeps it apart from a text that is
  // present but empty.
  std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string("<none>"); }
  std::string Sprite(const engine::Ref<engine::Image>& image) {
    return image && image->sprite() ? image->sprite()->name() : std::string();
  }

  boottest::TempFolder folder{"kr_lack_currency"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
};

TEST_F(LackCurrencyTest, AManagersMissingCardsAndPotionsAreRowsPricedAndLoggedPart) {
  int paid = 0;
  // Grade 2, four cards short: 4 x 6 gems, the potion row hidden, only the card spend logged.
  PopupLackCurrency* popup = Open([&](PopupLackCurrency& p) { p.InitManager(102, 2, 4, 0, [&] { ++paid; }); });
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->infoList.size(), 2u);
  EXPECT_TRUE(Shown(popup->infoList[0].Root.Get()));
  EXPECT_EQ(Text(popup->infoList[0].ValueText), "4");
  EXPECT_FALSE(Shown(popup->infoList[1].Root.Get()));
  EXPECT_EQ(popup->gemPrice, 24);
  EXPECT_EQ(Text(popup->gemText), "24");
  EXPECT_TRUE(Shown(popup->buyBtn.Get()));
  EXPECT_FALSE(Shown(popup->goEventBtn.Get()));
  root().UserData().Cash.SetValue(30);
  popup->buyBtn->onClick().Invoke();
  // 30 - 24 = 6. The charge and the callback both happen inside the click, before any frame is
  // stepped.
  EXPECT_EQ(root().UserData().Cash.Value(), 6);
  EXPECT_EQ(paid, 1);
  const auto logs = boottest::EventsNamed("m_use_gem");
  // One event, because no potions were short: a potion spend of 0 must not be logged.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].parameters[2]._value, 22);
  // The logged amount equals the price paid, 4 x 6 = 24.
  EXPECT_EQ(logs[0].parameters[3]._value, 24);
  game->host.StepSeconds(0.6);

  // Legendary, 3 cards and 10 potions: only the potions for gems (10 x 0.5), and the way to the one-time event.
  popup = Open([](PopupLackCurrency& p) { p.InitManager(901, 4, 3, 10, {}); });
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Text(popup->descText), LocalizeExtension::GetString(Config::Localize(), "str_lack_legendary_manager_desc"));
  // With legendary cards missing, the button that pays for everything gives way to the one that
  // pays for the potions alone.
  EXPECT_FALSE(Shown(popup->buyBtn.Get()));
  EXPECT_TRUE(Shown(popup->onlyGemBtn.Get()));
  EXPECT_TRUE(Shown(popup->goEventBtn.Get()));
  EXPECT_EQ(Text(popup->infoList[1].ValueText), "10");
  EXPECT_EQ(Sprite(popup->eventIcon), "Common_Icon_Event_Onetime");
  Close(popup);
  // Legendary cards alone: nothing to pay in gems at all.
  popup = Open([](PopupLackCurrency& p) { p.InitManager(901, 4, 3, 0, {}); });
  ASSERT_NE(popup, nullptr);
  // Without potions there is nothing left that gems can buy, so both pay buttons hide.
  EXPECT_FALSE(Shown(popup->buyBtn.Get()));
  EXPECT_FALSE(Shown(popup->onlyGemBtn.Get()));
}

TEST_F(LackCurrencyTest, TrophyMaterialIsNotSoldAndItsWayToTheEventShowsOnlyWithTheSeasonalContent) {
  PopupLackCurrency* popup = Open([](PopupLackCurrency& p) { p.InitTrophy(7); });
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(Shown(popup->buyBtn.Get()));
  EXPECT_FALSE(Shown(popup->onlyGemBtn.Get()));
  EXPECT_FALSE(Shown(popup->goEventBtn.Get())) << "the seasonal content is closed";
  // The trophy form uses the first row for its amount and hides the second, the row that holds
  // potions in the manager form.
  EXPECT_TRUE(Shown(popup->infoList[0].Root.Get()));
  EXPECT_EQ(Text(popup->infoList[0].ValueText), "7");
  EXPECT_FALSE(Shown(popup->infoList[1].Root.Get()));
  EXPECT_EQ(Sprite(popup->eventIcon), "Common_Icon_Event_Seasonal");
  Close(popup);

  // Opened while the popup is closed; the next opening must read the new state and show the
  // button.
  root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Seasonal)->SetValue(true);
  popup = Open([](PopupLackCurrency& p) { p.InitTrophy(7); });
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(Shown(popup->goEventBtn.Get()));
  popup->goEventBtn->onClick().Invoke();
  EXPECT_TRUE(game->host.StepUntil([&] { return !root().UISystem().isOpenUI<PopupLackCurrency>(); }, 120))
      << "every popup closes on the way to the event";
}

TEST_F(LackCurrencyTest, TheCloseButtonWaitsOneSecondAtEveryOpening) {
  // The second round matters: a close button left visible by the first opening would show at once
  // if the wait were not set again.
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    PopupLackCurrency* popup = nullptr;
    root().UISystem().OpenUI<PopupLackCurrency>([&popup](PopupLackCurrency* p) {
      popup = p;
      p->InitTrophy(1);
    });
    // Waits just for the popup to exist. The fixture's Open would wait until it has finished
    // showing and use up part of the second being measured.
    ASSERT_TRUE(game->host.StepUntil([&] { return popup != nullptr; }, 240));
    game->host.StepSeconds(0.5);
    EXPECT_FALSE(Shown(popup->popupCloseBtn.Get()));
    // 0.5 s is inside the held-back second, and 0.5 + 0.7 = 1.2 s is past it.
    game->host.StepSeconds(0.7);
    EXPECT_TRUE(Shown(popup->popupCloseBtn.Get()));
    Close(popup);
  }
}

}  // namespace
}  // namespace Kestrune
