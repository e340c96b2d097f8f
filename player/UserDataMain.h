#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/base/DateTime.h"
#include "player/IUserDataMode.h"
#include "player/LegendManagerAbilityData.h"
#include "player/MagicTreeData.h"
#include "player/ManagerData.h"
#include "player/PiggyBankData.h"
#include "player/StageData.h"

namespace Kestrune {

// The root record of the academy mode. A load replaces it whole, so it is held through a shared pointer, like
// every record in it.
class UserDataMain : public IUserDataMode {
 public:
  // The stage being played; -1 before the first.
  int CurStageIdx = -1;
  std::shared_ptr<Kestrune::StageData> StageData = std::make_shared<Kestrune::StageData>();
  std::shared_ptr<Kestrune::MagicTreeData> MagicTreeData = std::make_shared<Kestrune::MagicTreeData>();
  std::vector<std::shared_ptr<ManagerData>> ManagerList;
  // End of the running gold boost; the zero date when none.
  engine::DateTime BoostEndTime;
  std::shared_ptr<Kestrune::PiggyBankData> PiggyBankData = std::make_shared<Kestrune::PiggyBankData>();
  // Kept for the save file only.
  engine::DateTime DoubleEndTime;
  std::map<LegendManagerStat, std::shared_ptr<LegendManagerAbilityData>> LegendManagerAbilityDict;

  // The current stage's fame; the argument has no effect.
  int GetTotalFame(int ignoreStage) const;
};

}  // namespace Kestrune
