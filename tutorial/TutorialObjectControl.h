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
  // The tutorials that may hide an object: the same numbers as the director's keys.
  enum class TutorialNum : int {
    Tuto_Start = 1,
    Tuto_ClassUpgrade = 2,
    Tuto_Mission = 3,
    Tuto_AddClass = 4,
    Tuto_Sleep = 5,
    Tuto_StudentUpgrade = 6,
    Tuto_MagicStone = 7,
    Tuto_SuccessPercent = 9,
    Tuto_PromoteNew = 10,
    Tuto_MoveStage = 11,
  };

  // The tutorials that hide the object.
  std::vector<TutorialNum> tutoNumList;
  bool isPrevActive = true;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
  void OnDestroy() override { subscription_.Dispose(); }

 private:
  engine::Subscription subscription_;
};

ENGINE_ENUM_NAMES(TutorialObjectControl::TutorialNum, {"Tuto_Start", TutorialObjectControl::TutorialNum::Tuto_Start},
                  {"Tuto_ClassUpgrade", TutorialObjectControl::TutorialNum::Tuto_ClassUpgrade},
                  {"Tuto_Mission", TutorialObjectControl::TutorialNum::Tuto_Mission},
                  {"Tuto_AddClass", TutorialObjectControl::TutorialNum::Tuto_AddClass},
                  {"Tuto_Sleep", TutorialObjectControl::TutorialNum::Tuto_Sleep},
                  {"Tuto_StudentUpgrade", TutorialObjectControl::TutorialNum::Tuto_StudentUpgrade},
                  {"Tuto_MagicStone", TutorialObjectControl::TutorialNum::Tuto_MagicStone},
                  {"Tuto_SuccessPercent", TutorialObjectControl::TutorialNum::Tuto_SuccessPercent},
                  {"Tuto_PromoteNew", TutorialObjectControl::TutorialNum::Tuto_PromoteNew},
                  {"Tuto_MoveStage", TutorialObjectControl::TutorialNum::Tuto_MoveStage})

}  // namespace Kestrune
