#pragma once

#include <string>

#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"

namespace Kestrune {

class KrChangeAnimatorCullingModeParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "changeAnimatorCullingMode";
  // The engine's culling-mode number: 0 always animate, 1 cull update transforms, 2 cull completely.
  int cullingMode = 0;

  KrChangeAnimatorCullingModeParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
  void ReadMembers(const KrJsonReader& reader) override;
};

// "changeAnimatorCullingMode": sets the culling mode of every animator of the loaded and persistent scenes,
// active or not. A number the engine has no mode for is refused and changes nothing.
class KrChangeAnimatorCullingModeCommand : public KrCommand<KrChangeAnimatorCullingModeParams, std::string> {
 public:
  using KrCommand::KrCommand;

 protected:
  std::string Execute() override;
};

}  // namespace Kestrune
