// The HUD's feature buttons on the shipped stage 1: the minigame's button follows its time, tickets and end; the
// minigame and seasonal teasers show once their content
// opens and a tap shows the toast naming the academy that unlocks them; the magic tree's button shows while
// the tree is ready and a tap looks at the tree; the sleeping students' button follows their count and a tap
// looks at the last one; the sudden event's button shows the look of its kind and state with its time bar; the
// offerwall link's button waits once for its content and follows the link's answers frame by frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/SleepSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MinigameTables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "play/PixelRegion.h"
#include "player/MiniGameData.h"
#include "player/MagicTreeData.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/FreecashSystem.h"
#include "services/PluginSystem.h"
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

TEST_F(HudFeatureButtons, TheSuddenEventButtonShowsTheLookOfItsKindAndStateWithItsBarFollowingTheTimeLeft) {
  SuddenEventSystem& events = root().SuddenEventSystem();
  SuddenEventData& data = *root().UserData().mainData->StageData->SuddenEventData;
  ASSERT_FALSE(events.IsActive.Value());
  EXPECT_FALSE(hud->suddenEventBtn->gameObject()->activeSelf());
  auto shown = [](const engine::Ref<engine::GameObject>& obj) { return obj->activeSelf(); };
  auto looks = [&] {
    return std::vector<bool>{shown(hud->rallyBeforeObj), shown(hud->rallyWhileObj), shown(hud->rallyAfterObj),
                             shown(hud->supportObj), shown(hud->shuttleObj)};
  };
  // An event of `kind` starts (or starts again in another state).
  auto start = [&](int kind) {
    events.IsActive.SetValue(false);
    data.index = kind;
    events.IsActive.SetValue(true);
  };

  // The support: its look and bar, the icon of a player without managers yet.
  start(SuddenEventSystem::SuddenEventTypeReward);
  ASSERT_TRUE(hud->suddenEventBtn->gameObject()->activeSelf());
  EXPECT_EQ(looks(), (std::vector<bool>{false, false, false, true, false}));
  events.RemainPercent.SetValue(0.75f);
  EXPECT_FLOAT_EQ(hud->supportTimeSlider->value(), 0.75f);
  Config* config = Config::Instance();
  ASSERT_FALSE(root().ContentsOpenSystem().IsOpen(ContentsOpenIndex::Manager));
  EXPECT_EQ(hud->supportIcon->sprite(), config->GetAtlasImg("hud", "HUD_Event_Image_Support_01").get());
  root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Manager)->SetValue(true);
  EXPECT_EQ(hud->supportIcon->sprite(), config->GetAtlasImg("hud", "HUD_Event_Image_Support_02").get());

  // The shuttle: its dot only while no free shuttle was taken.
  start(SuddenEventSystem::SuddenEventTypeShuttle);
  EXPECT_EQ(looks(), (std::vector<bool>{false, false, false, false, true}));
  EXPECT_TRUE(shown(hud->shuttleRedDotObj));
  root().UserData().AddRecordCount(Config::RecordCountKeys::FreeShuttleCount, 1);
  start(SuddenEventSystem::SuddenEventTypeShuttle);
  EXPECT_FALSE(shown(hud->shuttleRedDotObj));
  events.RemainPercent.SetValue(0.5f);
  EXPECT_FLOAT_EQ(hud->shuttleTimeSlider->value(), 0.5f);

  // The rally: before, then accepted (the "while" bar), then in its reward time (the "after" look, no bar).
  events.IsAccept.SetValue(false);
  events.GetRewardTime.SetValue(false);
  start(SuddenEventSystem::SuddenEventTypeFame);
  EXPECT_EQ(looks(), (std::vector<bool>{true, false, false, false, false}));
  events.RemainPercent.SetValue(0.9f);
  EXPECT_FLOAT_EQ(hud->rallyBeforeTimeSlider->value(), 0.9f);
  events.IsAccept.SetValue(true);
  EXPECT_EQ(looks(), (std::vector<bool>{false, true, false, false, false}));
  events.RemainPercent.SetValue(0.4f);
  EXPECT_FLOAT_EQ(hud->rallyWhileTimeSlider->value(), 0.4f);
  EXPECT_FLOAT_EQ(hud->rallyBeforeTimeSlider->value(), 0.9f) << "the bar of the look left behind stands";
  events.GetRewardTime.SetValue(true);
  EXPECT_EQ(looks(), (std::vector<bool>{false, false, true, false, false}));
  events.RemainPercent.SetValue(0.1f);
  EXPECT_FLOAT_EQ(hud->rallyWhileTimeSlider->value(), 0.4f) << "no bar in the reward time";

  events.IsActive.SetValue(false);
  EXPECT_FALSE(hud->suddenEventBtn->gameObject()->activeSelf());
}

TEST_F(HudFeatureButtons, TheFreecashButtonWaitsOnceWhileClosedAndEachFramesLinkAnswersReCheckItAtItsEnd) {
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  ASSERT_FALSE(contents.IsOpen(ContentsOpenIndex::FreeCash));
  EXPECT_FALSE(hud->freecashBtn->gameObject()->activeSelf());
  EXPECT_FALSE(hud->offerWallBtn->gameObject()->activeSelf());
  EXPECT_FALSE(hud->offerWallMiniBtn->gameObject()->activeSelf());
  for (int i = 0; i < 3; ++i) hud->CheckFreecashBtn();
  EXPECT_EQ(hud->GetContentOpenDispose(ContentsOpenIndex::FreeCash).Count(), 1u) << "one wait, however many checks";

  // A player the link reward is for: the button shows when the content opens.
  ::setenv("KR_AD_COUNTRY_CODE", "KR", 1);
  struct Unset {
    ~Unset() { ::unsetenv("KR_AD_COUNTRY_CODE"); }
  } unset;
  root().FreecashSystem().allowCountryCodes.push_back(PluginSystem::CountryCode());
  root().UserData().UserSegmentID = "segment-7";
  contents.GetOpenProperty(ContentsOpenIndex::FreeCash)->SetValue(true);
  ASSERT_TRUE(ProjectUtility::IsReceivableFreecashReward());
  EXPECT_TRUE(hud->freecashBtn->gameObject()->activeSelf());

  // Linked meanwhile: the link's answers re-check the button at the end of the frame they came in.
  root().UserData().SetRecordValue(Config::RecordKeys::FreecashLinked, 1);
  root().FreecashSystem().OnRecvIsLinkedRes.OnNext(true);
  root().FreecashSystem().OnRecvIsLinkedRes.OnNext(true);
  EXPECT_TRUE(hud->freecashBtn->gameObject()->activeSelf()) << "not before the frame's end";
  game->host.Step();
  EXPECT_FALSE(hud->freecashBtn->gameObject()->activeSelf());
  hud->CheckOfferWallBtn();
  EXPECT_FALSE(hud->offerWallBtn->gameObject()->activeSelf()) << "the offerwall buttons never show";
}

TEST_F(HudFeatureButtons, TheMinigameButtonFollowsItsTimeTheTicketsAndItsEndAndAMissingIconLeavesTheImage) {
  MiniGameSystem& minigames = root().MiniGameSystem();
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  const Minigame_Info* table = root().Tables().GetTable<Minigame_Info>();
  ASSERT_TRUE(table && !table->DataList().empty());
  EXPECT_FALSE(hud->miniGameRoot->activeSelf());
  // Open but no minigame chosen: hidden, and no waiting.
  contents.GetOpenProperty(ContentsOpenIndex::MiniGameOpen)->SetValue(true);
  hud->CheckMiniGameBtn();
  EXPECT_FALSE(hud->miniGameRoot->activeSelf());

  minigames.curTd = table->DataList().front().get();
  minigames.remainTimeProp.SetValue(599);
  root().UserData().Minigamedata->Ticket.SetValue(3);
  hud->CheckMiniGameBtn();
  ASSERT_TRUE(hud->miniGameRoot->activeSelf());
  EXPECT_EQ(hud->miniGameTimeText->text(), "9m 59s");
  EXPECT_EQ(hud->miniGameTicketText->text(), "3");
  Config* config = Config::Instance();
  EXPECT_EQ(hud->miniGameIcon->sprite(), config->GetAtlasImg("hud", minigames.curTd->hud_icon()).get());
  minigames.remainTimeProp.SetValue(61);
  root().UserData().Minigamedata->Ticket.SetValue(12);
  EXPECT_EQ(hud->miniGameTimeText->text(), ProjectUtility::GetTimeStringFormattingShort(61, true, true));
  EXPECT_EQ(hud->miniGameTicketText->text(), "12");
  minigames.isComplete.SetValue(true);
  EXPECT_FALSE(hud->miniGameRoot->activeSelf()) << "played to its end";
  minigames.isComplete.SetValue(false);
  EXPECT_TRUE(hud->miniGameRoot->activeSelf());

  // A row naming a sprite the atlas lacks: the icon stays, and the warning names it.
  Minigame_InfoData odd = *minigames.curTd;
  odd.set_hud_icon("HUD_Minigame_Missing");
  minigames.curTd = &odd;
  std::vector<std::string> warnings;
  const int logId = engine::Log::Subscribe([&](engine::LogType type, const std::string& text) {
    if (type == engine::LogType::Warning) warnings.push_back(text);
  });
  const engine::Sprite* before = hud->miniGameIcon->sprite();
  hud->CheckMiniGameBtn();
  engine::Log::Unsubscribe(logId);
  EXPECT_EQ(hud->miniGameIcon->sprite(), before);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("HUD_Minigame_Missing"), std::string::npos) << warnings[0];
  minigames.curTd = nullptr;
  hud->CheckMiniGameBtn();
  EXPECT_FALSE(hud->miniGameRoot->activeSelf());
}

}  // namespace
}  // namespace Kestrune
