/*
 * Keeps one shared set of entries and refreshes it from the registered root on each Current()
 * call, so callers should ask again rather than hold on to an entry.
 */
#include "game/GameSystems.h"

#include "core/util/ExceptionManager.h"
#include "game/GameRoot.h"

namespace Kestrune {

GameSystems& GameSystems::Current() {
  static GameSystems systems;
  if (const GameRoot* root = GameRoot::GetInstance()) {
    systems.UserData = &root->UserData();
    systems.ABTestSystem = &root->ABTestSystem();
    systems.ManagerSystem = &root->ManagerSystem();
    systems.SeasonalSystem = &root->SeasonalSystem();
    systems.MiniGameSystem = &root->MiniGameSystem();
    systems.OneTimeEventSystem = &root->OneTimeEventSystem();
    systems.MissionSystem = &root->MissionSystem();
    systems.PiggyBankSystem = &root->PiggyBankSystem();
    systems.GameNotification = &root->GameNotification();
    systems.InGameSystem = &root->InGameSystem();
    systems.ContentsOpenSystem = &root->ContentsOpenSystem();
    systems.CurGameType = root->CurGameType;
    // Copied only when it changes: a reference copy counts its owner.
    if (systems.ExceptionManager.Get() != root->ExceptionManager.Get())
      systems.ExceptionManager = root->ExceptionManager;
    // Marks the entries as borrowed, so that the first call after the root is gone knows to empty
    // them.
    systems.fromRoot_ = true;
  } else if (systems.fromRoot_) {
    // Entries filled by hand leave fromRoot_ false and so survive; only those copied from a
    // vanished root are dropped.
    systems = GameSystems();
  }
  return systems;
}

int GameSystems::GetErrorCount() const {
  const Kestrune::ExceptionManager* manager = ExceptionManager.Get();
  return manager ? manager->ErrorCount : 0;
}

}  // namespace Kestrune
