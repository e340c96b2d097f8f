#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace Kestrune {

class Sudden_Event;
class Sudden_EventData;
class SuddenEventData;
class Tables;
class UserDataSystem;
enum class AbilityType;
enum class ContentsOpenIndex : int;

// The academy's sudden events in the main mode: after a cool-down without one, a rally, a support or a shuttle
// is offered for a while; the HUD shows its time bar and the player answers it in its popup. The very first
// event of a player is a support event standing twice as long.
class SuddenEventSystem {
 public:
  static constexpr int SuddenEventTypeFame = 1;
  static constexpr int SuddenEventTypeReward = 2;
  static constexpr int SuddenEventTypeShuttle = 3;

  // Where the system reads the game. A hook left empty reaches the game root and its systems.
  struct Neighbours {
    // A whole number from `min` up to but not including `max`.
    std::function<int(int min, int max)> range;
    // The academy's income (ProjectUtility::GetAcademyReward).
    std::function<engine::BigInteger()> academyReward;
    // Whether any tutorial runs.
    std::function<bool()> isTutorialActive;
    // The open flag of a content.
    std::function<std::shared_ptr<engine::ObservableValue<bool>>(ContentsOpenIndex)> openProperty;
    // A magic-stone ability's value in percent.
    std::function<int(AbilityType)> ability;
  };

  // For the screens: whether an event is shown, its seconds left and the bar's fill (1 = full), whether a rally
  // waits for its result, and whether the rally was accepted.
  engine::ObservableValue<bool> IsActive{false};
  engine::ObservableValue<int> RemainTime{0};
  engine::ObservableValue<float> RemainPercent{0.0f};
  engine::ObservableValue<bool> GetRewardTime{false};
  engine::ObservableValue<bool> IsAccept{false};

  // The time the bar is measured against.
  float curMaxTime = 0.0f;
  // Idle seconds before the next event ("sudden_event_cooltime").
  int sudden_event_cooltime = 0;
  // Idle seconds counted toward the next event; not saved, and kept across stage changes.
  int coolTimer = 0;
  bool startSuddenEvent = false;
  // Set by the manager unlock popup while it shows: the event's time stands still.
  bool IsPlayManagerUnlock = false;
  // One flag per Sudden_Event row, in table order: whether its kind is unlocked.
  std::vector<bool> unlockEvent;
  // The weights of types 1 to 3 for players in an advertising segment.
  std::map<int, int> segmentWeights;

  // Both must outlive the system.
  SuddenEventSystem(const Tables& tables, UserDataSystem& userData) : tables_(tables), userData_(userData) {}
  void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }

  // At every game start, stage change and reload: the table and Define values, the unlocks and their watches,
  // whether events may start, the saved event restored, then one tick.
  void Create();
  // Once per second of game time: the cool-down while idle, else the event's countdown.
  void UpdateOneSeconds();
  // The rally popup took the entry fee: the rally runs, with its money rewards and fame targets stored.
  void StartFameEvent(const engine::BigInteger& min, const engine::BigInteger& max, int fameMin, int fameMax);
  // The rally's seconds cut by the magic stones: `value` times the ability's percent; 0 for other kinds.
  int GetAbilityTime(int eventType, int value) const;
  // The popup granted the reward: the event is logged and closed.
  void GetReward(bool isAds);
  // The HUD's event button: the popup of the current event's kind.
  void OpenPopup();
  // Events may start now, and the first one comes at once.
  void StartFirstEvent();
  // The students the shuttle brings: its row's count plus the school-bus ability; 0 without the row.
  int GetShuttleStudentCount() const;
  bool IsRallyEvent() const;
  bool IsSupportEvent() const;
  bool IsShuttleEvent() const;
  // Some kind is unlocked.
  bool IsContentOpen() const;
  // The events seen today go back to none.
  void DailyReset();

 private:
  struct Pick {
    const Sudden_EventData* row = nullptr;
    int acceptTime = 0;
  };
  SuddenEventData* Data() const;
  const Sudden_EventData* Row(int index) const;
  int Range(int min, int max) const;
  int Ability(AbilityType type) const;
  Pick PickRow();
  void MakeEvent();
  void RollRewards(const Sudden_EventData& row, SuddenEventData& data);

  const Tables& tables_;
  UserDataSystem& userData_;
  Neighbours neighbours_;
  const Sudden_Event* table_ = nullptr;
  std::vector<engine::Subscription> watches_;
  bool coolWarned_ = false;
};

}  // namespace Kestrune
