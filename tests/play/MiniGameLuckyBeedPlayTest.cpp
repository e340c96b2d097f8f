// The lucky-bead minigame as a stage-2 player meets it when the cycle reaches it: a ticket starts a run, won
// rounds bank their beads (round 5 also pays its round reward, once a period), the bank is collected through the
// stop confirmation; a later run's failed pick pays nothing and offers one continue by advert.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/animation/Animator.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/TimeSystem.h"
#include "minigames/LuckyBeedRun.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/ItemCurrencyGroup.h"
#include "minigames/screens/ItemLuckyBeed.h"
#include "minigames/screens/PageMiniGameLuckyBeed.h"
#include "minigames/screens/PopupHelpinfoMinigameLuckyBeed.h"
#include "minigames/screens/PopupLuckyBeedNotice.h"
#include "minigames/screens/PopupLuckyBeedResult.h"
#include "minigames/screens/PopupMinigameEnd.h"
#include "minigames/screens/PopupMinigameOpen.h"
#include "minigames/screens/PopupMinigameShop.h"
#include "play/PlayDriver.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "shop/AdsButton.h"
#include "ui/HUDTotal.h"
#include "ui/PopupGetReward.h"

namespace Kestrune {
namespace {

using playtest::PlayDriver;
using State = MiniGameLuckyBeedState;

// How many rounds the run laid out in `record` wins when the board's source is seeded with `seed` and bead
// `bead(round)` is picked each round: the rules played on a copy of the record, drawing as the board does (a
// pick, then the next round's layout).
int RoundsWon(const Tables& tables, const MiniGameLuckyBeedData& record, uint64_t seed, int rounds,
              int (*bead)(int round)) {
  MiniGameLuckyBeedData data = record;
  engine::Random source(seed);
  LuckyBeedRun run(data, tables, source, 4);
  for (int round = 1; round <= rounds; ++round) {
    if (run.Pick(bead(round)) != LuckyBeedRun::PickResult::Won) return round - 1;
    run.Next(engine::BigInteger(1));
  }
  return rounds;
}

int Cycling(int round) { return (round - 1) % 4; }
int First(int) { return 0; }

// Seeds the board's source, once a run is laid out, with the first seed under which the run goes as `wanted`
// says: the test steers by the rules themselves instead of a lucky number that a change of the data would break.
void Steer(engine::Random& source, const PageMiniGameLuckyBeed& page, const Tables& tables, int rounds,
           int (*bead)(int), bool (*wanted)(int won)) {
  for (uint64_t seed = 1; seed < 1000; ++seed)
    if (wanted(RoundsWon(tables, *page.userData(), seed, rounds, bead))) {
      source.Seed(seed);
      return;
    }
  ADD_FAILURE() << "no seed found";
}

playtest::PlayerSetup MiniGamePlayer() {
  return {.stage = 2, .tutorials = {1, 2, 3, 4, 5, 6, 7, 8, 9}, .money = engine::BigInteger(100000)};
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

template <class T>
void Close(PlayDriver& play, T* popup) {
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(play.Tap(popup->closeBtn.Get()));
  play.StepSeconds(0.6);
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

PageMiniGameLuckyBeed* OpenFromTheHud(PlayDriver& play, bool expectHelp) {
  // What the academy shows meanwhile (the ticket shop, an offline reward) is closed first, as a player would.
  play.StepUntil([&] {
    playtest::SkipSeasonalOpening(play.root());
    for (const auto& ui : play.ui().openPopupList())
      if (ui && ui->IsShowDone()) ui->Hide();
    return play.ui().GetOpenPopupCount() == 0;
  }, 600);
  play.StepSeconds(0.6);
  HUDTotal* hud = play.ui().GetUI<HUDTotal>();
  EXPECT_NE(hud, nullptr);
  if (!hud) return nullptr;
  hud->CheckMiniGameBtn();
  play.Step(2);
  EXPECT_TRUE(play.Tap(hud->miniGameBtn.Get()));
  PageMiniGameLuckyBeed* page = play.UntilShown<PageMiniGameLuckyBeed>();
  EXPECT_NE(page, nullptr);
  if (expectHelp) {
    auto* help = play.UntilShown<PopupHelpinfoMinigameLuckyBeed>();
    EXPECT_NE(help, nullptr);
    if (help) Close(play, help);
  } else {
    play.StepSeconds(0.6);
  }
  return page;
}

void StartRun(PlayDriver& play, PageMiniGameLuckyBeed& page) {
  MiniGameData& data = *play.root().UserData().Minigamedata;
  const int tickets = data.Ticket.Value();
  EXPECT_TRUE(page.waitObjList[0]->activeSelf()) << "the start overlay shows between runs";
  EXPECT_FALSE(page.rewardRoot->activeSelf());
  EXPECT_TRUE(page.closeBtn->gameObject()->activeSelf());
  ASSERT_TRUE(play.Tap(page.startBtn.Get()));
  EXPECT_EQ(data.Ticket.Value(), tickets - 1) << "one ticket a run";
  EXPECT_EQ(page.userData()->state, State::Progress);
  ASSERT_TRUE(play.StepUntil([&] { return !page.Starting(); }, 240)) << "the overlay's tween ends";
  EXPECT_FALSE(page.waitObjList[0]->activeSelf());
  EXPECT_TRUE(page.rewardRoot->activeSelf());
  EXPECT_TRUE(page.roundRoot->activeSelf());
  EXPECT_FALSE(page.closeBtn->gameObject()->activeSelf()) << "no leaving in the middle of a run";
}

// Taps bead `idx` and waits until the pick has played out; true when it was won.
bool PickBead(PlayDriver& play, PageMiniGameLuckyBeed& page, int idx) {
  ItemLuckyBeed* bead = page.beedList[static_cast<size_t>(idx)].Get();
  EXPECT_TRUE(bead && bead->IsInteractable()) << idx;
  if (!bead) return false;
  EXPECT_TRUE(play.Tap(bead->button.Get())) << idx;
  EXPECT_TRUE(page.Picking());
  const bool won = page.userData()->state == State::Progress;
  EXPECT_TRUE(play.StepUntil([&] { return !page.Picking(); }, 600));
  return won;
}

TEST(MiniGameLuckyBeedPlay, FiveWonRoundsAreCollectedAndALaterFailedPickOffersOneContinue) {
  PlayDriver play("kr_minigame_lucky_beed", true);
  ASSERT_TRUE(play.Start(MiniGamePlayer()));
  for (int k = 0; k < 3; ++k) NextMinigame(play);
  ASSERT_EQ(play.root().MiniGameSystem().GetMiniGameType(), 4) << "the lucky-bead game is fourth in the cycle";
  engine::Random seeded(1);
  play.root().MiniGameSystem().SetNeighbours({.random = &seeded});
  MiniGameData& data = *play.root().UserData().Minigamedata;
  data.Ticket.SetValue(5);
  UserDataSystem& user = play.root().UserData();

  PageMiniGameLuckyBeed* page = OpenFromTheHud(play, true);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->Run(), nullptr);
  EXPECT_EQ(page->maxRoundText->text(), "/10");
  play.Shoot("lucky_beed_start.png");
  StartRun(play, *page);
  // Five rounds won picking beads 0, 1, 2, 3, 0.
  Steer(seeded, *page, play.root().Tables(), 5, Cycling, [](int won) { return won == 5; });
  play.Shoot("lucky_beed_round1.png");

  const int playcount = data.Playcount.Value();
  std::map<int, engine::BigInteger> bank;
  const int gemsBefore = user.Cash.Value();
  for (int round = 1; round <= 5; ++round) {
    ASSERT_EQ(page->userData()->round, round);
    const int idx = (round - 1) % 4;
    ASSERT_TRUE(PickBead(play, *page, idx)) << "round " << round << " is won under the seed";
    const Config::RewardInfo won = page->Run()->JudgedRewards().at(static_cast<size_t>(idx));
    bank[won.idx] = bank[won.idx] + won.value;
    if (round == 5) {
      // The round reward is paid in the frame the round ends, and shown.
      EXPECT_EQ(page->userData()->Rewardedstep, 5);
      EXPECT_EQ(user.Cash.Value(), gemsBefore + 25);
      Close(play, UntilShownClosingOthers<PopupGetReward>(play, 240));
    }
    ASSERT_TRUE(play.StepUntil([&] { return page->WaitingNext(); }, 240)) << round;
    for (const Config::RewardInfo& entry : page->userData()->rewardList)
      EXPECT_EQ(entry.value, bank[entry.idx]) << "wins merge by currency, round " << round;
    EXPECT_EQ(page->userData()->rewardList.size(), bank.size());
    if (round == 1) play.Shoot("lucky_beed_won.png");
    ASSERT_TRUE(play.Tap(page->nextBtn.Get())) << round;
    EXPECT_EQ(page->userData()->round, round + 1);
    EXPECT_EQ(page->userData()->curReward.size(), 4u) << "the next round is laid out as it is entered";
  }
  EXPECT_EQ(page->rewardGroup->Shown(bank.begin()->first), bank.begin()->second) << "the bank shows its amounts";

  // Stop and collect: the bank in the wallet, the board back at its start.
  std::map<int, engine::BigInteger> wallet;
  for (const auto& [currency, amount] : bank) wallet[currency] = user.GetCurrency(currency) + amount;
  ASSERT_TRUE(play.Tap(page->giveupBtn.Get()));
  auto* notice = play.UntilShown<PopupLuckyBeedNotice>();
  ASSERT_NE(notice, nullptr);
  play.StepSeconds(0.6);
  ASSERT_TRUE(play.Tap(notice->giveupBtn.Get()));
  // Paid as the flights start; the academy's own income keeps adding money meanwhile, never a second bank.
  for (const auto& [currency, amount] : wallet) {
    if (currency == Config::IdMoney) {
      EXPECT_GE(user.GetCurrency(currency), amount);
      EXPECT_LT(user.GetCurrency(currency), amount + bank[currency]);
    } else {
      EXPECT_EQ(user.GetCurrency(currency), amount) << currency;
    }
  }
  play.StepSeconds(3.0);
  EXPECT_EQ(data.Playcount.Value(), playcount + 1);
  EXPECT_EQ(page->userData()->state, State::Wait);
  EXPECT_TRUE(page->userData()->rewardList.empty());
  EXPECT_TRUE(page->waitObjList[0]->activeSelf());
  EXPECT_TRUE(page->closeBtn->gameObject()->activeSelf());

  // The round rewards paid stay paid across a relaunch; the run itself is never saved.
  user.Save(true);
  ASSERT_TRUE(play.Relaunch(2));
  MiniGameData& again = *play.root().UserData().Minigamedata;
  EXPECT_EQ(again.Luckybeeddata->Rewardedstep, 5);
  engine::Random failing(1);
  play.root().MiniGameSystem().SetNeighbours({.random = &failing});
  UserDataSystem& user2 = play.root().UserData();
  page = OpenFromTheHud(play, false);
  ASSERT_NE(page, nullptr);
  StartRun(play, *page);
  // A pick of bead 0 that fails after a won round.
  Steer(failing, *page, play.root().Tables(), 10, First, [](int won) { return won >= 1 && won < 10; });

  // A bead clip that never raises its events: the pick plays out all the same.
  for (const auto& bead : page->beedList) bead->anim->SetEnabled(false);
  std::map<int, engine::BigInteger> before;
  // Money is left out: the academy earns it all the while.
  for (int c : {2, 5, 6}) before[c] = user2.GetCurrency(c);
  bool failed = false;
  for (int round = 1; round <= 10 && !failed; ++round) {
    failed = !PickBead(play, *page, 0);
    if (!failed) {
      ASSERT_TRUE(play.StepUntil([&] { return page->WaitingNext(); }, 240));
      ASSERT_TRUE(play.Tap(page->nextBtn.Get()));
    }
  }
  ASSERT_TRUE(failed) << "a pick fails under the seed";
  auto* result = UntilShownClosingOthers<PopupLuckyBeedResult>(play, 240);
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->isSuccess);
  EXPECT_TRUE(result->giveupBtn->gameObject()->activeSelf());
  EXPECT_FALSE(result->getBtn->gameObject()->activeSelf());
  ASSERT_TRUE(result->adsBtn->gameObject()->activeSelf()) << "one continue a run";
  for (int c : {2, 5, 6}) EXPECT_EQ(user2.GetCurrency(c), before[c]) << "a failed pick pays nothing";
  play.Shoot("lucky_beed_failed.png");

  // The continue: the advert pays on a later frame, the round goes on and its next pick cannot fail.
  const int failedBead = page->userData()->lastChoice;
  ASSERT_TRUE(play.Tap(result->adsBtn->adsBtn.Get()));
  ASSERT_TRUE(play.StepUntil([&] { return page->userData()->state == State::Progress; }, 300));
  EXPECT_EQ(page->userData()->adsCount, 1);
  EXPECT_EQ(page->failPercentText->text().find("100") != std::string::npos, true) << page->failPercentText->text();
  EXPECT_FALSE(page->beedList[static_cast<size_t>(failedBead)]->IsInteractable()) << "the failed bead stays open";
  play.StepSeconds(0.6);
  ASSERT_TRUE(PickBead(play, *page, (failedBead + 1) % 4)) << "the pick after a continue is won";
}

}  // namespace
}  // namespace Kestrune
