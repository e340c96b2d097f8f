#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class TutorialRegister;

// The tutorials. So far the running flag and the question whether a tutorial map is loaded; the tutorials
// themselves come with their subsystem.
class TutorialSystem {
 public:
  // Set while a tutorial runs.
  engine::ObservableValue<bool> isRunTutorial{false};
  // Process-wide flags the tutorials set: students and slot times stand still, naps wait, room taps open
  // nothing.
  static inline bool tutorialStop = false;
  static inline bool tutorialSleepStop = false;
  static inline bool tutorialNoPopup = false;
  // The recruit routine waits while it is set.
  static inline bool tutorialSpawnStop = false;
  // The key of the loaded tutorial map; -1 when none is loaded.
  int activeKey = -1;

  // Whether the loaded tutorial map has that key; with -1, whether any is loaded.
  bool IsActive(int key) const { return activeKey != -1 && (key == -1 || key == activeKey); }

  // The tutorials come with their subsystem; until then none is loaded.
  void Init() {}
  // Whether the player has cleared tutorial `key` (the player data's list); false without player data.
  bool IsClearTuto(int key) const;
  // The stage a tutorial runs on: 5 and 9 on stage 2, 16 to 18 where the seasonal event opens, 19 where the
  // class symbol opens, every other one on stage 1.
  int GetTargetStage(int key) const;
  // The highlight targets by TutorialIdent, as TutorialRegister components register them.
  std::map<int, engine::Ref<TutorialRegister>> registerDic;
  void AddRegister(int index, TutorialRegister* target);
  // Forgets `index` when `target` is the one registered under it.
  void RemoveRegister(int index, const TutorialRegister* target);
  // The target under `index`; null when none is, or it is gone.
  TutorialRegister* GetRegister(int index) const;
  // Drops the registered tutorial targets of the scene being left.
  void ClearRegister() { registerDic.clear(); }

  // The start tutorials of stage 1, in the order they run.
  static constexpr std::array<int, 3> StartTutorialArr{1, 2, 3};
  // Fired and emptied when the running tutorial ends.
  std::vector<std::function<void()>> OnActiveTutoEnd;
  // Starts tutorial `key`; `initCallback` empties OnActiveTutoEnd first. No tutorial can run yet, so each one
  // ends at once: OnActiveTutoEnd fires before this returns.
  void StartTutorial(int key, bool initCallback = true);
  // The tutorials started this run, in order.
  std::vector<int> startedTutorials;
  // Runs and empties OnActiveTutoEnd (callbacks added while it runs wait for the next end).
  void FireActiveTutoEnd();
};

}  // namespace Kestrune
