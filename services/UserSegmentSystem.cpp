#include "services/UserSegmentSystem.h"

#include "engine/platform/PreferenceStore.h"
#include "game/GameSystems.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

void UserSegmentSystem::UserDataLoadDone(UserDataSystem& user) {
  if (user.FirstLoginTime.Ticks() == 0) user.FirstLoginTime = TimeSystem::GetCurTime();
}

void UserSegmentSystem::ClearUserDataParam() {
  // Not flushed here: the next save flushes the preferences.
  engine::PreferenceStore::Default().SetString(kNextResetTimeKey, "0");
  sendData.clear();
}

void UserSegmentSystem::SetUserSegmentType(int type) {
  if (UserDataSystem* user = GameSystems::Current().UserData) {
    PrevSegmentType = user->UserSegmentType;
    user->UserSegmentType = static_cast<SegmentType>(type);
    user->Save(false);
  }
  ProjectUtility::SetSegmentChange();
}

}  // namespace Kestrune
