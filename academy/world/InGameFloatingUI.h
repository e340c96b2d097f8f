#pragma once

#include <functional>

#include "core/ui/IFloatingUI.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace Kestrune {

// Base of the small widgets that hang over world objects (bubbles, progress bars, badges). A widget follows
// a world transform, placed on the world-space canvas at the transform's position or, on a screen-space layer,
// at the transform's screen point; it shows and hides through the animator states "Show" and "Hide" when it
// has an animator, at once otherwise. The screen manager makes widgets by class (LoadFloatingUI).
class InGameFloatingUI : public engine::Behaviour, public IFloatingUI {
  ENGINE_TYPE(InGameFloatingUI, engine::Behaviour)
  ENGINE_FIELDS(InGameFloatingUI)

 public:
  engine::Ref<engine::Animator> Ani;
  // Placed again every frame (an anchor that moves); otherwise only by Init and UpdatePos.
  bool TrackingPos = false;
  // Added to the followed position.
  engine::Vector3 TrackingOffset{};
  engine::Ref<engine::Transform> FollowTrans;
  // A hide was asked for and no show has undone it.
  bool isHide = false;
  // Placed in world space; else at the screen point of the followed transform.
  bool isWorld = true;

  // Follows `parent` (none: stays where it is) and places the widget there once.
  void Init(engine::Transform* parent) override;
  // Places the widget at the followed transform again; nothing while it follows none.
  virtual void UpdatePos();
  virtual void Show();
  // Once until the next Show: plays "Hide" when the widget has an animator and is active, else deactivates it.
  // The animator's state hook puts the object away when "Hide" has played out.
  void Hide() override;
  // Gives the object back to the loader that made it, or destroys it when no loader did.
  void Destroy();
  // Waits until the end of the current frame, then calls `callback`; run it with StartCoroutine.
  engine::Routine WaitOneFrame(std::function<void()> callback);

 protected:
  // The per-frame step: after the anchors have moved in their own updates.
  void LateUpdate() override;
  uint8_t FrameCalls() const override { return kCallLateUpdate; }
};

}  // namespace Kestrune
