#pragma once

#include <functional>
#include <map>

#include "engine/core/Object.h"
#include "engine/reactive/ObservableList.h"

namespace engine {
class RectTransform;
}

namespace Kestrune {

class Tables;

// The students' catnaps: how likely and how long, how many may sleep at once (in the academy and per class room), and
// the on-screen markers of the naps running. The slots roll and run the naps themselves.
class SleepSystem {
 public:
  // Where the tutorial test of AddSleepSlot reads the game. A hook left empty reaches the game root.
  struct Neighbours {
    std::function<int()> curStageIdx;
    std::function<bool()> initPopupDone;
    std::function<bool(int key)> isClearTuto;
    std::function<void(int key)> startTutorial;
  };
  static constexpr int Tuto_Sleep = 5;
  static constexpr int Tuto_SuccessPercent = 9;

  // `tables` must outlive the system.
  explicit SleepSystem(const Tables& tables) : tables_(tables) {}
  void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }

  // A slot's nap chance in percent, against a draw of 1..100.
  float student_sleep_percent = 0.0f;
  // Nap length in seconds.
  float student_sleep_time = 0.0f;
  // Most sleepers at once in the academy, and per counted class room.
  int student_sleep_max_count = 0;
  int student_sleep_class_max_count = 0;
  // The markers of the naps running, oldest first; a destroyed one may stay until its nap ends.
  engine::ObservableList<engine::Ref<engine::RectTransform>> sleepSlotList;
  // Sleepers per counted class room; the rooms enter themselves when they open.
  std::map<int, int> classSleepCount;
  int totalSleepCount = 0;

  // Reads the four Define values and forgets the counted rooms and the markers.
  void Init();
  // Whether one more student may nap in facility `facilityIdx`.
  bool IsSleepCountEnable(int facilityIdx) const;
  // +1 when a nap starts, -1 when it ends; no count goes below 0.
  void AddSleepCount(int facilityIdx, int count);
  // A nap began; the first one on stage 2 after the success-rate tutorial starts the sleep tutorial.
  void AddSleepSlot(engine::Ref<engine::RectTransform> marker);
  void RemoveSleepSlot(const engine::Ref<engine::RectTransform>& marker);
  // The newest marker still there; null when none is.
  engine::RectTransform* GetLastSleepRt() const;
  // On leaving the main mode.
  void ClearSystem();

 private:
  const Tables& tables_;
  Neighbours neighbours_;
};

}  // namespace Kestrune
