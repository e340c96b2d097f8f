/*
 * Puts a lucky-bead run on the screen: LuckyBeedRun judges it, and the page turns the results into
 * clips, texts and popups. OnShowBefore builds the run on the player's record and ResetGame brings
 * up the waiting board; OnClickStart then takes the ticket and unlocks the beads. SelectBeed
 * judges a pick at once and starts the bead's clip, whose events reach OnBeedEvent, with
 * PickFallback standing by. A won pick leads through ShowChoiseNext to EndRound and OnClickNext, a
 * failed one to ShowFailPopup. The record's state, pick_, starting_ and waitingNext_ decide which
 * taps count, so a new step has to keep them in line.
 */
#include "minigames/screens/PageMiniGameLuckyBeed.h"

#include <algorithm>
#include <string>

#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/ItemCurrencyGroup.h"
#include "minigames/screens/ItemLuckyBeed.h"
#include "minigames/screens/PopupHelpinfoMinigameLuckyBeed.h"
#include "minigames/screens/PopupLuckyBeedNotice.h"
#include "minigames/screens/PopupLuckyBeedResult.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "ui/PopupGetReward.h"
#include "ui/TweenScriptComponent.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageMiniGameLuckyBeed);
// waitTween and coAni are not listed, since the page fills both at run time.
ENGINE_DEFINE_FIELDS(PageMiniGameLuckyBeed) {
  fields.Add("failPercentText", &PageMiniGameLuckyBeed::failPercentText)
      .Add("roundRoot", &PageMiniGameLuckyBeed::roundRoot)
      .Add("curRoundText", &PageMiniGameLuckyBeed::curRoundText)
      .Add("maxRoundText", &PageMiniGameLuckyBeed::maxRoundText)
      .Add("startBtn", &PageMiniGameLuckyBeed::startBtn)
      .Add("useText", &PageMiniGameLuckyBeed::useText)
      .Add("giveupBtn", &PageMiniGameLuckyBeed::giveupBtn)
      .Add("beedList", &PageMiniGameLuckyBeed::beedList)
      .Add("rewardGroup", &PageMiniGameLuckyBeed::rewardGroup)
      .Add("waitObjList", &PageMiniGameLuckyBeed::waitObjList)
      .Add("rewardRoot", &PageMiniGameLuckyBeed::rewardRoot)
      .Add("nextAnim", &PageMiniGameLuckyBeed::nextAnim)
      .Add("nextBtn", &PageMiniGameLuckyBeed::nextBtn);
}

namespace {

using State = MiniGameLuckyBeedState;

// The shine visits the beads round the board.
constexpr int kShineOrder[] = {0, 1, 3, 2};
// Seconds per bead when the first bead has no IdleShiny clip or its length is 0.
constexpr float kShineDefault = 0.5f;
// A clip's length and this: the page moves on by itself when a clip never raises its event.
constexpr float kEventGrace = 0.1f;

bool Holds(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

engine::BigInteger Income() { return ProjectUtility::GetAcademyReward(); }

// Compares the clip's name with the given state name, so the two have to match. Without an
// animator or a match it gives 0, and PickFallback then waits just the grace time.
float StateLength(engine::Animator* anim, const char* state) {
  if (!anim) return 0;
  for (const engine::AnimationClipInfo& clip : anim->animationClips())
    if (clip.name == state) return clip.length;
  return 0;
}

}  // namespace

const Minigame_Lucky_Beed* PageMiniGameLuckyBeed::table() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->Tables().GetTable<Minigame_Lucky_Beed>() : nullptr;
}

const Minigame_Lucky_Beed_Currency* PageMiniGameLuckyBeed::rewardTable() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->Tables().GetTable<Minigame_Lucky_Beed_Currency>() : nullptr;
}

// ---- Creation, show, leaving

void PageMiniGameLuckyBeed::Awake() {
  PageMinigameBase::Awake();
  // Emptied first so that the tweens are not collected twice should this run again.
  waitTween.clear();
  for (const auto& obj : waitObjList)
    if (engine::GameObject* go = obj.Get())
      for (TweenScriptComponent* tween : go->GetComponents<TweenScriptComponent>()) waitTween.emplace_back(tween);
  engine::Ref<PageMiniGameLuckyBeed> self(this);
  // The listener looks the page up through the Ref at the click and does nothing when it is gone,
  // so it needs no raw pointer to the page.
  auto bind = [&self](const engine::Ref<engine::Button>& button, void (PageMiniGameLuckyBeed::*action)()) {
    if (engine::Button* b = button.Get())
      b->onClick().AddListener([self, action] {
        if (PageMiniGameLuckyBeed* page = self.Get()) (page->*action)();
      });
  };
  bind(startBtn, &PageMiniGameLuckyBeed::OnClickStart);
  bind(giveupBtn, &PageMiniGameLuckyBeed::OnClickGiveUp);
  bind(nextBtn, &PageMiniGameLuckyBeed::OnClickNext);
}

void PageMiniGameLuckyBeed::OnShowBefore() {
  PageMinigameBase::OnShowBefore();
  GameRoot* root = GameRoot::GetInstance();
  MiniGameData* data = root ? root->UserData().Minigamedata.get() : nullptr;
  if (!root || !data || !data->Luckybeeddata) return;
  // The page keeps the record it plays: a new minigame replaces it while this page is still closing.
  record_ = data->Luckybeeddata;
  // Built on the object that record_ holds, so record_ has to be set first. The number of bead
  // slots on the page goes in as well.
  run_ = std::make_unique<LuckyBeedRun>(*record_, root->Tables(), root->MiniGameSystem().Rng(),
                                        static_cast<int>(beedList.size()));
  lastStep = run_->RoundCount();
  if (engine::Text* text = maxRoundText.Get()) text->SetText("/" + std::to_string(lastStep));
  if (engine::Text* text = useText.Get()) text->SetText(std::to_string(MiniGameSystem::PlayCost));
  // Gives the bead its place in beedList, the index that SelectBeed and OnBeedEvent work with.
  // This comes before ResetGame, which already lays out the beads and plays their clips.
  for (size_t i = 0; i < beedList.size(); ++i)
    if (ItemLuckyBeed* bead = beedList[i].Get()) bead->Init(this, static_cast<int>(i));
  ResetGame();
}

void PageMiniGameLuckyBeed::OnDisable() {
  // OnDestroy calls Leave too, so its steps have to bear running twice: handles are tested before
  // they are stopped and then emptied.
  Leave();
  PageMinigameBase::OnDisable();
}

void PageMiniGameLuckyBeed::OnDestroy() {
  Leave();
  PageMinigameBase::OnDestroy();
}

void PageMiniGameLuckyBeed::Leave() {
  // A run is held in memory only: leaving the board drops it and its bank.
  Clear();
  // The reset is made just while the user data still holds the record this page played. If a new
  // minigame has put its own record there, resetting would wipe that one instead.
  if (GameRoot* root = GameRoot::GetInstance(); root && record_ &&
                                                root->UserData().Minigamedata &&
                                                root->UserData().Minigamedata->Luckybeeddata == record_)
    root->MiniGameSystem().ResetLuckyBeedData();
  StopShine();
  if (fallback_) StopCoroutine(fallback_);
  fallback_ = {};
  pick_ = {};
  starting_ = false;
  waitingNext_ = false;
}

// ---- Between runs and rounds

void PageMiniGameLuckyBeed::ResetGame() {
  // PickFallback reads pick_ when it wakes, so one left over from the old run could cut short a
  // pick of the new one.
  if (fallback_) StopCoroutine(fallback_);
  fallback_ = {};
  pick_ = {};
  starting_ = false;
  waitingNext_ = false;
  SetTouchLock(false);
  // Undoes what the end of the start overlay did: close button and waiting objects come back,
  // reward and round roots go.
  KrUtility::SetActiveCheck(closeBtn, true);
  for (const auto& obj : waitObjList) KrUtility::SetActiveCheck(obj, true);
  KrUtility::SetActiveCheck(rewardRoot, false);
  KrUtility::SetActiveCheck(roundRoot, false);
  if (engine::Animator* anim = nextAnim.Get(); anim && anim->HasState(0, "Hide")) anim->Play("Hide", -1, 0);
  if (ItemCurrencyGroup* group = rewardGroup.Get()) {
    group->Clear();
    group->PlayAni("RewardIdle");
  }
  Refresh();
  // Has to follow Refresh, which leaves the beads tappable and the shine running. The beads stay
  // locked until the start overlay has ended.
  Interactable(false);
}

void PageMiniGameLuckyBeed::RefreshTexts() {
  if (!run_ || !record_) return;
  // The text shows the chance to win, so a fail percent of 30 reads as 70.
  if (engine::Text* text = failPercentText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_luckybeed_success_percent",
                                               100 - run_->FailPercent()));
  if (engine::Text* text = curRoundText.Get()) text->SetText(std::to_string(record_->round));
  if (ItemCurrencyGroup* group = rewardGroup.Get()) group->Set();
}

void PageMiniGameLuckyBeed::Refresh() {
  RefreshTexts();
  SetBeedList();
  Interactable(true);
}

void PageMiniGameLuckyBeed::SetBeedList() {
  if (!run_ || !record_) return;
  // Runs before the record is read, because the loop draws the beads from failIndex and curReward
  // as they stand after it.
  run_->LayOut(Income());
  const Minigame_Lucky_BeedData* row = run_->CurRow();
  const int percent = row ? row->fail_beed_percent() : 0;
  for (size_t i = 0; i < beedList.size(); ++i) {
    ItemLuckyBeed* bead = beedList[i].Get();
    if (!bead) continue;
    // A bead beyond the end of curReward gets an empty reward instead of reading past the list.
    const Config::RewardInfo reward = i < record_->curReward.size() ? record_->curReward[i] : Config::RewardInfo{};
    bead->Set(Holds(record_->failIndex, static_cast<int>(i)), reward, percent);
    bead->isOpened = run_->IsOpened(static_cast<int>(i));
    bead->PlayAni("Idle");
  }
}

// Locks or frees the beads and ties the shine to it. Freeing twice does not start a second shine,
// since coAni is still set from the first.
void PageMiniGameLuckyBeed::Interactable(bool value) {
  for (const auto& bead : beedList)
    if (ItemLuckyBeed* b = bead.Get()) b->Interactable(value);
  if (!value) {
    StopShine();
  } else if (!coAni && gameObject()->activeInHierarchy()) {
    coAni = StartCoroutine(PlayShinyRoutine());
  }
}

void PageMiniGameLuckyBeed::StopShine() {
  if (coAni) StopCoroutine(coAni);
  // Interactable starts a shine just when this handle is empty; a stale one would keep the beads
  // from shining again.
  coAni = {};
}

// Runs without end until StopShine cancels it. The pace for the whole board comes from the first
// bead's clip, so the beads are expected to have shine clips of like length.
engine::Routine PageMiniGameLuckyBeed::PlayShinyRoutine() {
  float step = kShineDefault;
  if (!beedList.empty())
    if (ItemLuckyBeed* first = beedList[0].Get(); first && first->anim)
      for (const engine::AnimationClipInfo& clip : first->anim->animationClips())
        if (clip.name.find("IdleShiny") != std::string::npos) {
          if (clip.length > 0) step = clip.length;
          break;
        }
  for (size_t k = 0;; k = (k + 1) % std::size(kShineOrder)) {
    const size_t at = static_cast<size_t>(kShineOrder[k]);
    if (at < beedList.size())
      if (ItemLuckyBeed* bead = beedList[at].Get()) bead->PlayAni("IdleShiny");
    // Waits even when the bead is absent. With an empty beedList the loop would otherwise spin
    // without ever giving the frame back.
    co_await engine::WaitForSeconds(step);
  }
}

// ---- Starting a run

void PageMiniGameLuckyBeed::OnClickStart() {
  GameRoot* root = GameRoot::GetInstance();
  // The state leaves Wait as soon as the ticket is used, so a second tap ends here and does not
  // pay again.
  if (!root || !record_ || !run_ || starting_ || record_->state != State::Wait) return;
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdMiniGame,
                                 engine::BigInteger(MiniGameSystem::PlayCost), true))
    return;
  root->MiniGameSystem().UseMiniGameTicket();
  record_->state = State::Progress;
  starting_ = true;
  // Taps are held off until done lifts the lock, which is why each path below has to end in done.
  SetTouchLock(true);
  engine::Ref<PageMiniGameLuckyBeed> self(this);
  auto done = [self] {
    PageMiniGameLuckyBeed* page = self.Get();
    // Leave and ResetGame clear starting_, so a tween that ends after either of them does not open
    // the board.
    if (!page || !page->starting_) return;
    page->starting_ = false;
    for (const auto& tween : page->waitTween)
      if (TweenScriptComponent* t = tween.Get()) t->ReverseInit();
    KrUtility::SetActiveCheck(page->closeBtn, false);
    for (const auto& obj : page->waitObjList) {
      // ResetGame just activates these objects again, so the alpha is put back here; a faded
      // object would otherwise return invisible.
      if (engine::GameObject* go = obj.Get())
        if (engine::CanvasGroup* group = go->GetComponent<engine::CanvasGroup>()) group->SetAlpha(1);
      KrUtility::SetActiveCheck(obj, false);
    }
    KrUtility::SetActiveCheck(page->rewardRoot, true);
    KrUtility::SetActiveCheck(page->roundRoot, true);
    page->SetTouchLock(false);
    page->Interactable(true);
  };
  std::vector<TweenScriptComponent*> tweens;
  // Tweens on inactive objects are passed over, so done is not hung on one of those.
  for (const auto& tween : waitTween)
    if (TweenScriptComponent* t = tween.Get(); t && t->gameObject()->activeInHierarchy()) tweens.push_back(t);
  // With nothing to play there is no callback to wait for, so the board opens at once; otherwise
  // the touch lock would stay on.
  if (tweens.empty()) {
    done();
    return;
  }
  // The last tween in the list carries the callback. With three tweens, 0 and 1 just play and 2
  // calls done, so the last one should not be shorter than the others.
  for (size_t i = 0; i + 1 < tweens.size(); ++i) tweens[i]->Play();
  tweens.back()->PlayWithCallback(done);
}

// ---- A pick

void PageMiniGameLuckyBeed::SelectBeed(int idx) {
  // Taps are dropped while a pick is shown, during the start overlay and while the next-round
  // banner waits.
  if (!run_ || !record_ || Picking() || starting_ || waitingNext_) return;
  // The outcome is settled here, before a clip plays; what follows shows it. A refused pick
  // returns with the board untouched.
  const LuckyBeedRun::PickResult result = run_->Pick(idx);
  if (result == LuckyBeedRun::PickResult::Refused) return;
  Interactable(false);
  // The layout the draw rewrote: the picked bead fails exactly when the draw did.
  const std::vector<Config::RewardInfo>& rewards = run_->JudgedRewards();
  const std::vector<int>& fails = run_->JudgedFails();
  for (size_t i = 0; i < beedList.size(); ++i)
    if (ItemLuckyBeed* bead = beedList[i].Get()) {
      bead->Set(Holds(fails, static_cast<int>(i)), i < rewards.size() ? rewards[i] : Config::RewardInfo{}, 0);
      bead->isOpened = run_->IsOpened(static_cast<int>(i));
    }
  // Set before the clip starts, because OnBeedEvent drops events that do not belong to the bead in
  // pick_.
  pick_ = {};
  pick_.idx = idx;
  pick_.won = result == LuckyBeedRun::PickResult::Won;
  // Stays 0 if there is no such bead, and the fallback then moves on after the grace time alone.
  float seconds = 0;
  if (idx >= 0 && idx < static_cast<int>(beedList.size()))
    if (ItemLuckyBeed* bead = beedList[static_cast<size_t>(idx)].Get()) {
      bead->PlayAni(pick_.won ? "Success" : "Fail");
      seconds = bead->GetAniTime();
    }
  if (fallback_) StopCoroutine(fallback_);
  fallback_ = StartCoroutine(PickFallback(seconds));
}

// Raises the clip's events itself, in the order the pick needs them. Ones already raised do
// nothing, as OnBeedEvent marks them in pick_; a clip that raised Refresh has ended the pick and
// stopped this routine.
engine::Routine PageMiniGameLuckyBeed::PickFallback(float beadSeconds) {
  co_await engine::WaitForSeconds(beadSeconds + kEventGrace);
  const int idx = pick_.idx;
  if (idx < 0) co_return;
  if (pick_.won) {
    OnBeedEvent(idx, BeedEvent::ShowEffect);
    OnBeedEvent(idx, BeedEvent::OpenAll);
    OnBeedEvent(idx, BeedEvent::Refresh);
    co_return;
  }
  OnBeedEvent(idx, BeedEvent::OpenAll);
  OnBeedEvent(idx, BeedEvent::ShowFail);
  engine::Animator* bankAnim = nullptr;
  if (ItemCurrencyGroup* group = rewardGroup.Get(); group && !group->itemList.empty())
    bankAnim = group->itemList.front().Anim.Get();
  // Gives the bank's fail clip its time before the popup. A clip of 0.9 seconds makes a wait of
  // 1.0; with no bank item it is 0.1.
  co_await engine::WaitForSeconds(StateLength(bankAnim, "RewardFail") + kEventGrace);
  // Does nothing if the popup was already raised, since ShowFailPopup ends the pick on its first
  // pass.
  ShowFailPopup();
}

void PageMiniGameLuckyBeed::OnBeedEvent(int idx, BeedEvent event) {
  // Drops events from other beads and late ones from a pick that has ended, so a clip that runs on
  // cannot touch the next pick.
  if (!Picking() || idx != pick_.idx) return;
  switch (event) {
    case BeedEvent::ShowEffect:
      if (!pick_.won || pick_.effect) return;
      pick_.effect = true;
      PlaySound("LuckyBeed_SelectGood");
      // Plays the bank's clip for the reward just won, found by the bead's place in the judged
      // layout. An empty bank or a bead without a judged reward is passed over.
      if (!record_->rewardList.empty() && idx < static_cast<int>(run_->JudgedRewards().size()))
        PlayAddReward(run_->JudgedRewards()[static_cast<size_t>(idx)].idx);
      return;
    case BeedEvent::OpenAll:
      if (pick_.opened) return;
      pick_.opened = true;
      OpenBeed(idx, pick_.won);
      return;
    case BeedEvent::ShowFail:
      if (pick_.won || pick_.failShown) return;
      pick_.failShown = true;
      ShowRewardGroupFail();
      return;
    case BeedEvent::Refresh:
      if (!pick_.won) return;
      // The pick is ended first, so a second Refresh from clip or fallback finds no pick and
      // cannot pay the round again.
      EndPick();
      ShowChoiseNext();
      return;
  }
}

void PageMiniGameLuckyBeed::EndPick() {
  // An opening the clip did not raise still shows before the pick moves on.
  if (!pick_.opened && pick_.idx >= 0) OpenBeed(pick_.idx, pick_.won);
  pick_ = {};
  if (fallback_) StopCoroutine(fallback_);
  fallback_ = {};
}

// The picked bead is left out, as it is already playing its own Success or Fail clip.
void PageMiniGameLuckyBeed::OpenBeed(int exclude, bool isSuccess) {
  for (size_t i = 0; i < beedList.size(); ++i)
    if (ItemLuckyBeed* bead = beedList[i].Get(); bead && static_cast<int>(i) != exclude) bead->Open(isSuccess);
}

void PageMiniGameLuckyBeed::PlayAddReward(int rewardIdx) {
  if (ItemCurrencyGroup* group = rewardGroup.Get()) group->PlayAni(rewardIdx, "Success");
}

void PageMiniGameLuckyBeed::ShowRewardGroupFail() {
  if (ItemCurrencyGroup* group = rewardGroup.Get()) group->PlayAni("RewardFail");
}

void PageMiniGameLuckyBeed::ShowFailPopup() {
  // Both the end of the bank's clip and the fallback lead here. The first call ends the pick, and
  // the second stops at this test.
  if (!Picking() || pick_.won || !record_ || record_->state != State::Fail) return;
  EndPick();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (PopupLuckyBeedResult* shown = root->UISystem().GetUI<PopupLuckyBeedResult>();
      shown && shown->gameObject()->activeSelf())
    return;
  root->UISystem().OpenUI<PopupLuckyBeedResult>([](PopupLuckyBeedResult* popup) { popup->Init(false); });
}

// ---- After a won round

void PageMiniGameLuckyBeed::ShowChoiseNext() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !run_) return;
  engine::Ref<PageMiniGameLuckyBeed> self(this);
  auto endAction = [self] {
    if (PageMiniGameLuckyBeed* page = self.Get()) page->EndRound();
  };
  // Taken before TakeRoundReward, so the same list can be granted and shown afterwards. When that
  // call returns false the round ends with no reward popup.
  const std::vector<Config::RewardInfo> list = run_->RoundReward();
  if (!run_->TakeRoundReward()) {
    endAction();
    return;
  }
  // Paid and saved before it shows, so a board closed meanwhile still has it once.
  PopupGetReward::GrantAll(list, Config::GemLogPlace::minigame, "PageMiniGameLuckyBeed");
  root->UserData().Save(false);
  GetLevelReward(list, endAction);
}

void PageMiniGameLuckyBeed::EndRound() {
  // An end action that arrives when the run is no longer in progress changes nothing.
  if (!run_ || !record_ || record_->state != State::Progress) return;
  if (!run_->IsLastRound()) {
    // From here SelectBeed refuses taps until OnClickNext clears the flag.
    waitingNext_ = true;
    if (engine::Animator* anim = nextAnim.Get(); anim && anim->HasState(0, "RoundBridge"))
      anim->Play("RoundBridge", -1, 0);
  } else {
    record_->state = State::Success;
    if (GameRoot* root = GameRoot::GetInstance())
      root->UISystem().OpenUI<PopupLuckyBeedResult>([](PopupLuckyBeedResult* popup) { popup->Init(true); });
  }
  // The next round's beads are drawn only once it is entered, from its own rows.
  RefreshTexts();
  Interactable(false);
}

void PageMiniGameLuckyBeed::OnClickNext() {
  if (!run_ || !waitingNext_ || !record_ || record_->state != State::Progress) return;
  // Cleared before the run moves on, so a second tap on the button cannot skip a round.
  waitingNext_ = false;
  // Has to come before Refresh, which lays out the beads from the run's current row.
  run_->Next(Income());
  Refresh();
  if (engine::Animator* anim = nextAnim.Get(); anim && anim->HasState(0, "Hide")) anim->Play("Hide", -1, 0);
}

// ---- Stopping, continuing, help

void PageMiniGameLuckyBeed::OnClickGiveUp() {
  // Stopping is refused during a pick or the start overlay. waitingNext_ is not tested, so the
  // player may also stop while the banner waits.
  if (!record_ || record_->state != State::Progress || Picking() || starting_) return;
  if (GameRoot* root = GameRoot::GetInstance())
    root->UISystem().OpenUI<PopupLuckyBeedNotice>([](PopupLuckyBeedNotice* popup) { popup->Init(); });
}

void PageMiniGameLuckyBeed::Continue() {
  if (!run_ || !run_->Continue()) return;
  for (const auto& bead : beedList)
    if (ItemLuckyBeed* b = bead.Get()) b->SetContinue();
  // Takes the bank off its RewardFail clip. RefreshTexts follows rather than Refresh, so the
  // round's beads are not laid out a second time.
  if (ItemCurrencyGroup* group = rewardGroup.Get()) group->PlayAni("RewardIdle");
  RefreshTexts();
}

void PageMiniGameLuckyBeed::OnClickInfo() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupHelpinfoMinigameLuckyBeed>();
}

}  // namespace Kestrune
