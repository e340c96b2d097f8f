/*
 * Registers the three statistics commands and carries them out on the runner's shared KrGameStats.
 * Start, stop and query all reach it through one helper, so they fail alike when there is no
 * runner.
 */
#include "testserver/KrStartStatsCommand.h"

#include "testserver/KrAutomationException.h"
#include "testserver/KrCommandRegistry.h"
#include "testserver/KrGameStats.h"
#include "testserver/KrJsonReader.h"
#include "testserver/KrRunner.h"

namespace Kestrune {

namespace {
const KrRegisterCommand start(KrCommandRegistry::WithCommand<KrStartStatsParams, KrStartStatsCommand>());
const KrRegisterCommand stop(KrCommandRegistry::WithCommand<KrStopStatsParams, KrStopStatsCommand>());
const KrRegisterCommand query(KrCommandRegistry::WithCommand<KrQueryStatsParams, KrQueryStatsCommand>());

// Looks the runner up on each call rather than keeping a reference, as the runner can be replaced.
// Its statistics pointer is empty until its Awake has made the object.
KrGameStats& Stats() {
  KrRunner* runner = KrRunner::Instance();
  if (!runner || !runner->gameStats()) throw CouldNotPerformOperationException("No test server runner is running.");
  return *runner->gameStats();
}
}  // namespace

void KrQueryStatsParams::ReadMembers(const KrJsonReader& reader) {
  KrCommandParams::ReadMembers(reader);
  reader.Member("startIndex", startIndex);
}

std::string KrStartStatsCommand::Execute() {
  Stats().Start();
  return "Ok";
}

std::string KrStopStatsCommand::Execute() {
  KrGameStats& stats = Stats();
  // Stop comes before Query so that the returned text covers the finished run.
  stats.Stop();
  return stats.Query(0);
}

std::string KrQueryStatsCommand::Execute() { return Stats().Query(CommandParams->startIndex); }

}  // namespace Kestrune
