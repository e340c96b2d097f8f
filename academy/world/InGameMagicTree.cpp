#include "academy/world/InGameMagicTree.h"

#include "academy/economy/MagicTreeSystem.h"
#include "engine/core/TypeRegistry.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameMagicTree);

void InGameMagicTree::Awake() {
  GameRoot* root = GameRoot::GetInstance();
  // Outside the main mode the tree never reports ready.
  if (root && root->CurGameType == GameType::Main) root->MagicTreeSystem().ingameLoadDone.SetValue(true);
}

}  // namespace Kestrune
