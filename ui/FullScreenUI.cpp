/*
 * Marks the derived screens as pages and switches the world camera around the base class's show
 * and hide steps.
 */
#include "ui/FullScreenUI.h"

#include "engine/core/TypeRegistry.h"
#include "engine/world/Camera.h"
#include "game/GameRoot.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(FullScreenUI);

FullScreenUI::FullScreenUI() { uiType = UIBaseType::Page; }

void FullScreenUI::OnShowAfter() {
  UIBase::OnShowAfter();
  SetWorldCamera(false);
}

void FullScreenUI::Hide() {
  UIBase::Hide();
  SetWorldCamera(true);
}

void FullScreenUI::SetWorldCamera(bool enabled) {
  GameRoot* root = GameRoot::GetInstance();
  // Without a root, a mode or a camera there is nothing to switch, and the page still shows and
  // hides.
  if (!root) return;
  InGameMode* mode = root->InGameSystem().CurInGame.Get();
  if (!mode) return;
  if (engine::Camera* camera = mode->MainCamera()) camera->SetEnabled(enabled);
}

}  // namespace Kestrune
