#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/math/Vector.h"
#include "savedata/UserData_generated.h"

namespace Kestrune {

class SeasonalStageData;
class UserDataSeasonal;

// The seasonal mode's record of the save file (root field Seasonaldata): the theme rotation, the history marks
// and the running event's stage. Read and checked whole before the load changes any holder.
class SeasonalRecord {
 public:
  // Always written (a fresh seasonal root's values when `seasonal` is null). The stage record only when the
  // root has a stage; its no-ads flag is never stored, so each run offers it again.
  static flatbuffers::Offset<Data::UserSeasonalData> Write(flatbuffers::FlatBufferBuilder& fbb,
                                                           const UserDataSeasonal* seasonal);

  // The record of `record`, none when it is absent (the seasonal root then keeps what it had). False, with the
  // reason in `error`, when it breaks a load rule: the stage's money, material, milestone money and every
  // mission's count must be decimal text.
  static bool Read(const Data::UserSeasonalData* record, std::optional<SeasonalRecord>& out, std::string& error);

  // Provided, not defaulted: made in place with no arguments (optional::emplace, make_shared), a class whose
  // constructor is not user-provided is zeroed whole before its members' own initialisers run.
  SeasonalRecord() {}

  // Fills the seasonal root, taking the record's lists and stage (the record is spent); a stored stage becomes
  // its new stage record, no stored stage keeps the one it had.
  void ApplyTo(UserDataSeasonal& seasonal) &&;

  int themeIdx = -1;
  int themeIter = 0;
  engine::DateTime lastLoginTime;
  int lastThemeIdx = -1;
  int count = 0;
  engine::DateTime startDate;
  engine::DateTime endDate;
  std::vector<engine::Vector2Int> lastStepList;
  std::vector<engine::Vector2Int> lastRewardList;
  // A new stage record, built from the file; null when none was stored.
  std::shared_ptr<SeasonalStageData> stage;
};

}  // namespace Kestrune
