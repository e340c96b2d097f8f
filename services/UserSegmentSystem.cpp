#include "services/UserSegmentSystem.h"

#include "game/TimeSystem.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

void UserSegmentSystem::UserDataLoadDone(UserDataSystem& user) {
  if (user.FirstLoginTime.Ticks() == 0) user.FirstLoginTime = TimeSystem::GetCurTime();
}

}  // namespace Kestrune
