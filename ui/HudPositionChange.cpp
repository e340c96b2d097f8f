/*
 * Waits briefly after Start and then places the rectangle by the game type current at that moment,
 * not the one at Start. The Ref skips the move if the component is gone by then.
 */
#include "ui/HudPositionChange.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudPositionChange);
ENGINE_DEFINE_FIELDS(HudPositionChange) {
  fields.Add("MainVec", &HudPositionChange::MainVec).Add("SeasonalVec", &HudPositionChange::SeasonalVec);
}

void HudPositionChange::Start() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  engine::Ref<HudPositionChange> self(this);
  root->WaitTimeAndCallback(kDelaySeconds, [self] {
    if (HudPositionChange* change = self.Get()) change->Apply();
  });
}

void HudPositionChange::Apply() {
  auto* rect = GetComponent<engine::RectTransform>();
  GameRoot* root = GameRoot::GetInstance();
  if (!rect || !root) return;
  // Every type other than Main takes SeasonalVec, and z is ignored in both.
  const engine::Vector3& place = root->CurGameType == GameType::Main ? MainVec : SeasonalVec;
  rect->SetAnchoredPosition({place.x, place.y});
}

}  // namespace Kestrune
