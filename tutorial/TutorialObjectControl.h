#pragma once

#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Hides its object while a tutorial of one of its keys runs, and puts the object's own state back when the
// running flag falls. It looks only when the flag changes: a map that follows another does not make it look.
class TutorialObjectControl : public engine::Behaviour {
  ENGINE_TYPE(TutorialObjectControl, engine::Behaviour)
  ENGINE_FIELDS(TutorialObjectControl)

 public:
  // The tutorial keys (1 to 7, 9 to 11) that hide the object.
  std::vector<int> tutoNumList;
  bool isPrevActive = true;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnDestroy() override { subscription_.Dispose(); }

 private:
  engine::Subscription subscription_;
};

}  // namespace Kestrune
