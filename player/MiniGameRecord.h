#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/MiniGameData.h"
#include "savedata/UserData_generated.h"

namespace Kestrune {

// The minigames' record of the save file (root field Minigamedata), read and checked whole before the load
// changes any holder. The load updates the player's minigame holder in place: a sub-record missing from the
// file leaves that board as it was, and the play state that is never saved stays untouched.
class MiniGameRecord {
 public:
  // The record of `data` (a fresh holder's when null), with all five boards always written.
  static flatbuffers::Offset<Data::MiniGameData> Write(flatbuffers::FlatBufferBuilder& fbb, const MiniGameData* data);

  // The record of `record`, none when it is absent. A mission value that is missing reads as 0; one that is
  // present must be decimal text.
  static bool Read(const Data::MiniGameData* record, std::optional<MiniGameRecord>& out, std::string& error);

  // Provided, not defaulted: made in place with no arguments (optional::emplace, make_shared), a class whose
  // constructor is not user-provided is zeroed whole before its members' own initialisers run.
  MiniGameRecord() {}

  // Updates `data` in the reader's order, taking the record's lists (the record is spent).
  void ApplyTo(MiniGameData& data) &&;

  int curtype = 0;
  int ticket = 0;
  engine::DateTime endtime;
  engine::DateTime missionendtime;
  bool isdailyrewarded = false;
  int playcount = 0;
  int logcount = 0;
  int hintcount = 0;
  int failcount = 0;
  std::vector<std::shared_ptr<MiniGameMissionData>> missions;
  std::optional<MiniGameChestData> chest;
  std::optional<MiniGameSortData> sort;
  std::optional<MiniGameDigData> dig;
  std::optional<int> luckyRewardedStep;
  std::optional<EndlessPackData> endless;
};

}  // namespace Kestrune
