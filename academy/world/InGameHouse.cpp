/*
 * Runs one dormitory house from its table row and saved record: locked behind an unlock bubble, or
 * open with beds that students sleep in. Init picks InitOpen or InitClose by the record. An
 * opening goes from OnClickRoomOpen through the camera move and OnOpenFocusEnd to FinishOpen,
 * which calls InitOpen. A stay goes from CheckEnter through the walk to OnWorkingStart, then to
 * OnSlotWorkingDone, which flips the bed's flag in the record's vacancy list. That flag is true
 * while nobody owns the bed; the bed search and the backpacks depend on it. The open house keeps
 * its subscriptions in disposables, which each set-up step clears first.
 */
#include "academy/world/InGameHouse.h"

#include <algorithm>
#include <string>
#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PopupBottomDormitory.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomDeco.h"
#include "academy/world/InGameRoomFacility.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/InGameStudent.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/FacilityTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/HouseData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/CloudEffect.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameHouse);
// Static initialisation registers the tap handler by name; the flag itself is never read.
// OnClickRoom is virtual, so a call through this member pointer reaches a subclass's override.
[[maybe_unused]] static const bool kHouseClickRegistered = [] {
  engine::TypeRegistry::RegisterMethod<InGameHouse>("OnClickRoom", &InGameHouse::OnClickRoom);
  return true;
}();
ENGINE_DEFINE_FIELDS(HouseDecoList) {
  fields.Add("Index", &HouseDecoList::Index).Add("DecoList", &HouseDecoList::DecoList);
}
ENGINE_DEFINE_FIELDS(InGameHouse) {
  fields.Add("Index", &InGameHouse::Index)
      .Add("TransferTrans", &InGameHouse::TransferTrans)
      .Add("FocusTrans", &InGameHouse::FocusTrans)
      .Add("unlockMoneyTrans", &InGameHouse::unlockMoneyTrans)
      .Add("LevelUpFocusTrans", &InGameHouse::LevelUpFocusTrans)
      .Add("bedList", &InGameHouse::bedList)
      .Add("backpackList", &InGameHouse::backpackList)
      .Add("isBunkBed", &InGameHouse::isBunkBed)
      .Add("bedType", &InGameHouse::bedType)
      .Add("objList", &InGameHouse::objList)
      .Add("openObject", &InGameHouse::openObject)
      .Add("closeObject", &InGameHouse::closeObject);
}

void InGameHouse::OnDestroy() {
  disposables.Clear();
  // The bubble hangs under the screens' roots, not under the house: it goes with the house.
  if (InGameOpenClassUI* bubble = unlockUI.Get()) bubble->Destroy();
  unlockUI = nullptr;
}

// ---- Set-up

void InGameHouse::Init() {
  // A second Init must keep nothing from the first: old subscriptions would fire alongside the new
  // ones, and an old row or record would outlive a failed lookup below.
  disposables.Clear();
  vacancyCount.SetValue(0);
  table = nullptr;
  tableData = nullptr;
  userData = nullptr;
  GameRoot* root = GameRoot::GetInstance();
  if (root) {
    table = root->Tables().GetTable<House_Info>();
    tableData = table ? table->GetData(Index) : nullptr;
    const auto& main = root->UserData().mainData;
    if (main && main->StageData) userData = main->StageData->GetHouseData(Index);
  }
  // The row gives the name and prices, the record gives levels and beds, so the house needs both.
  // With IsOpen false, CheckEnter turns students away.
  if (!tableData || !userData) {
    engine::Log::Warning("InGameHouse: house {} has no {}; it stays as built", Index,
                         !tableData ? "row in table House_Info" : "record");
    IsOpen.SetValue(false);
    return;
  }
  // A house placed under a stage joins that one; otherwise the stage comes from the running
  // academy. With neither, the house returns below without being listed or set up as open or
  // locked.
  InGameAcademyStage* stage = gameObject()->GetComponentInParent<InGameAcademyStage>(true);
  if (!stage) {
    const InGameAcademy* academy = root ? root->InGameSystem().GetInGame<InGameAcademy>() : nullptr;
    stage = academy ? academy->stage.Get() : nullptr;
  }
  if (!stage) {
    engine::Log::Warning("InGameHouse: house {} ({}) has no academy stage to join", Index, gameObject()->name());
    return;
  }
  // A house set up again stays listed once.
  if (std::none_of(stage->houseList.begin(), stage->houseList.end(),
                   [this](const engine::Ref<InGameHouse>& h) { return h.Get() == this; }))
    stage->houseList.emplace_back(this);
  if (userData->isOpen.Value()) InitOpen();
  else InitClose();
}

// Init calls this for a house already bought and FinishOpen for one just bought. The order
// matters: caps come before the clamps, clamps before the bed count, and the vacancy list is sized
// and reset before the handlers that read it are attached.
void InGameHouse::InitOpen() {
  disposables.Clear();
  if (!userData) return;
  IsOpen.SetValue(true);
  KrUtility::SetActiveCheck(openObject, true);
  KrUtility::SetActiveCheck(closeObject, false);
  GameRoot* root = GameRoot::GetInstance();
  if (root) {
    StageSupportManager& economy = root->StageSupportManager();
    bedMaxLevel = std::max(1, economy.GetHouseBedMaxLevel(userData->idx));
    timeMaxLevel = std::max(1, economy.GetHouseTimeMaxLevel(userData->idx));
  }
  // With a cap of 4, a saved level of 0 becomes 1 and one of 6 becomes 4. The caps are at least 1
  // because std::clamp needs an upper bound no lower than its lower one. The house's own handlers
  // are not attached yet, so the correction does not run them.
  userData->bed.SetValue(std::clamp(userData->bed.Value(), 1, bedMaxLevel));
  userData->timeLevel.SetValue(std::clamp(userData->timeLevel.Value(), 1, timeMaxLevel));

  activeSlotCount = userData->bed.Value();
  engine::Ref<InGameHouse> self(this);
  // Beds beyond the level are set up too, just hidden: at level 2 of 4, beds 0 and 1 show while 2
  // and 3 wait for OnChangeSlotLevel to reveal them.
  for (size_t i = 0; i < bedList.size(); ++i) {
    InGameSlot* bed = bedList[i].Get();
    if (!bed) continue;
    const int idx = static_cast<int>(i);
    KrUtility::SetActiveCheck(bed->gameObject(), idx < activeSlotCount);
    bed->Init(
        Index, idx,
        [self](int done) {
          if (InGameHouse* house = self.Get()) house->OnSlotWorkingDone(done);
        },
        false);
    bed->SetRoomName(Config::HouseRoomName, false);
  }

  // Every bed starts free; the students' restore marks the owned ones again.
  auto& vacancy = userData->vacancy;
  while (vacancy.Count() < activeSlotCount) vacancy.Add(std::make_shared<engine::ObservableValue<bool>>(true));
  while (vacancy.Count() > activeSlotCount) vacancy.RemoveAt(vacancy.Count() - 1);
  for (int i = 0; i < vacancy.Count(); ++i) {
    // An existing flag is set, not replaced, so a holder of the same shared flag sees the change;
    // a null entry gets a new one.
    if (!vacancy[i]) vacancy.SetItem(i, std::make_shared<engine::ObservableValue<bool>>(true));
    vacancy[i]->SetValue(true);
  }
  // The last bed's backpack is bound by the bed handler.
  for (int i = 0; i < static_cast<int>(backpackList.size()) && i < vacancy.Count() - 1; ++i) BindBackpack(i);

  // OnChangeSlotLevel binds backpack level - 1, which is why the loop above stops one short: with
  // 3 beds it binds 0 and 1, and the handler takes 2.
  userData->bed
      .Subscribe([self](const int& level) {
        if (InGameHouse* house = self.Get()) house->OnChangeSlotLevel(level);
      })
      .AddTo(disposables);
  userData->timeLevel
      .Subscribe([self](const int& level) {
        if (InGameHouse* house = self.Get()) house->OnChangeTimeLevel(level);
      })
      .AddTo(disposables);
  auto checkMax = [](const bool&) {
    if (GameRoot* r = GameRoot::GetInstance()) r->StageSupportManager().CheckHouseMaxLevel();
  };
  userData->IsBedMaxProp.Subscribe(checkMax).AddTo(disposables);
  userData->IsTimeLevelMaxProp.Subscribe(checkMax).AddTo(disposables);

  // Groups and saved objects are paired by position up to the shorter list: 3 groups with 2 saved
  // objects pair 0 and 1, and group 2 gets no handler.
  const size_t objects = std::min(objList.size(), userData->objDatas.size());
  if (!objList.empty() && objList.size() != userData->objDatas.size())
    engine::Log::Warning("InGameHouse: house {} has {} saved objects and {} decoration groups; the first {} are paired",
                         Index, userData->objDatas.size(), objList.size(), objects);
  for (size_t i = 0; i < objects; ++i) {
    const auto& obj = userData->objDatas[i];
    if (!obj) continue;
    // Written before the subscription, since OnChangeObjLevel finds its group by this number and
    // not by position.
    objList[i].Index = obj->Index;
    const int objIdx = obj->Index;
    obj->Level
        .Subscribe([self, objIdx](const int& level) {
          if (InGameHouse* house = self.Get()) house->OnChangeObjLevel(objIdx, level);
        })
        .AddTo(disposables);
  }
  if (InGameOpenClassUI* bubble = unlockUI.Get()) KrUtility::SetActiveCheck(bubble->gameObject(), false);
}

void InGameHouse::BindBackpack(int bed) {
  if (!userData || bed < 0 || bed >= static_cast<int>(backpackList.size()) || bed >= userData->vacancy.Count()) return;
  const auto& free = userData->vacancy[bed];
  if (!free) return;
  engine::Ref<engine::GameObject> backpack = backpackList[static_cast<size_t>(bed)];
  free->Subscribe([backpack](const bool& isFree) { KrUtility::SetActiveCheck(backpack, !isFree); })
      .AddTo(disposables);
}

// Shows the locked look and asks for the unlock bubble, which arrives through a callback. A bubble
// already there is kept, so setting the house up again does not load a second one.
void InGameHouse::InitClose() {
  disposables.Clear();
  IsOpen.SetValue(false);
  KrUtility::SetActiveCheck(openObject, false);
  KrUtility::SetActiveCheck(closeObject, true);
  GameRoot* root = GameRoot::GetInstance();
  if (!root || unlockUI || !tableData) return;
  engine::Ref<InGameHouse> self(this);
  root->UISystem().LoadFloatingUI<InGameOpenClassUI>([self](InGameOpenClassUI* bubble) {
    InGameHouse* house = self.Get();
    if (!bubble) return;
    // A house gone, or opened, while its bubble loaded has no use for it.
    if (!house || house->IsOpen.Value() || house->unlockUI || !house->tableData) {
      bubble->Destroy();
      return;
    }
    house->unlockUI = bubble;
    engine::Transform* anchor = house->unlockMoneyTrans ? house->unlockMoneyTrans.Get() : house->transform();
    const House_InfoData* row = house->tableData;
    bubble->Init(anchor, InGameOpenClassUI::FindTd(static_cast<int>(Config::FacilityType::House), house->Index),
                 row->name(), row->unlock_point_hurdle(), row->unlock_gold(), [self] {
                   if (InGameHouse* h = self.Get()) h->OnClickRoomOpen();
                 });
    if (GameRoot* r = GameRoot::GetInstance()) r->StageSupportManager().NotifyOpenBubbleLoaded();
  });
}

// ---- The opening

void InGameHouse::OnClickRoomOpen() {
  constexpr int type = static_cast<int>(Config::FacilityType::House);
  // IsOpen stays false until FinishOpen, so opening_ is what stops a second tap during the camera
  // move or the hide animation from opening the house twice.
  if (opening_ || !userData || IsOpen.Value() || !InGameOpenClassUI::CanOpen(type, Index)) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  opening_ = true;
  if (InGameOpenClassUI* bubble = unlockUI.Get()) bubble->Clear();
  userData->OpenHouse(root->StageSupportManager());
  root->StageSupportManager().OpenNewFacility();
  root->StageSupportManager().SendOpenRoomLog(Config::FacilityType::House, Index);
  ProjectUtility::SendMarketingLogByHouse(Index);
  engine::Ref<InGameHouse> self(this);
  auto focusEnd = [self] {
    if (InGameHouse* house = self.Get()) house->OnOpenFocusEnd();
  };
  if (PanAndZoom* camera =
          InGameRoomFacility::FocusOn(unlockMoneyTrans ? unlockMoneyTrans.Get() : transform()))
    camera->OnFocusEnd.push_back(std::move(focusEnd));
  else
    // Without a camera there is no move to wait for; the house still has to open.
    focusEnd();
}

void InGameHouse::OnOpenFocusEnd() {
  engine::Ref<InGameHouse> self(this);
  auto hidden = [self] {
    if (InGameHouse* house = self.Get()) house->FinishOpen();
  };
  if (InGameOpenClassUI* bubble = unlockUI.Get()) bubble->StartHideAni(std::move(hidden));
  else hidden();
}

// Last step of the opening. InitOpen sets IsOpen before opening_ is released, so there is no
// moment between them at which OnClickRoomOpen would accept the house again. InitOpen also hides
// the bubble, which is destroyed further down.
void InGameHouse::FinishOpen() {
  InitOpen();
  const int fame = tableData ? tableData->build_get_point() : 0;
  if (fame > 0)
    ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdFamePoint, engine::BigInteger(fame),
                                    {.isCenterStart = true, .delayOnEnd = FameEndDelay, .reward = true});
  if (PanAndZoom* camera = InGameRoomFacility::Camera()) camera->FocusOutBackup();
  if (InGameOpenClassUI* bubble = unlockUI.Get()) bubble->Destroy();
  unlockUI = nullptr;
  opening_ = false;
}

void InGameHouse::ForceUnlockUIOpen() {
  InGameOpenClassUI* bubble = unlockUI.Get();
  if (!bubble) return;
  KrUtility::SetActiveCheck(bubble->gameObject(), true);
  bubble->CheckState();
}

bool InGameHouse::IsOpenBubbleActive() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return !IsOpen.Value() && bubble && bubble->IsActive();
}

void InGameHouse::OnClickRoom() {
  // A house not bought yet has no panel to sell from: the tap shows its bubble's offer, or nothing.
  if (!IsOpen.Value()) {
    if (InGameOpenClassUI::HasOffer(unlockUI.Get()))
      InGameRoomFacility::FocusOn(unlockMoneyTrans ? unlockMoneyTrans.Get() : transform());
    return;
  }
  InGameRoomFacility::FocusOn(FocusTrans ? FocusTrans.Get() : transform());
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Copied into the lambda so the panel can be filled without touching the house, which may be
  // gone when it opens.
  std::shared_ptr<HouseData> data = userData;
  const bool bunk = isBunkBed;
  const int type = bedType;
  root->UISystem().OpenUI<PopupBottomDormitory>([data, bunk, type](PopupBottomDormitory* panel) {
    if (panel) panel->Init(data, bunk, type);
  });
}

// ---- Beds

bool InGameHouse::IsBedFree(int bed) const {
  if (!userData || bed < 0 || bed >= userData->vacancy.Count()) return false;
  const auto& free = userData->vacancy[bed];
  return free && free->Value();
}

void InGameHouse::SetBedFree(int bed, bool free) {
  if (!userData || bed < 0 || bed >= userData->vacancy.Count() || !userData->vacancy[bed]) return;
  userData->vacancy[bed]->SetValue(free);
}

InGameSlot* InGameHouse::GetDirectEnterSlot() const {
  if (!userData) return nullptr;
  // The three sizes can differ, so the smallest bounds the search: level 3 with 3 flags but 2 bed
  // objects checks beds 0 and 1. A bed must be both empty and unowned, because an owner out on its
  // route leaves the slot empty while the flag stays false.
  const int beds = std::min({activeSlotCount, userData->vacancy.Count(), static_cast<int>(bedList.size())});
  for (int i = 0; i < beds; ++i) {
    InGameSlot* bed = bedList[static_cast<size_t>(i)].Get();
    if (bed && bed->IsEmpty() && IsBedFree(i)) return bed;
  }
  return nullptr;
}

bool InGameHouse::CheckEnter(InGameStudent* student) {
  if (!IsOpen.Value() || !student || !userData) return false;
  InGameSlot* bed = nullptr;
  // No bed yet means a newcomer, which claims the first one found. The claim is kept on the
  // student; the bed's flag stays true until OnSlotWorkingDone, and OnWorkingStart uses that to
  // tell a first stay from a move-out.
  if (student->houseBedIdx < 0) {
    bed = GetDirectEnterSlot();
    if (!bed) return false;
    student->EnterHouse = true;
    student->houseBedIdx = bed->SlotIdx;
  } else {
    // A bed the house no longer uses (a save from before a change) is no bed: the stay would flip a free flag
    // that is not there.
    const int beds = std::min({activeSlotCount, userData->vacancy.Count(), static_cast<int>(bedList.size())});
    // With 2 beds in use, a saved bed 2 fails (2 >= 2) and is cleared to -1, so the next call
    // treats the student as a newcomer.
    if (student->houseBedIdx >= beds) {
      engine::Log::Warning("InGameHouse: house {} has no bed {} in use (it uses {}); the student's bed is cleared",
                           Index, student->houseBedIdx, beds);
      student->houseBedIdx = -1;
      return false;
    }
    bed = bedList[static_cast<size_t>(student->houseBedIdx)].Get();
    if (!bed || !bed->IsEmpty()) return false;
  }
  // The student is entered into the slot before it walks, and the stay starts when it arrives.
  // House and bed are both looked up again then, as either may be gone.
  bed->EnterSlot(student, 0);
  const engine::Transform* point = bed->GetProgressTransform(0);
  engine::Ref<InGameHouse> self(this);
  engine::Ref<InGameSlot> bedRef(bed);
  student->MoveToSlot(bed->SlotIdx, point ? point->position() : bed->transform()->position(), [self, bedRef] {
    InGameHouse* house = self.Get();
    InGameSlot* b = bedRef.Get();
    if (house && b) house->OnWorkingStart(b);
  });
  return true;
}

void InGameHouse::OnWorkingStart(InGameSlot* slot) {
  if (!slot) return;
  slot->WorkingStart(false);
  // An owned bed: the owner is back to move out.
  if (IsBedFree(slot->SlotIdx) || slot->SlotProgress.empty()) return;
  const std::string leave = std::string("Leave_") + InGameUnit::DirName(slot->SlotProgress[0].direction);
  for (const auto& ref : slot->WorkingStudent)
    if (InGameStudent* student = ref.Get())
      if (engine::Animator* anim = student->charAnim.Get()) {
        anim->SetSpeed(1);
        anim->Play(leave, 0, 0.0f);
      }
  slot->PlayAni("Bed_Action");
}

void InGameHouse::OnSlotWorkingDone(int idx) {
  InGameSlot* slot = GetSlot(idx);
  if (!slot) return;
  // Read once before the loop, so the students' own steps cannot change how this stay is judged.
  const bool wasFree = IsBedFree(idx);
  bool givenUp = false;
  // A copy: the students leave the bed as they go on.
  const auto students = slot->CopyWorkingStudents();
  for (const auto& ref : students) {
    InGameStudent* student = ref.Get();
    if (!student) continue;
    // A negative CurTargetOrder sends the student out instead of on to WorkingDone. Its bed is
    // cleared first and counted as vacant again: a vacancyCount of 1 becomes 2.
    if (student->CurTargetOrder < 0) {
      student->houseIdx = student->houseBedIdx = -1;
      givenUp = true;
      vacancyCount.SetValue(vacancyCount.Value() + 1);
      student->MoveToOutHouse(0);
      continue;
    }
    // An owned bed means this was the move-out, so the student loses its bed before WorkingDone
    // sends it on. After a first stay it keeps houseBedIdx, which is how CheckEnter leads it back
    // to the same bed.
    if (!wasFree) {
      student->houseIdx = student->houseBedIdx = -1;
      givenUp = true;
      vacancyCount.SetValue(vacancyCount.Value() + 1);
    }
    student->WorkingDone();
  }
  // Emptied before the flag changes, so whatever is told of a free bed finds the slot already
  // cleared.
  slot->ClearSlot();
  // A newcomer's first stay makes the bed its own; the owner's last one frees it. A student that leaves the
  // academy after its first stay gives the bed up too, so it is free, not owned by nobody.
  SetBedFree(idx, givenUp || !wasFree);
}

// ---- Levels

void InGameHouse::OnChangeSlotLevel(int level) {
  // Level n reveals bed n - 1: level 3 shows bed 2. A level outside 1 to bedMaxLevel is ignored,
  // which leaves the counts and flags as they were.
  if (level < 1 || level > bedMaxLevel || !userData) return;
  const int bed = level - 1;
  if (InGameSlot* slot = GetSlot(bed)) KrUtility::SetActiveCheck(slot->gameObject(), true);
  activeSlotCount = level;
  int free = 0;
  for (int i = 0; i < userData->vacancy.Count(); ++i) free += IsBedFree(i) ? 1 : 0;
  vacancyCount.SetValue(free);
  userData->IsBedMaxProp.SetValue(level >= bedMaxLevel);
  if (!backpackList.empty() && bed < userData->vacancy.Count()) BindBackpack(bed);
  if (InGameSlot* slot = GetSlot(bed))
    if (GameRoot* root = GameRoot::GetInstance())
      root->EffectSystem().MultiPlay<CloudEffect>(slot->transform()->position(), [](CloudEffect* cloud) {
        if (cloud) cloud->SetAutoRemove(true, CloudSeconds);
      });
}

void InGameHouse::OnChangeTimeLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  // One stay length serves the whole house. Beds not yet revealed get it too, so they already have
  // the right time when their level comes.
  const float seconds = root->StageSupportManager().GetHouseTimeLevel(Index, level);
  userData->IsTimeLevelMaxProp.SetValue(level >= timeMaxLevel);
  for (const auto& ref : bedList)
    if (InGameSlot* bed = ref.Get()) bed->SetWorkingTime(seconds);
}

void InGameHouse::OnChangeObjLevel(int objIdx, int level) {
  // The first group with the changed object's index is the one updated. Its controls are all given
  // the level, but the camera point comes from the first that reports something shown: answers of
  // -1, 2 and 4 choose LevelUpFocusTrans[2]. If they all answer -1, the camera stays put.
  for (const HouseDecoList& group : objList) {
    if (group.Index != objIdx) continue;
    int revealed = -1;
    for (const auto& ref : group.DecoList) {
      InGameRoomDecoControl* control = ref.Get();
      if (!control) continue;
      const int shown = control->CheckDecoObj(level);
      if (revealed == -1 && shown != -1) revealed = shown;
    }
    if (revealed >= 0 && revealed < static_cast<int>(LevelUpFocusTrans.size()))
      if (const engine::Transform* target = LevelUpFocusTrans[static_cast<size_t>(revealed)].Get())
        InGameRoomFacility::FocusOn(target, false);
    return;
  }
}

// ---- Accessors

engine::BigInteger InGameHouse::GetReward() const {
  GameRoot* root = GameRoot::GetInstance();
  // Without a root or record the answer is -1, which a caller can tell apart from a reward of 0.
  if (!root || !userData) return engine::BigInteger(-1);
  return root->StageSupportManager().GetHouseTotalReward(userData->idx);
}

int InGameHouse::GetBedCount() const { return userData ? userData->vacancy.Count() : 0; }

InGameSlot* InGameHouse::GetSlot(int bed) const {
  return bed >= 0 && bed < static_cast<int>(bedList.size()) ? bedList[static_cast<size_t>(bed)].Get() : nullptr;
}

engine::GameObject* InGameHouse::GetOpenBtnObj() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->GetOpenBtnObj() : nullptr;
}

engine::Transform* InGameHouse::GetUnlockTrans() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->transform() : nullptr;
}

}  // namespace Kestrune
