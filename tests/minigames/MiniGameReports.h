/*
 * Connects to a system's mission report signal on construction, appends what arrives to a list
 * that tests can read or count by type, and disconnects on destruction; the system must therefore
 * outlive it.
 */
#pragma once

// Records the daily-mission progress reports a minigame system receives, from the moment it is made.

#include <vector>

#include "engine/base/BigInteger.h"
#include "minigames/MiniGameSystem.h"

namespace minigametest {

class MiniGameReports {
 public:
  struct Report {
    Kestrune::MiniGameSystem::MiniGameMissionType missionType;
    engine::BigInteger value;
  };
  explicit MiniGameReports(Kestrune::MiniGameSystem& system) : system_(system) {
    id_ = system_.OnMissionReport.Connect(
        [this](Kestrune::MiniGameSystem::MiniGameMissionType type, const engine::BigInteger& value) {
          reports.push_back({type, value});
        });
  }
  ~MiniGameReports() { system_.OnMissionReport.Disconnect(id_); }
  // The connected lambda holds this object's address and the destructor disconnects its id, so a
  // copy would disconnect the original's connection.
  MiniGameReports(const MiniGameReports&) = delete;
  MiniGameReports& operator=(const MiniGameReports&) = delete;

  int Count(Kestrune::MiniGameSystem::MiniGameMissionType type) const {
    int n = 0;
    for (const Report& r : reports) n += r.missionType == type;
    return n;
  }

  std::vector<Report> reports;

 private:
  Kestrune::MiniGameSystem& system_;
  int id_ = 0;
};

}  // namespace minigametest
