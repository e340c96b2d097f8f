/*
 * Plays a series of left clicks on one object as a coroutine spread over frames. A single pointer
 * record is filled once and reused for every click, while the target is looked up again before
 * each event. Each click presses in one frame and releases in the next, and the exit events follow
 * after the last click.
 */
#include "testserver/KrInput.h"

#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "testserver/KrFindObjectViaRayCast.h"
#include "ui/ClickCallback.h"

namespace Kestrune {

engine::Routine KrInput::tapClickElementLifeCycle(engine::Ref<engine::GameObject> target, int count, float interval) {
  engine::Vector3 screenPosition{-1, -1, -1};
  // The position is found once, before the first click, so a target that moves later is still
  // clicked where it was. A target already gone leaves x and y at -1.
  if (engine::GameObject* object = target.Get()) KrFindObjectViaRayCast::FindCameraThatSeesObject(object, screenPosition);
  // The engine always has an end-of-frame phase, headless too.
  co_await engine::WaitForEndOfFrame();

  engine::PointerEventData pointer;
  pointer.button = engine::InputButton::Left;
  pointer.eligibleForClick = true;
  pointer.position = {screenPosition.x, screenPosition.y};
  pointer.pressPosition = pointer.position;
  pointer.pointerEnter = target.Get();

  for (int i = 0; i < count; ++i) {
    float time = 0;
    pointer.pointerId = 0;
    // Each step asks again: a handler may destroy the target.
    if (engine::GameObject* object = target.Get()) engine::ExecuteEvents::InitializePotentialDrag(object, pointer);
    if (engine::GameObject* object = target.Get()) engine::ExecuteEvents::PointerDown(object, pointer);
    if (engine::GameObject* object = target.Get()) engine::TypeRegistry::SendMessage(object, "OnMouseDown");
    // Set after the press events, so the handlers of the first press run before this assignment.
    pointer.pointerPress = target.Get();
    time += engine::Time::unscaledDeltaTime();
    co_await engine::WaitNextFrame();

    if (engine::GameObject* object = target.Get()) engine::ExecuteEvents::PointerUp(object, pointer);
    if (engine::GameObject* object = target.Get()) engine::ExecuteEvents::PointerClick(object, pointer);
    if (engine::GameObject* object = target.Get()) engine::TypeRegistry::SendMessage(object, "OnMouseUp");
    if (engine::GameObject* object = target.Get()) engine::TypeRegistry::SendMessage(object, "OnMouseUpAsButton");
    if (engine::GameObject* object = target.Get())
      if (ClickCallback* callback = object->GetComponent<ClickCallback>())
        callback->RaiseCallback({screenPosition.x, screenPosition.y});
    time += engine::Time::unscaledDeltaTime();
    co_await engine::WaitNextFrame();

    // Only the rest of the interval is waited, and nothing after the last click. With an interval
    // of 0.5 and frames of 0.02 seconds, time is 0.04 here and the loop runs for about 23 frames.
    if (i + 1 < count && time < interval) {
      float elapsedTime = 0;
      while (elapsedTime < interval - time) {
        elapsedTime += engine::Time::unscaledDeltaTime();
        co_await engine::WaitNextFrame();
      }
    }
  }

  if (engine::GameObject* object = target.Get()) engine::ExecuteEvents::PointerExit(object, pointer);
  if (engine::GameObject* object = target.Get()) engine::TypeRegistry::SendMessage(object, "OnMouseExit");
}

}  // namespace Kestrune
