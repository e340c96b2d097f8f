#pragma once

#include "academy/world/InGameAcademyStage.h"
#include "engine/core/Object.h"
#include "game/InGameMode.h"

namespace Kestrune {

// The main mode's scene component; holds the academy stage it instantiated.
class InGameAcademy : public InGameMode {
  ENGINE_TYPE(InGameAcademy, InGameMode)

 public:
  engine::Ref<InGameAcademyStage> stage;
};

}  // namespace Kestrune
