#pragma once

#include <string>

#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"

namespace Kestrune {

class KrReportSceneParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "reportScene";
  bool componentStatOrderByName = false;

  KrReportSceneParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

// "reportScene": the scene report, its component statistics by name or by count (most first).
class KrReportSceneCommand : public KrCommand<KrReportSceneParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

}  // namespace Kestrune
