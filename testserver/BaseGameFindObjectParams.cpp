#include "testserver/BaseGameFindObjectParams.h"

#include "testserver/KrJsonReader.h"

namespace Kestrune {

void BaseGameFindObjectParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("enabled", enabled);
  reader.Member("objectConditions", objectConditions);
  reader.Member("cameraConditions", cameraConditions);
}

void KrCallComponentMethodParams::ReadMembers(const KrJsonReader& reader) {
  BaseGameFindObjectParams::ReadMembers(reader);
  reader.Member("componentName", componentName);
  reader.Member("methodName", methodName);
}

}  // namespace Kestrune
