/*
 * Runs the life of a room that is bought before use, from set-up through its unlock bubble to the
 * opened state. Init reads the row and record, then goes to InitOpen or to InitClose, which loads
 * the bubble. A tap on the bubble opens the record, moves the camera, hides the bubble and ends in
 * FinishOpen, which calls InitOpen. These steps finish later through callbacks, so each holds a
 * Ref and looks the room up again before using it.
 */
#include "academy/world/InGameRoomFacility.h"

#include <algorithm>
#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameSlot.h"
#include "academy/world/PanAndZoom.h"
#include "core/effects/EffectSystem.h"
#include "core/effects/IconTextEffect.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/CloudEffect.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(InGameRoomFacility) {
  fields.Add("openObject", &InGameRoomFacility::openObject)
      .Add("closeObject", &InGameRoomFacility::closeObject)
      .Add("unlockMoneyTrans", &InGameRoomFacility::unlockMoneyTrans)
      .Add("fromHousePath", &InGameRoomFacility::fromHousePath)
      .Add("pathHouseOrder", &InGameRoomFacility::pathHouseOrder)
      .Add("pathHouseIdx", &InGameRoomFacility::pathHouseIdx);
}

// ---- Creation

void InGameRoomFacility::Awake() {
  InGameRoomBase::Awake();
  // The points are copied here once; moving the path objects afterwards does not change the route.
  fromHousePointList.clear();
  for (const auto& t : fromHousePath)
    if (const engine::Transform* point = t.Get()) fromHousePointList.push_back(point->position());
}

void InGameRoomFacility::OnDestroy() {
  // The bubble hangs under the screens' roots, not under the room: it goes with the room.
  if (InGameOpenClassUI* bubble = unlockUI.Get()) bubble->Destroy();
  unlockUI = nullptr;
  InGameRoomBase::OnDestroy();
}

void InGameRoomFacility::AppendEnterPoints(int fromOrder, int fromIdx, std::vector<engine::Vector3>& out) const {
  // Both the order and the index must match. The house points go in first because the walker
  // passes them before the base's points.
  if (fromOrder == pathHouseOrder && fromIdx == pathHouseIdx)
    out.insert(out.end(), fromHousePointList.begin(), fromHousePointList.end());
  InGameRoomBase::AppendEnterPoints(fromOrder, fromIdx, out);
}

// ---- Set-up

void InGameRoomFacility::Init() {
  InGameRoomBase::Init();
  disposables.Clear();
  // Emptied first, so a repeated Init cannot mix values of the earlier read with the new ones.
  info_ = {};
  hasRecord_ = ReadRecord(info_);
  // Leaving here skips InitOpen and InitClose, so no bubble is loaded, and the false hasRecord_
  // makes OnClickRoomOpen refuse as well.
  if (!hasRecord_) {
    engine::Log::Warning("{}: room {} of stage {} has no design row or no record; it stays as built and takes nobody",
                         GetRoomName(), Index, curStage());
    return;
  }
  maxWaitStudentCount = info_.maxStudent;
  activeWaitLineCount = static_cast<int>(waitSpotList.size());
  ApplyRow();
  CheckTemplateCounts();
  if (IsOpenRoom()) InitOpen();
  else InitClose();
}

void InGameRoomFacility::BeginOpen() {
  disposables.Clear();
  KrUtility::SetActiveCheck(openObject, true);
  KrUtility::SetActiveCheck(closeObject, false);
}

void InGameRoomFacility::InitSlots() {
  engine::Ref<InGameRoomFacility> self(this);
  const std::string name = GetRoomName();
  for (size_t i = 0; i < slotList.size(); ++i) {
    InGameSlot* slot = slotList[i].Get();
    if (!slot) continue;
    const int idx = static_cast<int>(i);
    // Seats past activeSlotCount are hidden but still get their index and callback below;
    // OpenSeats later just activates them.
    KrUtility::SetActiveCheck(slot->gameObject(), idx < activeSlotCount);
    slot->Init(
        Index, idx,
        [self](int done) {
          if (InGameRoomFacility* room = self.Get()) room->OnSlotWorkingDone(done);
        },
        false);
    slot->SetRoomName(name, false);
  }
}

void InGameRoomFacility::OpenSeats(int level) {
  const int slots = static_cast<int>(slotList.size());
  // Level 7 in a room with 5 seats opens 5 and warns once per room object; a negative level counts
  // as 0.
  const int seats = std::clamp(level, 0, slots);
  if (level > slots && !seatsReported_) {
    seatsReported_ = true;
    engine::Log::Warning("{}: room {} has seat level {} over its {} seats; the seats there are open", GetRoomName(),
                         Index, level, slots);
  }
  activeSlotCount = seats;
  // With no open seat there is no newest one to index below.
  if (seats <= 0) return;
  // Every seat in use, not only the newest: a level may jump by more than one.
  for (int i = 0; i < seats; ++i) KrUtility::SetActiveCheck(slotList[static_cast<size_t>(i)], true);
  InGameSlot* slot = slotList[static_cast<size_t>(seats - 1)].Get();
  if (slot) {
    if (GameRoot* root = GameRoot::GetInstance())
      root->EffectSystem().MultiPlay<CloudEffect>(slot->transform()->position(), [](CloudEffect* cloud) {
        if (cloud) cloud->SetAutoRemove(true, CloudSeconds);
      });
  }
  CheckEmptySlot();
}

void InGameRoomFacility::SetSlotTimes(float seconds) {
  // Closed seats get the time too, so one opened later has already been given it.
  for (const auto& ref : slotList)
    if (InGameSlot* slot = ref.Get()) slot->SetWorkingTime(seconds);
}

void InGameRoomFacility::EndOpen() {
  // The bubble is only hidden here; FinishOpen or OnDestroy destroys it.
  if (InGameOpenClassUI* bubble = unlockUI.Get()) KrUtility::SetActiveCheck(bubble->gameObject(), false);
}

void InGameRoomFacility::WarnPairing(size_t saved, size_t listed) const {
  engine::Log::Warning("{}: room {} has {} saved objects and {} decoration entries; the first {} are paired",
                       GetRoomName(), Index, saved, listed, std::min(saved, listed));
}

int InGameRoomFacility::RevealDecorations(const std::vector<engine::Ref<InGameRoomDecoControl>>& decos, int level) {
  int revealed = -1;
  for (const auto& ref : decos) {
    InGameRoomDecoControl* control = ref.Get();
    if (!control) continue;
    const int shown = control->CheckDecoObj(level);
    // Every control is still updated after the first reveal, but only that first index steers the
    // camera. If three controls answer -1, 2 and 0, the result is 2.
    if (revealed == -1 && shown != -1) revealed = shown;
  }
  // The decoration index doubles as the index into LevelUpFocusTrans. Without an entry for it the
  // camera stays, yet the index is still returned.
  if (revealed != -1 && revealed < static_cast<int>(LevelUpFocusTrans.size()))
    if (const engine::Transform* target = GetLevelUpFocusTrans(revealed)) FocusOn(target, false);
  return revealed;
}

// ---- Closed, and the opening

void InGameRoomFacility::InitClose() {
  disposables.Clear();
  KrUtility::SetActiveCheck(openObject, false);
  KrUtility::SetActiveCheck(closeObject, true);
  GameRoot* root = GameRoot::GetInstance();
  // A bubble already present is kept when a closed room is set up again. Two loads can still
  // overlap; the callback then destroys the later bubble.
  if (!root || unlockUI) return;
  engine::Ref<InGameRoomFacility> self(this);
  root->UISystem().LoadFloatingUI<InGameOpenClassUI>([self](InGameOpenClassUI* bubble) {
    InGameRoomFacility* room = self.Get();
    if (!bubble) return;
    // A room gone, or opened, while its bubble loaded has no use for it.
    if (!room || room->IsOpenRoom() || room->unlockUI) {
      bubble->Destroy();
      return;
    }
    room->unlockUI = bubble;
    const int type = static_cast<int>(room->FacilityType());
    engine::Transform* anchor = room->unlockMoneyTrans ? room->unlockMoneyTrans.Get() : room->transform();
    bubble->Init(anchor, InGameOpenClassUI::FindTd(type, room->Index), room->info_.nameKey,
                 room->info_.unlockPointHurdle, room->info_.unlockGold, [self] {
                   if (InGameRoomFacility* r = self.Get()) r->OnClickRoomOpen();
                 });
    // Sent last, when unlockUI is set and the bubble has its offer, so whoever reacts can already
    // ask this room for it.
    if (GameRoot* r = GameRoot::GetInstance()) r->StageSupportManager().NotifyOpenBubbleLoaded();
  });
}

void InGameRoomFacility::OnClickRoomOpen() {
  const Config::FacilityType type = FacilityType();
  // opening_ stays true from the accepted tap until FinishOpen, so a second tap during the camera
  // move or the hiding cannot open the room twice. The bubble's condition is asked again at the
  // tap.
  if (opening_ || !hasRecord_ || IsOpenRoom() || !InGameOpenClassUI::CanOpen(static_cast<int>(type), Index)) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  opening_ = true;
  if (InGameOpenClassUI* bubble = unlockUI.Get()) bubble->Clear();
  // The record opens before any animation starts; the room's look follows only in FinishOpen.
  OpenRecord();
  root->StageSupportManager().OpenNewFacility();
  root->StageSupportManager().SendOpenRoomLog(type, Index);
  engine::Ref<InGameRoomFacility> self(this);
  auto focusEnd = [self] {
    if (InGameRoomFacility* room = self.Get()) room->OnOpenFocusEnd();
  };
  // FocusOn returns null without a camera or target, and the else branch then runs focusEnd
  // directly. The callback is moved only in the camera branch, so it is still whole there.
  if (PanAndZoom* camera = FocusOn(unlockMoneyTrans ? unlockMoneyTrans.Get() : transform()))
    camera->OnFocusEnd.push_back(std::move(focusEnd));
  else
    // Without a camera there is no move to wait for; the room still has to open.
    focusEnd();
}

void InGameRoomFacility::OnOpenFocusEnd() {
  engine::Ref<InGameRoomFacility> self(this);
  auto hidden = [self] {
    if (InGameRoomFacility* room = self.Get()) room->FinishOpen();
  };
  // Without a bubble there is no animation to wait for, and the opening finishes at once.
  if (InGameOpenClassUI* bubble = unlockUI.Get()) bubble->StartHideAni(std::move(hidden));
  else hidden();
}

void InGameRoomFacility::FinishOpen() {
  InitOpen();
  // A row that grants no points plays no effect.
  if (info_.buildGetPoint > 0)
    ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdFamePoint, engine::BigInteger(info_.buildGetPoint),
                                    {.isCenterStart = true, .delayOnEnd = FameEndDelay, .reward = true});
  if (PanAndZoom* camera = Camera()) camera->FocusOutBackup();
  if (InGameOpenClassUI* bubble = unlockUI.Get()) bubble->Destroy();
  unlockUI = nullptr;
  // Cleared after all other steps, so OnClickRoomOpen refuses taps until the bubble is gone.
  opening_ = false;
}

bool InGameRoomFacility::IsOpenBubbleActive() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  // An open room answers false even while its bubble still exists, as during the hide animation.
  if (IsOpenRoom() || !bubble) return false;
  return bubble->IsActive();
}

engine::GameObject* InGameRoomFacility::GetOpenBtnObj() const {
  const InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->GetOpenBtnObj() : nullptr;
}

// This is the bubble's own transform, not the unlockMoneyTrans it is anchored to; null until the
// bubble has loaded and again after the opening.
engine::Transform* InGameRoomFacility::GetUnlockTrans() const {
  InGameOpenClassUI* bubble = unlockUI.Get();
  return bubble ? bubble->transform() : nullptr;
}

// ---- The tap, the camera and the income

void InGameRoomFacility::OnClickRoom() {
  if (TutorialSystem::tutorialNoPopup) return;
  // Without a camera the tap does nothing at all; the panel stays shut too.
  if (!Camera()) return;
  // A library or store not bought yet has no panel to sell from: the tap shows its bubble's offer, or nothing.
  const Config::FacilityType type = FacilityType();
  // Other facility types pass this test even when closed, and their panel opens.
  if ((type == Config::FacilityType::Library || type == Config::FacilityType::Store) && !IsOpenRoom()) {
    if (InGameOpenClassUI::HasOffer(unlockUI.Get())) FocusOn(unlockMoneyTrans ? unlockMoneyTrans.Get() : transform());
    return;
  }
  FocusOn(FocusTrans ? FocusTrans.Get() : transform());
  OpenPanel();
}

// Null while the game root, the current mode or its camera is missing, so callers test the result.
PanAndZoom* InGameRoomFacility::Camera() {
  GameRoot* root = GameRoot::GetInstance();
  const InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  return mode ? mode->IngameCamera() : nullptr;
}

// A non-null result means the move was started; OnClickRoomOpen relies on this to decide whether
// to wait for its end.
PanAndZoom* InGameRoomFacility::FocusOn(const engine::Transform* target, bool backup) {
  PanAndZoom* camera = Camera();
  if (!camera || !target) return nullptr;
  camera->FocusPosition(target->position(), Config::BasicZoom, backup, engine::Ease::OutQuint, -1);
  return camera;
}

EffectSystem* InGameRoomFacility::IncomeEffects() {
  GameRoot* root = GameRoot::GetInstance();
  return root ? &root->EffectSystem() : nullptr;
}

void InGameRoomFacility::WarnNoIncomeEffect() {
  engine::Log::Warning("The income effect \"{}\" cannot be made; the income is paid without it",
                       IconTextEffect::EffectPath().Path);
}

void InGameRoomFacility::ShowIncomeText(IconTextEffect* text, const engine::BigInteger& value) {
  if (!text) return;
  // Only the displayed text is shortened; the amount itself is left as it is.
  text->SetText(KrUtility::CalculateMoneyToShortString(value), true);
  text->SetAutoRemove(true, IncomeSeconds);
}

}  // namespace Kestrune
