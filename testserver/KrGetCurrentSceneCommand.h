#pragma once

#include <memory>

#include "testserver/KrCommand.h"
#include "testserver/KrCommandParams.h"
#include "testserver/KrObject.h"

namespace Kestrune {

class KrGetCurrentSceneParams : public KrCommandParams {
 public:
  static constexpr const char* CommandAttribute = "getCurrentScene";
  KrGetCurrentSceneParams() : KrCommandParams(CommandAttribute, std::nullopt) {}
};

// Names the engine's active scene, as a scene description with every number 0.
class KrGetCurrentSceneCommand : public KrCommand<KrGetCurrentSceneParams, KrObject> {
 public:
  using KrCommand::KrCommand;

 protected:
  KrObject Execute() override;
};

}  // namespace Kestrune
