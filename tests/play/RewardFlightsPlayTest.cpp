// Rewards flying over the shipped stage as a player sees them, drawn offscreen: money coins under their "+1.5k",
// a goods icon waiting between its legs, the bag and a guide finger on the shop button, each one drawn while in
// the air and back in its pool once done; the finger leaves at the first tap after its short wait. The money
// granted reaches "Master.dat". With KR_SCREENSHOT_DIR set, a picture of each is written there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "academy/world/InGameAcademy.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "play/PixelRegion.h"
#include "player/UserDataSystem.h"
#include "savedata/SaveBuffer.h"
#include "ui/CurrencyEffect.h"
#include "ui/FingerEffect.h"
#include "ui/GetRewardBaggage.h"
#include "ui/GetRewardEffect.h"
#include "ui/GoodEffect.h"
#include "ui/HUDBottom.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"
#include "ui/HudGoodsInfo.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {
namespace {

using engine::BigInteger;

using playtest::kFont;

using boottest::InMainMode;

TEST(RewardFlightsPlay, CoinsGoodsTheBagAndTheFingerAreDrawnAndGoBackToTheirPools) {
  boottest::TempFolder folder{"kr_reward_flights_play"};
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  boottest::GameBoot game(settings);
  std::string error;
  engine::RenderSettings render;
  render.font = kFont;
  engine::RenderSystem* renderer = engine::RenderSystem::Attach(render, &error);
  ASSERT_NE(renderer, nullptr) << error;
  ASSERT_TRUE(game.Boot()) << (game.root() ? game.root()->StartUpError() : "no root");
  GameRoot& root = *game.root();
  ASSERT_TRUE(game.host.StepUntil([&] { return InMainMode(root); }, 900));
  game.host.Step(30);
  HUDTotal* hud = root.UISystem().GetUI<HUDTotal>();
  ASSERT_TRUE(hud && hud->GetHudBottom() && hud->GetHudBottom()->ShopBtn);
  HudGoodsInfo* money = hud->HUDMaterial->GetGoodsInfo(Config::IdMoney);
  ASSERT_TRUE(money && money->IconTrans);
  EffectSystem& effects = root.EffectSystem();
  UserDataSystem& user = root.UserData();
  const std::filesystem::path shots = playtest::ShotFolder(folder.path());
  const bool shoot = std::getenv("KR_SCREENSHOT_DIR") != nullptr;
  auto picture = [&](const char* name) {
    if (shoot) {
      EXPECT_TRUE(renderer->SaveScreenshot(shots / name, &error)) << error;
    }
  };
  const int idleImages = renderer->stats().images;
  const engine::Vector3 centre{static_cast<float>(renderer->width()) / 2, static_cast<float>(renderer->height()) / 2, 0};

  // 1,500 money from the centre of the stage to the money icon, shown half-way.
  const BigInteger before = user.GetCurrency(Config::IdMoney);
  ASSERT_TRUE(user.SetReward(Config::TypeCurrency, Config::IdMoney, BigInteger(1500), false));
  int coinEnds = 0;
  CurrencyEffect* coins = nullptr;
  effects.MultiPlay<CurrencyEffect>(centre, [&](CurrencyEffect* e) {
    coins = e;
    e->Set(Config::IdMoney, BigInteger(1500), centre, money->IconTrans->position(), [&] { ++coinEnds; }, 0, true, 0);
  });
  ASSERT_TRUE(game.host.StepUntil([&] { return coins != nullptr; }, 30));
  game.host.Step(60);
  EXPECT_EQ(coins->RewardCount->text(), "+" + KrUtility::CalculateMoneyToString(BigInteger(1500)));
  EXPECT_GE(renderer->stats().images, idleImages + 10) << "the coins are drawn on their way";
  picture("reward-coins.png");

  // A goods icon (an item) from the centre, waiting at a middle point between its legs, and the bag beside it.
  int goodsEnds = 0;
  GoodEffect* goods = nullptr;
  const engine::Vector3 middle{centre.x, centre.y + 300, 0};
  effects.MultiPlay<GoodEffect>(centre, [&](GoodEffect* e) {
    goods = e;
    e->Set(Config::RewardTypeInt(Config::RewardType::Item), 1, BigInteger(3), [&] { ++goodsEnds; }, "", "Show",
           centre, middle, money->IconTrans->position(), 0);
  });
  GetRewardBaggage* bag = nullptr;
  effects.MultiPlay<GetRewardBaggage>({centre.x, 400, 0}, [&](GetRewardBaggage* b) {
    bag = b;
    b->ShowBag(GetRewardBaggage::PointMode::None, {});
  });
  ASSERT_TRUE(game.host.StepUntil([&] { return goods && bag; }, 30));
  game.host.StepSeconds(0.8);
  EXPECT_NEAR(goods->transform()->position().y, middle.y, 1) << "holding between its legs";
  picture("reward-goods-and-bag.png");

  // The reward panel with three cards over the stage, under the screens' root as the reward effects put it.
  auto panelLoad = engine::AssetStore::InstantiateAsync(GetRewardEffect::kAssetKey);
  ASSERT_TRUE(game.host.StepUntil([&] { return panelLoad.IsDone(); }, 30));
  ASSERT_NE(panelLoad.Result(), nullptr) << panelLoad.error();
  panelLoad.Result()->transform()->SetParent(root.UISystem().UIRootT(), false);
  GetRewardEffect* panel = panelLoad.Result()->GetComponent<GetRewardEffect>();
  ASSERT_NE(panel, nullptr);
  int panelEnds = 0;
  panel->Init(centre,
              std::vector<Config::RewardInfo>{{Config::TypeCurrency, Config::IdMoney, BigInteger(1500)},
                                              {Config::TypeCurrency, Config::IdCash, BigInteger(20)},
                                              {Config::RewardTypeInt(Config::RewardType::Item), 1, BigInteger(3)}},
              [&] { ++panelEnds; });
  game.host.Step(20);
  int cards = 0;
  for (const auto& card : panel->goodsImgArr) cards += card && card->gameObject()->activeInHierarchy();
  EXPECT_EQ(cards, 3);
  picture("reward-panel.png");
  game.host.StepSeconds(4);
  EXPECT_EQ(panelEnds, 1) << "the panel's show ends it once";

  // The finger on the shop button: a tap in its first moment keeps it, one after sends it back.
  FingerEffect* finger = nullptr;
  engine::Transform* shop = hud->GetHudBottom()->ShopBtn->transform();
  effects.MultiPlay<FingerEffect>(shop->position(), [&](FingerEffect* f) { finger = f; }, shop);
  ASSERT_TRUE(game.host.StepUntil([&] { return finger != nullptr; }, 30));
  game.host.Step(2);
  EXPECT_NEAR(finger->transform()->position().x, shop->position().x, 1);
  picture("reward-finger.png");
  engine::Input::InjectClick({10, 10});
  game.host.Step(2);
  EXPECT_TRUE(finger->gameObject()->activeSelf()) << "too early to leave";
  game.host.StepSeconds(0.4);
  engine::Input::InjectClick({10, 10});
  game.host.Step(2);
  EXPECT_EQ(effects.FreeCount<FingerEffect>(), 1u) << "back in its pool";

  game.host.StepSeconds(5);
  EXPECT_EQ(coinEnds, 1);
  EXPECT_EQ(goodsEnds, 1);
  EXPECT_EQ(effects.FreeCount<CurrencyEffect>(), 1u);
  EXPECT_EQ(effects.FreeCount<GoodEffect>(), 1u);

  ASSERT_EQ(user.SaveFile(), SaveResult::Written);
  std::ifstream in(settings.player / "Master.dat", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Data::SaveReadResult read = Data::ReadUserData(bytes);
  ASSERT_TRUE(read && read.root->stagedatalist() && read.root->stagedatalist()->money());
  EXPECT_EQ(read.root->stagedatalist()->money()->str(), (before + BigInteger(1500)).ToString())
      << "the money that flew is saved";
  engine::RenderSystem::Detach();
}

}  // namespace
}  // namespace Kestrune
