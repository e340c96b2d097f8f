/*
 * Shows the picture of the minigame type passed to Init.
 */
#include "minigames/screens/PopupMinigameEnd.h"

#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "game/GameRoot.h"
#include "minigames/MiniGameSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupMinigameEnd);
ENGINE_DEFINE_FIELDS(PopupMinigameEnd) { fields.Add("icon", &PopupMinigameEnd::icon); }

void PopupMinigameEnd::Init(int type) {
  endType = type;
  GameRoot* root = GameRoot::GetInstance();
  // Types outside 1 to 4 keep the current picture, though endType is already stored.
  if (!root || type < 1 || type > 4) return;
  // Type 2 asks for "UI_Minigame_Enter_002". The image receives a raw pointer, so picture_ holds
  // the sprite for as long as it is shown.
  picture_ = root->MiniGameSystem().GetSprite(static_cast<MiniGameSystem::MiniGameType>(type),
                                              engine::CompositeFormatter::Format("UI_Minigame_Enter_{0:D3}", type));
  if (engine::Image* image = icon.Get()) image->SetSprite(picture_.get());
}

}  // namespace Kestrune
