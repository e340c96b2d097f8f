/*
 * Runs a shop room: students browse among its objects for a set time, then pay at a counter slot,
 * and the takings pile up in the store's record until the player taps the bubble.
 * CheckEnterWaitLine or SetLoadStore counts a visitor in; BeginBrowse starts the wandering and
 * asks the pool for a progress bar, and the pool's answer starts the timed browse. EndBrowse then
 * sends the student to the counter, to a wait line or out. The whole path shares curVisit, so a
 * browse that ends has to give its visit back through EndVisit.
 */
#include "academy/world/InGameRoomStore.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "academy/world/DirectionField.h"
#include "academy/economy/EmojiSystem.h"
#include "academy/economy/FeedbackSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomStore.h"
#include "academy/world/InGameBubbleBtn.h"
#include "academy/world/InGameRoomWorkTimeUI.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/GameRoot.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(StoreDecoList) {
  fields.Add("viewTrans", &StoreDecoList::viewTrans)
      .Add("direction", &StoreDecoList::direction)
      .Add("Index", &StoreDecoList::Index)
      .Add("DecoList", &StoreDecoList::DecoList);
}
ENGINE_DEFINE_FIELDS(InGameRoomStore) {
  fields.Add("csTrans", &InGameRoomStore::csTrans)
      .Add("objList", &InGameRoomStore::objList)
      .Add("entranceTrans", &InGameRoomStore::entranceTrans);
}

namespace {

// "Store_<facing>", built once per facing: a browse at every shelf makes no new text.
const std::string& StoreAniName(InGameUnit::Direction dir) {
  // The array has one entry more than there are facings, and a value out of range lands on that
  // last one. Being static, it keeps the returned reference valid.
  static const auto names = [] {
    std::array<std::string, InGameUnit::dirString.size() + 1> n;
    for (size_t i = 0; i < n.size(); ++i)
      n[i] = std::string("Store_") + InGameUnit::DirName(static_cast<InGameUnit::Direction>(i));
    return n;
  }();
  const auto i = static_cast<size_t>(dir);
  return names[i < InGameUnit::dirString.size() ? i : InGameUnit::dirString.size()];
}

// A null transform gives a default vector, so callers need not test for an unset one.
engine::Vector3 PositionOf(const engine::Transform* t) { return t ? t->position() : engine::Vector3{}; }

}  // namespace

// ---- The bar pool

void InGameRoomStore::UiPool::Init(engine::Transform* parentTrans, int size) {
  // The count is raised before Create, which only lowers it: loadWaitCnt is the number of bars
  // still expected.
  parent = parentTrans;
  loadWaitCnt += size;
  Create(size);
}

// The caller has already added n to loadWaitCnt. While the pool lives, each attempt must lower it
// once, whether the bar loads, comes back null or cannot be made; otherwise waiters would wait for
// a bar that never comes.
void InGameRoomStore::UiPool::Create(int n) {
  GameRoot* root = GameRoot::GetInstance();
  const FloatUIPathAttribute* path = FloatingUITypeOf<InGameRoomWorkTimeUI>().path;
  for (int i = 0; i < n; ++i) {
    if (!root || !path || !engine::AssetStore::Exists(std::string(path->Path()))) {
      // Nothing to wait for: a waiter is served without a bar.
      engine::Log::Warning("InGameRoomStore: the work-time bar \"{}\" cannot be made",
                           path ? std::string(path->Path()) : std::string("?"));
      --loadWaitCnt;
      continue;
    }
    // The load can finish after the pool is gone, so the callback tests this before touching the
    // pool. A bar that comes too late has no owner and is destroyed.
    std::weak_ptr<bool> life = life_;
    root->UISystem().LoadFloatingUI<InGameRoomWorkTimeUI>([this, life](InGameRoomWorkTimeUI* bar) {
      if (life.expired()) {
        if (bar) bar->Destroy();
        return;
      }
      // Parked before the count falls, so that Serve finds it. With two bars expected, the first
      // arrival only parks and the second, at count 0, serves the waiters.
      if (bar) Park(bar);
      --loadWaitCnt;
      if (loadWaitCnt <= 0) Serve();
    });
  }
  // Needed when no load is left to call back, for example when the only bar could not be made: its
  // waiter is served here.
  if (loadWaitCnt <= 0) Serve();
}

// Fresh and returned bars both pass through here, so the queue holds only hidden bars with no
// progress and no student to track.
void InGameRoomStore::UiPool::Park(InGameRoomWorkTimeUI* bar) {
  bar->Init(parent.Get());
  bar->SetProgress(0, 1);
  bar->SetTracking(false);
  bar->isHide = true;
  KrUtility::SetActiveCheck(bar->gameObject(), false);
  poolQueue.emplace_back(bar);
}

// Serves waiters in the order they asked. With no bar at hand it stops while one is still
// expected; when none is, the waiter is called with null and goes on without a bar.
void InGameRoomStore::UiPool::Serve() {
  loadWaitCnt = std::max(loadWaitCnt, 0);
  while (!waiters_.empty()) {
    InGameRoomWorkTimeUI* bar = nullptr;
    while (!bar && !poolQueue.empty()) {
      bar = poolQueue.front().Get();
      poolQueue.pop_front();
    }
    if (!bar && loadWaitCnt > 0) return;
    auto waiter = std::move(waiters_.front());
    // Removed before it is called, since a waiter may ask the pool again while it runs.
    waiters_.pop_front();
    if (bar) bar->Show();
    if (waiter) waiter(bar);
  }
}

// Gives nothing while somebody is waiting, so a newcomer cannot take a parked bar ahead of the
// queue.
InGameRoomWorkTimeUI* InGameRoomStore::UiPool::TakeFree() {
  while (!poolQueue.empty() && waiters_.empty()) {
    InGameRoomWorkTimeUI* bar = poolQueue.front().Get();
    poolQueue.pop_front();
    if (!bar) continue;
    bar->Show();
    return bar;
  }
  return nullptr;
}

void InGameRoomStore::UiPool::Wait(std::function<void(InGameRoomWorkTimeUI*)> onLoad) {
  // Queued before Create, which may call Serve before it returns; queued afterwards, the waiter
  // would miss that turn.
  waiters_.push_back(std::move(onLoad));
  ++loadWaitCnt;
  Create(1);
}

// Null is accepted, as a browse may have run without a bar.
void InGameRoomStore::UiPool::Return(InGameRoomWorkTimeUI* bar) {
  if (bar) Park(bar);
}

// Covers parked bars only; one on loan to a browse is not in the queue.
void InGameRoomStore::UiPool::Clear() {
  for (auto& ref : poolQueue)
    if (InGameRoomWorkTimeUI* bar = ref.Get()) bar->Destroy();
  poolQueue.clear();
}

// ---- Creation and set-up

void InGameRoomStore::Awake() {
  InGameRoomFacility::Awake();
  WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Store;
}

void InGameRoomStore::OnDestroy() {
  // Ended before the bubble is destroyed, so a change of money no longer reaches it.
  bubbleDisposables_.Clear();
  uiPool.Clear();
  if (InGameBubbleBtn* bubble = bubbleBtn.Get()) bubble->Destroy();
  bubbleBtn = nullptr;
  InGameRoomFacility::OnDestroy();
}

bool InGameRoomStore::ReadRecord(FacilityInfo& info) {
  // Both are cleared first, so a failed read cannot keep the row or record of an earlier one. The
  // info is filled only when both are found.
  td = nullptr;
  userData = nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  const auto* table = root->Tables().GetTable<Store_Info>();
  td = table ? table->GetData({Index, curStage()}) : nullptr;
  const auto& main = root->UserData().mainData;
  if (main && main->StageData) userData = main->StageData->GetStoreData(Index);
  if (!td || !userData) return false;
  info.nameKey = td->name();
  info.maxStudent = td->max_student();
  info.unlockGold = td->unlock_gold();
  info.unlockPointHurdle = td->unlock_point_hurdle();
  info.buildGetPoint = td->build_get_point();
  return true;
}

void InGameRoomStore::ApplyRow() {
  // Without a row both limits are 0: nobody can enter, as curVisit 0 already reaches maxVisit, and
  // the takings are held at 0.
  maxVisit = td ? td->max_visitor() : 0;
  maxReward = engine::BigInteger(td ? td->max_gold() : 0);
}

std::string InGameRoomStore::GetRoomNameString() const {
  return td ? LocalizeExtension::GetString(Config::Localize(), td->name()) : std::string();
}

bool InGameRoomStore::IsOpenRoom() const { return userData && userData->isOpen.Value(); }

void InGameRoomStore::OpenRecord() {
  if (userData) userData->Open();
}

void InGameRoomStore::OpenPanel() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // The shared pointer keeps the record alive until the panel opens, even if the room goes first.
  std::shared_ptr<StoreData> data = userData;
  root->UISystem().OpenUI<PopupBottomStore>([data](PopupBottomStore* panel) {
    if (panel) panel->Init(data);
  });
}

void InGameRoomStore::InitOpen() {
  BeginOpen();
  if (!userData) return;
  InitSlots();
  engine::Ref<InGameRoomStore> self(this);
  userData->payLevel
      .Subscribe([self](const int& level) {
        if (InGameRoomStore* room = self.Get()) room->OnChangeTimeLevel(level);
      })
      .AddTo(disposables);
  PairObjects(objList, userData->objDatas);
  // One bar made ahead; more come as browsers ask.
  if (!poolReady_) {
    // The flag lets InitOpen run again without making another spare bar.
    poolReady_ = true;
    uiPool.Init(csTrans.Get(), 1);
  }
  LoadBubble();
  EndOpen();
}

void InGameRoomStore::LoadBubble() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<InGameRoomStore> self(this);
  auto setUp = [self](InGameBubbleBtn* bubble) {
    InGameRoomStore* room = self.Get();
    if (!bubble) return;
    // Two loads can overlap when InitOpen runs again before the first bubble arrives; the room
    // keeps the first and destroys the later one.
    if (!room || (room->bubbleBtn && room->bubbleBtn.Get() != bubble)) {
      bubble->Destroy();
      return;
    }
    room->bubbleBtn = bubble;
    // Without an authored csTrans the first slot's time point is used and remembered; failing
    // that, the bubble is set up at the room itself.
    if (!room->csTrans)
      if (InGameSlot* first = room->slotList.empty() ? nullptr : room->slotList[0].Get())
        room->csTrans = first->timeUITrans;
    bubble->InitStore(room->csTrans ? room->csTrans.Get() : room->transform());
    bubble->clickAction = [self] {
      if (InGameRoomStore* r = self.Get()) r->OnClickReward();
    };
    // A reused bubble comes through here again, and its old money subscription would otherwise
    // stay beside the new one.
    room->bubbleDisposables_.Clear();
    engine::Ref<InGameBubbleBtn> shown(bubble);
    room->userData->money
        .Subscribe([shown](const engine::BigInteger& money) {
          if (InGameBubbleBtn* b = shown.Get()) KrUtility::SetActiveCheck(b->gameObject(), money > 0);
        })
        .AddTo(room->bubbleDisposables_);
  };
  if (InGameBubbleBtn* existing = bubbleBtn.Get()) {
    setUp(existing);
    return;
  }
  root->UISystem().LoadFloatingUI<InGameBubbleBtn>(setUp);
}

// The pay level sets the time at the counter; the browsing time comes from viewLevel, read in
// OnBarReady.
void InGameRoomStore::OnChangeTimeLevel(int level) {
  if (GameRoot* root = GameRoot::GetInstance())
    SetSlotTimes(root->StageSupportManager().GetStorePayTimeLevel(Index, level));
}

void InGameRoomStore::OnChangeObjLevel(int objIdx, int level) {
  // Matches the entry's own Index, not its position in the list, and stops at the first match.
  for (const StoreDecoList& entry : objList)
    if (entry.Index == objIdx) {
      RevealDecorations(entry.DecoList, level);
      return;
    }
}

void InGameRoomStore::StudentLoadDone() {
  InGameRoomFacility::StudentLoadDone();
  // Until this is set, SearchingProgress starts from the student's saved time; afterwards browses
  // start from 0.
  isLoadDone = true;
}

// ---- Browsing

bool InGameRoomStore::IsBrowsing(const InGameStudent* student) const {
  // Asked again after each walk, load or pause, because the student may meanwhile have been
  // switched off or sent elsewhere.
  return student && student->gameObject()->activeInHierarchy() &&
         student->saveState == InGameStudent::SaveState::OnSearching && student->targetRoom.Get() == this;
}

// The floor at 0 keeps a surplus call from making room for more than maxVisit students.
void InGameRoomStore::EndVisit() { curVisit = std::max(curVisit - 1, 0); }

float InGameRoomStore::Draw(float min, float max) {
  // When set, draw replaces the engine's random source for both the picks and the pauses.
  return draw ? draw(min, max) : engine::Random::Default().Range(min, max);
}

bool InGameRoomStore::CheckEnterWaitLine(InGameStudent* student) {
  if (!student || !IsOpenRoom() || curVisit >= maxVisit) return false;
  // The place is taken on acceptance, not at the door: with maxVisit 3 and two counted, one more
  // student is accepted and the next is refused while that one still walks.
  ++curVisit;
  // State and target are set before the walk, as the arrival callback tests them through
  // IsBrowsing.
  student->saveState = InGameStudent::SaveState::OnSearching;
  student->targetRoom = this;
  // The browse starts from nothing; a save on the way in must not resume the last room's time.
  student->progressTime = 0;
  engine::Ref<InGameRoomStore> self(this);
  engine::Ref<InGameStudent> who(student);
  student->MoveToAction(PositionOf(entranceTrans ? entranceTrans.Get() : TransferTrans.Get()), [self, who] {
    InGameRoomStore* room = self.Get();
    InGameStudent* s = who.Get();
    if (!room) return;
    if (!room->IsBrowsing(s)) {
      room->EndVisit();
      return;
    }
    room->BeginBrowse(s);
  });
  return true;
}

// Puts a saved browser back without the walk. Unlike CheckEnterWaitLine it leaves progressTime
// alone, so the browse can resume.
bool InGameRoomStore::SetLoadStore(InGameStudent* student) {
  if (!student || !IsOpenRoom() || curVisit >= maxVisit) return false;
  ++curVisit;
  student->saveState = InGameStudent::SaveState::OnSearching;
  student->targetRoom = this;
  BeginBrowse(student);
  return true;
}

// The wandering starts at once, but the browse time runs only from OnBarReady, so waiting for a
// bar does not use it up.
void InGameRoomStore::BeginBrowse(InGameStudent* student) {
  Shopping(student);
  engine::Ref<InGameRoomStore> self(this);
  engine::Ref<InGameStudent> who(student);
  uiPool.Get([self, who](InGameRoomWorkTimeUI* bar) {
    InGameRoomStore* room = self.Get();
    if (!room) {
      if (bar) bar->Destroy();
      return;
    }
    room->OnBarReady(who, bar);
  });
}

void InGameRoomStore::OnBarReady(engine::Ref<InGameStudent> who, InGameRoomWorkTimeUI* bar) {
  InGameStudent* student = who.Get();
  if (!IsBrowsing(student)) {
    // Gone while its bar came: the bar goes back, and so does the visit.
    uiPool.Return(bar);
    EndVisit();
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  // A duration of 0, used without a root or record, still ends the browse, on the first frame that
  // adds time.
  const float duration =
      root && userData ? root->StageSupportManager().GetStoreViewTimeLevel(Index, userData->viewLevel.Value()) : 0;
  if (bar) {
    bar->Init(student->GetProgressTrans());
    bar->SetTracking(true);
    bar->SetProgress(0, duration);
  }
  StartCoroutine(SearchingProgress(who, engine::Ref<InGameRoomWorkTimeUI>(bar), duration, bar != nullptr));
}

engine::Routine InGameRoomStore::SearchingProgress(engine::Ref<InGameStudent> student,
                                                   engine::Ref<InGameRoomWorkTimeUI> bar, float duration,
                                                   bool withBar) {
  float t = 0;
  // While the room is loading, a browse saved at 4 of 10 seconds goes on from 4.
  if (!isLoadDone)
    if (const InGameStudent* s = student.Get()) t = s->progressTime;
  for (;;) {
    InGameStudent* s = student.Get();
    // Tested at the top of each pass, hence after each wait. This is why s can be used below and
    // why EndBrowse gets a live student.
    if (!IsBrowsing(s)) {
      // The student left before its browse ended (taken back to the pool, sent elsewhere): it visits no more.
      if (withBar) uiPool.Return(bar.Get());
      EndVisit();
      co_return;
    }
    if (t > duration) break;
    // Time stands still here: t is not advanced, and the student is tested again afterwards
    // because it may have left meanwhile.
    if (TutorialSystem::tutorialStop) {
      co_await engine::WaitWhile([] { return TutorialSystem::tutorialStop; });
      if (InGameRoomWorkTimeUI* b = bar.Get()) b->SetProgress(t, duration);
      continue;
    }
    if (InGameRoomWorkTimeUI* b = bar.Get()) b->SetProgress(t, duration);
    // Written each frame so that a save made midway holds the time reached.
    s->progressTime = t;
    co_await engine::WaitNextFrame();
    t += engine::Time::deltaTime();
  }
  EndBrowse(student.Get(), withBar ? bar.Get() : nullptr);
}

void InGameRoomStore::EndBrowse(InGameStudent* student, InGameRoomWorkTimeUI* bar) {
  uiPool.Return(bar);
  student->progressTime = 0;
  student->PlayMove();
  // On success CheckEnterSlot has already given the visit back; the EndVisit below is only for a
  // student who found no place.
  if (CheckEnterSlot(student)) return;
  EndVisit();
  GameRoot* root = GameRoot::GetInstance();
  const bool feedback =
      root && root->FeedbackSystem().ShowFeedBack(curStage(), FeedbackSystem::FB_WaitLineBad_Store, student, Index);
  // Shown only when no feedback appeared, so the student does not give both signs.
  if (!feedback && root) root->EmojiSystem().ShowFullLineEmoji(student->GetResultTrans());
  student->MoveToOutNowRoom(0);
}

int InGameRoomStore::GetRandomShoppingItem(engine::Vector3& point) const {
  if (objList.empty()) {
    point = PositionOf(TransferTrans.Get());
    return 0;
  }
  const int n = static_cast<int>(objList.size());
  // With three objects a draw of 2.7 picks index 2, and a draw of exactly 3 is clamped to 2.
  const int r = std::clamp(static_cast<int>(Draw(0, static_cast<float>(n))), 0, n - 1);
  const StoreDecoList& entry = objList[static_cast<size_t>(r)];
  const engine::Transform* view = entry.viewTrans.Get();
  // Without a view point the first decoration's position serves, and after that the room's
  // TransferTrans.
  if (!view && !entry.DecoList.empty())
    if (const InGameRoomDecoControl* first = entry.DecoList[0].Get()) view = first->transform();
  point = view ? view->position() : PositionOf(TransferTrans.Get());
  return r;
}

// One lap of wandering: pick an object, walk there, look, pause in ShopPause, then start again.
// The laps end when IsBrowsing fails.
void InGameRoomStore::Shopping(InGameStudent* student) {
  if (!IsBrowsing(student)) return;
  student->PlayMove();
  engine::Vector3 point;
  const int r = GetRandomShoppingItem(point);
  engine::Ref<InGameRoomStore> self(this);
  engine::Ref<InGameStudent> who(student);
  student->MoveToAction(point, [self, who, r] {
    InGameRoomStore* room = self.Get();
    InGameStudent* s = who.Get();
    // Leaves curVisit alone: OnBarReady or SearchingProgress counts the student out, and doing it
    // here too would free two places.
    if (!room || !room->IsBrowsing(s)) return;
    // Only an object the record has can be locked; one it lacks is looked at all the same.
    bool locked = false;
    if (room->userData && r < static_cast<int>(room->userData->objDatas.size()))
      if (const auto& obj = room->userData->objDatas[static_cast<size_t>(r)]) locked = obj->Level.Value() <= 0;
    if (locked) {
      // The next frame, so a store of locked objects cannot spin within one.
      room->StartCoroutine(room->ShopPause(who, 0));
      return;
    }
    // With no objects r is 0 but outside the list, so the student keeps its current facing.
    const InGameUnit::Direction dir =
        r < static_cast<int>(room->objList.size()) ? room->objList[static_cast<size_t>(r)].direction : s->curDir;
    s->PlayAni(StoreAniName(dir), 1);
    room->StartCoroutine(room->ShopPause(who, Draw(ShopPauseMin, ShopPauseMax)));
  });
}

engine::Routine InGameRoomStore::ShopPause(engine::Ref<InGameStudent> student, float seconds) {
  if (seconds > 0) co_await engine::WaitForSeconds(seconds);
  else co_await engine::WaitNextFrame();
  if (IsBrowsing(student.Get())) Shopping(student.Get());
}

// ---- The counter and the takings

bool InGameRoomStore::CheckEnterSlot(InGameStudent* student) {
  // A free slot comes before a wait line. The visit is given back only where a place was found; on
  // false the caller still holds it.
  if (!student || !IsOpenRoom()) return false;
  if (InGameSlot* slot = GetDirectEnterSlot()) {
    EndVisit();
    SendToSlot(student, slot);
    return true;
  }
  const int k = GetSmallQueueIndex();
  if (k < 0) return false;
  EndVisit();
  WaitLine& line = *waitQueue[static_cast<size_t>(k)];
  // Read before Add, so it is the newcomer's own spot: two already waiting give spot 2, counted
  // from 0.
  const int n = line.Count();
  line.Add(student);
  student->waitNum = n;
  SendToSpot(student, k, n, true);
  return true;
}

void InGameRoomStore::OnSlotWorkingDone(int slotIdx) {
  if (slotIdx < 0 || slotIdx >= static_cast<int>(slotList.size())) return;
  InGameSlot* slot = slotList[static_cast<size_t>(slotIdx)].Get();
  GameRoot* root = GameRoot::GetInstance();
  if (!slot || !root) return;
  const int stage = curStage();
  const int index = Index;
  // A copy, so the loop does not depend on the slot's list staying unchanged while students
  // finish.
  const auto students = slot->CopyWorkingStudents();
  for (const auto& ref : students) {
    InGameStudent* student = ref.Get();
    if (!student) continue;
    engine::Ref<InGameStudent> who(student);
    // Captures the stage, the index and the student's reference instead of the room, so the
    // feedback can come after the room is gone.
    root->EmojiSystem().ShowEmoji(student->GetResultTrans(), student->IsStudySuccess, false, [who, stage, index] {
      InGameStudent* s = who.Get();
      GameRoot* r = GameRoot::GetInstance();
      if (s && r) r->FeedbackSystem().ShowFeedBack(stage, FeedbackSystem::FB_StoreGood, s, index);
    });
    if (userData) {
      // Each student adds one reward, cut at maxReward: with a limit of 100, 90 plus 20 is stored
      // as 100.
      engine::BigInteger money = userData->money.Value() + root->StageSupportManager().GetStoreTotalReward(userData->idx);
      if (money > maxReward) money = maxReward;
      if (money < 0) money = engine::BigInteger(0);
      userData->money.SetValue(money);
    }
    student->WorkingDone();
  }
  // Emptied before CheckEmptySlot, so that the check meets a slot without its finished students.
  slot->ClearSlot();
  CheckEmptySlot();
}

void InGameRoomStore::OnClickReward() {
  InGameSlot* first = slotList.empty() ? nullptr : slotList[0].Get();
  const engine::Transform* at = first ? first->GetProgressTransform(0) : nullptr;
  // The effect's callbacks hold the record rather than the room, so the payout can finish without
  // the room.
  std::shared_ptr<StoreData> data = userData;
  if (!data) return;
  PlayIncomeEffect(
      PositionOf(at ? at : transform()), [data] { return data->money.Value(); },
      [data](const engine::BigInteger& amount) {
        if (GameRoot* root = GameRoot::GetInstance())
          root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, amount, true);
        data->money.SetValue(engine::BigInteger(0));
      });
}

}  // namespace Kestrune
