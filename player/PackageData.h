#pragma once

#include <cstdint>

#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class Tables;

// A package on offer, with its timer. A package whose Package_Data row has no positive `time` never ends.
class PackageData {
 public:
  // `starttime` in ticks; 0 starts the package now.
  PackageData(int idx, int64_t starttime, const Tables& tables);

  // Row of Package_Data.
  int Index = 0;
  engine::DateTime StartTime;
  engine::DateTime EndTime;
  // Seconds left.
  engine::ObservableValue<int> RemainTimeProperty{0};

  // With a row whose `time` (minutes) is above 0: starts the package now when it has no start, sets its end and
  // runs the timer step; otherwise nothing.
  void Init(const Tables& tables);
  // The shop's timer step: the whole seconds left until EndTime while `curTime` has not passed it, else 0.
  void UpdateRemainTime(engine::DateTime curTime);
};

// One of the paired packages of the seasonal event; its timer stops once it is bought.
class PairPackageData {
 public:
  PairPackageData(int pid, int idx, bool isPurchase, int64_t starttime, const Tables& tables);

  // Row of Package_Data.
  int PackageIndex = 0;
  // The pair index the shop gave the entry.
  int Index = 0;
  engine::ObservableValue<bool> IsPurchase{false};
  engine::DateTime StartTime;
  engine::DateTime EndTime;
  engine::ObservableValue<int> RemainTimeProperty{0};

  void Init(const Tables& tables);
  // As for PackageData; nothing once the package is bought, so it keeps its last remaining time.
  void UpdateRemainTime(engine::DateTime curTime);
  bool IsPurchasablePackage() const { return !IsPurchase.Value(); }
};

// A manager-card package on offer.
class ManagerPackageData {
 public:
  int mIdx = 0;
  engine::DateTime endTime;
  int cardCount = 0;
  int potionCount = 0;
  // The manager level the package was made for.
  int curLevel = 0;
  engine::ObservableValue<int> remainTime{0};
  int pIdx = -1;

  // As for PackageData, on endTime and remainTime.
  void UpdateRemainTime(engine::DateTime curTime);
};

// The attendance package.
class AttendancePackageData {
 public:
  // When the next day's reward opens.
  engine::DateTime nextDay;
  // Days collected.
  int rewardedStep = 0;
  int previewStage = 1;
};

// A step package (and the theme package).
class StepPackageData {
 public:
  // The package offered; -1 when none.
  int Index = -1;
  int Step = 0;
  engine::DateTime ResetTime;
};

}  // namespace Kestrune
