#include "progression/PiggyBankSystem.h"

#include "core/tables/MissionTables.h"
#include "core/tables/Tables.h"
#include "game/GameSystems.h"
#include "player/UserDataSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

void PiggyBankSystem::DailyReset() {
  userData_.SetRecordValue(Config::RecordKeys::PiggyBackDailyNoti, 1);
  if (GameNotificationSystem* badges = GameSystems::Current().GameNotification)
    badges->UpdateNotification(GameNotificationSystem::NotificationCategory::PiggyBankFull, -1);
}

int PiggyBankSystem::GetToTargetGem(int level) {
  Tables* tables = Tables::Instance();
  auto* table = tables ? tables->GetTable<Piggy_Bank>() : nullptr;
  const Piggy_BankData* row = table ? table->GetData(level) : nullptr;
  return row ? row->max_gem() : -1;
}

}  // namespace Kestrune
