#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "tutorial/TutorialEntity.h"

namespace Kestrune {

// Moves the academy's camera onto a target and completes when the move ends. The zoom before the move is
// saved for a later zoom-back.
class TutorialEntityFocus : public TutorialEntity {
  ENGINE_TYPE(TutorialEntityFocus, TutorialEntity)
  ENGINE_FIELDS(TutorialEntityFocus)

 public:
  int id = 0;
  int targetIdx = -1;
  int targetSubIdx = -1;
  // Not above 0: the current zoom stays.
  float zoomSize = -1;

  void StartEntity() override;
};

}  // namespace Kestrune
