// The HUD's feature buttons on the shipped stage 1: the minigame and seasonal teasers show once their content
// opens and a tap shows the toast naming the academy that unlocks them; the magic tree's button shows while
// the tree is ready and a tap looks at the tree; the sleeping students' button follows their count and a tap
// looks at the last one.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/SleepSystem.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/ui/UISystem.h"
#include "engine/input/Input.h"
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
#include "game/TimeSystem.h"
#include "play/PixelRegion.h"
#include "player/MagicTreeData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/HUDTotal.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using boottest::InMainModeAt;

class HudFeatureButtons : public ::testing::Test {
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
    game->host.Step(5);
    hud = root().UISystem().GetUI<HUDTotal>();
    ASSERT_NE(hud, nullptr);
  }
  void TearDown() override {
    game.reset();
    engine::RenderSystem::Detach();
  }
  GameRoot& root() { return *game->root(); }
  // A tap at the centre of a button of the overlay canvas.
  void Tap(const engine::Component* part) {
    const playtest::ScreenRegion r = playtest::RegionOf(part->GetComponent<engine::RectTransform>(), *renderer);
    ASSERT_FALSE(r.empty());
    const engine::Vector2 point{static_cast<float>(r.x + r.width / 2),
                                static_cast<float>(renderer->height() - (r.y + r.height / 2))};
    engine::Input::InjectClick(point);
    game->host.Step(2);
  }
  std::string ToastAfter(const std::function<void()>& tap) {
    tap();
    PopupToastmessageSimple* toast = nullptr;
    game->host.StepUntil([&] { return (toast = root().UISystem().GetUI<PopupToastmessageSimple>()) != nullptr; }, 120);
    return toast ? toast->Line() : "no toast";
  }
  static std::string Text(const char* key) { return LocalizeExtension::GetString(Config::Localize(), key); }
  PanAndZoom* Camera() { return root().InGameSystem().CurInGame->IngameCamera(); }
  void ExpectCameraAt(const engine::Vector3& at) {
    game->host.StepSeconds(2.5);
    const engine::Vector3 now = Camera()->TargetCamera()->transform()->position();
    EXPECT_NEAR(now.x, at.x, 0.05);
    EXPECT_NEAR(now.y, at.y, 0.05);
  }

  boottest::TempFolder folder{"kr_hud_feature_play"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  engine::RenderSystem* renderer = nullptr;
  HUDTotal* hud = nullptr;
};

TEST_F(HudFeatureButtons, TheTeasersShowOnceTheirContentOpensAndATapNamesTheAcademyThatUnlocksThem) {
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  ASSERT_FALSE(contents.IsOpen(ContentsOpenIndex::MiniGameOpen));
  ASSERT_FALSE(contents.IsOpen(ContentsOpenIndex::Seasonal));
  EXPECT_FALSE(hud->miniGameTeasingBtn->gameObject()->activeSelf());
  EXPECT_FALSE(hud->seasonalTeasingBtn->gameObject()->activeSelf());

  contents.GetOpenProperty(ContentsOpenIndex::MiniGameTeasing)->SetValue(true);
  ASSERT_TRUE(hud->miniGameTeasingBtn->gameObject()->activeSelf()) << "the waiting check ran again";
  game->host.Step(2);
  EXPECT_EQ(ToastAfter([&] { Tap(hud->miniGameTeasingBtn.Get()); }), Text("str_stage2_unlock_toast"));

  contents.GetOpenProperty(ContentsOpenIndex::SeasonalTeasing)->SetValue(true);
  ASSERT_TRUE(hud->seasonalTeasingBtn->gameObject()->activeSelf());
  root().UISystem().GetUI<PopupToastmessageSimple>()->Hide();
  game->host.Step(2);
  EXPECT_EQ(ToastAfter([&] { hud->seasonalTeasingBtn->onClick().Invoke(); }), Text("str_stage3_unlock_toast"));

  // Either content itself open: its teaser goes at the next check.
  contents.GetOpenProperty(ContentsOpenIndex::MiniGameOpen)->SetValue(true);
  hud->CheckMiniGameTeasingBtn();
  EXPECT_FALSE(hud->miniGameTeasingBtn->gameObject()->activeSelf());
  root().UserData().mainData->CurStageIdx = 3;
  EXPECT_EQ(ToastAfter([&] { hud->seasonalTeasingBtn->onClick().Invoke(); }), Text("str_seasonal_lock_require_toast"));
}

TEST_F(HudFeatureButtons, TheTreesButtonShowsWhileItIsReadyAndTheSleepButtonFollowsTheSleepers) {
  MagicTreeSystem& tree = root().MagicTreeSystem();
  ASSERT_FALSE(tree.IsOn.Value());
  EXPECT_FALSE(hud->magicTreeBtn->gameObject()->activeSelf());
  root().UserData().mainData->MagicTreeData->refreshTime = TimeSystem::GetCurTime();
  tree.UpdateOneSeconds();
  ASSERT_TRUE(hud->magicTreeBtn->gameObject()->activeSelf());
  game->host.Step(2);
  Tap(hud->magicTreeBtn.Get());
  ASSERT_NE(tree.IngameTreeTrans.Get(), nullptr);
  const engine::Vector3 at = tree.IngameTreeTrans->position();
  ExpectCameraAt(at);
  EXPECT_NEAR(Camera()->ZoomSize(), Config::BasicZoom, 0.05);
  tree.ResetMagicTreeCool();
  EXPECT_FALSE(hud->magicTreeBtn->gameObject()->activeSelf());

  SleepSystem& sleep = root().SleepSystem();
  ASSERT_EQ(sleep.sleepSlotList.Count(), 0);
  EXPECT_FALSE(hud->sleepNaviBtn->gameObject()->activeSelf());
  engine::GameObject* marker = engine::GameObject::CreateWith<engine::RectTransform>("SleepMarker");
  auto* rect = static_cast<engine::RectTransform*>(marker->transform());
  rect->SetPosition(at + engine::Vector3{3, -2, 0});
  sleep.sleepSlotList.Add(engine::Ref<engine::RectTransform>(rect));
  ASSERT_TRUE(hud->sleepNaviBtn->gameObject()->activeSelf());
  EXPECT_EQ(hud->sleepNaviCountText->text(), "1");
  const float zoom = Camera()->ZoomSize();
  game->host.Step(2);
  Tap(hud->sleepNaviBtn.Get());
  ExpectCameraAt(rect->position());
  EXPECT_NEAR(Camera()->ZoomSize(), zoom, 0.05) << "at the current zoom";
  sleep.sleepSlotList.Clear();
  EXPECT_FALSE(hud->sleepNaviBtn->gameObject()->activeSelf());
}

}  // namespace
}  // namespace Kestrune
