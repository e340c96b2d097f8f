#include "academy/world/InGameFloatingUI.h"

#include "core/util/KrUtility.h"
#include "engine/assets/AssetStore.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/world/Camera.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameFloatingUI);
ENGINE_DEFINE_FIELDS(InGameFloatingUI) {
  fields.Add("Ani", &InGameFloatingUI::Ani)
      .Add("TrackingPos", &InGameFloatingUI::TrackingPos)
      .Add("TrackingOffset", &InGameFloatingUI::TrackingOffset);
}

namespace {
// A nested canvas draws in the mode of the outermost one, so that one decides; a widget outside any canvas is a
// world object.
bool InWorldSpace(const engine::Transform* t) {
  const engine::Canvas* outer = nullptr;
  for (; t; t = t->parent())
    if (auto* canvas = t->gameObject()->GetComponent<engine::Canvas>()) outer = canvas;
  return !outer || outer->renderMode() == engine::RenderMode::WorldSpace;
}
}  // namespace

void InGameFloatingUI::Init(engine::Transform* parent) {
  isWorld = InWorldSpace(transform());
  FollowTrans = parent;
  UpdatePos();
}

void InGameFloatingUI::UpdatePos() {
  engine::Transform* follow = FollowTrans.Get();
  if (!follow) return;
  if (isWorld) {
    transform()->SetPosition(follow->position() + TrackingOffset);
  } else if (engine::Camera* camera = engine::Camera::main()) {
    transform()->SetPosition(camera->WorldToScreenPoint(follow->position()) + TrackingOffset);
  }
}

void InGameFloatingUI::LateUpdate() {
  if (TrackingPos) UpdatePos();
}

void InGameFloatingUI::Show() {
  isHide = false;
  KrUtility::SetActiveCheck(gameObject(), true);
  if (engine::Animator* animator = Ani.Get()) animator->Play("Show", 0, 0.0f);
}

void InGameFloatingUI::Hide() {
  if (isHide) return;
  isHide = true;
  engine::Animator* animator = Ani.Get();
  if (animator) animator->Rebind();
  // An animator under an inactive object would never play the state out, so the widget goes at once.
  if (animator && gameObject()->activeInHierarchy()) animator->Play("Hide", 0, 0.0f);
  else KrUtility::SetActiveCheck(gameObject(), false);
}

void InGameFloatingUI::Destroy() { engine::AssetStore::ReleaseOrDestroy(gameObject()); }

engine::Routine InGameFloatingUI::WaitOneFrame(std::function<void()> callback) {
  co_await engine::WaitForEndOfFrame();
  if (callback) callback();
}

}  // namespace Kestrune
