/*
 * Passes an animation event on to the page above it in the hierarchy, and does nothing when there
 * is no such page.
 */
#include "minigames/screens/MiniGameClearRelay.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "minigames/screens/PageMinigameBase.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(MiniGameClearRelay);

// The constant exists so that its initializer runs at program start and registers the method under
// its event name.
[[maybe_unused]] static const bool kClearRelayEventsRegistered = [] {
  engine::TypeRegistry::RegisterMethod<MiniGameClearRelay>("CompleteLevelUp", &MiniGameClearRelay::CompleteLevelUp);
  return true;
}();

void MiniGameClearRelay::CompleteLevelUp() {
  if (PageMinigameBase* page = gameObject()->GetComponentInParent<PageMinigameBase>(true)) page->CompleteLevelUp();
}

}  // namespace Kestrune
