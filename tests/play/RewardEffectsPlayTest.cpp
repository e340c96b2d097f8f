// A reward list as a player meets it on the shipped stage, drawn offscreen: a legendary card, two grade-2 cards,
// money and gems, all granted (and in "Master.dat") before the first popup; the two card popups closed with a
// tap each, then the reward panel, then the caller's end. And a money flight from the screen centre landing on
// the HUD's money counter after 1.6 s.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "academy/economy/ManagerSystem.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/base/Random.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "play/PixelRegion.h"
#include "player/ManagerData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/PopupPassGetReward.h"
#include "savedata/SaveBuffer.h"
#include "ui/CurrencyEffect.h"
#include "ui/GetRewardEffect.h"
#include "ui/HUDTotal.h"
#include "ui/PopupSpecialGetReward.h"

namespace Kestrune {
namespace {

using boottest::InMainMode;
using engine::BigInteger;

// Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre: (100, 200) and (300,
// 260) give (200, 230). The world position is used as a screen position, so the part must sit on a
// canvas where the two agree, and it must have a RectTransform.
engine::Vector2 ScreenCentre(const engine::Component* part) {
  engine::Vector3 c[4];
  part->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// Boots the game with an offscreen renderer for each test and waits for the main mode. A failed
// assertion in SetUp skips the test body, so the tests may use root() without checking it.
class RewardEffectsPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    std::string error;
    engine::RenderSettings render;
    render.font = playtest::kFont;
    renderer = engine::RenderSystem::Attach(render, &error);
    ASSERT_NE(renderer, nullptr) << error;
    ASSERT_TRUE(game->Boot()) << (game->root() ? game->root()->StartUpError() : "no root");
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainMode(*game->root()); }, 900));
    game->host.Step(30);
  }
  // Runs before the members are destroyed, so the renderer is detached while the game still
  // exists.
  void TearDown() override { engine::RenderSystem::Detach(); }
  GameRoot& root() { return *game->root(); }
  UISystem& ui() { return root().UISystem(); }
  UserDataSystem& user() { return root().UserData(); }
  // The cards held of every manager record.
  int ManagerCards() {
    // A record can be in both lists below; remembering its address counts it once.
    std::set<const ManagerData*> seen;
    int sum = 0;
    auto add = [&](const std::shared_ptr<ManagerData>& m) {
      // Adds the level to the count, so a granted card is seen whether it raises one or the other:
      // count 2 and level 1 make 3, and one more card makes 4. A null entry is skipped before it
      // reaches the set.
      if (m && seen.insert(m.get()).second) sum += m->count.Value() + m->level.Value();
    };
    for (const auto& m : user().mainData->ManagerList) add(m);
    for (const auto& m : root().ManagerSystem().legendDataList) add(m);
    return sum;
  }
  // The money "Master.dat" holds; empty when it cannot be read.
  std::string SavedMoney() {
    std::ifstream in(settings.player / "Master.dat", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Data::SaveReadResult read = Data::ReadUserData(bytes);
    // Each part is tested before the next is read through it, so a missing or unreadable file ends
    // as empty text and fails the comparison instead of crashing.
    return read && read.root->stagedatalist() && read.root->stagedatalist()->money()
               ? read.root->stagedatalist()->money()->str()
               : std::string();
  }
  // Waits for popup T to finish showing, then taps its close button.
  template <class T>
  bool CloseWithATap() {
    T* popup = nullptr;
    // The popup is looked up again at each step, because it may not exist yet when the wait
    // begins.
    if (!game->host.StepUntil([&] { return (popup = ui().GetUI<T>()) && popup->IsShowDone(); }, 300)) return false;
    game->host.Step(40);
    engine::Button* close = popup->closeBtn.Get();
    if (!close) return false;
    // The tap goes in as input at the button's place, not as a call to its handler, so a button
    // that cannot be reached leaves the popup open and the wait below returns false.
    engine::Input::InjectClick(ScreenCentre(close));
    return game->host.StepUntil([&] { return !ui().isOpenUI<T>(); }, 240);
  }

  // Declared before the game, hence destroyed after it: the folder outlasts the game that saves
  // into it.
  boottest::TempFolder folder{"kr_reward_effects_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  engine::RenderSystem* renderer = nullptr;
};

TEST_F(RewardEffectsPlay, AListIsGrantedBeforeItsPopupsWhichCloseInTurnThenThePanelThenTheEnd) {
  // Fixes the default generator before the grant, so draws from it repeat from run to run.
  engine::Random::SetDefaultSeed(2026);
  ASSERT_FALSE(root().ManagerSystem().legendDataList.empty()) << "the player holds the legendary records";
  const BigInteger money = user().GetCurrency(Config::IdMoney);
  const BigInteger gems = user().GetCurrency(Config::IdCash);
  const int cards = ManagerCards();
  const int grade = static_cast<int>(Config::RewardType::ManagerGrade);
  bool ended = false;
  // The call returns with everything granted and no step is run before the checks. One legendary
  // card and two of grade 2 make the 3 added to the card total.
  ProjectUtility::PlayRewardEffect(root().InGameSystem().CurInGame.Get()->CenterPos(),
                                   {{grade, ManagerSystem::LegendGrade, BigInteger(1)},
                                    {grade, 2, BigInteger(2)},
                                    {Config::TypeCurrency, Config::IdMoney, BigInteger(500)},
                                    {Config::TypeCurrency, Config::IdCash, BigInteger(20)}},
                                   [&] { ended = true; });
  EXPECT_EQ(user().GetCurrency(Config::IdMoney), money + BigInteger(500));
  // Only a lower bound for the gems, unlike the exact sum for the money.
  EXPECT_GE(user().GetCurrency(Config::IdCash), gems + BigInteger(20));
  EXPECT_EQ(ManagerCards(), cards + 3);
  // Kept even when the game stops here.
  user().Save(true);
  EXPECT_EQ(SavedMoney(), (money + BigInteger(500)).ToString());
  EXPECT_FALSE(ui().isOpenUI<PopupSpecialGetReward>()) << "granted before the first popup shows";

  ASSERT_TRUE(CloseWithATap<PopupSpecialGetReward>()) << "the legendary card";
  EXPECT_FALSE(ended);
  ASSERT_TRUE(CloseWithATap<PopupPassGetReward>()) << "the two grade-2 cards";
  // The popup's object can still be read after closing, so its grade is checked here.
  EXPECT_EQ(ui().GetUI<PopupPassGetReward>()->grade, 2);
  EXPECT_FALSE(ended);
  GetRewardEffect* panel = nullptr;
  // Searched for among the children of the UI root. No tap follows: the panel has to finish by
  // itself for the end to be called.
  ASSERT_TRUE(game->host.StepUntil(
      [&] {
        auto found = ui().UIRootT()->gameObject()->GetComponentsInChildren<GetRewardEffect>();
        panel = found.empty() ? nullptr : found.front();
        return panel != nullptr;
      },
      120))
      << "then the panel of the two currencies";
  EXPECT_FALSE(ended);
  EXPECT_TRUE(game->host.StepUntil([&] { return ended; }, 600));
}

TEST_F(RewardEffectsPlay, MoneyFromTheScreenCentreLandsOnTheHudsMoneyCounterAfterItsFlight) {
  HUDTotal* hud = ui().GetUI<HUDTotal>();
  ASSERT_NE(hud, nullptr);
  const engine::Vector3 target = hud->GetHUDWorldPos(Config::IdMoney);
  // The HUD's counter is kept apart from the balance, which is what lets it lag behind while the
  // coins fly.
  const BigInteger shown = user().HUDCurrency.at(Config::CurrencyID::Money)->Value();
  // Frame counts are not negative, so -1 stands for "not landed yet".
  int frames = -1;
  CurrencyEffect* coins = nullptr;
  engine::Vector3 landed{};
  ProjectUtility::PlayGoodsEffect(
      Config::TypeCurrency, Config::IdMoney, BigInteger(1500),
      {.isCenterStart = true, .OnEnd = [&] {
         // Frame and position are taken inside the end callback, at the moment of landing, before
         // the effect can be moved or hidden.
         frames = game->host.framesStepped();
         for (CurrencyEffect* e : ui().UIRootT()->gameObject()->GetComponentsInChildren<CurrencyEffect>())
           if (e->gameObject()->activeInHierarchy()) coins = e;
         // If no active effect was found, this loops over an empty list and the position stays
         // zero; the null check on coins further down reports that case.
         for (const auto& group : coins ? coins->itemList : std::vector<CurrencyEffect::CurrencyEffectInfo>{})
           if (group.ID == Config::IdMoney && group.Obj) landed = group.Obj->transform()->position();
       }});
  const int start = game->host.framesStepped();
  EXPECT_EQ(user().HUDCurrency.at(Config::CurrencyID::Money)->Value(), shown) << "the counter waits for the coins";
  ASSERT_TRUE(game->host.StepUntil([&] { return frames >= 0; }, 240));
  // Steps are turned into seconds at 60 a second: 96 steps are 1.6 s, and the tolerance allows
  // about 6 steps either way.
  EXPECT_NEAR((frames - start) / 60.0, CurrencyEffect::kFlyTime, 0.1);
  ASSERT_NE(coins, nullptr);
  EXPECT_NEAR(landed.x, target.x, 2);
  EXPECT_NEAR(landed.y, target.y, 2);
  // Compared with the balance, not with the old value plus 1500, so the counter must have caught
  // up completely.
  EXPECT_EQ(user().HUDCurrency.at(Config::CurrencyID::Money)->Value(), user().GetCurrency(Config::IdMoney));
}

}  // namespace
}  // namespace Kestrune
