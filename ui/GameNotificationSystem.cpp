#include "ui/GameNotificationSystem.h"

namespace Kestrune {

void GameNotificationSystem::UpdateNotification(NotificationCategory category, int index) {
  OnUpdateNotification.Emit(category, index);
}

}  // namespace Kestrune
