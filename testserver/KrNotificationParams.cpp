#include "testserver/KrNotificationParams.h"

#include "testserver/KrCommandRegistry.h"

namespace Kestrune {

void KrNotifyLoadSceneParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("scene", scene);
}

void KrNotifyUnloadSceneParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("scene", scene);
}

void KrNotifyApplicationPausedParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("isPaused", isPaused);
}

namespace {
const KrRegisterCommand loadScene(KrCommandRegistry::ParamsOnly<KrNotifyLoadSceneParams>());
const KrRegisterCommand unloadScene(KrCommandRegistry::ParamsOnly<KrNotifyUnloadSceneParams>());
const KrRegisterCommand applicationPaused(KrCommandRegistry::ParamsOnly<KrNotifyApplicationPausedParams>());
}  // namespace

}  // namespace Kestrune
