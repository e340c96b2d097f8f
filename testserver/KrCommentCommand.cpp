/*
 * Registers the comment command at start-up and, when it runs, hands the driver's text to the
 * runner's statistics.
 */
#include "testserver/KrCommentCommand.h"

#include "testserver/KrAutomationException.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrGameStats.h"
#include "testserver/KrJsonReader.h"
#include "testserver/KrRunner.h"

namespace Kestrune {

namespace {
const KrRegisterCommand registration(KrCommandRegistry::WithCommand<KrCommentParams, KrCommentCommand>());
}  // namespace

void KrCommentParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("comment", comment);
}

std::string KrCommentCommand::Execute() {
  KrRunner* runner = KrRunner::Instance();
  // The instance can be null; the driver then gets a couldNotPerformOperation error instead of
  // "Ok".
  if (!runner) throw CouldNotPerformOperationException("No test server runner is running.");
  runner->gameStats()->SetComment(CommandParams->comment);
  return "Ok";
}

}  // namespace Kestrune
