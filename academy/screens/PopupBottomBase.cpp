#include "academy/screens/PopupBottomBase.h"

#include "academy/world/PanAndZoom.h"
#include "engine/assets/Fields.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "progression/MissionSystem.h"

namespace Kestrune {

// Registered so that the panels' templates reach UIBase's fields through it; it has none of its own.
ENGINE_DEFINE_FIELDS(PopupBottomBase) {}

void PopupBottomBase::OnHideBefore() {
  UIBase::OnHideBefore();
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  if (PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr) camera->FocusOutBackup();
}

void PopupBottomBase::MissionGuideOn(int index) {
  if (missionFacility_ == Config::FacilityType::None) return;
  if (GameRoot* root = GameRoot::GetInstance()) root->MissionSystem().SetMissionUIFacility(missionFacility_, true, index);
}

void PopupBottomBase::MissionGuideOff() {
  if (missionFacility_ == Config::FacilityType::None) return;
  if (GameRoot* root = GameRoot::GetInstance()) root->MissionSystem().SetMissionUIFacility(missionFacility_, false, -1);
}

void PopupBottomBase::RunActionOnInit() {
  // Taken first: the callback may open this panel again and set a new one.
  std::function<void()> action = std::move(actionOnInit);
  actionOnInit = nullptr;
  if (action) action();
}

void PopupBottomBase::PanelOff() {
  disposables.Clear();
  actionOnInit = nullptr;
  MissionGuideOff();
  OnPanelOff();
}

void PopupBottomBase::OnDisable() {
  PanelOff();
  UIBase::OnDisable();
}

void PopupBottomBase::OnDestroy() {
  PanelOff();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
