#pragma once

#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "testserver/BaseKrObjectParams.h"
#include "testserver/KrCommand.h"
#include "testserver/KrObject.h"

namespace Kestrune {

class KrClickElementParams : public BaseKrObjectParams {
 public:
  static constexpr const char* CommandAttribute = "clickElement";
  int count = 0;
  float interval = 0;
  bool wait = false;

  KrClickElementParams() : BaseKrObjectParams(CommandAttribute) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

// "clickElement": answers the target's description at once and clicks it over the next frames on the runner;
// with `wait`, "Finished" follows when the clicks are over (or the failure that ended them).
class KrClickElementCommand : public KrCommandWithWait<KrClickElementParams, KrObject> {
 public:
  KrClickElementCommand(IKrCommandHandler& handler, std::shared_ptr<KrClickElementParams> params, std::string socketID);

 protected:
  KrObject Execute() override;

 private:
  // The clicks, then onFinish with their outcome; holds the command until then.
  static engine::Routine RunToFinish(std::shared_ptr<KrClickElementCommand> self, engine::Routine clicks);
};

}  // namespace Kestrune
