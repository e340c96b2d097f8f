#include "academy/world/InGameRoomClass.h"

#include "academy/screens/PopupBottomClass.h"
#include "academy/world/PanAndZoom.h"
#include "core/config/Config.h"
#include "core/ui/UISystem.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

void InGameRoomClass::OnClickRoom() {
  if (TutorialSystem::tutorialNoPopup) return;
  GameRoot* root = GameRoot::GetInstance();
  InGameMode* mode = root ? root->InGameSystem().CurInGame.Get() : nullptr;
  PanAndZoom* camera = mode ? mode->IngameCamera() : nullptr;
  if (!camera || !mode->MainCamera()) return;
  if (engine::Transform* focus = FocusTrans.Get())
    camera->FocusPosition(focus->position(), Config::BasicZoom, true, engine::Ease::OutQuint, -1);
  const int idx = Index;
  root->UISystem().OpenUI<PopupBottomClass>([idx](PopupBottomClass* panel) { panel->Init(idx); });
}

}  // namespace Kestrune
