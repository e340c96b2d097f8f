#include "tutorial/TutorialObjectBubbleScript.h"

#include "academy/world/InGameRoomBase.h"
#include "academy/world/InGameStudent.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/world/Camera.h"
#include "tutorial/TutorialEntity.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialObjectBubbleScript);
ENGINE_DEFINE_FIELDS(TutorialObjectBubbleScript) { fields.Add("bubbleObj", &TutorialObjectBubbleScript::bubbleObj); }

void TutorialObjectBubbleScript::StartFollow(InGameStudent* target, engine::Transform* point,
                                             InGameRoomBase* targetRoom) {
  dispose.Clear();
  StopAllCoroutines();
  student = target;
  followTrans = point;
  room = targetRoom;
  KrUtility::SetActiveCheck(bubbleObj, false);
  gameObject()->SetActive(true);
  if (!isActiveAndEnabled()) return;  // under an inactive parent there is nothing to show on
  // The watch lives in `dispose`, which the component owns, so `this` outlives it.
  dispose.Add(engine::FrameTimers::EveryFrame().Subscribe([this](const int64_t&) { Watch(); }));
}

void TutorialObjectBubbleScript::StopFollow() { gameObject()->SetActive(false); }

void TutorialObjectBubbleScript::OnDisable() {
  dispose.Clear();
  student = nullptr;
  followTrans = nullptr;
  room = nullptr;
}

bool TutorialObjectBubbleScript::PointThere() const {
  const engine::Transform* point = followTrans.Get();
  return point && point->gameObject()->activeInHierarchy();
}

void TutorialObjectBubbleScript::Watch() {
  InGameStudent* s = student.Get();
  if (!s || !PointThere()) return StopFollow();
  if (s->CurTargetOrder <= 1) return;
  dispose.Clear();
  StartCoroutine(Follow());
}

engine::Routine TutorialObjectBubbleScript::Follow() {
  co_await engine::WaitForSeconds(kShowDelay);
  const engine::Ref<engine::Camera> camera(TutorialEntity::MainCamera());
  double elapsed = 0;
  // Deactivation stops this routine, so each pass runs with the object active.
  for (;;) {
    // The student went back to its pool or is gone: there is nothing left to speak for.
    if (!PointThere() || !camera) {
      StopFollow();
      co_return;
    }
    transform()->SetPosition(camera.Get()->WorldToScreenPoint(followTrans->position()));
    KrUtility::SetActiveCheck(bubbleObj, true);
    elapsed += engine::Time::deltaTime();
    co_await engine::WaitNextFrame();
    if (elapsed > kShowSeconds) {
      StopFollow();
      co_return;
    }
  }
}

}  // namespace Kestrune
