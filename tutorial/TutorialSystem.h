#pragma once

#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// The tutorials. So far the running flag and the question whether a tutorial map is loaded; the tutorials
// themselves come with their subsystem.
class TutorialSystem {
 public:
  // Set while a tutorial runs.
  engine::ObservableValue<bool> isRunTutorial{false};
  // The key of the loaded tutorial map; -1 when none is loaded.
  int activeKey = -1;

  // Whether the loaded tutorial map has that key; with -1, whether any is loaded.
  bool IsActive(int key) const { return activeKey != -1 && (key == -1 || key == activeKey); }

  // The tutorials come with their subsystem; until then none is loaded.
  void Init() {}
  // Whether the player has cleared tutorial `key` (the player data's list); false without player data.
  bool IsClearTuto(int key) const;
  // Drops the registered tutorial targets of the scene being left; none are registered yet.
  void ClearRegister() {}
};

}  // namespace Kestrune
