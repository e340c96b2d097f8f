#pragma once

#include <functional>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class MarketingData;
class School_MarketingData;
class Tables;

// The recruit campaigns of the main stage: one runs at a time, raising the recruit pace until its end time; rows with a
// daily limit are counted per day until the 09:00 reset.
class MarketingSystem {
 public:
  // What a campaign tells the rest of the game. A hook left empty reaches the game root's system.
  struct Neighbours {
    std::function<engine::DateTime()> now;
    std::function<void()> calcRecruitTime;
  };
  // `userData` answers the current main stage's marketing record (null when there is none): stage moves and loads
  // replace it. `tables` must outlive the system.
  MarketingSystem(const Tables& tables, std::function<MarketingData*()> userData)
      : tables_(tables), userData_(std::move(userData)) {}
  void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }

  // Whole seconds left of the running campaign; -1 when none runs.
  engine::ObservableValue<int> remainTime{-1};
  engine::ObservableValue<bool> IsRun{false};
  // Set by the recruit popup after the very first campaign on stage 1: the next icon roll succeeds.
  bool showFirstAnim = false;

  // The School_Marketing rows in table order.
  const std::vector<const School_MarketingData*>& tdList();

  // The next reset becomes the coming 09:00, and the counts of the rows with a daily limit (not -1) go back to 0;
  // counts of the rows without one are kept.
  void ResetCount();
  // At game start: one counter per row, the saved running state published and one tick run, so a campaign that ended
  // while the game was closed ends now.
  void Create();
  // Counts the running campaign down; it ends at the first tick at or after its end time.
  void UpdateOneSeconds();
  // Starts the campaign of `row` once the caller has taken its price (or shown its advert).
  void ApplyMarketing(const School_MarketingData& row);
  // Whether `row` may be started today: a row with a daily limit until its count reaches it.
  bool IsEnableMarketingCount(const School_MarketingData& row) const;
  // The chance on 0..100 that an arriving student shows the campaign's icon.
  int GetEffectPercent();
  // The row at list position `position`; -1 for the running campaign's row; null outside the list.
  const School_MarketingData* GetTd(int position);

 private:
  MarketingData* userData() const { return userData_ ? userData_() : nullptr; }
  engine::DateTime Now() const;
  void End(MarketingData& data);
  void PadCounts(MarketingData& data);

  const Tables& tables_;
  std::function<MarketingData*()> userData_;
  Neighbours neighbours_;
  std::vector<const School_MarketingData*> tableDataList;
};

}  // namespace Kestrune
