/*
 * Boots the game by loading the root, and ends a run by pausing before it announces the quit.
 */
#include "game/GameStart.h"

#include "engine/core/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GameStart);

void GameStart::Start() { GameRoot::Load(); }

void GameStart::EndRun() {
  engine::Application::SetPaused(true);
  engine::Application::NotifyQuitting();
}

}  // namespace Kestrune
