#include "minigames/MiniGameSystem.h"

#include "core/tables/MinigameTables.h"
#include "engine/base/Log.h"

namespace Kestrune {

Minigame_Daily_Mission_Data* MiniGameSystem::GetABTable() const {
  if (abTest_.CheckABTest(ABTestSystem::ABTest::abtest_mini, false) == 1)
    return tables_.GetTable<AB_Minigame_Daily_Mission_Data>();
  return tables_.GetTable<Minigame_Daily_Mission_Data>();
}

void MiniGameSystem::OpenShopPopup(const std::string& location, const std::function<void()>& onClose) {
  engine::Log::Info("MiniGameSystem: no ticket shop to open yet (location \"{}\")", location);
  if (onClose) onClose();
}

void MiniGameSystem::OpenCurMiniGamePage() {
  engine::Log::Info("MiniGameSystem: no minigame page to open yet (minigame {})", curTd ? curTd->prefab() : "none");
}

}  // namespace Kestrune
