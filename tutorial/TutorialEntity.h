#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"
#include "tutorial/TutorialIdent.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
}  // namespace engine

namespace Kestrune {

class InGameAcademyStage;
class PanAndZoom;

// The base of every tutorial step. The map switches the step's object on and calls StartEntity once; the step
// calls Done when it has finished, and the map moves on once Complete is true. Steps share the procedures
// below: finding a target, a padded screen rectangle around it, placing an object on that rectangle, a click
// area with its wait for a tap, and passing the tap on.
class TutorialEntity : public engine::Behaviour {
  ENGINE_TYPE(TutorialEntity, engine::Behaviour)
  ENGINE_FIELDS(TutorialEntity)

 public:
  bool Complete = false;
  // Switched on at the start and off at Done, except those also in IgnoreDeactiveList.
  std::vector<engine::Ref<engine::GameObject>> activeList;
  std::vector<engine::Ref<engine::GameObject>> IgnoreDeactiveList;

  virtual void StartEntity();
  virtual void Done();
  // Checked when the template loads: false (and why, naming the field) when the step's settings cannot work.
  virtual bool CheckTemplate(std::string& problem) const {
    (void)problem;
    return true;
  }

  // ---- Shared procedures

  // The target of an identifier: None gives no target; a dynamic one is looked up in the world; any other is
  // the registered target. Unregistered is false with `target` null.
  static bool ResolveTarget(TutorialIdent id, int targetIdx, int targetSubIdx, engine::GameObject*& target);

  // A padded rectangle around a target, in viewport units, and the click area in screen pixels that the same
  // computation gives (overlay: the padded pixel rectangle; world-space canvas: the corners' screen points).
  struct PaddedRect {
    enum class Kind { Empty, Overlay, WorldCanvas, World };
    Kind kind = Kind::Empty;
    engine::Vector2 min, max;
    engine::Rect screen;
  };
  // Switches the target on first. A UI target under no canvas or a screen-space camera canvas gives the empty
  // rectangle; a world-space canvas or a world target without the mode's camera, or a world target without a
  // 2D box collider, gives nothing.
  static std::optional<PaddedRect> PaddedViewportRect(engine::GameObject* target, float padding);
  // Anchors the object to the viewport rectangle with both offsets zero, and switches it on.
  static void PlaceOnRect(engine::RectTransform* placed, engine::Vector2 min, engine::Vector2 max);
  // The object's screen rectangle in pixels.
  static engine::Rect ScreenRectOf(const engine::RectTransform* rect);
  // Gives a tap to the first of button, toggle, ClickCallback and ButtonPressed the target has.
  static void PassTapOn(engine::GameObject* target);
  // The current mode's main camera; none outside a mode.
  static engine::Camera* MainCamera();
  // The current mode's camera controller; none outside a mode.
  static PanAndZoom* ModeCamera();
  // The academy mode's stage; none without one.
  static InGameAcademyStage* AcademyStage();

  // The tutorial this step belongs to, as its template is named.
  std::string TemplateName() const;
  // True once the step has completed without doing its part (CompleteUnfinishable).
  bool Missed() const { return missed_; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  // A step that can never finish completes at once, saying why. The steps' own rule is to wait for the skip
  // button, but not every template shows one at every step, and a player left on a step that nothing can end
  // has lost the game: a target that cannot be resolved, or no click area, completes the step instead.
  void CompleteUnfinishable(const std::string& cause);
  // Wraps what a step hands to the world or the camera: it does nothing once the step has finished or gone
  // (a skip destroys the map with its steps).
  template <class F>
  std::function<void()> Hook(F f) {
    engine::Ref<TutorialEntity> self(this);
    return [self, f = std::move(f)]() mutable {
      TutorialEntity* step = self.Get();
      if (step && !step->Complete) f();
    };
  }
  std::function<void()> DoneHook() {
    return Hook([this] { Done(); });
  }

  // The click area of a tap step and its wait. SetupClickArea hides the mask, resolves the target and fits
  // the marker and mask; false when the step had to complete instead (unregistered target, no click area).
  struct ClickSetup {
    bool mask = false;
    engine::RectTransform* maskTrans = nullptr;
    TutorialIdent id = TutorialIdent::None;
    engine::GameObject* clickobj = nullptr;
    int targetIdx = -1;
    int targetSubIdx = -1;
    float paddingValue = 1.5f;
    engine::Vector2 clickObjOffset;
  };
  bool SetupClickArea(const ClickSetup& setup);
  // Per frame: a press arms the step for good; once armed, true at a release inside the click area.
  bool TapReleasedInside();

  engine::Rect ClickAble;
  engine::Ref<engine::GameObject> target;
  bool isClicked = false;

 private:
  bool missed_ = false;
};

}  // namespace Kestrune
