/*
 * Runs a board where the player fills a row with elements and the full row is compared with the
 * order kept in the record. OnClickMat and OnClickSelected edit selectList, in which -1 marks an
 * empty slot; forceSelectList, of the same length, holds the slots already proven right. Once no
 * slot is empty, CheckAnswer starts PlayResult, which charges, judges, logs and saves the row
 * before showing it bottle by bottle. A wrong row is emptied down to its proven slots, while a
 * right one goes through PlayClear and CompleteLevelUp to SetFirst, which draws the next level.
 */
#include "minigames/screens/PageMinigameSort.h"

#include <algorithm>
#include <string>

#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/Define.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/screens/ItemSortBottle.h"
#include "minigames/screens/ItemSortList.h"
#include "minigames/screens/MiniGameLevelHeader.h"
#include "minigames/screens/PopupHelpinfoMinigameSort.h"
#include "minigames/screens/PopupMinigameAllClear.h"
#include "player/MiniGameData.h"
#include "player/UserDataSystem.h"
#include "ui/ItemCardTotal.h"
#include "ui/ItemToolTip.h"
#include "ui/PopupGetReward.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageMinigameSort);
ENGINE_DEFINE_FIELDS(PageMinigameSort) {
  fields.Add("clearAnim", &PageMinigameSort::clearAnim)
      .Add("curLevelText", &PageMinigameSort::curLevelText)
      .Add("nextRewardLevelText", &PageMinigameSort::nextRewardLevelText)
      .Add("nextRewardList", &PageMinigameSort::nextRewardList)
      .Add("holeList", &PageMinigameSort::holeList)
      .Add("topBottleList", &PageMinigameSort::topBottleList)
      .Add("passLine", &PageMinigameSort::passLine)
      .Add("wrongLogList", &PageMinigameSort::wrongLogList)
      .Add("selectedLog", &PageMinigameSort::selectedLog)
      .Add("scroll", &PageMinigameSort::scroll)
      .Add("matBottleList", &PageMinigameSort::matBottleList);
}

namespace {

constexpr const char* kBoilSound = "effect_minigame_chemistry_boil";

const Minigame_Chemistry* SortTable() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? root->Tables().GetTable<Minigame_Chemistry>() : nullptr;
}

bool Holds(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Looks a bottle up by its element and not by its place in the list, since the answer's order
// differs from the list's. Null when no bottle carries the element.
ItemSortBottle* BottleOf(const std::vector<engine::Ref<ItemSortBottle>>& bottles, int element) {
  for (const auto& bottle : bottles)
    if (ItemSortBottle* b = bottle.Get(); b && b->Index() == element) return b;
  return nullptr;
}

}  // namespace

// ---- Creation and show

void PageMinigameSort::Awake() {
  PageMinigameBase::Awake();
  engine::Ref<PageMinigameSort> self(this);
  for (const auto& bottle : matBottleList)
    if (ItemSortBottle* b = bottle.Get()) {
      // Taken once at creation, so the click reports the element itself. The handlers find the
      // slot from it, whatever order the row is in.
      const int element = b->Index();
      b->actionOnClick = [self, element] {
        if (PageMinigameSort* page = self.Get()) page->OnClickMat(element);
      };
    }
  if (ItemSortList* row = selectedLog.Get())
    for (const auto& bottle : row->itemList)
      if (ItemSortBottle* b = bottle.Get()) {
        const int element = b->Index();
        b->actionOnClick = [self, element] {
          if (PageMinigameSort* page = self.Get()) page->OnClickSelected(element);
        };
      }
  const Minigame_Chemistry* table = SortTable();
  if (table && !table->DataList().empty()) {
    const Minigame_ChemistryData& last = *table->DataList().back();
    if (ItemToolTip* tip = toolTip.Get()) tip->Set(MiniGameLevelHeader::StepRewards(last));
    // Needed before the first show, because SetFirst draws the step bar.
    lastStep = last.minigame_step();
  }
}

void PageMinigameSort::OnEnable() {
  MiniGameData* data = Record();
  userData = data ? data->Sortdata.get() : nullptr;
  minigame_chemistry_fail_shop_open = DefineInt("PageMinigameSort", "minigame_chemistry_fail_shop_open");
  PageMinigameBase::OnEnable();
  SetFirst();
}

void PageMinigameSort::OnDisable() {
  Leave();
  PageMinigameBase::OnDisable();
}

void PageMinigameSort::OnDestroy() {
  Leave();
  PageMinigameBase::OnDestroy();
}

// Shared by hiding and destroying the page, and it must leave no trace of a row being judged: with
// checking_ still set, the next show would refuse every click.
void PageMinigameSort::Leave() {
  // A half-filled row is dropped; the locks come back from the log. A judged clear was already paid and saved.
  selectList.clear();
  forceSelectList.clear();
  checking_ = false;
  checkDone_ = false;
  levelUpPending_ = false;
  clearedRewards_.clear();
  clearedAll_ = false;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->StopSound(kBoilSound);
  // The page may close while the line is fading out, so the fade is stopped and full opacity
  // restored; otherwise the line would be faint or missing at the next show.
  if (engine::Image* line = passLine.Get()) {
    engine::Tweens::KillTarget(line);
    engine::Color c = line->color();
    c.a = 1;
    line->SetColor(c);
  }
  Clear();
}

// Draws the level the record stands at. SetSortData comes first because the answer, the log and
// the row lookup are read after it, and SetSelect must size the lists before RefreshWrongLog
// writes the proven slots into them.
void PageMinigameSort::SetFirst() {
  GameRoot* root = GameRoot::GetInstance();
  MiniGameData* data = Record();
  if (!root || !data) return;
  userData = data->Sortdata.get();
  root->MiniGameSystem().SetSortData();
  const Minigame_Chemistry* table = SortTable();
  curTd = table ? table->GetData({userData->Step, userData->Level}) : nullptr;
  if (!curTd) return;
  SetSelect();
  RefreshItem(-1);
  SetTop();
  RefreshTop();
  RefreshWrongLog();
  const MiniGameLevelHeader::Header header = MiniGameLevelHeader::Build(*table, userData->Step, userData->Level);
  if (engine::Text* text = curLevelText.Get()) text->SetText(header.levelLine);
  if (engine::Text* text = nextRewardLevelText.Get()) text->SetText(header.nextLine);
  MiniGameLevelHeader::FillCards(nextRewardList, header.nextRewards);
  SetStep(userData->Step);
  // The view is put at 1 and then slides to 0 within 0.2 seconds, after a delay of 0.05, so each
  // setup ends at the same place.
  if (engine::ScrollRect* view = scroll.Get()) view->SetVerticalNormalizedPosition(1);
  ScrollTo(0, 0.2f, 0.05f);
  SetTouchLock(false);
}

// The lists are reset when their length differs from the answer's. A level of equal length would
// therefore keep the old picks, which is why Leave and CompleteLevelUp empty the lists beforehand.
void PageMinigameSort::SetSelect() {
  const size_t n = userData ? userData->Sortlist.size() : 0;
  if (selectList.size() != n) {
    selectList.assign(n, -1);
    forceSelectList.assign(n, -1);
  }
  if (ItemSortList* row = selectedLog.Get()) row->SetLog(userData->Sortlist, selectList);
  ProjectUtility::CheckItemSize(matBottleList, static_cast<int>(n));
}

// Redraws the row and the supply of bottles below one rule: a bottle is available while its
// element is not in the row. The element passed in has just changed and plays its change, the
// others switch at once; -1 means that nothing was just moved.
void PageMinigameSort::RefreshItem(int curSelect) {
  if (ItemSortList* row = selectedLog.Get()) row->SetSelect(selectList, forceSelectList, curSelect);
  const size_t n = userData ? userData->Sortlist.size() : 0;
  for (size_t k = 0; k < matBottleList.size() && k < n; ++k) {
    ItemSortBottle* b = matBottleList[k].Get();
    if (!b) continue;
    const bool available = !Holds(selectList, b->Index());
    if (b->Index() == curSelect)
      b->PlayShow(available);
    else
      b->SetShow(available);
  }
}

void PageMinigameSort::SetTop() {
  const size_t n = userData ? userData->Sortlist.size() : 0;
  for (size_t i = 0; i < holeList.size(); ++i) KrUtility::SetActiveCheck(holeList[i], i < n);
  for (size_t i = 0; i < topBottleList.size(); ++i) KrUtility::SetActiveCheck(topBottleList[i], i < n);
  // Puts the top bottles in the answer's order: for an answer of 2, 0, 1, the bottle of element 2
  // goes to place 0, element 0 to place 1 and element 1 to place 2.
  for (size_t i = 0; i < n; ++i)
    if (ItemSortBottle* b = BottleOf(topBottleList, userData->Sortlist[i])) b->transform()->SetSiblingIndex(static_cast<int>(i));
}

// A top bottle is revealed only where the row agrees with the answer, so this belongs after the
// proven slots are restored and not while the player is still placing.
void PageMinigameSort::RefreshTop() {
  if (!userData) return;
  for (size_t i = 0; i < userData->Sortlist.size(); ++i)
    if (ItemSortBottle* b = BottleOf(topBottleList, userData->Sortlist[i]))
      b->SetShow(i < selectList.size() && selectList[i] == userData->Sortlist[i]);
}

// Rebuilds the list of past rows and takes the proven slots from the newest one. Against an answer
// of 2, 0, 1, a last row of 2, 1, 0 fills and locks the first slot and leaves the others alone.
void PageMinigameSort::RefreshWrongLog() {
  if (!userData) return;
  ProjectUtility::CheckItemSize(wrongLogList, static_cast<int>(userData->Wronglist.size()));
  for (size_t k = 0; k < userData->Wronglist.size() && k < wrongLogList.size(); ++k)
    if (ItemSortList* line = wrongLogList[k].Get(); line && userData->Wronglist[k].Value)
      line->SetLog(userData->Sortlist, *userData->Wronglist[k].Value);
  // The newest row is enough: a locked bottle cannot be taken out, so later rows repeat it in the
  // same slot.
  if (!userData->Wronglist.empty() && userData->Wronglist.back().Value) {
    const std::vector<int>& latest = *userData->Wronglist.back().Value;
    for (size_t i = 0; i < latest.size() && i < userData->Sortlist.size() && i < selectList.size(); ++i)
      if (latest[i] == userData->Sortlist[i]) selectList[i] = forceSelectList[i] = latest[i];
  }
  // New log lines may just have been added, so the row being filled is moved behind them again.
  if (ItemSortList* row = selectedLog.Get()) row->transform()->SetAsLastSibling();
  RefreshItem(-1);
  RefreshTop();
}

// Slides the view to a value and then runs done. Without a view, or with no time to spend, it
// jumps there and runs done before returning, so callers must be ready for both.
void PageMinigameSort::ScrollTo(float value, float seconds, float delay, std::function<void()> done) {
  engine::ScrollRect* view = scroll.Get();
  if (!view || seconds <= 0) {
    if (view) view->SetVerticalNormalizedPosition(value);
    if (done) done();
    return;
  }
  engine::Ref<engine::ScrollRect> ref(view);
  // An earlier slide is stopped first, or two tweens would pull the view in different directions.
  engine::Tweens::KillTarget(view);
  engine::Tween tween = engine::Tweens::To(
      [ref] { return ref.Get() ? ref.Get()->verticalNormalizedPosition() : 0.0f; },
      [ref](float v) {
        if (engine::ScrollRect* s = ref.Get()) s->SetVerticalNormalizedPosition(v);
      },
      value, seconds);
  tween.SetTarget(view).SetDelay(delay);
  if (done) tween.OnComplete(std::move(done));
}

// ---- Placing and judging

void PageMinigameSort::OnClickMat(int idx) {
  if (checking_ || !userData) return;
  // Placing is free, but only with a ticket in hand for the check it leads to.
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdMiniGame,
                                 engine::BigInteger(MiniGameSystem::PlayCost), true))
    return;
  // An element can stand in the row once, so a click on one already placed is ignored. A new one
  // takes the leftmost empty slot: 2, -1, -1 becomes 2, 0, -1 after a click on element 0.
  if (Holds(selectList, idx)) return;
  auto empty = std::find(selectList.begin(), selectList.end(), -1);
  if (empty == selectList.end()) return;
  *empty = idx;
  RefreshItem(idx);
  PlaySound("effect_minigame_chemistry_element");
  // Called after each placement, but it does nothing until the last slot is filled. There is no
  // separate confirm step, so the last bottle placed commits the row.
  CheckAnswer();
}

void PageMinigameSort::OnClickSelected(int idx) {
  // Proven bottles cannot be taken out. A negative element is refused as well, since -1 marks an
  // empty slot and the search below would find one.
  if (checking_ || idx < 0 || Holds(forceSelectList, idx)) return;
  PlaySound("effect_minigame_chemistry_element");
  auto at = std::find(selectList.begin(), selectList.end(), idx);
  if (at == selectList.end()) return;
  *at = -1;
  RefreshItem(idx);
}

void PageMinigameSort::CheckAnswer() {
  // A list with no slots holds no -1 either and would pass for a full row, so it is ruled out on
  // its own.
  if (checking_ || selectList.empty() || Holds(selectList, -1)) return;
  // Set before the coroutine starts, so that no click can change the row or start a second
  // judging.
  checking_ = true;
  resultProc_ = StartCoroutine(PlayResult());
}

// Judges a full row and shows the result over several waits. Everything that touches the record
// happens before the first wait; what follows is display, apart from the play count of a wrong
// row. The final wait is released by PlayClear or by the end of the scroll.
engine::Routine PageMinigameSort::PlayResult() {
  GameRoot* root = GameRoot::GetInstance();
  MiniGameData* data = Record();
  if (!root || !data || !userData) {
    checking_ = false;
    co_return;
  }
  MiniGameSystem& minigames = root->MiniGameSystem();
  checkDone_ = false;
  SetTouchLock(true);
  // The ticket is taken here, once for a full row. Placing and removing bottles costs nothing.
  minigames.UseMiniGameTicket();
  minigames.SendMiniGamePlay(userData->Step, userData->Level);
  std::vector<int>& answer = userData->Sortlist;
  bool right = selectList == answer;
  // The first judged row of a period never clears: it is scored against the answer turned round after its
  // first place.
  if (data->Playcount.Value() == 0 && right && answer.size() > 1) {
    // The answer is a reference into the record, so the turned order is what later rows are judged
    // against. An answer of 1, 2, 3, 4 becomes 1, 4, 3, 2, and a row of 1, 2, 3, 4 still has its
    // first and third slots right.
    std::reverse(answer.begin() + 1, answer.end());
    right = false;
  }
  // The row is judged, logged and (when right) paid and saved before it is shown: a page closed during the
  // showing loses nothing, and a reopened page pays nothing twice.
  const std::vector<int> attempt = selectList;
  // These are copies because the record moves to the next level on a clear, while the loop below
  // still has to show this row against this answer.
  const std::vector<int> judged = answer;
  const std::vector<int> locked = forceSelectList;
  // Right and wrong rows are both logged. For a wrong one, RefreshWrongLog later reads this entry
  // back to find the proven slots.
  minigames.SaveWrongList(attempt);
  if (right) {
    const Minigame_Chemistry* table = SortTable();
    // Read before ClearSortLevel moves the record on; the same lookup after it tells whether
    // another level follows.
    const Minigame_ChemistryData* row = table ? table->GetData({userData->Step, userData->Level}) : nullptr;
    clearedRewards_ = row ? MiniGameLevelHeader::StepRewards(*row) : std::vector<Config::RewardInfo>{};
    minigames.ClearSortLevel();
    clearedAll_ = !table || !table->GetData({userData->Step, userData->Level});
    if (!clearedRewards_.empty())
      PopupGetReward::GrantAll(clearedRewards_, Config::GemLogPlace::minigame, "PageMinigameSort");
    // A right row is counted here, before the save, unless it finished the table. A wrong one is
    // counted when the scroll below has ended.
    if (!clearedAll_) data->Playcount.SetValue(data->Playcount.Value() + 1);
  } else {
    minigames.AddFailCount();
  }
  root->UserData().Save(false);
  co_await engine::WaitForSeconds(0.5);
  for (size_t i = 0; i < attempt.size() && i < judged.size(); ++i) {
    // Slots proven earlier are passed over without a wait. With five slots and two of them locked,
    // the showing takes 0.5 + 3 * 0.4 = 1.7 seconds.
    if (i < locked.size() && locked[i] >= 0) continue;
    const bool ok = attempt[i] == judged[i];
    if (ItemSortList* line = selectedLog.Get())
      if (ItemSortBottle* b = line->Bottle(attempt[i])) b->PlaySuccess(ok);
    PlaySound(ok ? "effect_minigame_chemistry_collect" : "effect_minigame_chemistry_wrong");
    if (ok)
      if (ItemSortBottle* top = BottleOf(topBottleList, attempt[i])) top->PlayShow(true);
    co_await engine::WaitForSeconds(0.4);
  }
  if (right) {
    co_await engine::WaitForSeconds(0.3);
    engine::Ref<PageMinigameSort> self(this);
    if (engine::Image* line = passLine.Get()) {
      auto* rt = static_cast<engine::RectTransform*>(line->transform());
      // The line rises by 20 while it fades, then returns to this remembered place while it cannot
      // be seen. CompleteLevelUp brings its opacity back.
      const engine::Vector2 rest = rt->anchoredPosition();
      engine::Ref<engine::RectTransform> rtRef(rt);
      engine::TweenAnchorPosY(rt, rest.y + 20, 0.4f).SetEase(engine::Ease::OutQuart).OnComplete([rtRef, rest] {
        if (engine::RectTransform* r = rtRef.Get()) r->SetAnchoredPosition(rest);
      });
      engine::TweenFade(line, 0.0f, 0.4f).SetEase(engine::Ease::OutSine).OnComplete([self] {
        if (PageMinigameSort* page = self.Get()) page->PlayClear();
      });
    } else {
      PlayClear();
    }
  } else {
    // The whole row is emptied, locked slots included, and RefreshWrongLog then fills the proven
    // ones in again from the row just logged.
    std::fill(selectList.begin(), selectList.end(), -1);
    RefreshWrongLog();
    co_await engine::WaitForSeconds(0.5);
    const float p = scroll.Get() ? scroll.Get()->verticalNormalizedPosition() : 0.0f;
    engine::Ref<PageMinigameSort> self(this);
    // The time follows the distance to the far end: from 0.3 the slide takes 0.7 seconds. At 1 it
    // is 0, and ScrollTo then runs the callback at once, which the flag allows for, as the wait
    // below finds it already set.
    ScrollTo(0, 1 - p, 0, [self] {
      PageMinigameSort* page = self.Get();
      if (!page) return;
      page->checkDone_ = true;
      if (MiniGameData* record = Record()) record->Playcount.SetValue(record->Playcount.Value() + 1);
      page->CheckHint();
      page->CheckShopPopup(page->minigame_chemistry_fail_shop_open);
    });
  }
  co_await engine::WaitUntil([this] { return checkDone_; });
  // After a right row the lock stays on while the clear animation plays, and SetFirst lifts it
  // once the next level is drawn. After a wrong row it is lifted here.
  SetTouchLock(right);
  checking_ = false;
}

// Starts the clear animation with its looping sound, which plays until CompleteLevelUp or Leave
// stops it. The pending flag goes up before the clip starts, so an early event is not missed.
void PageMinigameSort::PlayClear() {
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlayLoopSound(kBoilSound);
  GameRoot* root = GameRoot::GetInstance();
  const bool all = root && root->MiniGameSystem().isComplete.Value();
  const char* state = all ? "AllClear" : "LevelUp";
  levelUpPending_ = true;
  float length = 0;
  if (engine::Animator* anim = clearAnim.Get(); anim && anim->HasState(0, state)) {
    anim->Play(state, -1, 0);
    // The length stays 0 without an animator or the state, and the timer then ends the clear after
    // 0.1 seconds.
    length = anim->GetCurrentAnimatorStateInfo(0).length;
  }
  // Lets PlayResult finish while the clip is still running, as the rest of the clear hangs on the
  // event or the timer.
  checkDone_ = true;
  // A clip that never raises its event still ends the clear, so the touch lock cannot stay on.
  if (levelUpFallback_) StopCoroutine(levelUpFallback_);
  engine::Ref<PageMinigameSort> self(this);
  levelUpFallback_ = StartCoroutine(WaitAction(length + 0.1f, [self] {
    if (PageMinigameSort* page = self.Get()) page->CompleteLevelUp();
  }));
}

void PageMinigameSort::CompleteLevelUp() {
  // The clip's event and the timer both arrive here; the first one lowers the flag and the second
  // returns without effect.
  if (!levelUpPending_) return;
  levelUpPending_ = false;
  if (levelUpFallback_) StopCoroutine(levelUpFallback_);
  levelUpFallback_ = {};
  if (engine::Image* line = passLine.Get()) engine::TweenFade(line, 1.0f, 0.1f);
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->StopSound(kBoilSound);
  // Emptied so that SetSelect builds a fresh row even if the next level has just as many slots as
  // this one.
  selectList.clear();
  forceSelectList.clear();
  SetFirst();
  CheckLevelReward();
}

// ---- Level rewards

void PageMinigameSort::CheckLevelReward() {
  std::function<void()> endAction;
  // The rewards were granted in PlayResult and are only shown here. They are taken out of the
  // member first, so another call shows nothing again.
  const std::vector<Config::RewardInfo> rewards = clearedRewards_;
  clearedRewards_.clear();
  if (clearedAll_) {
    clearedAll_ = false;
    engine::Ref<PageMinigameSort> self(this);
    // Put off until the reward popup closes, so the page does not vanish beneath it; with no
    // rewards it runs at once.
    endAction = [self] {
      if (PageMinigameSort* page = self.Get()) page->Hide();
      if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupMinigameAllClear>();
    };
  }
  GetLevelReward(rewards, std::move(endAction));
}

// ---- Help and hints

void PageMinigameSort::OnClickInfo() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupHelpinfoMinigameSort>();
}

bool PageMinigameSort::CanShowHint() {
  // A hint needs one judged row and a row that holds nothing but its proven bottles. Picks of 2,
  // -1, -1 against the same locks allow it, while 2, 0, -1 means the player is in the middle of a
  // try.
  if (!userData || userData->Wronglist.empty() || selectList != forceSelectList) return false;
  return PageMinigameBase::CanShowHint();
}

void PageMinigameSort::ShowHint() {
  PageMinigameBase::ShowHint();
  if (!userData) return;
  // Points at the first slot not yet proven and names its right element: with locks of 2, -1, -1
  // and an answer of 2, 0, 1, that is slot 1 and element 0. With all slots locked there is nothing
  // to point at.
  auto free = std::find(forceSelectList.begin(), forceSelectList.end(), -1);
  if (free == forceSelectList.end()) return;
  const size_t p = static_cast<size_t>(free - forceSelectList.begin());
  if (p >= userData->Sortlist.size()) return;
  if (ItemSortList* row = selectedLog.Get()) row->ShowHint(static_cast<int>(p), userData->Sortlist[p]);
}

}  // namespace Kestrune
