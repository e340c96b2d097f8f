#include <algorithm>

#include "academy/economy/StageSupportManager.h"
#include "academy/world/InGameOpenClassUI.h"
#include "academy/world/InGameRoomClass.h"
#include "academy/world/InGameSlot.h"
#include "core/config/Config.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

void InGameRoomClassTutorial::Init() {
  if (!LoadRows(true)) return;
  // Closed again on every set-up until its tutorial begins, whatever an older save holds.
  GameRoot* root = GameRoot::GetInstance();
  const TutorialSystem* tutorial = root ? &root->TutorialSystem() : nullptr;
  if (tutorial && !tutorial->IsClearTuto(TutorialSystem::Tuto_ClassUpgrade) && !tutorial->IsActive(TutorialSystem::Tuto_ClassUpgrade))
    userData->isOpen.SetValue(false);
  ApplyRows();
  if (userData->isOpen.Value()) {
    InitOpen();
    // Tutorial timing asked for while the room was closed holds for its first lesson once it opens (the open
    // sets the seats' times from the time level).
    if (tutorialTimeSet && tutoCount > 0) SetTutorialWorkingTime(true);
  } else {
    InitClose();
  }
}

void InGameRoomClassTutorial::InitClose() {
  disposables.Clear();
  engine::Ref<InGameRoomClassTutorial> self(this);
  LoadUnlockUI([self] {
    if (InGameRoomClassTutorial* room = self.Get()) room->OnClickRoomOpenTutorial();
  });
}

void InGameRoomClassTutorial::OnClickRoomOpenTutorial() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  if (InGameOpenClassUI* bubble = unlockUI.Get()) bubble->Clear();
  userData->isOpen.SetValue(true);
  root->StageSupportManager().OpenNewFacility();
  root->StageSupportManager().SendOpenRoomLog(Config::FacilityType::Class, Index);
  // The tutorial's class opens without fame, whatever its row grants.
  OpenAfterFocus({});
}

void InGameRoomClassTutorial::SetTutorialUnlockUI(bool active) {
  if (InGameOpenClassUI* bubble = unlockUI.Get()) KrUtility::SetActiveCheck(bubble->gameObject(), active);
}

void InGameRoomClassTutorial::OnWorkingStart(InGameSlot* slot) {
  if (!slot || slot->WorkingStudent.empty()) return;
  if (!StartStudies(slot, tutoCount < 1 && managerStat.Sleep != 1)) return;
  // The lesson just started keeps its time; the next ones take the time level's.
  if (userData && userData->levelProp.size() > static_cast<size_t>(Config::ClassLevelIndexTime))
    if (const auto& time = userData->levelProp[static_cast<size_t>(Config::ClassLevelIndexTime)])
      OnChangeTimeLevel(time->Value());
}

void InGameRoomClassTutorial::OnSlotWorkingDone(int idx) {
  CompleteStudies(idx);
  if (auto hook = std::move(onWorkingDone)) {
    onWorkingDone = nullptr;
    hook();
  }
  if (!tutorialTimeSet) return;
  --tutoCount;
  if (tutoCount <= 0) SetTutorialWorkingTime(false);
}

void InGameRoomClassTutorial::SetTutorialWorkingTime(bool on) {
  tutorialTimeSet = on;
  if (on) {
    tutoCount = 1;
    GameRoot* root = GameRoot::GetInstance();
    const float time =
        root ? DefineExtension::FValue(root->Tables().GetTable<Define>(), "tutorial_admission_office_time") : 0;
    for (int i = 0; i < UsableSlotCount(); ++i)
      if (InGameSlot* slot = slotList[static_cast<size_t>(i)].Get()) slot->SetWorkingTime(time);
    return;
  }
  // Off ends the count too: a count left at 1 would keep catnaps out of this class for good.
  tutoCount = 0;
  if (userData && userData->levelProp.size() > static_cast<size_t>(Config::ClassLevelIndexTime))
    if (const auto& time = userData->levelProp[static_cast<size_t>(Config::ClassLevelIndexTime)])
      OnChangeTimeLevel(time->Value());
}

}  // namespace Kestrune
