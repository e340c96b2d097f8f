/*
 * Registers the "reportScene" command during static initialisation, reads its one parameter of its
 * own and returns the text that SceneObjectAnalyzer generates.
 */
#include "testserver/KrReportSceneCommand.h"

#include "testserver/KrCommandRegistry.h"
#include "testserver/KrJsonReader.h"
#include "testserver/SceneObjectAnalyzer.h"

namespace Kestrune {

namespace {
const KrRegisterCommand registration(KrCommandRegistry::WithCommand<KrReportSceneParams, KrReportSceneCommand>());
}  // namespace

void KrReportSceneParams::ReadMembers(const KrJsonReader& reader) {
  // The base reads its own members here; without this call the override would drop them.
  KrCommandParams::ReadMembers(reader);
  reader.Member("componentStatOrderByName", componentStatOrderByName);
}

std::string KrReportSceneCommand::Execute() {
  // With the flag at its default, false, the order is by instance count.
  return SceneObjectAnalyzer::GenerateSceneReport(CommandParams->componentStatOrderByName
                                                      ? SceneObjectAnalyzer::SceneObjectAnalyzerOrderBy::Name
                                                      : SceneObjectAnalyzer::SceneObjectAnalyzerOrderBy::InstanceCount);
}

}  // namespace Kestrune
