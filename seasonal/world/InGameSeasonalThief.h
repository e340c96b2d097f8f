#pragma once

#include <string>

#include "academy/world/InGameUnit.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Kestrune {

// A decoration of the seasonal stage: walks from its start to its destination, acts there, walks back and rests
// a while, for as long as the stage stands. It touches no game data.
class InGameSeasonalThief : public InGameUnit {
  ENGINE_TYPE(InGameSeasonalThief, InGameUnit)
  ENGINE_FIELDS(InGameSeasonalThief)

 public:
  engine::Ref<InGameAstar> astar;
  // 0 or less walks at the guests' speed.
  float moveSpeed = 0;
  engine::Ref<engine::Transform> startTrans;
  engine::Ref<engine::Transform> destTrans;
  float delayMin = 1;
  float delayMax = 5;
  float aniTime = 1;
  std::string aniName;
  float deltaTime = 0;
  engine::RoutineHandle coRun;
  // Its animator, when not on its own object.
  engine::Ref<engine::Animator> anim;

  void Init(InGameAstar* grid) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void WalkOut();
  void WalkBack();
  engine::Routine Rest();
};

}  // namespace Kestrune
