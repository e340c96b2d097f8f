/*
 * Reads the two members common to all requests; derived records add their own.
 */
#include "testserver/KrCommandParams.h"

#include "testserver/KrJsonReader.h"

namespace Kestrune {

void KrCommandParams::ReadMembers(const KrJsonReader& reader) {
  reader.Member("messageId", messageId);
  reader.Member("commandName", commandName);
}

}  // namespace Kestrune
