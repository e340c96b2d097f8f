#pragma once

#include <functional>
#include <string>
#include <vector>

#include "academy/world/InGameUnit.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrune {

class InGameAcademyStage;
class InGameManagerNode;

// The manager figure of a class room. Once its manager is hired it walks the room: it picks one of the room's
// activity spots by weight, walks there, plays the spot's state for the spot's time, walks back to its origin
// and picks again. A manager hired while the player watches shows up through its "Appear" state, which the
// hire popup starts.
class InGameManager : public InGameUnit {
  ENGINE_TYPE(InGameManager, InGameUnit)
  ENGINE_FIELDS(InGameManager)

 public:
  static constexpr const char* AppearState = "Appear";
  // How often the appear wait looks whether the animator has left "Appear".
  static constexpr float AppearCheckSeconds = 0.1f;

  // The manager's index (Manager_Info row, key of its ManagerData).
  int index = 0;
  // The room's activity spots.
  std::vector<engine::Ref<InGameManagerNode>> nodeList;
  // The origin spot; may be missing.
  engine::Ref<engine::Transform> originTrans;
  // The visible figure.
  engine::Ref<engine::GameObject> charObj;
  // The sum of the weights of the last pick.
  int nodePercentTotal = 0;
  // The wait for the hire.
  engine::SubscriptionGroup openDispose;
  // The spot picked last; -1 before the first pick.
  int selectNodeIdx = -1;
  // The running wait: the time at a spot or the appear animation.
  engine::RoutineHandle coRun;
  // The figure waits for its appear animation before it walks. Never cleared once set.
  bool showOpenAni = false;
  // Walking is held (the manager level-up presentation).
  bool movePause = false;
  // Runs when the appear animation is over.
  std::function<void()> appearAniAction;

  // Binds the figure to the stage and shows it when the manager is hired; a manager still to hire hides it
  // and waits for the hire, which shows the object with the figure hidden until its appear animation.
  void InitManager(InGameAcademyStage* stage);
  // Shows the manager's object and starts the walk unless it waits for its appear animation.
  void InitOpen();
  // Plays "Appear", shows the figure at the end of the frame and starts the walk once the animator has left
  // "Appear"; `appearDone` runs then.
  void PlayUnlockAni(std::function<void()> appearDone);
  // Shows the figure whatever the manager's state.
  void SetActiveForce();

  // The walking cycle.
  void FindNextNode();
  void PlayNodeAction();
  void BackToOriginPos();

  // The weighted pick over `percents` passing over `skipIdx`: the index whose weight the roll falls in, -1
  // when none; `roll` in [0, total of the others).
  static int PickByWeight(const std::vector<int>& percents, int skipIdx, int roll);

  void UpdateMove() override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Routine NodeWait(float seconds);
  engine::Routine AppearWait();
  void StopCycle();
  // The weights of the last pick; kept so a pick allocates nothing after the first.
  std::vector<int> percents_;
};

}  // namespace Kestrune
