#pragma once

#include <functional>
#include <vector>

#include "academy/world/InGameUnit.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameAcademyStage;

// The manager figure of a class room. For now it shows while its manager is hired and stays hidden until
// then; the walk between the room's activity spots comes with the managers' own work.
class InGameManager : public InGameUnit {
  ENGINE_TYPE(InGameManager, InGameUnit)
  ENGINE_FIELDS(InGameManager)

 public:
  // The manager's index (Manager_Info row, key of its ManagerData).
  int index = 0;
  // The origin spot; may be missing.
  engine::Ref<engine::Transform> originTrans;
  // The visible figure.
  engine::Ref<engine::GameObject> charObj;
  // The wait for the hire.
  engine::SubscriptionGroup openDispose;
  // The figure waits for its appear animation before it walks.
  bool showOpenAni = false;

  // Binds the figure to the stage and shows it when the manager is hired; a manager still to hire hides it
  // and waits for the hire, which shows the object with the figure hidden until its appear animation.
  void InitManager(InGameAcademyStage* stage);
  // Shows the manager's object.
  void InitOpen();

 protected:
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
