// The HUD's feature buttons on the shipped stage 1: the minigame's button follows its time, tickets and end; the
// minigame and seasonal teasers show once their content
// opens and a tap shows the toast naming the academy that unlocks them; the magic tree's button shows while
// the tree is ready and a tap looks at the tree; the sleeping students' button follows their count and a tap
// looks at the last one; the sudden event's button shows the look of its kind and state with its time bar; the
// offerwall link's button waits once for its content and follows the link's answers frame by frame; the bottom
// menu follows the shop's and the missions' gates, the later check deciding; the piggy bank's and the pass's
// buttons wait for their contents; the seasonal button shows the running theme with its time or the finished
// one's pending reward; the one-time event's button shows its manager, points and time; and the columns as a
// player sees them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "academy/economy/MagicTreeSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/economy/SleepSystem.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/MissionTables.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/animation/Animator.h"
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
#include "minigames/screens/PopupMinigameOpen.h"
#include "play/GoldenImage.h"
#include "play/PixelRegion.h"
#include "player/ClassData.h"
#include "player/MiniGameData.h"
#include "player/OneTimeEventSaveData.h"
#include "player/PiggyBankData.h"
#include "player/UserDataSeasonal.h"
#include "player/MagicTreeData.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PageMagicPass.h"
#include "progression/PageOnetimeEvent.h"
#include "seasonal/PopupSeasonalEnd.h"
#include "seasonal/PopupSeasonalEnter.h"
#include "seasonal/SeasonalSystem.h"
#include "services/FreecashSystem.h"
#include "services/PopupFreecash.h"
#include "services/PluginSystem.h"
#include "ui/HUDBottom.h"
#include "ui/HUDTotal.h"
#include "ui/HudBottomButton.h"
#include "ui/HudGoldNavi.h"
#include "ui/HudPiggyBankButton.h"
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

  bool Shown(const engine::Component* part) const { return part && part->gameObject()->activeInHierarchy(); }
  bool BottomShown() const { return hud->HUDBottom->gameObject()->activeSelf(); }
  // The screen of type T after a tap, or null when none showed; it is hidden again.
  template <class T>
  T* OpenedBy(const engine::Component* button) {
    Tap(button);
    T* screen = nullptr;
    game->host.StepUntil([&] { return (screen = root().UISystem().GetUI<T>()) != nullptr; }, 120);
    game->host.StepSeconds(0.6);
    if (screen) {
      screen->Hide();
      game->host.StepSeconds(0.6);
    }
    return screen;
  }
  void Open(ContentsOpenIndex index) { root().ContentsOpenSystem().GetOpenProperty(index)->SetValue(true); }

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
  // Open but no minigame chosen: hidden, and no waiting. (The opening starts the first minigame; it is taken
  // back here to see the button without one.)
  contents.GetOpenProperty(ContentsOpenIndex::MiniGameOpen)->SetValue(true);
  minigames.curTd = nullptr;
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

TEST_F(HudFeatureButtons, TheBottomMenuFollowsTheShopAndMissionGatesAndTheLaterCheckDecides) {
  // Past the start tutorials missions are open and the shop is not: the mission check ran last and shows the menu.
  ContentsOpenSystem& contents = root().ContentsOpenSystem();
  ASSERT_FALSE(contents.IsOpen(ContentsOpenIndex::Shop));
  ASSERT_TRUE(contents.IsOpen(ContentsOpenIndex::Mission));
  EXPECT_TRUE(BottomShown());

  // The shop opens: the menu shows, and a frame later the shop's button plays its unlock.
  HudBottomButton* shop = hud->HUDBottom->ShopBtn.Get();
  engine::Animator* shopAnim = shop->GetComponent<engine::Animator>();
  ASSERT_NE(shopAnim, nullptr);
  Open(ContentsOpenIndex::Shop);
  EXPECT_TRUE(BottomShown());
  game->host.Step(2);
  EXPECT_TRUE(shopAnim->IsCurrentState(0, HudBottomButton::animName));

  // With the shop open and missions closed, a rebuilt HUD hides the menu (the mission check runs last) until
  // missions open.
  contents.GetOpenProperty(ContentsOpenIndex::Mission)->SetValue(false);
  const engine::Ref<HUDTotal> old(hud);
  ProjectUtility::SetSegmentChange();
  ASSERT_TRUE(game->host.StepUntil([&] {
    hud = root().UISystem().GetUI<HUDTotal>();
    return !old && hud && hud->IsShowDone();
  }, 300));
  EXPECT_FALSE(BottomShown());
  Open(ContentsOpenIndex::Mission);
  EXPECT_TRUE(BottomShown());
  // Either check run again decides by its own content.
  contents.GetOpenProperty(ContentsOpenIndex::Shop)->SetValue(false);
  hud->CheckShopBtn();
  EXPECT_FALSE(BottomShown());
  hud->CheckMissionActive();
  EXPECT_TRUE(BottomShown());
}

TEST_F(HudFeatureButtons, ThePiggyBankAndPassButtonsWaitForTheirContentsAndOpenTheirPages) {
  HudPiggyBankButton* piggy = hud->piggyBtn.Get();
  ASSERT_NE(piggy, nullptr);
  EXPECT_FALSE(piggy->gameObject()->activeSelf());
  EXPECT_FALSE(hud->passBtn->gameObject()->activeSelf());

  Open(ContentsOpenIndex::PiggyBank);
  ASSERT_TRUE(piggy->gameObject()->activeSelf());
  std::shared_ptr<PiggyBankData> bank = root().UserData().mainData->PiggyBankData;
  ASSERT_TRUE(bank);
  bank->saveGemProp.SetValue(7);
  EXPECT_EQ(piggy->gemSliderText->text(), "7/" + std::to_string(piggy->maxGem())) << "the gauge was bound";

  Open(ContentsOpenIndex::MagicPass);
  ASSERT_TRUE(hud->passBtn->gameObject()->activeSelf());
  game->host.Step(2);
  EXPECT_NE(OpenedBy<PageMagicPass>(hud->passBtn.Get()), nullptr);

  // The link reward's popup learns where it was opened from.
  PopupFreecash* freecash = nullptr;
  hud->freecashBtn->onClick().Invoke();
  ASSERT_TRUE(game->host.StepUntil([&] { return (freecash = root().UISystem().GetUI<PopupFreecash>()) != nullptr; }, 120));
  EXPECT_EQ(freecash->place, "hud");
}

TEST_F(HudFeatureButtons, TheSeasonalButtonShowsTheRunningThemeWithItsTimeOrTheFinishedOnesPendingReward) {
  SeasonalSystem& seasonal = root().SeasonalSystem();
  const Seasonal_ThemeData* theme = root().Tables().GetTable<Seasonal_Theme>()->DataList().front().get();
  ASSERT_NE(theme, nullptr);
  Config* config = Config::Instance();
  EXPECT_FALSE(hud->seasonalRoot->activeSelf());

  // The opening starts the first theme, and the seasonal system shows it on the button.
  Open(ContentsOpenIndex::Seasonal);
  ASSERT_EQ(seasonal.ThemeTd, theme);
  EXPECT_TRUE(hud->seasonalRoot->activeSelf());

  seasonal.remainTimeProp.SetValue(599);
  hud->CheckSeasonalBtn();
  ASSERT_TRUE(hud->seasonalRoot->activeSelf());
  EXPECT_TRUE(hud->seasonalTimeRoot->activeSelf());
  EXPECT_EQ(hud->seasonalTimeText->text(), "9m 59s");
  seasonal.remainTimeProp.SetValue(61);
  EXPECT_EQ(hud->seasonalTimeText->text(), ProjectUtility::GetTimeStringFormattingShort(61, true, true));
  EXPECT_EQ(hud->seasonalIconImg->sprite(), config->GetAtlasImg("hud", theme->hud()).get());
  game->host.Step(2);
  // No seasonal stage yet: the way in.
  EXPECT_NE(OpenedBy<PopupSeasonalEnter>(hud->seasonalBtn.Get()), nullptr);

  // The theme ended with its last reward untaken: the finished theme's icon, no time, and the end popup.
  root().UserData().seasonalData->lastThemeIdx = theme->theme();
  hud->CheckSeasonalBtn();
  EXPECT_TRUE(hud->seasonalRoot->activeSelf());
  EXPECT_FALSE(hud->seasonalTimeRoot->activeSelf());
  EXPECT_EQ(hud->seasonalIconImg->sprite(), config->GetAtlasImg("hud", theme->hud()).get());
  EXPECT_NE(OpenedBy<PopupSeasonalEnd>(hud->seasonalBtn.Get()), nullptr);

  // Closed again: the button hides and waits for the opening.
  root().UserData().seasonalData->lastThemeIdx = -1;
  root().ContentsOpenSystem().GetOpenProperty(ContentsOpenIndex::Seasonal)->SetValue(false);
  hud->CheckSeasonalBtn();
  EXPECT_FALSE(hud->seasonalRoot->activeSelf());
  Open(ContentsOpenIndex::Seasonal);
  EXPECT_TRUE(hud->seasonalRoot->activeSelf());
  EXPECT_TRUE(hud->seasonalTimeRoot->activeSelf());
  seasonal.ThemeTd = nullptr;
}

TEST_F(HudFeatureButtons, TheOneTimeButtonShowsItsManagerPointsAndTimeUntilEveryRewardIsTaken) {
  OneTimeEventSystem& events = root().OneTimeEventSystem();
  const auto* table = root().Tables().GetTable<Onetime_Event>();
  ASSERT_TRUE(table && !table->DataList().empty());
  EXPECT_FALSE(hud->oneTimeEventBtn->gameObject()->activeSelf());

  auto data = std::make_shared<OneTimeEventSaveData>();
  data->GetStepReward = {true, false};
  data->SavePoint.SetValue(12);
  events.CurEvent = table->DataList().front().get();
  events.CurUserData = data;
  // Running: the tick would end an event without an end date.
  events.endDate = TimeSystem::GetCurTime().AddSeconds(3725);
  events.RemindTimeProp.SetValue(3725);
  hud->CheckOneTimeBtn();
  ASSERT_TRUE(hud->oneTimeEventBtn->gameObject()->activeSelf());
  // No manager chosen: the first one's face.
  EXPECT_EQ(hud->oneTimeIconImg->sprite(), ProjectUtility::GetRewardIconImg(Config::RewardType::Manager, 101).get());
  EXPECT_EQ(hud->oneTimePointText->text(), "12");
  EXPECT_EQ(hud->oneTimeText->text(), ProjectUtility::GetTimeStringFormattingTwoDigit(3725));
  data->SavePoint.SetValue(30);
  events.RemindTimeProp.SetValue(59);
  EXPECT_EQ(hud->oneTimePointText->text(), "30");
  EXPECT_EQ(hud->oneTimeText->text(), ProjectUtility::GetTimeStringFormattingTwoDigit(59));
  data->ManagerIndex = 102;
  hud->CheckOneTimeBtn();
  EXPECT_EQ(hud->oneTimeIconImg->sprite(), ProjectUtility::GetRewardIconImg(Config::RewardType::Manager, 102).get());
  game->host.Step(2);
  EXPECT_NE(OpenedBy<PageOnetimeEvent>(hud->oneTimeEventBtn.Get()), nullptr);

  // Every step taken: gone, and its values no longer written.
  data->GetStepReward = {true, true};
  hud->CheckOneTimeBtn();
  EXPECT_FALSE(hud->oneTimeEventBtn->gameObject()->activeSelf());
  data->SavePoint.SetValue(31);
  EXPECT_EQ(hud->oneTimePointText->text(), "30");
  events.CurEvent = nullptr;
  events.CurUserData = nullptr;
}

// The columns with every feature button shown, their live texts, and the money pointer slid in; all of it gone
// while a popup is open.
TEST_F(HudFeatureButtons, GoldenColumnsBesideTheStage) {
  UserDataSystem& user = root().UserData();
  for (ContentsOpenIndex index : {ContentsOpenIndex::MoveStage, ContentsOpenIndex::PiggyBank, ContentsOpenIndex::MagicPass,
                                  ContentsOpenIndex::Seasonal, ContentsOpenIndex::MiniGameOpen})
    Open(index);
  // The minigame content's opening starts the first minigame: its open popup is taken back and its clock held
  // (no minigame type), so the still picture shows the button with the values set below.
  game->host.Step(2);
  root().ClearNoPopup();
  root().UISystem().CloseUI<PopupMinigameOpen>();
  user.Minigamedata->Curtype = 0;
  game->host.StepSeconds(0.6);
  root().SeasonalSystem().ThemeTd = root().Tables().GetTable<Seasonal_Theme>()->DataList().front().get();
  // The running theme counts to its end each second: a day less a second away.
  root().SeasonalSystem().endTime = TimeSystem::GetCurTime().AddSeconds(86399.5);
  root().SeasonalSystem().remainTimeProp.SetValue(86399);
  hud->CheckSeasonalBtn();
  MiniGameSystem& minigames = root().MiniGameSystem();
  minigames.curTd = root().Tables().GetTable<Minigame_Info>()->DataList().front().get();
  minigames.remainTimeProp.SetValue(599);
  user.Minigamedata->Ticket.SetValue(3);
  hud->CheckMiniGameBtn();
  OneTimeEventSystem& events = root().OneTimeEventSystem();
  auto data = std::make_shared<OneTimeEventSaveData>();
  data->GetStepReward = {false};
  data->SavePoint.SetValue(12);
  events.CurEvent = root().Tables().GetTable<Onetime_Event>()->DataList().front().get();
  events.CurUserData = data;
  events.endDate = TimeSystem::GetCurTime().AddSeconds(3725);
  events.RemindTimeProp.SetValue(3725);
  hud->CheckOneTimeBtn();
  user.mainData->MagicTreeData->refreshTime = TimeSystem::GetCurTime();
  root().MagicTreeSystem().UpdateOneSeconds();
  engine::GameObject* marker = engine::GameObject::CreateWith<engine::RectTransform>("SleepMarker");
  root().SleepSystem().sleepSlotList.Add(engine::Ref<engine::RectTransform>(static_cast<engine::RectTransform*>(marker->transform())));
  user.mainData->PiggyBankData->saveGemProp.SetValue(7);

  // The pointer: the second class opens it, money five minutes of income short of the room waiting.
  StageData& stage = *user.mainData->StageData;
  stage.GetClassData(102)->isOpen.SetValue(true);
  user.SetReward(Config::TypeCurrency, Config::IdFamePoint, engine::BigInteger(100000), true);
  game->host.Step(3);
  InGameOpenClassUI* bubble = root().InGameSystem().GetInGame<InGameAcademy>()->stage->FindActiveOpenBubble();
  ASSERT_NE(bubble, nullptr);
  const engine::BigInteger shortBy = ProjectUtility::GetAcademyReward() * engine::BigInteger(5);
  user.SetReward(Config::TypeCurrency, Config::IdMoney, bubble->needMoney - shortBy - stage.Money.Value(), true);
  HudGoldNavi* navi = hud->gameObject()->GetComponentInChildren<HudGoldNavi>(true);
  ASSERT_NE(navi, nullptr);
  game->host.StepSeconds(0.5);
  ASSERT_TRUE(navi->isOpen);

  for (const engine::Component* shown :
       std::initializer_list<const engine::Component*>{hud->stageBtn.Get(), hud->seasonalBtn.Get(), hud->miniGameBtn.Get(),
                                                      hud->oneTimeEventBtn.Get(), hud->magicTreeBtn.Get(),
                                                      hud->sleepNaviBtn.Get(), hud->passBtn.Get(), hud->piggyBtn.Get()})
    EXPECT_TRUE(Shown(shown)) << shown->gameObject()->name();
  EXPECT_EQ(hud->miniGameTimeText->text(), "9m 59s");
  EXPECT_EQ(hud->sleepNaviCountText->text(), "1");

  auto shot = [&](const engine::Component* part) {
    return playtest::Capture(*renderer, playtest::RegionOf(part->GetComponent<engine::RectTransform>(), *renderer));
  };
  // The world behind the columns is left out: students walking past would change the picture.
  engine::Camera* world = root().InGameSystem().CurInGame->MainCamera();
  world->SetEnabled(false);
  game->host.Step();
  const engine::Component* left = hud->LeftRoot.front()->transform();
  const engine::Component* right = hud->RightRoot.front()->transform();
  const std::filesystem::path shots = playtest::ShotFolder(folder.path());
  std::string error;
  EXPECT_TRUE(renderer->SaveScreenshot(shots / "hud-columns.png", &error)) << error;
  const playtest::RegionShot picture = playtest::Stack({shot(left), shot(right)});
  const std::string mismatch = playtest::MatchGolden(picture, "hud-columns", 12, 0.002, shots);
  EXPECT_TRUE(mismatch.empty()) << mismatch;
  const std::string naviMismatch = playtest::MatchGolden(shot(navi), "hud-gold-navi", 12, 0.002, shots);
  EXPECT_TRUE(naviMismatch.empty()) << naviMismatch;
  world->SetEnabled(true);

  // A popup over the academy: both columns go, and come back when it closes.
  root().UISystem().OpenUI<PopupSeasonalEnter>();
  game->host.StepSeconds(0.6);
  EXPECT_FALSE(hud->LeftRoot.front()->activeSelf());
  EXPECT_FALSE(hud->RightRoot.front()->activeSelf());
  root().UISystem().GetUI<PopupSeasonalEnter>()->Hide();
  game->host.StepSeconds(0.6);
  EXPECT_TRUE(hud->LeftRoot.front()->activeSelf());
  EXPECT_TRUE(hud->RightRoot.front()->activeSelf());
  root().SleepSystem().sleepSlotList.Clear();
  engine::Destroy(marker);
  events.CurEvent = nullptr;
  events.CurUserData = nullptr;
  root().SeasonalSystem().ThemeTd = nullptr;
  minigames.curTd = nullptr;
}

}  // namespace
}  // namespace Kestrune
