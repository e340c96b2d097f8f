// The HUD's money pointer on the shipped stage 1, once its content opens with the second class: money within
// five minutes of academy income of the cheapest open bubble slides it in from the left edge with the missing
// money, one unit further hides it, money at the price shows the enough look and slides it out 5 s later (2 s
// the next time), and a tap moves the camera to the room. Its screen region shows the panel only while in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/StudentTables.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/base/BigInteger.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "play/PixelRegion.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/HUDTotal.h"
#include "ui/HudGoldNavi.h"

namespace Kestrune {
namespace {

using boottest::InMainModeAt;
using engine::BigInteger;

class GoldNaviPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    std::string error;
    engine::RenderSettings render;
    render.font = playtest::kFont;
    renderer = engine::RenderSystem::Attach(render, &error);
    ASSERT_NE(renderer, nullptr) << error;
    ASSERT_TRUE(game->Boot());
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(root(), 1); }, 900));
    HUDTotal* hud = root().UISystem().GetUI<HUDTotal>();
    ASSERT_NE(hud, nullptr);
    navi = hud->gameObject()->GetComponentInChildren<HudGoldNavi>(true);
    ASSERT_NE(navi, nullptr);
  }
  void TearDown() override {
    game.reset();
    engine::RenderSystem::Detach();
  }
  GameRoot& root() { return *game->root(); }
  StageData& Stage() { return *root().UserData().mainData->StageData; }
  InGameAcademyStage* World() { return root().InGameSystem().GetInGame<InGameAcademy>()->stage.Get(); }
  void SetMoney(const BigInteger& money) {
    root().UserData().SetReward(Config::TypeCurrency, Config::IdMoney, money - Stage().Money.Value(), true);
  }
  float X() const { return navi->transform()->localPosition().x; }
  bool Req() const { return navi->reqObj->activeSelf(); }
  bool Enough() const { return navi->enoughObj->activeSelf(); }
  playtest::RegionShot Shot(const playtest::ScreenRegion& r) { return playtest::Capture(*renderer, r); }

  boottest::TempFolder folder{"kr_gold_navi_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  engine::RenderSystem* renderer = nullptr;
  HudGoldNavi* navi = nullptr;
};

TEST_F(GoldNaviPlay, ItSlidesInNearThePriceShowsTheEnoughLookSlidesOutAndATapFocusesTheRoom) {
  // Closed until the second class opens: hidden, out at the left edge.
  ASSERT_FALSE(root().ContentsOpenSystem().IsOpen(ContentsOpenIndex::GoldNavi));
  EXPECT_FALSE(navi->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(X(), HudGoldNavi::CloseX);
  game->host.Step(2);
  const playtest::ScreenRegion region = [&] {
    // Where the panel stands when in.
    auto* rect = navi->GetComponent<engine::RectTransform>();
    const engine::Vector3 at = rect->localPosition();
    rect->SetLocalPosition({HudGoldNavi::OpenX, at.y, at.z});
    const playtest::ScreenRegion r = playtest::RegionOf(rect, *renderer);
    rect->SetLocalPosition(at);
    return r;
  }();
  ASSERT_FALSE(region.empty());
  const playtest::RegionShot before = Shot(region);

  std::shared_ptr<ClassData> second = Stage().GetClassData(102);
  ASSERT_TRUE(second);
  second->isOpen.SetValue(true);
  ASSERT_TRUE(root().ContentsOpenSystem().IsOpen(ContentsOpenIndex::GoldNavi));
  EXPECT_TRUE(navi->gameObject()->activeSelf());
  root().UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(100000), true);
  game->host.Step(3);

  InGameOpenClassUI* bubble = World()->FindActiveOpenBubble();
  ASSERT_NE(bubble, nullptr) << "a room waits for money";
  ASSERT_EQ(navi->targetUI.Get(), bubble);
  const BigInteger income = ProjectUtility::GetAcademyReward();
  ASSERT_GT(income, BigInteger(0));
  const BigInteger near = income * BigInteger(5);
  EXPECT_EQ(navi->nameText->text(), bubble->GetNameText());

  // One unit more than five minutes of income: nothing shows.
  SetMoney(bubble->needMoney - near - BigInteger(1));
  EXPECT_FALSE(navi->isOpen);
  EXPECT_FALSE(Req());
  EXPECT_FALSE(Enough());
  // Exactly five minutes: in, over 0.3 s, with the missing money.
  SetMoney(bubble->needMoney - near);
  EXPECT_TRUE(navi->isOpen);
  EXPECT_TRUE(Req());
  EXPECT_FALSE(Enough());
  EXPECT_EQ(navi->moneyText->text(), KrUtility::CalculateMoneyToString(near));
  game->host.StepSeconds(0.15);
  EXPECT_GT(X(), HudGoldNavi::CloseX);
  EXPECT_LT(X(), HudGoldNavi::OpenX);
  game->host.StepSeconds(0.25);
  EXPECT_FLOAT_EQ(X(), HudGoldNavi::OpenX);
  EXPECT_GT(playtest::DifferentPixels(before, Shot(region), 16), region.width * region.height / 2)
      << "the panel shows in its region";

  // At the price: the enough look, out 5 s of game time later.
  SetMoney(bubble->needMoney);
  EXPECT_FALSE(Req());
  EXPECT_TRUE(Enough());
  game->host.StepSeconds(4.8);
  EXPECT_TRUE(navi->isOpen);
  game->host.StepSeconds(0.4);
  EXPECT_FALSE(navi->isOpen) << "5 s the first time";
  game->host.StepSeconds(0.4);
  EXPECT_FLOAT_EQ(X(), HudGoldNavi::CloseX);
  EXPECT_LT(playtest::DifferentPixels(before, Shot(region), 16), region.width * region.height / 20)
      << "out of its region again";

  // Short again, then enough: 2 s this time.
  SetMoney(bubble->needMoney - BigInteger(1));
  EXPECT_TRUE(navi->isOpen);
  EXPECT_TRUE(Req());
  SetMoney(bubble->needMoney);
  game->host.StepSeconds(1.8);
  EXPECT_TRUE(navi->isOpen);
  game->host.StepSeconds(0.4);
  EXPECT_FALSE(navi->isOpen) << "2 s the next time";

  // A tap moves the camera to the room, at the basic zoom.
  ASSERT_NE(navi->targetUI.Get(), nullptr);
  const auto* td = bubble->td;
  ASSERT_NE(td, nullptr);
  engine::Transform* focus = World()->GetRoomFocusTrans(td->type(), td->type_index());
  ASSERT_NE(focus, nullptr);
  PanAndZoom* camera = root().InGameSystem().CurInGame->IngameCamera();
  ASSERT_NE(camera, nullptr);
  navi->GetComponent<engine::Button>()->onClick().Invoke();
  game->host.StepSeconds(2.5);
  const engine::Vector3 at = camera->TargetCamera()->transform()->position();
  EXPECT_NEAR(at.x, focus->position().x, 0.05);
  EXPECT_NEAR(at.y, focus->position().y, 0.05);
  EXPECT_NEAR(camera->ZoomSize(), Config::BasicZoom, 0.05);
}

TEST_F(GoldNaviPlay, ATapWithoutATargetSearchesAgainAndEveryTriggerOfAFrameMakesOneSearch) {
  Stage().GetClassData(102)->isOpen.SetValue(true);
  game->host.Step(3);
  navi->targetUI = nullptr;
  navi->GetComponent<engine::Button>()->onClick().Invoke();
  EXPECT_TRUE(navi->pendingCheckRoom);
  // Fame, a facility opening and a loaded bubble in the same frame: still one pending search.
  root().UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(100000), true);
  root().StageSupportManager().OpenFacilityEvent.OnNext();
  EXPECT_EQ(navi->lastTargetIndex, std::make_pair(-1, -1));
  root().StageSupportManager().OpenBubbleLoadedEvent.OnNext();
  game->host.Step(2);
  EXPECT_FALSE(navi->pendingCheckRoom);
  EXPECT_EQ(navi->targetUI.Get(), World()->FindActiveOpenBubble()) << "the search ran and found the room again";
}

// A search that comes due once the player is in the seasonal game does not run: the pointer clears itself, so the
// main stage's triggers and the language change reach it no more.
TEST_F(GoldNaviPlay, ASearchThatComesDueInTheSeasonalGameClearsThePointer) {
  Stage().GetClassData(102)->isOpen.SetValue(true);
  game->host.Step(3);
  auto listens = [&] {
    const auto list = root().UISystem().RefreshComponentList();
    return std::find(list.begin(), list.end(), static_cast<ILocalizeRefresh*>(navi)) != list.end();
  };
  ASSERT_TRUE(listens());
  navi->targetUI = nullptr;
  navi->GetComponent<engine::Button>()->onClick().Invoke();
  ASSERT_TRUE(navi->pendingCheckRoom);
  root().CurGameType = GameType::Seasonal;
  game->host.Step(2);
  EXPECT_FALSE(navi->pendingCheckRoom);
  EXPECT_EQ(navi->targetUI.Get(), nullptr) << "no search in the seasonal game";
  EXPECT_FALSE(listens());
  root().StageSupportManager().OpenFacilityEvent.OnNext();
  root().UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(100), true);
  EXPECT_FALSE(navi->pendingCheckRoom) << "the stage's triggers were dropped";
  root().CurGameType = GameType::Main;
}

}  // namespace
}  // namespace Kestrune
