// The sort and dig minigames as a stage-2 player meets them when the cycle reaches them: a sort row is judged
// for one ticket, its right places lock and a right row clears the level; every dig pays a ticket, and the dig
// that uncovers the level's last item pays the step's rewards at once; both keep their boards across a relaunch.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/ui/UISystem.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/ItemDigBox.h"
#include "minigames/screens/ItemDigMap.h"
#include "minigames/screens/ItemSortBottle.h"
#include "minigames/screens/ItemSortList.h"
#include "minigames/screens/PageMinigameDig.h"
#include "minigames/screens/PageMinigameSort.h"
#include "minigames/screens/PopupHelpinfoMinigameDig.h"
#include "minigames/screens/PopupHelpinfoMinigameSort.h"
#include "minigames/screens/PopupMinigameEnd.h"
#include "minigames/screens/PopupMinigameOpen.h"
#include "minigames/screens/PopupMinigameShop.h"
#include "play/PlayDriver.h"
#include "minigames/screens/PagePackageMinigameEndless.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;

playtest::PlayerSetup MiniGamePlayer() {
  return {.stage = 2, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9}, .money = engine::BigInteger(100000)};
}

template <class T>
void Close(PlayDriver& play, T* popup) {
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(play.Tap(popup->closeBtn.Get()));
  play.StepSeconds(0.6);
}

// Waits for `T`, closing what the academy shows meanwhile (a student's grade-up, say) as a player would.
template <class T>
T* UntilShownClosingOthers(PlayDriver& play, int frames) {
  T* shown = nullptr;
  play.StepUntil([&] {
    playtest::SkipSeasonalOpening(play.root());
    for (const auto& ui : play.ui().openPopupList())
      if (ui && !dynamic_cast<T*>(ui.Get()) && ui->IsShowDone()) ui->Hide();
    return (shown = play.ui().GetUI<T>()) && shown->IsShowDone();
  }, frames);
  if (shown) play.StepSeconds(0.6);
  return shown;
}

// The clock past the running minigame's end: its end popup, then the next one's open popup, both closed.
void NextMinigame(PlayDriver& play) {
  MiniGameData& data = *play.root().UserData().Minigamedata;
  const int before = data.Curtype;
  play.root().editorTime += static_cast<int>((data.Endtime - TimeSystem::GetCurTime()).TotalSeconds()) + 2;
  Close(play, UntilShownClosingOthers<PopupMinigameEnd>(play, 900));
  Close(play, UntilShownClosingOthers<PopupMinigameOpen>(play, 900));
  ASSERT_NE(data.Curtype, before);
}

// The running game's page from the HUD's minigame button; its help, shown on the first play, closed.
template <class Page, class Help>
Page* OpenFromTheHud(PlayDriver& play, bool expectHelp) {
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  EXPECT_NE(hud, nullptr);
  if (!hud) return nullptr;
  if (playtest::SkipSeasonalOpening(play.root())) play.StepSeconds(0.6);
  hud->CheckMiniGameBtn();
  play.Step(2);
  EXPECT_TRUE(play.Tap(hud->miniGameBtn.Get()));
  Page* page = play.UntilShown<Page>();
  EXPECT_NE(page, nullptr);
  if (expectHelp) {
    Help* help = play.UntilShown<Help>();
    EXPECT_NE(help, nullptr);
    if (help) {
      EXPECT_TRUE(play.Tap(help->closeBtn.Get()));
      play.StepSeconds(0.6);
    }
  } else {
    play.StepSeconds(0.6);
    EXPECT_FALSE(play.ui().isOpenUI<Help>());
  }
  return page;
}

// The first play opens the game's shop key, and with it the ticket shop once.
void CloseTheTicketShop(PlayDriver& play) {
  PopupMinigameShop* shop = play.UntilShown<PopupMinigameShop>(180);
  ASSERT_NE(shop, nullptr) << "the ticket shop opens by itself when its key opens";
  play.StepSeconds(1.0);
  ASSERT_TRUE(play.Tap(shop->closeBtn.Get()));
  play.StepSeconds(0.6);
}

// The endless package shows by itself once its key opens (the third minigame played); closed as a player would.
bool CloseTheEndlessPackage(PlayDriver& play) {
  PagePackageMinigameEndless* page = play.ui().GetUI<PagePackageMinigameEndless>();
  if (!page || !page->gameObject()->activeInHierarchy()) return false;
  play.StepSeconds(1.0);
  EXPECT_TRUE(play.Tap(page->closeBtn.Get()));
  play.StepSeconds(0.6);
  return true;
}

// Places a row by tapping the shelf's bottles, then waits out the check it starts.
void PlaceRow(PlayDriver& play, PageMinigameSort& page, const std::vector<int>& elements) {
  for (int element : elements) {
    ItemSortBottle* bottle = nullptr;
    for (const auto& b : page.matBottleList)
      if (b && b->Index() == element) bottle = b.Get();
    ASSERT_NE(bottle, nullptr) << element;
    ASSERT_TRUE(play.Tap(bottle->btn.Get())) << element;
  }
  ASSERT_TRUE(page.Checking()) << "a full row is judged at once";
  ASSERT_TRUE(play.StepUntil([&] { return !page.Checking(); }, 900));
  play.StepSeconds(0.3);
}

TEST(MiniGameDigSortPlay, ASortRowIsJudgedForATicketAndTheDigsLastItemPaysTheStepAtOnce) {
  PlayDriver play("kr_minigame_dig_sort", true);
  ASSERT_TRUE(play.Start(MiniGamePlayer()));
  engine::Random::SetDefaultSeed(11);
  NextMinigame(play);
  MiniGameData& data = *play.root().UserData().Minigamedata;
  ASSERT_EQ(play.root().MiniGameSystem().GetMiniGameType(), 2) << "the sort game is second in the cycle";
  data.Ticket.SetValue(10);

  PageMinigameSort* sort = OpenFromTheHud<PageMinigameSort, PopupHelpinfoMinigameSort>(play, true);
  ASSERT_NE(sort, nullptr);
  const std::vector<int> answer = data.Sortdata->Sortlist;
  ASSERT_EQ(answer.size(), 5u) << "level 1 orders five elements";
  play.Shoot("sort_board.png");

  // The period's first judged row is the answer itself: it never clears. It is scored against the answer turned
  // round after its first place, which alone stays right and locked.
  PlaceRow(play, *sort, answer);
  EXPECT_EQ(data.Ticket.Value(), 9) << "one ticket for the check, none for placing";
  std::vector<int> turned = answer;
  std::reverse(turned.begin() + 1, turned.end());
  EXPECT_EQ(data.Sortdata->Sortlist, turned);
  ASSERT_EQ(data.Sortdata->Wronglist.size(), 1u);
  EXPECT_EQ(*data.Sortdata->Wronglist[0].Value, answer);
  EXPECT_EQ(sort->forceSelectList, (std::vector<int>{turned[0], -1, -1, -1, -1}));
  EXPECT_EQ(data.Sortdata->Level, 1);
  CloseTheTicketShop(play);
  play.Shoot("sort_checked.png");

  // The rest of the answer: the locked place needs no tap, the check clears the level.
  PlaceRow(play, *sort, std::vector<int>(turned.begin() + 1, turned.end()));
  EXPECT_EQ(data.Ticket.Value(), 8);
  EXPECT_EQ(data.Sortdata->Level, 2) << "the level is cleared";
  ASSERT_TRUE(play.StepUntil([&] { return !sort->touchLockObj->activeSelf(); }, 600)) << "the clear animation ends";
  ASSERT_EQ(data.Sortdata->Sortlist.size(), 6u);

  // A wrong row of level 2 (the answer moved on by one place: nothing right), then a relaunch keeps the puzzle.
  std::vector<int> wrong = data.Sortdata->Sortlist;
  std::rotate(wrong.begin(), wrong.begin() + 1, wrong.end());
  PlaceRow(play, *sort, wrong);
  EXPECT_EQ(data.Ticket.Value(), 7);
  const std::vector<int> puzzle = data.Sortdata->Sortlist;
  play.root().UserData().Save(true);
  ASSERT_TRUE(play.Relaunch(2));
  {
    MiniGameData& again = *play.root().UserData().Minigamedata;
    EXPECT_EQ(again.Sortdata->Sortlist, puzzle);
    ASSERT_EQ(again.Sortdata->Wronglist.size(), 1u);
    EXPECT_EQ(*again.Sortdata->Wronglist[0].Value, wrong);
    PageMinigameSort* reopened = OpenFromTheHud<PageMinigameSort, PopupHelpinfoMinigameSort>(play, false);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->wrongLogList[0]->gameObject()->activeSelf()) << "the logged row shows";
    EXPECT_FALSE(reopened->wrongLogList[1]->gameObject()->activeSelf());
    reopened->Hide();
    play.StepSeconds(0.6);
  }

  // The dig game next, on the last level of step 1, whose row pays 20 gems.
  NextMinigame(play);
  MiniGameData& record = *play.root().UserData().Minigamedata;
  ASSERT_EQ(play.root().MiniGameSystem().GetMiniGameType(), 3);
  record.Digdata = std::make_shared<MiniGameDigData>();
  record.Digdata->Level = 5;
  record.Ticket.SetValue(60);
  PageMinigameDig* dig = OpenFromTheHud<PageMinigameDig, PopupHelpinfoMinigameDig>(play, true);
  ASSERT_NE(dig, nullptr);
  ASSERT_NE(dig->curMap, nullptr);
  EXPECT_EQ(dig->curMap->mapSize, 6) << "36 cells";
  play.Shoot("dig_board.png");
  const int gems = play.root().UserData().Cash.Value();
  bool shopSeen = false;
  bool cleared = false;
  int endlessShown = 0;
  for (int k = 0; k < 36 && !cleared; ++k) {
    ItemDigBox* box = dig->curMap->GetBox(k % 6, k / 6);
    ASSERT_NE(box, nullptr);
    if (CloseTheEndlessPackage(play)) ++endlessShown;
    const int tickets = record.Ticket.Value();
    ASSERT_TRUE(play.Tap(box->boxBtn.Get())) << k;
    EXPECT_EQ(record.Ticket.Value(), tickets - 1) << k;
    if (record.Digdata->Step == 2) {
      // The clearing frame: the step's rewards are in the wallet.
      EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 20);
      cleared = true;
      break;
    }
    if (!shopSeen) {
      CloseTheTicketShop(play);
      shopSeen = true;
    }
    ASSERT_TRUE(play.StepUntil([&] { return !dig->touchLockObj->activeSelf(); }, 600)) << k;
  }
  ASSERT_TRUE(cleared) << "every item dug clears the level";
  EXPECT_LE(endlessShown, 1) << "the endless package shows by itself once";
  play.Shoot("dig_cleared.png");
  ASSERT_TRUE(play.StepUntil([&] { return !dig->touchLockObj->activeSelf(); }, 900)) << "the mascot's clear ends";
  play.StepSeconds(1.0);
  EXPECT_EQ(dig->curMap->mapSize, 7) << "step 2 digs a 7 x 7 field";
  EXPECT_EQ(play.root().UserData().Cash.Value(), gems + 20) << "the reward popup only shows";

  // Two digs into the new field, then a relaunch: the same field with the same cells dug.
  for (int k = 0; k < 2; ++k) {
    ItemDigBox* box = dig->curMap->GetBox(k, 6);
    if (play.ui().GetUI<PopupMinigameShop>()) break;
    ASSERT_TRUE(play.StepUntil([&] { return !dig->touchLockObj->activeSelf(); }, 600));
    if (!play.Hits(PlayDriver::ScreenCentre(box->boxBtn.Get()), box->boxBtn.Get())) break;
    ASSERT_TRUE(play.Tap(box->boxBtn.Get()));
  }
  ASSERT_TRUE(play.StepUntil([&] { return !dig->touchLockObj->activeSelf(); }, 600));
  play.root().UserData().Save(true);
  const auto map = record.Digdata->Map;
  const auto opened = record.Digdata->Openedmap;
  ASSERT_EQ(map.size(), 7u);
  ASSERT_TRUE(play.Relaunch(2));
  MiniGameData& again = *play.root().UserData().Minigamedata;
  ASSERT_EQ(again.Digdata->Map.size(), 7u);
  for (size_t y = 0; y < 7; ++y) {
    EXPECT_EQ(*again.Digdata->Map[y].Value, *map[y].Value) << y;
    EXPECT_EQ(*again.Digdata->Openedmap[y].Value, *opened[y].Value) << y;
  }
  PageMinigameDig* reopened = OpenFromTheHud<PageMinigameDig, PopupHelpinfoMinigameDig>(play, false);
  ASSERT_NE(reopened, nullptr);
  ASSERT_NE(reopened->curMap, nullptr);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(reopened->curMap->GetBox(x, y)->gameObject()->activeSelf(), !(*opened[y].Value)[x]) << x << "," << y;
}

}  // namespace
}  // namespace Kestrune
