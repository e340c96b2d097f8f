#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/math/Vector.h"
#include "engine/reactive/ObservableValue.h"
#include "player/LegendManagerAbilityData.h"

namespace Kestrune {

class Legendary_Manager_InfoData;
class Legendary_Manager_UpgradeData;
class ManagerData;
class Manager_InfoData;
class Manager_UpgradeData;
class Tables;
class UserDataSystem;

// What a regular manager gives its class room.
enum class ManagerStat {
  ClassSuccess = 0,  // points on the class's success percent
  AddSeat = 1,       // seats its level adds to the room
  Sleep = 2,         // 1: nobody naps in the room's slots
};

// The stats of one manager level, or the first levels at which each applies.
struct ManagerStatInfo {
  int ClassSuccess = 0;
  int AddSeat = 0;
  int Sleep = 0;
  bool operator==(const ManagerStatInfo&) const = default;
};

// The academy's managers: one regular manager per class room, and the legendary managers whose level gives one
// academy-wide bonus each. Holds views into the saved manager list, rebuilt by Init after every load, and never
// owns a record.
class ManagerSystem {
 public:
  // The grade of the legendary managers.
  static constexpr int LegendGrade = 4;
  // The grade of the seasonal epic random cards.
  static constexpr int SeasonalGlobalGrade = 3;

  // What a level-up tells the rest of the game. A hook left empty reaches the game root's system (the badge hub
  // through GameSystems, so that it works before a root exists too); tests put stand-ins here.
  struct Neighbours {
    // The class room's success percent, given the manager's new stat (-1: ask the manager).
    std::function<void(int classIdx, int managerValue)> calculateSuccessPercent;
    // Badge categories by their stored number: 8 for one manager, 26 for all legendary ones.
    std::function<void(int category, int subIdx)> updateNotification;
    std::function<void(int managerIdx)> removeManagerPack;
    std::function<engine::DateTime()> now;
  };

  // What the unlock and level-up presentations need of the world, the screens and the queue. A hook left empty
  // reaches the game's own (ManagerPresentation.cpp); tests put stand-ins here.
  struct PresentationHooks {
    // GameRoot.WaitNoPopupCallback.
    std::function<void(std::function<void(std::function<void()>)> step, int order)> waitNoPopup;
    // Blocks the HUD's touches when the HUD is open; true when it did. With false, lifts the block.
    std::function<bool(bool block)> setTouchBlock;
    // Whether the current academy stage has the class room.
    std::function<bool(int classIdx)> hasClassRoom;
    // The world position of the class room's manager (with `figure`, of its character object); none when the
    // room, the manager or the figure is missing.
    std::function<std::optional<engine::Vector3>(int classIdx, bool figure)> managerPosition;
    std::function<void(int classIdx, bool show)> setActiveManagerInfo;
    std::function<void(int classIdx, bool pause)> setMovePause;
    // Starts the camera's focus move (backup kept, out-quint, the normal duration) with `onEnd` for its end;
    // false when no camera can run it.
    std::function<bool(engine::Vector3 pos, float size, std::function<void()> onEnd)> focusPosition;
    std::function<void()> focusOutBackup;
    // Opens PopupManagerUnlock for the manager of the class room; `onClose` when it closes. A popup that cannot
    // load drops `onClose` unrun.
    std::function<void(int idx, int grade, const std::string& nameKey, int classIdx, std::function<void()> onClose)>
        openUnlockPopup;
    // Opens PopupToastmessageManagerUp: `onLoad` once it is shown, `onClose` when it closes; both dropped unrun
    // when it cannot load.
    std::function<void(std::function<void()> onLoad, std::function<void()> onClose)> openLevelUpToast;
    std::function<void(const std::vector<ManagerStatInfo>& list, const std::string& examName,
                       const std::string& className)>
        showLevelUpToast;
    // StageSupportManager.GetPromoteNameByClassIdx.
    std::function<std::string(int classIdx)> promoteName;
  };

  // Both must outlive the system.
  ManagerSystem(const Tables& tables, UserDataSystem& userData) : tables_(tables), userData_(userData) {}
  void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }
  void SetPresentationHooks(PresentationHooks hooks) { hooks_ = std::move(hooks); }

  // True while the manager level-up presentation runs; the back key and the world camera wait for it.
  engine::ObservableValue<bool> isRunLevelup{false};
  // Only ever cleared (here and by the manager page).
  engine::ObservableValue<bool> isRunLevelupPageAnimation{false};
  // The regular managers of the current stage by index, and every legendary manager in table order; both hold
  // the saved records themselves.
  std::map<int, std::shared_ptr<ManagerData>> curStageManagerDict;
  std::vector<std::shared_ptr<ManagerData>> legendDataList;
  // Level-ups waiting for their presentation, by manager: element 0 the stats before the first (-2: not taken
  // yet), element 1 after the last.
  std::map<int, std::vector<ManagerStatInfo>> managerStatSave;

  // At every game start, stage change and load: a saved record (level 0, no cards) for every manager row that
  // has none, then the legendary list and the current stage's map rebuilt over the saved list.
  void Init();
  // Init without resetting the presentation flags: the views again after a mode change.
  void InitStageManagers();

  // ---- Look-ups

  // The saved records whose Manager_Info row is of `stage`, in saved order.
  std::vector<std::shared_ptr<ManagerData>> GetStageManagerList(int stage) const;
  // The current stage's record, else the first saved one with that index; null when there is none.
  std::shared_ptr<ManagerData> GetManagerData(int idx) const;
  const Manager_InfoData* GetManagerInfoTd(int idx) const;
  const Legendary_Manager_InfoData* GetLegendManagerInfoTd(int idx) const;
  // The upgrade row of (level, manager); `level` -1 is the manager's current level, which needs its record.
  const Manager_UpgradeData* GetManagerUpTd(int idx, int level) const;
  // As GetManagerUpTd, but null for any level when the manager has no record.
  const Manager_UpgradeData* GetUpTableData(int idx, int level) const;
  const Legendary_Manager_UpgradeData* GetLegendManagerUpTd(int idx, int level) const;
  // Seasonal managers are numbered above 1000.
  static bool IsSeasonal(int idx) { return idx > 1000; }
  // The text key of a grade's name; grades other than 2, 3 and 4 read as the common one.
  static std::string GetGradeLocalKey(int grade);

  // ---- Levels and cards

  // One level up, once the caller has paid its cards and potions: the offer withdrawn at the maximum, the class
  // chance or the legendary badge refreshed. Nothing without a record or at the maximum.
  void LevelUp(int idx);
  // The cards among `get` more that the manager could not use on its way to the maximum level: the larger of
  // 0 and `get` plus the cards held minus the cards still needed from its level; -1 without a record.
  int GetOverCardCount(int idx, int get) const;
  // Gems paid per surplus card: the Define "manager_gem_refund_grade" plus the manager's grade (LegendGrade
  // for a legendary manager), cut to an int; 0 without that row.
  int GetManagerOverGemPrice(int idx) const;

  // ---- The unlock and level-up presentations, one queued step each on the no-popup queue

  static constexpr int PresentationOrder = 1;
  static constexpr float UnlockFocusSize = 6;
  static constexpr float LevelUpFocusSize = 3.5f;

  // The camera flies to a newly hired manager in its class room and the unlock popup shows. Nothing when its
  // row, its class room or the room's world manager is missing.
  void ShowUnlockEvent(int idx);
  // The camera flies to the manager of class `cid` and a toast shows its stats before and after; level-ups
  // piled up before the step runs show as one.
  void ShowLevelUpEvent(int cid, int mid);

  // ---- Stats of the regular managers

  // The stat `type` at `level` (-1: the current level); 0 without record or rows.
  int GetManagerStat(ManagerStat type, int idx, int level) const;
  ManagerStatInfo GetManagerStatInfo(int idx, int level) const;
  // The first level at which each stat applies; -1 (AddSeat: 0) where none does.
  ManagerStatInfo GetManagerStatOpenLimit(int idx) const;

  // ---- The legendary managers

  // The record of the legendary manager `idx`, through its stat; null when `idx` is not legendary.
  std::shared_ptr<ManagerData> GetLegendManagerData(int idx);
  std::shared_ptr<ManagerData> GetLegendManagerData(LegendManagerStat stat);
  // The academy-wide value of the stat at its manager's level; 0 without manager or row, or when negative.
  int GetLegendManagerStat(LegendManagerStat stat);
  std::shared_ptr<LegendManagerAbilityData> GetLegendManagerAbilityData(LegendManagerStat stat);
  // The gems of one Gem claim at its manager's level; 0 for the other stats.
  int GetLegendManagerAbilityValue(LegendManagerStat stat);
  // Gem: ready from its reset time on; MagicTreeAuto: uses left and switched on. False for the others.
  bool IsEnableLegendManagerAbility(LegendManagerStat stat);
  // Spends one use: Gem waits its level's seconds again, MagicTreeAuto has one use less (not below 0). The
  // caller grants the reward.
  void UseLegendManagerAbility(LegendManagerStat stat);
  // At the daily reset: the uses of MagicTreeAuto go back to the stat value of its manager's level. Nothing
  // without the ability, its manager's record or the upgrade row.
  void ResetDailyLegendManagerAbility();
  // The text of the legendary stat `idx` (a LegendManagerStat); the Gem text with the claim interval and gems
  // of its manager's level plus `addLevel`.
  std::string GetLegendStatName(int idx, int addLevel);

 private:
  bool IsLegend(int idx) const;
  int MaxLevel(int idx) const;
  // The record's level, or the maximum when a damaged save holds more (warned once per manager).
  int CurrentLevel(const ManagerData& manager) const;
  // The cards to go from `level` to the last level, kept per (manager, level) for the run.
  int CardsStillNeeded(int idx, int level) const;
  // The stat's legendary manager, found on the first request; that request also makes the Gem and
  // MagicTreeAuto ability records.
  std::shared_ptr<ManagerData> LegendEntry(LegendManagerStat stat);
  std::shared_ptr<LegendManagerAbilityData> SavedAbility(LegendManagerStat stat) const;
  const Legendary_Manager_UpgradeData* LegendCurrentRow(LegendManagerStat stat);
  engine::DateTime Now() const;
  void UpdateNotification(int category, int subIdx) const;
  // The hooks with the game's own in the empty places.
  PresentationHooks Hooks() const;
  void RunUnlock(int idx, int grade, const std::string& nameKey, int classIdx, std::function<void()> next);
  void RunLevelUp(int cid, int mid, std::function<void()> next);
  // Blocks the HUD (sets `blocked` when it did) and raises isRunLevelup; EndPresentation undoes both.
  void BeginPresentation(bool& blocked);
  void EndPresentation(bool blocked);

  const Tables& tables_;
  UserDataSystem& userData_;
  Neighbours neighbours_;
  // Null for a stat no legendary manager has.
  std::map<LegendManagerStat, std::shared_ptr<ManagerData>> legendManagerDict;
  // Manager index to (level to the cards still needed to the maximum).
  mutable std::map<int, std::map<int, int>> needCountDict;
  mutable std::set<int> warnedLevel_;
  PresentationHooks hooks_;
  // Held weakly by the presentations' steps, which may outlive the system in the queue, the camera or a popup.
  // Last, so it goes first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kestrune
