/*
 * Runs a two-stage service for students: a short stop at one order counter, then a timed meal at a
 * table seat that pays money. Init looks up the table row and the player's record, prepares the
 * counter and goes on to InitOpen or InitClose; OnClickRoomOpen later moves a locked room to the
 * open state. Students come in through CheckEnterWaitLine, and the two slot callbacks pass them
 * from counter to seat and out, each ending in CheckEmptySlot to draw in the next one.
 * Subscriptions and timers sit in disposables, which each set-up step clears first so that none of
 * them runs twice.
 */
#include "academy/world/InGameRoomCafeteria.h"

#include <algorithm>
#include <utility>

#include "academy/economy/EmojiSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomCafeteria.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/effects/EffectSystem.h"
#include "core/effects/IconTextEffect.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/CafeteriaData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/CloudEffect.h"

namespace Kestrune {

// Index is registered here, but InitOpen overwrites it with the key of the furniture record at the
// same position.
ENGINE_DEFINE_FIELDS(CafeteriaDecoList) {
  fields.Add("Index", &CafeteriaDecoList::Index).Add("DecoList", &CafeteriaDecoList::DecoList);
}
// These are the members wired up in the template. The row, the record, the bubble and
// fromHousePointList are left out because Awake, Init and InitClose fill them at run time.
ENGINE_DEFINE_FIELDS(InGameRoomCafeteria) {
  fields.Add("orderSlot", &InGameRoomCafeteria::orderSlot)
      .Add("objList", &InGameRoomCafeteria::objList)
      .Add("openObject", &InGameRoomCafeteria::openObject)
      .Add("closeObject", &InGameRoomCafeteria::closeObject)
      .Add("unlockMoneyTrans", &InGameRoomCafeteria::unlockMoneyTrans)
      .Add("fromHousePath", &InGameRoomCafeteria::fromHousePath);
}

namespace {

// Awake compares this with type() of the Student_Order rows to find the step whose students may
// take fromHousePath.
constexpr int kHouseOrderType = 5;

// A missing transform gives a default Vector3 instead of dropping the point, so a point list keeps
// one entry per reference.
engine::Vector3 PositionOf(const engine::Transform* t) { return t ? t->position() : engine::Vector3{}; }

// Null when the root, the running mode or its camera is missing; callers pass the result on to
// Focus or test it themselves.
PanAndZoom* ModeCamera(GameRoot* root) {
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  return mode ? mode->IngameCamera() : nullptr;
}

// Does nothing when either pointer is null, so callers need not check a template point first. With
// backup left true the current view is kept for a later FocusOutBackup; OnChangeObjLevel passes
// false to leave the stored view alone.
void Focus(PanAndZoom* camera, const engine::Transform* at, bool backup = true) {
  if (camera && at) camera->FocusPosition(at->position(), Config::BasicZoom, backup, engine::Ease::OutQuint, -1);
}

}  // namespace

// ---- Creation

void InGameRoomCafeteria::Awake() {
  // The base runs first, and the feedback key is set after it so that the cafeteria's own value is
  // the one that stays.
  InGameRoomBase::Awake();
  WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Cafe;
  // Without a sound player or a clip cafeSoundLength stays 0, and CafeSoundRoutine then waits zero
  // seconds before it frees the flag.
  if (const SoundPlayer* sound = SoundPlayer::Instance())
    if (const engine::AudioClip* clip = sound->GetSoundData(SoundKey)) cafeSoundLength = clip->length();
  // The path is turned into positions once, here. Moving one of its transforms later does not
  // change the way students walk.
  fromHousePointList.clear();
  for (const auto& t : fromHousePath) fromHousePointList.push_back(PositionOf(t.Get()));
  const GameRoot* root = GameRoot::GetInstance();
  const auto* orders = root ? root->Tables().GetTable<Student_Order>() : nullptr;
  if (!orders) return;
  const int stage = curStage();
  // The first row of this stage with the wanted type wins. With no such row both path values keep
  // -1.
  for (const auto& row : orders->DataList())
    if (row && row->stage() == stage && row->type() == kHouseOrderType) {
      pathHouseOrder = row->order();
      pathHouseIdx = 2;
      break;
    }
}

void InGameRoomCafeteria::OnDisable() {
  // The sound's routine ends with the object; the next showing may play again.
  isPlayCafeSound = false;
  InGameRoomBase::OnDisable();
}

// ---- Set-up

void InGameRoomCafeteria::Init() {
  InGameRoomBase::Init();
  // Drops what an earlier Init subscribed, so running it again does not double the callbacks.
  disposables.Clear();
  GameRoot* root = GameRoot::GetInstance();
  const int stage = curStage();
  const auto* infos = root ? root->Tables().GetTable<Cafeteria_Info>() : nullptr;
  // The row is keyed by cafeteria index and stage together, while the player's record is found by
  // index alone within the current stage data.
  td = infos ? infos->GetData({Index, stage}) : nullptr;
  const auto& main = root ? root->UserData().mainData : nullptr;
  userData = main && main->StageData ? main->StageData->GetCafeteriaData(Index) : nullptr;
  // Stopping here leaves the counter and seats without callbacks. With no record IsOpenRoom is
  // also false, so CheckEnterWaitLine refuses every student.
  if (!td || !userData) {
    engine::Log::Warning("InGameRoomCafeteria: {} for cafeteria ({}, {}); the cafeteria is not set up",
                         td ? "the player data has no cafeteria record" : "table Cafeteria_Info has no row", Index,
                         stage);
    return;
  }
  // Each wait line of the template is in use, and the seats start at firstTableCount until
  // OnChangeSlotLevel adds those of the table level. The base Init ran before these values were
  // known, hence the second CheckTemplateCounts.
  maxWaitStudentCount = td->max_student();
  activeWaitLineCount = static_cast<int>(waitSpotList.size());
  activeSlotCount = firstTableCount();
  CheckTemplateCounts();

  // Callbacks hold a Ref and ask it again when they run, because the room may be gone by then.
  engine::Ref<InGameRoomCafeteria> self(this);
  if (InGameSlot* counter = orderSlot.Get()) {
    counter->SetWorkingTime(DefineExtension::FValue(root->Tables().GetTable<Define>(), MealServiceTimeKey));
    // Index -1 marks the counter and keeps it apart from seats 0 and up; SetLoadSlot relies on the
    // same number.
    counter->Init(
        Index, -1,
        [self](int idx) {
          if (InGameRoomCafeteria* room = self.Get()) room->OnOrderSlotWorkingDone(idx);
        },
        false);
    // The counter goes under the admission room's name, unlike the table seats, which get
    // GetRoomName() in InitOpen.
    counter->SetRoomName(Config::AdmissionRoomName, false);
  } else {
    engine::Log::Warning("InGameRoomCafeteria: cafeteria {} has no order counter; students cannot order", Index);
  }
  if (IsOpenRoom())
    InitOpen();
  else
    InitClose();
}

// Reached from Init for a room already bought and from OnClickRoomOpen after a purchase. Clearing
// disposables first makes both ways start without old subscriptions.
void InGameRoomCafeteria::InitOpen() {
  disposables.Clear();
  if (!userData) return;
  KrUtility::SetActiveCheck(openObject, true);
  KrUtility::SetActiveCheck(closeObject, false);
  engine::Ref<InGameRoomCafeteria> self(this);
  // This stands before the seat loop, which reads activeSlotCount: a level delivered at
  // subscription has then already set the count the loop shows.
  userData->tablelevel
      .Subscribe([self](const int& level) {
        if (InGameRoomCafeteria* room = self.Get()) room->OnChangeSlotLevel(level);
      })
      .AddTo(disposables);
  userData->timeLevel
      .Subscribe([self](const int& level) {
        if (InGameRoomCafeteria* room = self.Get()) room->OnChangeTimeLevel(level);
      })
      .AddTo(disposables);

  // Seats not yet in use are set up as well, only hidden, so OnChangeSlotLevel just has to show
  // them. With six seats and activeSlotCount 2, seats 0 and 1 are visible while 2 to 5 wait with
  // their callbacks in place.
  for (int i = 0; i < static_cast<int>(slotList.size()); ++i) {
    InGameSlot* seat = slotList[static_cast<size_t>(i)].Get();
    if (!seat) continue;
    KrUtility::SetActiveCheck(seat->gameObject(), i < activeSlotCount);
    seat->Init(
        Index, i,
        [self](int idx) {
          if (InGameRoomCafeteria* room = self.Get()) room->OnSlotWorkingDone(idx);
        },
        false);
    seat->SetRoomName(GetRoomName(), false);
  }

  const size_t objects = userData->objDatas.size();
  if (objects > objList.size())
    engine::Log::Warning(
        "InGameRoomCafeteria: cafeteria {} has {} furniture records over its {} furniture groups; "
        "the rest show nothing",
        Index, objects, objList.size());
  // Records and furniture groups are paired by position. If record 0 has Index 7, objList[0].Index
  // becomes 7 and its level changes arrive as OnChangeObjLevel(7, level). The key is written
  // before subscribing because that method finds the group by it.
  for (size_t k = 0; k < std::min(objects, objList.size()); ++k) {
    const auto& obj = userData->objDatas[k];
    if (!obj) continue;
    const int key = obj->Index;
    objList[k].Index = key;
    obj->Level
        .Subscribe([self, key](const int& level) {
          if (InGameRoomCafeteria* room = self.Get()) room->OnChangeObjLevel(key, level);
        })
        .AddTo(disposables);
  }

  WatchCamera();
  // This first play does not look at the camera's distance. It is skipped when the camera watch or
  // an earlier call has already started the sound.
  engine::FrameTimers::Timer(SoundFirstDelay)
      .Subscribe([self](int64_t) {
        InGameRoomCafeteria* room = self.Get();
        if (room && !room->isPlayCafeSound) room->PlayCafeSound();
      })
      .AddTo(disposables);
  if (InGameOpenClassUI* bubble = unlockUI.Get()) KrUtility::SetActiveCheck(bubble->gameObject(), false);
}

// Starts the ambience when the camera moves while near the room. A resting camera is ignored, so
// the sound does not loop just because the view stays there.
void InGameRoomCafeteria::WatchCamera() {
  // Makes the first watched frame count as a move, even if the camera stands exactly at the
  // position remembered from an earlier watch.
  cameraSeen_ = false;
  engine::Ref<InGameRoomCafeteria> self(this);
  // The watch starts after a second, so a stage that has just loaded does not take its first camera placing
  // for a visit.
  engine::FrameTimers::Timer(SoundWatchDelay)
      .Subscribe([self](int64_t) {
        InGameRoomCafeteria* room = self.Get();
        if (!room) return;
        engine::FrameTimers::EveryFrame()
            .Subscribe([self](int64_t) {
              InGameRoomCafeteria* r = self.Get();
              GameRoot* root = GameRoot::GetInstance();
              const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
              const engine::Camera* cam = mode ? mode->MainCamera() : nullptr;
              if (!r || !cam) return;
              const engine::Vector3 pos = cam->transform()->position();
              if (r->cameraSeen_ && pos == r->lastCameraPos_) return;
              r->cameraSeen_ = true;
              r->lastCameraPos_ = pos;
              // Compares squared lengths, which saves a square root. Against 130, an offset of
              // (11, 2, 0) gives 125 and plays, while (11, 3, 0) gives exactly 130 and does not.
              if (!r->isPlayCafeSound && (pos - r->transform()->position()).SqrMagnitude() < SoundDistanceSq)
                r->PlayCafeSound();
            })
            .AddTo(room->disposables);
      })
      .AddTo(disposables);
}

// Shows the locked look and provides the unlock bubble. Without a row it stops after switching the
// objects, since the bubble's name, hurdle and price come from there.
void InGameRoomCafeteria::InitClose() {
  disposables.Clear();
  KrUtility::SetActiveCheck(openObject, false);
  KrUtility::SetActiveCheck(closeObject, true);
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !td) return;
  engine::Ref<InGameRoomCafeteria> self(this);
  // Serves both a bubble already held and one that finishes loading later, so it checks the room's
  // state again when it runs. A bubble the room still holds is not released here, because the
  // opening sequence does that itself.
  auto setUp = [self](InGameOpenClassUI* bubble) {
    InGameRoomCafeteria* room = self.Get();
    if (!bubble) return;
    // The room went away or opened while the bubble loaded: nothing waits for it.
    if (!room || room->IsOpenRoom()) {
      if (!room || room->unlockUI.Get() != bubble) engine::AssetStore::ReleaseOrDestroy(bubble->gameObject());
      return;
    }
    // Stored before Init, so the room can already reach the bubble through unlockUI when its open
    // callback fires.
    room->unlockUI = bubble;
    KrUtility::SetActiveCheck(bubble->gameObject(), true);
    bubble->Init(room->unlockMoneyTrans.Get(),
                 InGameOpenClassUI::FindTd(static_cast<int>(Config::FacilityType::Cafeteria), room->Index),
                 room->td->name(), room->td->unlock_point_hurdle(), engine::BigInteger(room->td->unlock_gold()),
                 [self] {
                   if (InGameRoomCafeteria* r = self.Get()) r->OnClickRoomOpen();
                 });
    if (GameRoot* r = GameRoot::GetInstance()) r->StageSupportManager().NotifyOpenBubbleLoaded();
  };
  // A bubble already held is set up again instead of a second one.
  if (InGameOpenClassUI* held = unlockUI.Get()) {
    setUp(held);
    return;
  }
  root->UISystem().LoadFloatingUI<InGameOpenClassUI>(std::move(setUp));
}

// ---- Opening

void InGameRoomCafeteria::OnClickRoomOpen() {
  // Both guards come before any change: the offer must be available, and a second tap on an opened
  // room must not open or log it again.
  if (!InGameOpenClassUI::CanOpen(static_cast<int>(Config::FacilityType::Cafeteria), Index)) return;
  if (!userData || IsOpenRoom()) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  InGameOpenClassUI* bubble = unlockUI.Get();
  if (bubble) bubble->Clear();
  // The record and the economy are updated at once, and only the visible part waits for the camera
  // and the bubble. An interrupted animation therefore does not undo the opening.
  userData->Open();
  StageSupportManager& economy = root->StageSupportManager();
  economy.OpenNewFacility();
  economy.SendOpenRoomLog(Config::FacilityType::Cafeteria, Index);

  engine::Ref<InGameRoomCafeteria> self(this);
  engine::Ref<InGameOpenClassUI> bubbleRef(bubble);
  PanAndZoom* camera = ModeCamera(root);
  engine::Ref<PanAndZoom> cameraRef(camera);
  // After the bubble's hide: the open room, the fame for building it, the camera back, the bubble gone.
  auto opened = [self, bubbleRef, cameraRef] {
    InGameRoomCafeteria* room = self.Get();
    if (!room) return;
    room->InitOpen();
    const int fame = room->td ? room->td->build_get_point() : 0;
    if (fame > 0)
      ProjectUtility::PlayGoodsEffect(
          Config::TypeCurrency, Config::IdFamePoint, engine::BigInteger(fame),
          {.isCenterStart = true, .startPos = PositionOf(room->unlockMoneyTrans.Get()), .delayOnEnd = OpenRewardDelay});
    if (PanAndZoom* cam = cameraRef.Get()) cam->FocusOutBackup();
    if (InGameOpenClassUI* b = bubbleRef.Get()) {
      // Cleared only if the room still holds this very bubble; another one stored in the meantime
      // is kept.
      if (room->unlockUI.Get() == b) room->unlockUI = nullptr;
      engine::AssetStore::ReleaseOrDestroy(b->gameObject());
    }
  };
  // Runs once the camera has arrived. With the bubble gone there is no hide animation to wait for,
  // so the opening goes on directly.
  auto focused = [bubbleRef, opened] {
    if (InGameOpenClassUI* b = bubbleRef.Get())
      b->StartHideAni(opened);
    else
      opened();
  };
  // Without a camera no focus end would ever come, so the sequence is run right away.
  if (!camera) {
    focused();
    return;
  }
  Focus(camera, unlockMoneyTrans ? unlockMoneyTrans.Get() : transform());
  camera->OnFocusEnd.push_back(std::move(focused));
}

// ---- Taps and points

void InGameRoomCafeteria::OnClickRoom() {
  if (TutorialSystem::tutorialNoPopup) return;
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
  if (!camera || !mode->MainCamera()) return;
  // A cafeteria not bought yet has no panel to sell from: the tap shows its bubble's offer, or nothing.
  if (!IsOpenRoom()) {
    if (InGameOpenClassUI::HasOffer(unlockUI.Get())) Focus(camera, unlockMoneyTrans ? unlockMoneyTrans.Get() : transform());
    return;
  }
  Focus(camera, FocusTrans.Get());
  // The panel callback takes its own shared pointer, which keeps the record alive until the panel
  // has been set up.
  std::shared_ptr<CafeteriaData> data = userData;
  root->UISystem().OpenUI<PopupBottomCafeteria>([data](PopupBottomCafeteria* panel) { panel->Init(data); });
}

void InGameRoomCafeteria::AppendEnterPoints(int fromOrder, int fromIdx, std::vector<engine::Vector3>& out) const {
  // Order and index must both match. With pathHouseOrder 3 and pathHouseIdx 2, a student from (3,
  // 2) first gets the house points, while one from (3, 1) starts at the enter points. The list is
  // added to, not cleared.
  if (fromOrder == pathHouseOrder && fromIdx == pathHouseIdx)
    out.insert(out.end(), fromHousePointList.begin(), fromHousePointList.end());
  for (const auto& t : enterPointList) out.push_back(PositionOf(t.Get()));
  out.push_back(PositionOf(TransferTrans.Get()));
}

std::string InGameRoomCafeteria::GetRoomNameString() const {
  return td ? LocalizeExtension::GetString(Config::Localize(), td->name()) : std::string();
}

bool InGameRoomCafeteria::IsOpenRoom() const { return userData && userData->isOpen.Value(); }

bool InGameRoomCafeteria::IsOpenBubbleActive() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return !IsOpenRoom() && bubble && bubble->IsActive();
}

InGameOpenClassUI* InGameRoomCafeteria::GetOpenBubbleUI() const { return unlockUI.Get(); }

engine::GameObject* InGameRoomCafeteria::GetOpenBtnObj() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->GetOpenBtnObj() : nullptr;
}

// Gives the bubble's own transform, not unlockMoneyTrans, and null while no bubble is held.
engine::Transform* InGameRoomCafeteria::GetUnlockTrans() const {
  InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->transform() : nullptr;
}

// ---- The flow: line, counter, seat

InGameSlot* InGameRoomCafeteria::Seat(int idx) const {
  return idx >= 0 && idx < static_cast<int>(slotList.size()) ? slotList[static_cast<size_t>(idx)].Get() : nullptr;
}

void InGameRoomCafeteria::SendToCounter(InGameStudent* student) {
  if (InGameSlot* counter = orderSlot.Get()) SendToSlot(student, counter);
}

bool InGameRoomCafeteria::CheckEnterWaitLine(InGameStudent* student) {
  if (!IsOpenRoom() || !student) return false;
  InGameSlot* counter = orderSlot.Get();
  // GetDirectEnterSlot only answers whether a student may skip the line; the seat it returns is
  // neither used nor reserved. The student goes to the counter, and its seat is picked when the
  // order is done.
  if (GetDirectEnterSlot() && counter && counter->IsEmpty()) {
    SendToCounter(student);
    return true;
  }
  const int k = GetSmallQueueIndex();
  if (k < 0) return false;
  WaitLine& line = *waitQueue[static_cast<size_t>(k)];
  // The count before adding is the new student's place: with two already waiting it gets place 2,
  // the third spot. Reading it after Add would send the student one spot too far back.
  const int n = line.Count();
  line.Add(student);
  student->waitNum = n;
  SendToSpot(student, k, n, true);
  return true;
}

void InGameRoomCafeteria::CheckEmptySlot() {
  if (IsQueueEmpty()) return;
  WaitLine* line = GetWaitLine(0);
  InGameSlot* counter = orderSlot.Get();
  if (InGameSlot* seat = GetEmptySlot(); seat && line && counter) {
    // The seat stays empty here, as students go to the counter, so it is the busy counter or an
    // empty line that ends the loop. Take a line of an empty place, A and B: the empty place is
    // dropped, A takes the counter, and B stays as the head for SortWaitLine to renumber.
    while (seat->IsEmpty()) {
      if (line->Empty() || !counter->IsEmpty()) break;
      InGameStudent* student = (*line)[0].Get();
      line->RemoveAt(0);
      if (student) SendToCounter(student);
    }
  }
  SortWaitLine();
}

void InGameRoomCafeteria::OnOrderSlotWorkingDone(int) {
  InGameSlot* counter = orderSlot.Get();
  if (!counter) return;
  // The loop works on its own copy, so students leaving the counter during the handover cannot
  // disturb it.
  const auto students = counter->CopyWorkingStudents();
  for (const auto& ref : students) {
    InGameStudent* student = ref.Get();
    if (!student) continue;
    // The free seat is looked up anew for each student, because the one before may just have taken
    // the last.
    if (InGameSlot* seat = GetEmptySlot())
      SendToSlot(student, seat);
    else
      student->WorkingFail();
  }
  // The counter must be cleared before CheckEmptySlot, which pulls nobody from the line while the
  // counter is occupied.
  counter->ClearSlot();
  CheckEmptySlot();
}

void InGameRoomCafeteria::OnSlotWorkingDone(int idx) {
  InGameSlot* seat = Seat(idx);
  GameRoot* root = GameRoot::GetInstance();
  if (!seat) return;
  if (root && userData) {
    // Worked out once, so all students of this seat are paid the same amount and see the same
    // text.
    const engine::BigInteger amount = root->StageSupportManager().GetCafeteriaTotalReward(userData->idx);
    const std::string text = KrUtility::CalculateMoneyToShortString(amount);
    // Stage and index are copied for the emoji callback, which can then report the feedback
    // without needing the room.
    const int stage = curStage();
    const int index = Index;
    const auto students = seat->CopyWorkingStudents();
    for (const auto& ref : students) {
      InGameStudent* student = ref.Get();
      if (!student) continue;
      engine::Ref<InGameStudent> who(student);
      root->EmojiSystem().ShowEmoji(student->GetResultTrans(), student->IsStudySuccess, false, [who, stage, index] {
        GameRoot* r = GameRoot::GetInstance();
        if (InGameStudent* s = who.Get(); s && r)
          r->FeedbackSystem().ShowFeedBack(stage, FeedbackSystem::FB_CafeGood, s, index);
      });
      // Paid and sent on here: the rising text only shows the amount, so a text that comes late or not at all
      // leaves no student unpaid at its seat.
      root->UserData().SetReward(Config::TypeCurrency, Config::IdMoney, amount, true);
      const engine::Transform* anchor = student->GetMoneyTrans();
      root->EffectSystem().MultiPlay<IconTextEffect>(anchor ? anchor->position() : student->transform()->position(),
                                                     [text](IconTextEffect* effect) {
                                                       if (!effect) return;
                                                       effect->SetText(text, true);
                                                       effect->SetAutoRemove(true, MoneyTextSeconds);
                                                     });
      student->WorkingDone();
    }
  }
  // The seat is freed even when the root or the record is missing and nothing was paid. Freeing it
  // before CheckEmptySlot matters: while all seats were taken the line stood still, and this seat
  // lets it move again.
  seat->ClearSlot();
  CheckEmptySlot();
}

bool InGameRoomCafeteria::SetLoadSlot(int posIdx, InGameStudent* student, float saveProgress) {
  // Valid indices run from -1 to the last entry of slotList: with six seats, -1 to 5 pass and 6 is
  // refused.
  if (!student || posIdx < -1 || posIdx >= static_cast<int>(slotList.size())) return false;
  if (posIdx == -1) {
    InGameSlot* counter = orderSlot.Get();
    if (!counter || !counter->IsEmpty()) return false;
    // An order is short: it starts over.
    counter->saveProgress = 0;
    SendToCounter(student);
    return true;
  }
  InGameSlot* seat = Seat(posIdx);
  if (!seat || !seat->IsEmpty()) return false;
  engine::Transform* place = seat->GetProgressTransform(0);
  // A restored student is put straight at its place, so it does not cross the stage to a seat it
  // already had.
  student->transform()->SetPosition(PositionOf(place ? place : seat->transform()));
  // Written before SendToSlot, so the saved progress is in place by the time the student arrives
  // and the work starts.
  seat->saveProgress = saveProgress;
  SendToSlot(student, seat);
  return true;
}

// ---- Levels

void InGameRoomCafeteria::OnChangeSlotLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  int added = root ? root->StageSupportManager().GetCafeteriaTableAddSeatLevel(Index, level) : 0;
  if (added < 0) {
    engine::Log::Warning("InGameRoomCafeteria: cafeteria {} has no table curve for level {}; no seat is added", Index,
                         level);
    added = 0;
  }
  const int seats = static_cast<int>(slotList.size());
  // With two first seats and 2 added the count is 4. With 7 added it would be 9, which a room of
  // six seats cuts to 6 so that GetEmptySlot stays within the list.
  activeSlotCount = firstTableCount() + added;
  if (activeSlotCount > seats) {
    engine::Log::Warning(
        "InGameRoomCafeteria: table level {} of cafeteria {} gives {} seats over the room's {}; "
        "the room's seats are used",
        level, Index, activeSlotCount, seats);
    activeSlotCount = seats;
  }
  // Shows the last two seats of the new count: for a count of 4, seats 2 and 3. The lower bound of
  // 0 covers rooms with fewer than two seats.
  for (int i = std::max(0, activeSlotCount - 2); i < activeSlotCount; ++i)
    if (InGameSlot* seat = Seat(i)) KrUtility::SetActiveCheck(seat->gameObject(), true);
  if (InGameSlot* newest = Seat(activeSlotCount - 1); newest && root)
    root->EffectSystem().MultiPlay<CloudEffect>(newest->transform()->position(), [](CloudEffect* cloud) {
      if (cloud) cloud->SetAutoRemove(true, CloudSeconds);
    });
  // A seat that has just come into use may let the head of the line go to the counter now, not
  // only after the next meal ends.
  CheckEmptySlot();
}

void InGameRoomCafeteria::OnChangeTimeLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const float time = root->StageSupportManager().GetCafeteriaTimeLevel(Index, level);
  // Hidden seats get the time too, so a seat brought into use later already has the right one.
  for (const auto& ref : slotList)
    if (InGameSlot* seat = ref.Get()) seat->SetWorkingTime(time);
}

void InGameRoomCafeteria::OnChangeObjLevel(int idx, int level) {
  const auto entry = std::find_if(objList.begin(), objList.end(), [idx](const auto& e) { return e.Index == idx; });
  if (entry == objList.end()) return;
  int revealed = -1;
  // Each group gets the new level, even after one has reported a step, because they all have to
  // update. The camera follows the first step reported: results of -1, 3 and 4 lead to focus point
  // 3.
  for (const auto& ref : entry->DecoList) {
    InGameRoomDecoControl* group = ref.Get();
    if (!group) continue;
    const int r = group->CheckDecoObj(level);
    if (revealed == -1) revealed = r;
  }
  // No group revealed anything, so the camera stays where it is.
  if (revealed == -1) return;
  // The panel that bought it keeps the zoom it opened from for its closing.
  if (engine::Transform* at = GetLevelUpFocusTrans(revealed)) Focus(ModeCamera(GameRoot::GetInstance()), at, false);
}

// ---- Ambience

void InGameRoomCafeteria::PlayCafeSound() {
  if (isPlayCafeSound) return;
  // Set before the routine starts, so the first-play timer and the camera watch cannot both start
  // the sound.
  isPlayCafeSound = true;
  soundRoutine_ = StartCoroutine(CafeSoundRoutine());
}

engine::Routine InGameRoomCafeteria::CafeSoundRoutine() {
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->SpacePlaySound(SoundKey, transform());
  // The flag is held for the length of the clip. OnDisable resets it separately, because a routine
  // that is cut off never gets to the line below.
  co_await engine::WaitForSeconds(cafeSoundLength);
  isPlayCafeSound = false;
}

}  // namespace Kestrune
