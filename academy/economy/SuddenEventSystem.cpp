#include "academy/economy/SuddenEventSystem.h"

#include "player/UserDataSystem.h"

namespace Kestrune {

void SuddenEventSystem::DailyReset() {
  if (userData_.GetRecordCount(Config::RecordCountKeys::SuddenEventDailyCount) > 0)
    userData_.ResetRecordCount(Config::RecordCountKeys::SuddenEventDailyCount);
}

}  // namespace Kestrune
