#include "progression/PiggyBankSystem.h"

#include "game/GameSystems.h"
#include "player/UserDataSystem.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

void PiggyBankSystem::DailyReset() {
  userData_.SetRecordValue(Config::RecordKeys::PiggyBackDailyNoti, 1);
  if (GameNotificationSystem* badges = GameSystems::Current().GameNotification)
    badges->UpdateNotification(GameNotificationSystem::NotificationCategory::PiggyBankFull, -1);
}

}  // namespace Kestrune
