// The sudden-event popups as a returning stage-2 player meets them on the shipped data. A rally offered by the
// system is accepted from the HUD's button (the entry fee spent, the popup turning to its running view); the game
// clock past the rally's time brings its result, which pays once however often it is closed. The first shuttle
// needs no advert and brings the bus; a support pays the gems picked and counts them for the day. Then the
// result's edge cases, and a picture of the rally offer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "academy/economy/StageSupportManager.h"
#include "academy/economy/SuddenEventSystem.h"
#include "academy/screens/PopupEventRally.h"
#include "academy/screens/PopupEventRallyResult.h"
#include "academy/screens/PopupEventShuttle.h"
#include "academy/screens/PopupEventSupport.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameBootSupport.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "play/PlayDriver.h"
#include "player/StageData.h"
#include "player/SuddenEventData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/AdsButton.h"
#include "tutorial/TutorialSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using boottest::BootSettings;
using boottest::GameBoot;
using boottest::InMainModeAt;
using engine::BigInteger;
using playtest::PlayDriver;

// A null part counts as not shown, so callers may pass an unset reference. Since activeInHierarchy
// is read, a part that is itself active but sits under a hidden parent is not shown either.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : "<none>"; }
std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }
// Counts exact name matches over everything recorded so far, so a test that wants the events of
// one action calls KrAnalyticsProp::ClearRecord just before it.
int Events(const std::string& name) {
  int n = 0;
  for (const KrAnalyticsEvent& e : KrAnalyticsProp::Record()) n += e.eventName == name ? 1 : 0;
  return n;
}
// Dereferences the row unchecked, so the index must exist in the table. The tests below use 1 for
// the rally, 2 for the support and 3 for the shuttle.
const Sudden_EventData& Row(int index) { return *Tables::Instance()->GetTable<Sudden_Event>()->GetData(index); }

// A stage-2 player whose saved event (set on the first boot) is restored when the game starts again.
class SuddenEventPopups : public ::testing::Test {
 protected:
  // draw and tutorialSpawnStop are statics that outlive the fixture, so they are put back here or
  // the next test in the process would inherit them. The game is destroyed before the renderer is
  // detached.
  void TearDown() override {
    PopupEventRallyResult::draw = nullptr;
    TutorialSystem::tutorialSpawnStop = false;
    game.reset();
    if (renderer) engine::RenderSystem::Detach();
  }
  // Boots twice on one player folder: the first boot reaches stage 2, writes the event into the
  // record and saves, and the second restores it from disk. `set` runs after the defaults, so it
  // can override any of them. `root` and `game` are usable only once this has run.
  void Start(const std::function<void(GameRoot&, SuddenEventData&)>& set, bool offscreen = false) {
    settings.player = folder.path() / "player";
    {
      // Scoped to this block, so the first game is gone before the second one starts on the same
      // folder.
      GameBoot first(settings);
      ASSERT_TRUE(first.Boot());
      GameRoot& r = *first.root();
      ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(r, 1); }, 600));
      // The seasonal event opens on stage 2; its opening tutorial is not this test's.
      r.TutorialSystem().TutoClear(TutorialSystem::Tuto_SeasonalOpen);
      r.InGameSystem().MoveGameStage(2);
      ASSERT_TRUE(first.host.StepUntil([&] { return InMainModeAt(r, 2); }, 600));
      SuddenEventData& data = *r.UserData().mainData->StageData->SuddenEventData;
      // The reset comes first because it would wipe the values set after it. Whatever `set` leaves
      // alone therefore keeps its reset state, apart from the active flag and the 500 of time
      // left.
      data.ResetData();
      data.isActive = true;
      data.remainTime = 500;
      set(r, data);
      // The second boot sees only what is on disk, so the record has to be complete before this
      // save.
      r.UserData().Save(true);
    }
    game = std::make_unique<GameBoot>(settings);
    // Only the picture test asks for this; the others run without a renderer attached here. It is
    // attached before the second boot and detached in TearDown.
    if (offscreen) {
      std::string error;
      engine::RenderSettings render;
      render.font = playtest::kFont;
      renderer = engine::RenderSystem::Attach(render, &error);
      ASSERT_NE(renderer, nullptr) << error;
    }
    ASSERT_TRUE(game->Boot());
    root = game->root();
    ASSERT_TRUE(game->host.StepUntil([&] { return InMainModeAt(*root, 2); }, 600));
    TutorialSystem::tutorialSpawnStop = true;
    game->host.Step(30);
    // Checks that the event came through the save and the reboot, since each test goes on to open
    // its popup.
    ASSERT_TRUE(root->SuddenEventSystem().IsActive.Value());
  }
  // Looked up anew through root on each call, so no reference into the player data is kept across
  // frames.
  StageData& Stage() { return *root->UserData().mainData->StageData; }
  SuddenEventData& Record() { return *Stage().SuddenEventData; }
  // SetReward adds an amount, so the difference to the wanted total is passed: with 300 held and
  // 1000 wanted it adds 700, and with 1500 held it adds -500.
  void SetMoney(const BigInteger& money) {
    root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, money - Stage().Money.Value(), true);
  }
  // Works by difference as SetMoney does, so asking for less fame than is held passes a negative
  // amount.
  void SetFame(int fame) {
    root->UserData().SetReward(Config::TypeCurrency, Config::IdFamePoint, BigInteger(fame - Stage().FamePoint.Value()),
                               true);
  }
  // A tap on a UI part, checked to reach it first.
  ::testing::AssertionResult Tap(const engine::Component* part) {
    // The position is taken at the moment of the tap. If something else lies over the part, the
    // failed hit is returned and no click is sent, so a covered button fails the test here rather
    // than pressing its neighbour. The two frames let the game handle the click.
    const engine::Vector2 at = PlayDriver::ScreenCentre(part);
    ::testing::AssertionResult hit = PlayDriver::Hits(at, part);
    if (!hit) return hit;
    engine::Input::InjectClick(at);
    game->host.Step(2);
    return ::testing::AssertionSuccess();
  }
  template <class T>
  T* UntilShown() {
    // The condition looks the popup up again on each frame, so the pointer is the one that
    // finished showing, not one found earlier. After 240 frames without it the result is null,
    // which callers assert on.
    T* popup = nullptr;
    if (!game->host.StepUntil([&] { return (popup = root->UISystem().GetUI<T>()) && popup->IsShowDone(); }, 240))
      return nullptr;
    game->host.StepSeconds(1.2);
    return popup;
  }
  // Null when the HUD or its button is absent, so callers check it before tapping.
  engine::Button* HudButton() {
    HUDTotal* hud = root->UISystem().GetUI<HUDTotal>();
    return hud ? hud->suddenEventBtn.Get() : nullptr;
  }

  // Declared first and so destroyed last: the folder outlives the game that reads and writes in
  // it.
  boottest::TempFolder folder{"kr_sudden_popups"};
  BootSettings settings;
  std::unique_ptr<GameBoot> game;
  // Points into `game` without owning it, and is no longer valid once TearDown resets that
  // pointer.
  GameRoot* root = nullptr;
  // Stays null unless Start was asked for an offscreen renderer and got one; TearDown uses that to
  // decide whether to detach.
  engine::RenderSystem* renderer = nullptr;
};

TEST_F(SuddenEventPopups, ARallyIsAcceptedFromTheHudAndItsResultPaysOnceWhenItsTimeIsUp) {
  // Only the index is set, so the rally is not yet accepted and the HUD's button leads to the
  // offer, not to the result.
  Start([](GameRoot&, SuddenEventData& data) { data.index = 1; });
  const Sudden_EventData& row = Row(1);
  SetFame(1000);
  SetMoney(BigInteger(100000000));
  const BigInteger academy = ProjectUtility::GetAcademyReward();
  ASSERT_GT(academy, BigInteger(0));

  // The offer: my fame, the range, the two rewards with the advert's share, the fee on the button.
  ASSERT_TRUE(HudButton());
  ASSERT_TRUE(Tap(HudButton()));
  PopupEventRally* offer = UntilShown<PopupEventRally>();
  ASSERT_NE(offer, nullptr) << "the HUD's button opens the offer";
  EXPECT_EQ(TextOf(offer->myFameText), "1000");
  // The range is a percentage of my fame in whole numbers, multiplied before dividing: with 1000
  // fame a row value of 80 gives 800.
  const int min = row.expect_min_value() * 1000 / 100, max = row.expect_max_value() * 1000 / 100;
  // Guards the expected text: a range reaching the cap could differ from the plain percentage
  // computed above.
  ASSERT_LT(max, root->StageSupportManager().MaxFame - 1) << "the shipped range stays under the cap here";
  EXPECT_EQ(TextOf(offer->targetFameText), engine::CompositeFormatter::Format("{0} ~ {1}", min, max));
  // Each percentage is rounded down on its own, so the order matters. With an income of 101, a
  // share of 50 gives 50, and an advert share of 300 then gives 150, while a single division at
  // the end would give 151.
  const BigInteger rewardMin = academy * BigInteger(row.reward_value_min()[0]) / BigInteger(100);
  const BigInteger rewardMax = academy * BigInteger(row.reward_value_max()[0]) / BigInteger(100);
  const BigInteger ad(row.ad_reward());
  EXPECT_EQ(TextOf(offer->moneyMinText), KrUtility::CalculateMoneyToShortString(rewardMin * ad / BigInteger(100)));
  EXPECT_EQ(TextOf(offer->moneyMaxText), KrUtility::CalculateMoneyToShortString(rewardMax * ad / BigInteger(100)));
  const BigInteger fee = academy * BigInteger(row.entry_fee()) / BigInteger(100);
  EXPECT_EQ(TextOf(offer->startBtnText), KrUtility::CalculateMoneyToShortString(fee));
  EXPECT_TRUE(Shown(offer->timeSlider.Get()));
  EXPECT_FALSE(Shown(offer->progressObj.Get()));

  // Start: the fee goes, the rally runs with its range and rewards stored, the popup shows its time left.
  const BigInteger before = Stage().Money.Value();
  ASSERT_TRUE(Tap(offer->startBtn.Get()));
  EXPECT_EQ(Stage().Money.Value(), before - fee);
  EXPECT_TRUE(Record().isAccept);
  // The range is fixed in the record when the rally starts, so the change of fame further down
  // does not move the target.
  EXPECT_EQ(Record().targetFameMin, min);
  EXPECT_EQ(Record().targetFameMax, max);
  ASSERT_EQ(Record().rewardList.size(), 2u);
  // The list holds the minimum first and the maximum second, both without the advert's share that
  // the offer displayed.
  EXPECT_EQ(Record().rewardList[1].value, rewardMax);
  EXPECT_FALSE(Shown(offer->startBtn.Get()));
  EXPECT_TRUE(Shown(offer->progressObj.Get()));

  // The rally's time runs out: the popup goes, and the HUD's button brings the result.
  game->host.StepSeconds(row.progress_time() + 3);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupEventRally>());
  // The event is not over at this point: it waits for its reward to be collected and ends only
  // when the result is closed.
  EXPECT_TRUE(root->SuddenEventSystem().GetRewardTime.Value());
  // Fame equal to the rolled target wins.
  SetFame(min);
  // Replaces the random roll with the lower bound, so the target equals the fame just set. It must
  // be in place before the result opens, because the target is rolled then.
  PopupEventRallyResult::draw = [](int lo, int) { return lo; };
  // The fame gained may bring its own popup; it goes first.
  game->host.Step(5);
  // Tap fails when another popup covers the button, so the screen is cleared first.
  root->UISystem().ClosePopupAll();
  game->host.StepSeconds(1);
  ASSERT_TRUE(Tap(HudButton()));
  PopupEventRallyResult* result = UntilShown<PopupEventRallyResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(TextOf(result->descText), Localized(PopupEventRallyResult::VictoryKey));
  EXPECT_TRUE(Shown(result->resultGoodObj.Get()));
  EXPECT_FALSE(Shown(result->resultBadObj.Get()));
  EXPECT_EQ(TextOf(result->moneyText), KrUtility::CalculateMoneyToString(rewardMax));

  // Closed, then closed again while it goes: paid once, the event over.
  KrAnalyticsProp::ClearRecord();
  const BigInteger money = Stage().Money.Value();
  result->Hide();
  result->Hide();
  // A second payment from the repeated Hide would show up here as twice rewardMax.
  EXPECT_EQ(Stage().Money.Value(), money + rewardMax);
  EXPECT_EQ(Events("m_sudden_event"), 1);
  EXPECT_FALSE(root->SuddenEventSystem().IsActive.Value());
}

TEST_F(SuddenEventPopups, TheResultsCloseButtonTappedTwicePaysOnce) {
  Start([](GameRoot&, SuddenEventData& data) {
    // The record starts as a rally already run and waiting for its reward, so OpenPopup goes
    // straight to the result.
    data.index = 1;
    data.isAccept = true;
    data.getRewardTime = true;
    // Equal bounds leave 10 as the only target, so the outcome is certain without replacing the
    // roll: a fame of 9 loses by one.
    data.targetFameMin = data.targetFameMax = 10;
    data.rewardList = {Config::RewardInfo(Config::TypeCurrency, Config::IdMoney, BigInteger(40)),
                       Config::RewardInfo(Config::TypeCurrency, Config::IdMoney, BigInteger(90))};
  });
  SetFame(9);
  KrAnalyticsProp::ClearRecord();
  root->SuddenEventSystem().OpenPopup();
  PopupEventRallyResult* result = UntilShown<PopupEventRallyResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(TextOf(result->descText), Localized(PopupEventRallyResult::DefeatKey));
  EXPECT_EQ(result->reward, BigInteger(40)) << "lost: the minimum";
  ASSERT_TRUE(Tap(result->closePopupBtn.Get()));
  // The second button is tapped only if it is still showing, and the outcome is ignored because
  // the closing popup may no longer take a hit. The Hide that follows is one more attempt to
  // close.
  if (Shown(result->closeBtn.Get())) (void)Tap(result->closeBtn.Get());
  result->Hide();
  game->host.StepSeconds(1);
  EXPECT_EQ(Events("m_sudden_event"), 1);
  EXPECT_FALSE(root->SuddenEventSystem().IsActive.Value());
}

// The result's rules on stored records: the double, a won rally whose rewards were lost, an upside-down range.
TEST_F(SuddenEventPopups, TheResultDoublesRepairsLostRewardsAndRollsTheMinimumOfAnUpsideDownRange) {
  // No rewards are stored and the range is reversed, so one opening of the result exercises both
  // repairs.
  Start([](GameRoot&, SuddenEventData& data) {
    data.index = 1;
    data.isAccept = true;
    data.getRewardTime = true;
    data.targetFameMin = 50;
    data.targetFameMax = 20;
  });
  std::vector<std::string> warnings;
  // Subscribed before the popup opens, since the roll that warns happens during opening. It is
  // unsubscribed before the first ASSERT, so an early return cannot leave the log calling into a
  // vector that is gone.
  const int logId = engine::Log::Subscribe([&](engine::LogType t, const std::string& m) {
    if (t == engine::LogType::Warning) warnings.push_back(m);
  });
  SetFame(50);
  const Sudden_EventData& row = Row(1);
  root->SuddenEventSystem().OpenPopup();
  PopupEventRallyResult* result = UntilShown<PopupEventRallyResult>();
  engine::Log::Unsubscribe(logId);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->targetFame, 50) << "the minimum of 50 ~ 20";
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::string& m) { return m.find("50 ~ 20") != std::string::npos; }),
            1);
  // Won with no stored rewards: the row's maximum share of the academy reward.
  const BigInteger academy = ProjectUtility::GetAcademyReward();
  // The fame of 50 ties with the target and wins, so the maximum applies. The check after it shows
  // that the missing pair was also written back to the record.
  EXPECT_EQ(result->reward, academy * BigInteger(row.reward_value_max()[0]) / BigInteger(100));
  ASSERT_EQ(Record().rewardList.size(), 2u);
  EXPECT_EQ(TextOf(result->moneyMaxText),
            KrUtility::CalculateMoneyToString(result->reward * BigInteger(row.ad_reward()) / BigInteger(100)));
  // The double applies the advert's share and closes, paying once.
  const BigInteger doubled = result->reward * BigInteger(row.ad_reward()) / BigInteger(100);
  const BigInteger money = Stage().Money.Value();
  result->doubleBtn->OnClickAds();
  EXPECT_EQ(Stage().Money.Value(), money) << "the advert answers on a later frame";
  ASSERT_TRUE(game->host.StepUntil([&] { return Stage().Money.Value() != money; }, 60 * 25));
  // Closing again after the advert paid must not add the plain reward: with a reward of 200 and a
  // share of 200 the money rises by 400, not 600.
  result->Hide();
  EXPECT_EQ(Stage().Money.Value(), money + doubled);
}

TEST_F(SuddenEventPopups, TheFirstShuttleNeedsNoAdvertAndBringsTheBus) {
  Start([](GameRoot& r, SuddenEventData& data) {
    data.index = 3;
    // Checked during the first boot because the free ride depends on this count; the test sees it
    // go from 0 to 1.
    EXPECT_EQ(r.UserData().GetRecordCount(Config::RecordCountKeys::FreeShuttleCount), 0);
  });
  root->SuddenEventSystem().OpenPopup();
  PopupEventShuttle* shuttle = UntilShown<PopupEventShuttle>();
  ASSERT_NE(shuttle, nullptr);
  EXPECT_EQ(TextOf(shuttle->shuttleCountText), std::to_string(root->SuddenEventSystem().GetShuttleStudentCount()));
  ASSERT_TRUE(Shown(shuttle->shuttleAdsBtn->noAdsBtn.Get())) << "free the first time";
  EXPECT_FALSE(Shown(shuttle->shuttleAdsBtn->adsBtn.Get()));
  PanAndZoom* camera = root->InGameSystem().GetInGame<InGameAcademy>()->IngameCamera();
  // Cleared beforehand, so finding it set at the end can only come from what happened after the
  // tap.
  camera->focusing = false;
  ASSERT_TRUE(Tap(shuttle->shuttleAdsBtn->noAdsBtn.Get()));
  game->host.StepSeconds(1);
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupEventShuttle>());
  EXPECT_FALSE(root->SuddenEventSystem().IsActive.Value());
  EXPECT_EQ(root->UserData().GetRecordCount(Config::RecordCountKeys::FreeShuttleCount), 1);
  EXPECT_TRUE(camera->focusing) << "the camera follows the bus";
}

TEST_F(SuddenEventPopups, ASupportPaysTheGemsPickedAndTheGemOptionGoesOnceTheDaysCountIsUsed) {
  Start([](GameRoot&, SuddenEventData& data) {
    data.index = 2;
    // Money and gems only. The potion option below is nevertheless expected to follow whether the
    // Manager content is open, not this list.
    data.rewardList = {Config::RewardInfo(Config::TypeCurrency, Config::IdMoney, BigInteger(5000)),
                       Config::RewardInfo(Config::TypeCurrency, Config::IdCash, BigInteger(8))};
  });
  const Sudden_EventData& row = Row(2);
  root->SuddenEventSystem().OpenPopup();
  PopupEventSupport* support = UntilShown<PopupEventSupport>();
  ASSERT_NE(support, nullptr);
  // The money is shown with the advert's share applied, while the gems are shown exactly as
  // stored.
  EXPECT_EQ(TextOf(support->rewardMoneyText),
            KrUtility::CalculateMoneyToShortString(BigInteger(5000) * BigInteger(row.ad_reward()) / BigInteger(100)));
  EXPECT_EQ(TextOf(support->rewardGemText), "8");
  EXPECT_TRUE(Shown(support->gemRoot.Get()));
  EXPECT_EQ(Shown(support->potionRoot.Get()), root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::Manager));
  const BigInteger gems = root->UserData().GetCurrency(Config::IdCash);
  support->gemBtn->OnClickAds();
  // The reward arrives on a later frame, so the test waits for the balance to change before trying
  // a second pick. That pick comes before any further frame, while the popup can still receive it.
  ASSERT_TRUE(game->host.StepUntil([&] { return root->UserData().GetCurrency(Config::IdCash) != gems; }, 60 * 25));
  support->OnClickGem();  // a second reward is not paid
  game->host.StepSeconds(1);
  EXPECT_EQ(root->UserData().GetCurrency(Config::IdCash), gems + BigInteger(8));
  EXPECT_EQ(root->UserData().GetRecordCount(Config::RecordCountKeys::SuddenEventDailyCount), 1);
  EXPECT_FALSE(root->SuddenEventSystem().IsActive.Value());
  EXPECT_FALSE(root->UISystem().isOpenUI<PopupEventSupport>());

  // With the day's count used, the next support offers no gems.
  for (int i = 1; i < row.daily_count(); ++i)
    root->UserData().AddRecordCount(Config::RecordCountKeys::SuddenEventDailyCount, 1);
  // This second event is built in the running game, with no reboot to restore it, so the system's
  // live values have to be set as well as the record. The active flag is set last, once index,
  // time and rewards are in place.
  Record().ResetData();
  Record().index = 2;
  Record().isActive = true;
  Record().remainTime = 100;
  root->SuddenEventSystem().RemainTime.SetValue(100);
  // Gems are in the list, so a hidden gem option can only be due to the day's count. Money is left
  // out so that picking it has nothing to pay.
  Record().rewardList = {Config::RewardInfo(Config::TypeCurrency, Config::IdCash, BigInteger(8))};
  root->SuddenEventSystem().IsActive.SetValue(true);
  root->SuddenEventSystem().OpenPopup();
  support = UntilShown<PopupEventSupport>();
  ASSERT_NE(support, nullptr);
  EXPECT_FALSE(Shown(support->gemRoot.Get()));
  support->OnClickMoney();
  EXPECT_TRUE(root->SuddenEventSystem().IsActive.Value()) << "no money in the list: nothing happens";
}

TEST_F(SuddenEventPopups, APictureOfTheRallyOffer) {
  Start([](GameRoot&, SuddenEventData& data) { data.index = 1; }, true);
  SetFame(1000);
  SetMoney(BigInteger(100000000));
  root->SuddenEventSystem().OpenPopup();
  PopupEventRally* offer = UntilShown<PopupEventRally>();
  ASSERT_NE(offer, nullptr);
  game->host.Step(2);
  const std::filesystem::path dir = playtest::ShotFolder(folder.path() / "shots");
  std::filesystem::create_directories(dir);
  std::string error;
  EXPECT_TRUE(renderer->SaveScreenshot(dir / "rally_offer.png", &error)) << error;
  std::printf("screenshot: %s\n", (dir / "rally_offer.png").string().c_str());
  // The casts give the parts one common pointer type, which the braced list needs to be looped
  // over. The loop checks that the parts are active, not how they look in the picture.
  for (const engine::Component* part : {static_cast<const engine::Component*>(offer->myFameText.Get()),
                                        static_cast<const engine::Component*>(offer->targetFameText.Get()),
                                        static_cast<const engine::Component*>(offer->moneyMinText.Get()),
                                        static_cast<const engine::Component*>(offer->moneyMaxText.Get()),
                                        static_cast<const engine::Component*>(offer->startBtn.Get()),
                                        static_cast<const engine::Component*>(offer->timeSlider.Get())})
    EXPECT_TRUE(Shown(part));
}

}  // namespace
}  // namespace Kestrune
