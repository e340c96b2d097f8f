// The one-time event page as a stage-2 player meets it: opened from the HUD's event button, holding the feed
// button feeds banked points one by one until a level is done, whose piece runs on while feeding waits; a free
// step is claimed with its gems granted before the save that holds its flag; a paid step asks for its manager
// first and is bought through the local store, also when the answer only comes at the next launch; and the
// lack-of-currency popup's way to the event.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "academy/screens/PopupManagerSelect.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MissionTables.h"
#include "engine/animation/Animator.h"
#include "engine/base/DateTime.h"
#include "engine/base/DeviceClock.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "play/GoldenImage.h"
#include "play/PlayDriver.h"
#include "player/OneTimeEventSaveData.h"
#include "player/UserDataSystem.h"
#include "progression/ItemOnetimeBoard.h"
#include "progression/ItemOnetimeReward.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/PageOnetimeEvent.h"
#include "progression/PopupEventOnetimeEnd.h"
#include "progression/PopupEventOnetimeOpen.h"
#include "progression/PopupHelpinfoOnetime.h"
#include "services/KrAnalyticsProp.h"
#include "services/LocalStoreProvider.h"
#include "services/PluginSystem.h"
#include "shop/PopupLackCurrency.h"
#include "shop/ShopSystem.h"
#include "ui/ButtonPressed.h"
#include "ui/HUDMaterial.h"
#include "ui/HUDTotal.h"
#include "ui/ItemToolTip.h"
#include "ui/PopupGetReward.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {
namespace {

using engine::BigInteger;
using playtest::PlayDriver;

// A missing part counts as not shown, so tests can pass pointers straight in. The check covers the
// parents too: an object that is switched on under a hidden panel gives false.
bool Shown(const engine::Component* part) { return part && part->gameObject()->activeInHierarchy(); }
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// The cast is to a reference, so a store of another type throws std::bad_cast here instead of
// giving a null that each caller would have to check.
LocalStoreProvider& Store(GameRoot& root) { return dynamic_cast<LocalStoreProvider&>(root.PluginSystem().Store()); }

// A stage-2 player whose running event stands at `level` with the steps below it claimed, `banked` points.
playtest::PlayerSetup EventPlayer(int level, int banked) {
  // The setup lambda runs later, from the driver's Start, when this function has already returned.
  // It therefore captures both numbers by value.
  return {.stage = 2,
          .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9},
          .money = BigInteger(100000),
          .more = [level, banked](GameRoot& root) {
            auto record = root.OneTimeEventSystem().CurUserData;
            // With no running event there is nothing to prepare. The tests assert on CurUserData
            // after Start, so that case fails there with a clear message.
            if (!record) return;
            record->Level.SetValue(level);
            // Flags are indexed by step number, from 1. Level 5 sets flags 1 to 4 and leaves step
            // 5 as the next to claim; levels 0 and 1 set none. The size check keeps a level beyond
            // the flag list from writing past its end.
            for (int i = 1; i < level && i < static_cast<int>(record->GetStepReward.size()); ++i)
              record->GetStepReward[static_cast<size_t>(i)] = true;
            // SavePoint is the bank that feeding draws from. Point, the progress inside the
            // current level, is left as it was.
            record->SavePoint.SetValue(banked);
          }};
}

// A fixed wall clock, so that the time left reads the same in every run.
struct FixedClock {
  // Declare a FixedClock before the PlayDriver: the game then starts on this clock, and, since
  // locals are destroyed in reverse order, the driver is gone before the clock is taken away.
  FixedClock() {
    clock->SetFixedOffset(engine::TimeSpan(9, 0, 0));
    clock->SetLocalNow(engine::DateTime(2026, 12, 18, 10, 0, 0));
    engine::DeviceClock::Set(clock);
  }
  // The device clock is shared by the whole process, so it is given back here; otherwise the next
  // test would run on this frozen time.
  ~FixedClock() { engine::DeviceClock::Set(nullptr); }
  std::shared_ptr<engine::ManualDeviceClock> clock = std::make_shared<engine::ManualDeviceClock>();
};

// The event page opened from the HUD, with the first visit's help closed.
PageOnetimeEvent* OpenFromTheHud(PlayDriver& play) {
  // This helper returns a value, so it cannot use ASSERT_NE, which needs a void function. It
  // records a failure, returns null, and leaves it to the caller to assert on the page.
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  EXPECT_NE(hud, nullptr);
  if (!hud || !play.Tap(hud->oneTimeEventBtn.Get())) return nullptr;
  PageOnetimeEvent* page = play.UntilShown<PageOnetimeEvent>();
  // Only a first visit brings the help, so finding none within the shorter wait is a normal result
  // and no failure. When it does show, it has to be fully closed before the page's own buttons are
  // used.
  if (PopupHelpinfoOnetime* help = play.UntilShown<PopupHelpinfoOnetime>(60)) {
    help->Hide();
    play.StepUntil([&] { return !play.ui().isOpenUI<PopupHelpinfoOnetime>(); });
    play.StepSeconds(1);
  }
  return page;
}

// Counts exact name matches over everything recorded since the last ClearRecord. Tests clear the
// record just before the action they measure, so that start-up events do not blur the count.
int Events(const std::string& name) {
  int n = 0;
  for (const auto& e : KrAnalyticsProp::Record()) n += e.eventName == name ? 1 : 0;
  return n;
}

// Plays a whole level from an empty start with 13 points banked: single taps, a long hold, the
// refusal during the level-up, then the claim of step 1 and the save that follows. The clock is
// fixed because the page shows its remaining time and is compared with a stored image.
TEST(OneTimeEventPagePlay, HoldingFeedsPointByPointTheLevelUpRunsAndWaitsAndAFreeStepIsClaimedBeforeItsSave) {
  FixedClock fixed;
  PlayDriver play("kr_onetime_page", true);
  ASSERT_TRUE(play.Start(EventPlayer(0, 13)));
  OneTimeEventSystem& events = play.root().OneTimeEventSystem();
  const auto record = events.CurUserData;
  ASSERT_NE(record, nullptr);
  KrAnalyticsProp::ClearRecord();
  PageOnetimeEvent* page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Events("m_onetime_event_start"), 1);
  EXPECT_EQ(Events("m_onetime_enter_day"), 1) << "the first visit, with its help, is one visit";
  EXPECT_EQ(record->enterCount, 1);
  ASSERT_EQ(page->pieceList.size(), 10u) << "the theme's board loaded";
  // Rewards are keyed by the level being fed, so entry 0 tells how many points finish level 0. The
  // checks below are written in terms of this number and hold for any value above 3 that leaves a
  // point of the 13 over.
  const int need = events.CurRewardDict.at(0)->mission_count();
  ItemOnetimeBoardPiece* first = page->pieceList[0].Get();
  // The piece counts down what the level still lacks, so an unfed level shows the full need on
  // both sides of the slash.
  EXPECT_EQ(first->valueText->text(), std::to_string(need) + "/" + std::to_string(need));
  // The bank stands before the slash and the price of one feed after it.
  EXPECT_EQ(page->feedText->text(), "13/1");

  // The page as the player sees it: clear of the HUD's bars, its board and its first steps.
  play.Step(2);
  play.Shoot("onetime_page.png");
  // The time text's parent is the panel whose area stands for the page in the checks below.
  const auto* panel = page->timeText->transform()->parent()->gameObject()->GetComponent<engine::RectTransform>();
  const auto* hudTop = play.ui().GetUI<HUDTotal>()->HUDMaterial->GetComponent<engine::RectTransform>();
  playtest::ScreenRegion region = playtest::RegionOf(panel, *play.Renderer());
  const playtest::ScreenRegion top = playtest::RegionOf(hudTop, *play.Renderer());
  // Screen regions count y downwards, so the bar's lower edge is its y plus its height.
  EXPECT_GE(region.y, top.y + top.height) << "the page's top lies below the HUD's top bar";
  const playtest::ScreenRegion third = playtest::RegionOf(
      page->itemList[2]->GetComponent<engine::RectTransform>(), *play.Renderer());
  // The picture is cut off at the lower edge of the third step. With a panel top at 300 and a
  // third step at 1200 that is 200 high, the height becomes 1200 + 200 - 300 = 1100.
  region.height = third.y + third.height - region.y;
  const std::filesystem::path dump = playtest::ShotFolder(play.PlayerFolder().parent_path());
  const std::string mismatch =
      playtest::MatchGolden(playtest::Capture(*play.Renderer(), region), "onetime-page", 12, 0.002, dump);
  EXPECT_TRUE(mismatch.empty()) << mismatch;

  // Three taps: 3 of the level's points, the piece counting down.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(play.Tap(page->feedBtn.Get()));
    play.StepSeconds(0.6);
  }
  // Point holds what was fed into the current level, while SavePoint holds what is still banked; a
  // feed moves one from the second to the first.
  EXPECT_EQ(record->Point.Value(), 3);
  EXPECT_EQ(first->valueText->text(), std::to_string(need - 3) + "/" + std::to_string(need));

  // Held: point by point to the level's end; the level up runs the piece on and refuses feeding meanwhile.
  ASSERT_TRUE(play.Hold(page->feedBtn.Get(), 7));
  // The three taps and the hold together took exactly one level's need. Points are still banked at
  // this moment, so the hold was stopped by the level-up and not by an empty bank.
  EXPECT_EQ(record->Level.Value(), 1);
  EXPECT_EQ(record->Point.Value(), 0);
  EXPECT_EQ(record->SavePoint.Value(), 13 - need);
  EXPECT_TRUE(page->isPlayLvUpAni);
  EXPECT_TRUE(first->anim->IsCurrentState(0, "Run"));
  ASSERT_TRUE(play.Tap(page->feedBtn.Get()));
  EXPECT_EQ(record->SavePoint.Value(), 13 - need) << "refused while the piece runs";
  // Four seconds outlast the piece's run. The flag must have dropped by then, and the next tap
  // shows that feeding works again with what is left in the bank.
  play.StepSeconds(4);
  EXPECT_FALSE(page->isPlayLvUpAni);
  ASSERT_TRUE(play.Tap(page->feedBtn.Get()));
  EXPECT_EQ(record->Point.Value(), 1);

  // Step 1: free, reached, claimed; the gems are the player's in the same frame as the flag.
  ItemOnetimeReward* step1 = page->itemList[0].Get();
  // List slots count from 0 but steps and their flags from 1: itemList[0] is step 1, whose flag is
  // GetStepReward[1].
  ItemOnetimeReward* step2 = page->itemList[1].Get();
  ASSERT_TRUE(Shown(step1->freeBtn.Get()));
  EXPECT_FALSE(step1->isLock);
  EXPECT_TRUE(step2->isLock);
  // A locked step keeps its button tappable and answers with a toast. Step 2 is locked here
  // because the level is still 1.
  ASSERT_TRUE(play.Tap(step2->freeBtn.Get()));
  PopupToastmessageSimple* toast = play.UntilShown<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), LocalizeExtension::GetString(Config::Localize(), "str_event_onetime_level_lock"));
  const int gems = play.root().UserData().Cash.Value();
  ASSERT_TRUE(play.Tap(step1->freeBtn.Get()));
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 20);
  EXPECT_TRUE(record->GetStepReward[1]);
  EXPECT_TRUE(Shown(step1->completeObj.Get()));
  PopupGetReward* shown = play.UntilShown<PopupGetReward>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->rewardList.size(), 2u);
  // Checked again with the popup up, because a popup that also granted its list would bring the
  // total to 40 more instead of 20.
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 20) << "the popup only shows";
  std::vector<uint8_t> bytes;
  // The test never asks for a save itself; it polls the file until the game has written one with
  // step 1's flag set. A file that is not there yet, or has no event in it, counts as not yet.
  ASSERT_TRUE(play.StepUntil(
      [&] {
        const auto save = play.ReadSave(bytes);
        const auto* list = save ? save->root->onetimeevents() : nullptr;
        return list && list->size() > 0 && list->Get(0)->stepstate()->Get(1) != 0;
      },
      60 * 70));
  // The polling stops at the first save seen with the flag, so this looks at the very file where a
  // claim stored ahead of its gems would show.
  EXPECT_EQ(play.ReadSave(bytes)->root->cash(), gems + 20) << "no save holds the flag without the gems";
}

// Level 5 with steps 1 to 4 claimed leaves step 5, a paid one, open. The test tries to buy it
// without a manager, chooses one, pays with the store's answer held back, and then starts the game
// twice more.
TEST(OneTimeEventPagePlay, APaidStepAsksForItsManagerAndIsBoughtOnceAlsoWhenItsAnswerComesAtTheNextLaunch) {
  PlayDriver play("kr_onetime_paid");
  ASSERT_TRUE(play.Start(EventPlayer(5, 0)));
  auto record = play.root().OneTimeEventSystem().CurUserData;
  ASSERT_NE(record, nullptr);
  PageOnetimeEvent* page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  ItemOnetimeReward* step5 = page->itemList[4].Get();
  ASSERT_TRUE(Shown(step5->cashBtn.Get()));
  EXPECT_FALSE(Shown(step5->freeBtn.Get()));
  EXPECT_EQ(step5->cashBtnText->text(), "12000won");
  ASSERT_TRUE(play.Tap(step5->cashBtn.Get()));
  PopupToastmessageSimple* toast = play.UntilShown<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->Line(), LocalizeExtension::GetString(Config::Localize(), "str_onetime_select_manager"));
  // The missing manager must stop the tap before any purchase begins, so the step stays unclaimed.
  EXPECT_FALSE(record->GetStepReward[5]);

  // The manager is chosen from the page.
  ASSERT_TRUE(play.Tap(page->managerSelectBtn.Get()));
  PopupManagerSelect* select = play.UntilShown<PopupManagerSelect>();
  ASSERT_NE(select, nullptr);
  // The popup's callback is called directly in place of a tap on a card. Calling an empty one
  // would throw, hence the check first; the popup is then closed by hand.
  ASSERT_TRUE(select->onSelect);
  select->onSelect(902);
  select->Hide();
  play.StepSeconds(0.6);
  EXPECT_EQ(record->ManagerIndex, 902);
  EXPECT_TRUE(Shown(page->managerObj.Get()));

  // Paid, and the game ends before the store's answer: the next launch grants it, once.
  Store(play.root()).HoldDelivery(true);
  // Kept in a plain local, so the amount from before the purchase is still at hand after both
  // relaunches.
  const int gems = play.root().UserData().Cash.Value();
  ASSERT_TRUE(play.Tap(step5->cashBtn.Get()));
  play.Step(10);
  EXPECT_FALSE(record->GetStepReward[5]);
  // Cleared before the relaunch, so the purchase event counted afterwards can only come from the
  // grant made at the new launch.
  KrAnalyticsProp::ClearRecord();
  ASSERT_TRUE(play.Relaunch(2));
  // A relaunch brings up the game again, so the record is fetched anew. Anything taken from the
  // earlier run, such as the page or step5, must not be used from here on.
  record = play.root().OneTimeEventSystem().CurUserData;
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->GetStepReward[5]);
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 250);
  EXPECT_EQ(Events("m_onetime_purchase_1"), 1);
  // The finished transaction must leave the pending list; one that stayed there could be delivered
  // again at the launch that follows.
  EXPECT_TRUE(Store(play.root()).PendingTransactions().empty());
  ASSERT_TRUE(play.Relaunch(2));
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 250);
  EXPECT_TRUE(play.root().OneTimeEventSystem().CurUserData->GetStepReward[5]);
}

// Follows the bank through the last two levels: 110 - 50 = 60 after level 8, then 60 - 55 = 5
// after level 9. The 5 left over show that feeding ends because of the last level and not for lack
// of points.
TEST(OneTimeEventPagePlay, FeedingAllFillsOneLevelAndAtTheLastThePieceWinsTheFeedStopsAndStepsWaitInTurn) {
  PlayDriver play("kr_onetime_last");
  // Levels 8 (50 points) and 9 (55) ahead with 110 banked; steps 1 to 7 claimed.
  ASSERT_TRUE(play.Start(EventPlayer(8, 110)));
  OneTimeEventSystem& events = play.root().OneTimeEventSystem();
  const auto record = events.CurUserData;
  ASSERT_NE(record, nullptr);
  // The sums and list positions below depend on there being ten levels, so a changed table stops
  // the test here.
  ASSERT_EQ(events.MaxLevel, 10);
  KrAnalyticsProp::ClearRecord();
  PageOnetimeEvent* page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->pieceList.size(), 10u);

  // Calls the button's handler directly. Feeding all is limited to the current level: with 110
  // banked it takes 50 and does not spill into level 9.
  page->OnClickFeedMultiple();
  EXPECT_EQ(record->Level.Value(), 9);
  EXPECT_EQ(record->Point.Value(), 0);
  EXPECT_EQ(record->SavePoint.Value(), 60) << "only what level 8 lacked";
  play.Step(2);
  // Pieces are indexed by the level just completed, so finishing level 8 moves pieceList[8].
  EXPECT_TRUE(page->pieceList[8]->anim->IsCurrentState(0, "Run"));
  page->OnClickFeedMultiple();
  EXPECT_EQ(record->SavePoint.Value(), 60) << "refused while the piece runs";
  play.StepSeconds(4.2);
  page->OnClickFeedMultiple();
  EXPECT_EQ(record->Level.Value(), 10);
  EXPECT_EQ(record->SavePoint.Value(), 5);
  play.Step(2);
  // The last piece plays a different state, "Win", where the earlier ones play "Run"; the feeding
  // lock is held during it all the same.
  EXPECT_TRUE(page->pieceList[9]->anim->IsCurrentState(0, "Win"));
  EXPECT_TRUE(Shown(page->maxLevelObj.Get()));
  EXPECT_FALSE(page->feedBtn->Interactable()) << "points are left, but there is no level to feed";
  EXPECT_TRUE(page->isPlayLvUpAni);
  play.StepSeconds(3.2);
  EXPECT_FALSE(page->isPlayLvUpAni);

  // Step 10 is reached, but step 9 before it is not claimed; step 8's article shows its tooltip.
  auto* scroll = page->gameObject()->GetComponentInChildren<engine::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  // Step 10 is the last in the list, so the list is moved to its end before the step is tapped.
  scroll->SetVerticalNormalizedPosition(0);
  play.Step(2);
  ItemOnetimeReward* step8 = page->itemList[7].Get();
  ItemOnetimeReward* step10 = page->itemList[9].Get();
  EXPECT_FALSE(step8->isLock);
  // Level 10 is high enough for every step, so these locks come from the order of claiming: step 8
  // is unclaimed and locks step 9, which in turn locks step 10.
  EXPECT_TRUE(page->itemList[8]->isLock);
  EXPECT_TRUE(step10->isLock);
  ASSERT_TRUE(play.Tap(step10->cashBtn.Get()));
  PopupToastmessageSimple* toast = play.UntilShown<PopupToastmessageSimple>();
  ASSERT_NE(toast, nullptr);
  // This is a different line from the toast for a level not yet reached, so the player learns that
  // an earlier step is waiting.
  EXPECT_EQ(toast->Line(), LocalizeExtension::GetString(Config::Localize(), "str_desc_event_item_lock"));
  EXPECT_FALSE(record->GetStepReward[10]);
  play.StepSeconds(3);

  ItemOneTimeArticle* article = step8->itemList[0].Get();
  ItemToolTip* tip = article->toolTip.Get();
  ASSERT_TRUE(play.Tap(article->iconBtn.Get()));
  play.Step(5);
  EXPECT_TRUE(Shown(tip)) << "the press that opened it does not close it";
  // The press lands on the time text, away from the tooltip and its icon, to show that the place
  // of the press does not matter.
  engine::Input::InjectClick(PlayDriver::ScreenCentre(page->timeText.Get()));
  play.Step(1);
  EXPECT_TRUE(Shown(tip)) << "it waits three frames after the press";
  play.Step(4);
  EXPECT_FALSE(Shown(tip)) << "a press anywhere closes it";
  ASSERT_TRUE(play.Tap(article->iconBtn.Get()));
  // Checked at 2.5 and again at 3.5 seconds after reopening, so the tooltip's own time has to end
  // between the two.
  play.StepSeconds(2.5);
  EXPECT_TRUE(Shown(tip));
  play.StepSeconds(1);
  EXPECT_FALSE(Shown(tip)) << "left alone it closes after its time";

  // A later visit at the last level: the end look again, and a second visit logged.
  page->Hide();
  // Hiding takes some frames. The HUD button is tapped again only once the page is really
  // inactive.
  ASSERT_TRUE(play.StepUntil([&] { return !page->gameObject()->activeSelf(); }));
  page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(play.ui().isOpenUI<PopupHelpinfoOnetime>());
  EXPECT_TRUE(Shown(page->maxLevelObj.Get()));
  EXPECT_FALSE(page->feedBtn->Interactable());
  // The record was not cleared between the visits, so both are counted, while reaching the last
  // level is logged once even though the second visit shows the end look again.
  EXPECT_EQ(Events("m_onetime_enter_day"), 2);
  EXPECT_EQ(Events("m_onetime_lv_max"), 1);
}

// Runs one event out, checks that the next one starts with fresh steps and its own theme, then
// gives that event a theme number without assets and plays on with an empty board.
TEST(OneTimeEventPagePlay, ANewEventStartsItsStepsAfreshOnItsOwnThemeAndAThemeThatFailsStillFeedsAndClaims) {
  PlayDriver play("kr_onetime_theme");
  ASSERT_TRUE(play.Start(EventPlayer(3, 0)));
  OneTimeEventSystem& events = play.root().OneTimeEventSystem();
  ASSERT_NE(events.CurEvent, nullptr);
  ASSERT_EQ(events.CurEvent->theme_index(), 1);
  PageOnetimeEvent* page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  // Searching backwards from position 0 can only match at the very start, so this tests the name's
  // beginning and allows a suffix after it.
  EXPECT_EQ(page->curContentInst->name().rfind("UI_Content_Theme01", 0), 0u);
  EXPECT_TRUE(Shown(page->itemList[0]->completeObj.Get()));
  page->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !page->gameObject()->activeSelf(); }));

  // The event's time is up: its end, then the next event on the next row.
  events.endDate = engine::DateTime(2000, 1, 1, 0, 0, 0);
  // With the end date in the past, the end popup comes first. It has to be closed before the
  // opening popup of the next event is waited for.
  ASSERT_TRUE(play.StepUntil([&] { return play.ui().isOpenUI<PopupEventOnetimeEnd>(); }, 600));
  play.StepSeconds(0.6);
  play.ui().GetUI<PopupEventOnetimeEnd>()->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return play.ui().isOpenUI<PopupEventOnetimeOpen>(); }, 600));
  play.StepSeconds(0.6);
  play.ui().GetUI<PopupEventOnetimeOpen>()->Hide();
  play.StepSeconds(1);
  ASSERT_NE(events.CurEvent, nullptr);
  EXPECT_EQ(events.CurEvent->theme_index(), 2);
  const auto record = events.CurUserData;
  EXPECT_EQ(record->Idx, 2);

  page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(play.StepUntil([&] { return page->curContentInst != nullptr; }));
  EXPECT_EQ(page->themeIdx, 2);
  EXPECT_EQ(page->curContentInst->name().rfind("UI_Content_Theme02", 0), 0u);
  EXPECT_EQ(page->curBgInst->name().rfind("UI_Bg_Theme02", 0), 0u);
  EXPECT_EQ(page->pieceList.size(), 10u);
  // Steps 1 and 2 were claimed in the old event, and step 1 showed as complete there. The new
  // event stands at level 0, so the same slot must now be unclaimed and locked.
  EXPECT_FALSE(Shown(page->itemList[0]->completeObj.Get())) << "the old event's claim is forgotten";
  EXPECT_TRUE(page->itemList[0]->isLock);
  page->Hide();
  ASSERT_TRUE(play.StepUntil([&] { return !page->gameObject()->activeSelf(); }));

  // A theme whose assets are missing: the board stays empty, each key named once, and the page still works.
  std::vector<std::string> errors;
  const int logId = engine::Log::Subscribe([&](engine::LogType type, const std::string& line) {
    if (type == engine::LogType::Error) errors.push_back(line);
  });
  // The row is handed out as const, so the cast lets the test change it in place; whatever reads
  // CurEvent then sees theme 99.
  const_cast<Onetime_EventData*>(events.CurEvent)->set_theme_index(99);
  // The page was built for theme 2, so it is reset before it opens again with the changed row.
  page->Reset();
  // Banks exactly what level 0 needs: the single tap below takes one point and feeding all takes
  // the rest, which completes the level.
  record->SavePoint.SetValue(events.CurRewardDict.at(0)->mission_count());
  page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  play.StepSeconds(1);
  engine::Log::Unsubscribe(logId);
  EXPECT_TRUE(page->pieceList.empty());
  EXPECT_EQ(page->curContentInst, nullptr);
  for (const char* key : {"UI_Bg_Theme99", "UI_Content_Theme99"}) {
    // Counts the error lines that name the key. Exactly one is wanted: none would mean the failure
    // went unnoticed, more would mean it is reported over and over.
    int named = 0;
    for (const std::string& line : errors) named += line.find(key) != std::string::npos;
    EXPECT_EQ(named, 1) << key << ": " << ::testing::PrintToString(errors);
  }
  ASSERT_TRUE(play.Tap(page->feedBtn.Get()));
  EXPECT_EQ(record->Point.Value(), 1);
  page->OnClickFeedMultiple();
  EXPECT_EQ(record->Level.Value(), 1);
  const int gems = play.root().UserData().Cash.Value();
  ASSERT_TRUE(play.Tap(page->itemList[0]->freeBtn.Get()));
  EXPECT_TRUE(record->GetStepReward[1]);
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 20);
}

TEST(OneTimeEventPagePlay, APaidStepAnsweredAtOnceIsGrantedOnceAndItsPopupOnlyShowsIt) {
  PlayDriver play("kr_onetime_paid_now");
  playtest::PlayerSetup setup = EventPlayer(5, 0);
  // The first setup step is copied out before the field is replaced. A wrapper that called
  // setup.more itself would end up calling itself without end.
  const auto base = setup.more;
  setup.more = [base](GameRoot& root) {
    base(root);
    // With the manager chosen beforehand, the purchase goes through on the first tap instead of
    // ending in the toast that asks for one.
    if (auto record = root.OneTimeEventSystem().CurUserData) record->ManagerIndex = 902;
  };
  ASSERT_TRUE(play.Start(setup));
  auto record = play.root().OneTimeEventSystem().CurUserData;
  ASSERT_NE(record, nullptr);
  PageOnetimeEvent* page = OpenFromTheHud(play);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(Shown(page->managerObj.Get()));
  ItemOnetimeReward* step5 = page->itemList[4].Get();
  EXPECT_EQ(step5->itemList[1]->managerIndex, 902) << "the chosen manager stands in the step";
  KrAnalyticsProp::ClearRecord();
  const int gems = play.root().UserData().Cash.Value();
  ASSERT_TRUE(play.Tap(step5->cashBtn.Get()));
  PopupGetReward* shown = play.UntilShown<PopupGetReward>();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(record->GetStepReward[5]);
  // The grant is complete while the popup is still open, so closing it below must leave the total
  // unchanged.
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 250);
  EXPECT_EQ(Events("m_onetime_purchase_1"), 1);
  EXPECT_TRUE(Shown(step5->completeObj.Get()));
  EXPECT_TRUE(Store(play.root()).PendingTransactions().empty());
  shown->Hide();
  play.StepSeconds(1);
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 250) << "the popup granted nothing more";
  EXPECT_EQ(play.root().OneTimeEventSystem().CurUserData, record) << "a step before the last keeps the event";
  ASSERT_TRUE(play.Relaunch(2));
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 250);
  EXPECT_TRUE(play.root().OneTimeEventSystem().CurUserData->GetStepReward[5]);
  // One purchase was logged before the relaunch, so a count of 0 relies on the record starting
  // afresh with the new launch; a repeated grant would show up as 1.
  EXPECT_EQ(Events("m_onetime_purchase_1"), 0) << "not granted again at the next launch";
}

// Opens the lack-of-currency popup directly with its manager setup and follows its event button.
// Reaching the event page is not enough: the popup must not stay open along with it.
TEST(OneTimeEventPagePlay, TheLackOfCardsPopupLeadsToTheEventPageWithEveryPopupClosed) {
  PlayDriver play("kr_onetime_lack");
  ASSERT_TRUE(play.Start(EventPlayer(0, 0)));
  play.ui().OpenUI<PopupLackCurrency>([](PopupLackCurrency* popup) { popup->InitManager(901, 4, 3, 0, {}); });
  PopupLackCurrency* lack = play.UntilShown<PopupLackCurrency>();
  ASSERT_NE(lack, nullptr);
  ASSERT_TRUE(Shown(lack->goEventBtn.Get()));
  ASSERT_TRUE(play.Tap(lack->goEventBtn.Get()));
  ASSERT_NE(play.UntilShown<PageOnetimeEvent>(), nullptr);
  play.StepSeconds(0.6);
  EXPECT_FALSE(play.ui().isOpenUI<PopupLackCurrency>());
}

}  // namespace
}  // namespace Kestrune
