/*
 * Reads the members of a component property request after those of its object base, and registers
 * the record during static initialisation with no command to run it.
 */
#include "testserver/KrGetObjectComponentPropertyParams.h"

#include "testserver/KrCommandRegistry.h"

namespace Kestrune {

void KrGetObjectComponentPropertyParams::ReadMembers(const KrJsonReader& reader) {
  BaseKrObjectParams::ReadMembers(reader);
  reader.Member("component", component);
  reader.Member("property", property);
  reader.Member("assembly", assembly);
  reader.Member("maxDepth", maxDepth);
}

namespace {
const KrRegisterCommand registration(KrCommandRegistry::ParamsOnly<KrGetObjectComponentPropertyParams>());
}  // namespace

}  // namespace Kestrune
