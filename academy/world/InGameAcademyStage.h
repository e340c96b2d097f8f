#pragma once

#include "academy/world/InGameStudent.h"
#include "core/effects/ObjectPool.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// The instantiated academy stage: its rooms and its pool of students.
class InGameAcademyStage : public engine::Behaviour {
  ENGINE_TYPE(InGameAcademyStage, engine::Behaviour)

 public:
  ObjectPool<InGameStudent> studentPool;
  // The saved students have all been restored (or the restore gave up); until then they are not in play.
  bool isStudentLoadDone = false;
};

}  // namespace Kestrune
