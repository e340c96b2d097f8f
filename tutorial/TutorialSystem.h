#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reactive/ObservableValue.h"
#include "tutorial/TutorialIdent.h"

namespace engine {
class GameObject;
}

namespace Kestrune {

class TutorialMap;
class TutorialRegister;

// The tutorial director. A tutorial is the object template "Tutorial/<name>" of its key: a TutorialMap on the
// root and one step per child. The director loads it under the UI root, runs one map at a time (maps loaded
// meanwhile wait in load order), records the cleared keys in the player data and runs the requesters' end
// callbacks. It also keeps the registry of highlight targets and the stop flags the world reads.
class TutorialSystem {
 public:
  // Process-wide: students and slot times stand still; room taps open nothing; naps wait; no new students.
  static inline bool tutorialStop = false;
  static inline bool tutorialNoPopup = false;
  static inline bool tutorialSleepStop = false;
  static inline bool tutorialSpawnStop = false;

  // The highlight targets by TutorialIdent.
  std::map<TutorialIdent, engine::Ref<TutorialRegister>> registerDic;
  // True while a map runs.
  engine::ObservableValue<bool> isRunTutorial{false};
  // Key -> template name, in key order.
  std::map<int, std::string> LoadMapData;

  static constexpr int Tuto_Start = 1;
  static constexpr int Tuto_ClassUpgrade = 2;
  static constexpr int Tuto_Mission = 3;
  static constexpr int Tuto_AddClass = 4;
  static constexpr int Tuto_Sleep = 5;
  static constexpr int Tuto_StudentUpgrade = 6;
  static constexpr int Tuto_MagicStone = 7;  // nothing requests it
  static constexpr int Tuto_SuccessPercent = 9;
  static constexpr int Tuto_PromoteNew = 10;
  static constexpr int Tuto_MoveStage = 11;
  static constexpr int Tuto_SeasonalOpen = 16;
  static constexpr int Tuto_SeasonalEnter = 17;
  static constexpr int Tuto_SeasonalMilestone = 18;
  static constexpr int Tuto_Symbol = 19;
  // The start tutorials of stage 1, in the order they run.
  static constexpr std::array<int, 3> StartTutorialArr{1, 2, 3};
  // Template folder of the tutorials.
  static constexpr const char* kTemplateFolder = "Tutorial/";

  // One loaded map: its object and the template name it was loaded from.
  struct LoadedMap {
    engine::Ref<engine::GameObject> object;
    std::string templateName;
  };
  // The loaded maps in the order their loads completed; the first runs.
  std::vector<LoadedMap> Active_ScenarioMap;
  // Fired and emptied when the last loaded map ends, when a request is refused, and by TutoClear.
  std::vector<std::function<void()>> OnActiveTutoEnd;
  // -1 when no tutorial is active; else the key of the most recent accepted request.
  int ActiveTutorialKey = -1;
  // The keys requested this run, in order (accepted or not).
  std::vector<int> startedTutorials;

  TutorialSystem();
  ~TutorialSystem();
  TutorialSystem(const TutorialSystem&) = delete;
  TutorialSystem& operator=(const TutorialSystem&) = delete;

  // Requests the tutorial of `key`; `initCallback` drops the pending end callbacks first.
  void StartTutorial(int _key, bool initCallback = false);
  // Called by the running map when its last step has completed.
  void EndTuto();

  bool IsActive(int compareKey) const;
  bool IsActiveOrLoad(int compareKey) const;
  bool IsClearTuto(int key) const;
  int GetActiveTutorialKey() const { return ActiveTutorialKey; }

  // Marks `key` cleared without running it and fires the end callbacks.
  void TutoClear(int key);
  // Un-clears `key`.
  void InitTuto(int key);
  void ResetSeasonalTutorial();

  // The stage a tutorial runs on: 5 and 9 on stage 2, 16 to 18 where the seasonal event opens, 19 where the
  // class symbol opens, every other one on stage 1.
  int GetTargetStage(int key) const;
  // Whether the main mode's current stage is the key's stage (also while the seasonal mode is shown).
  bool TutorialStageCheck(int key) const;
  std::vector<int> GetTutorialIndexList() const;

  void Init() { isRunTutorial.SetValue(false); }
  // On a mode change: the targets of the mode left go.
  void ClearRegister();

  // Targets resolved from the world on demand.
  static bool IsDynamicTarget(TutorialIdent id);
  // The scene object of a dynamic target; none when what it needs is missing or of another kind.
  engine::GameObject* GetTarget(TutorialIdent id, int targetIdx, int targetSubIdx) const;
  // The registered target under `index`; null when none is, or it is gone.
  TutorialRegister* GetRegister(TutorialIdent index) const;
  // The first registration of an index wins.
  void AddRegister(TutorialIdent index, TutorialRegister* target);
  // Forgets `index` only when `target` is the one registered under it. A duplicate registration is ignored when
  // it comes, so its going must not take the first one's entry with it: the first target stays findable.
  void RemoveRegister(TutorialIdent index, const TutorialRegister* target);

  // Runs and empties OnActiveTutoEnd (callbacks added while it runs wait for the next end).
  void FireActiveTutoEnd();

  // Why a loaded template cannot run; empty when it can.
  static std::string CheckMap(engine::GameObject* loaded, TutorialMap*& map);

 private:
  // A request that cannot run: the pending callbacks run once, the active key goes back to the running map's.
  void Refuse(int key, const std::string& templateName, const std::string& cause);
  // The stop flags that were raised for `key`'s map by its requester or by the tutorial before it.
  void LowerHandedStops(int key);
  void OnLoaded(engine::GameObject* loaded, int key, const std::string& templateName);
  void ApplyEndEffect(int key);
  int RunningKey() const;

  // Keys whose template is being loaded.
  std::vector<int> loading_;
  // Completions of loads outlive nothing: they hold this weakly.
  std::shared_ptr<TutorialSystem*> alive_;
};

}  // namespace Kestrune
