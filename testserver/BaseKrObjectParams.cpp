#include "testserver/BaseKrObjectParams.h"

#include "testserver/KrJsonReader.h"

namespace Kestrune {

void BaseKrObjectParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("KrObject", KrObject);
}

}  // namespace Kestrune
