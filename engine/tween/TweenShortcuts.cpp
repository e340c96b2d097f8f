/*
 * Builds ready-made tweens that move a Transform or Camera property from its current value to a
 * given end. Each function wraps the property in a getter and a setter lambda, hands them to
 * Tweens::To or Tweens::ToEulerShortest, and names the object as the tween's target. The lambdas
 * hold a raw pointer, so SetTarget matters: Tweener stops calling them once the target is gone.
 */
#include "engine/tween/TweenShortcuts.h"

#include "engine/scene/Transform.h"
#include "engine/world/Camera.h"

namespace engine {

namespace {
// One axis of a vector property: the other axes are read fresh at each step, so other code may move them.
template <class Get, class Set>
Tween Axis(Transform* t, int axis, float end, float duration, Get get, Set set) {
  if (!t) return {};
  return Tweens::To(
             [t, axis, get] {
               Vector3 v = get(t);
               // Axis 0 is x, 1 is y and anything else is z; the setter below picks the same way.
               return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
             },
             [t, axis, get, set](float value) {
               // Only one component is replaced, so TweenMoveX and TweenMoveY can run on one
               // transform together without undoing each other.
               Vector3 v = get(t);
               (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
               set(t, v);
             },
             end, duration)
      .SetTarget(t);
}

// These wrappers give Axis one call shape, get(t) and set(t, v), for all three properties.
Vector3 Pos(Transform* t) { return t->position(); }
void SetPos(Transform* t, Vector3 v) { t->SetPosition(v); }
Vector3 LocalPos(Transform* t) { return t->localPosition(); }
void SetLocalPos(Transform* t, Vector3 v) { t->SetLocalPosition(v); }
Vector3 Scale(Transform* t) { return t->localScale(); }
void SetScale(Transform* t, Vector3 v) { t->SetLocalScale(v); }
}  // namespace

// Writes all three axes at every step, so a single-axis tween running on the same transform would
// be overwritten, or overwrite this one, depending on which renders last.
Tween TweenMove(Transform* t, Vector3 end, float duration) {
  if (!t) return {};
  return Tweens::To([t] { return t->position(); }, [t](Vector3 v) { t->SetPosition(v); }, end, duration).SetTarget(t);
}
Tween TweenMoveX(Transform* t, float end, float duration) { return Axis(t, 0, end, duration, Pos, SetPos); }
Tween TweenMoveY(Transform* t, float end, float duration) { return Axis(t, 1, end, duration, Pos, SetPos); }
Tween TweenMoveZ(Transform* t, float end, float duration) { return Axis(t, 2, end, duration, Pos, SetPos); }

Tween TweenLocalMove(Transform* t, Vector3 end, float duration) {
  if (!t) return {};
  return Tweens::To([t] { return t->localPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, end, duration)
      .SetTarget(t);
}
Tween TweenLocalMoveX(Transform* t, float end, float d) { return Axis(t, 0, end, d, LocalPos, SetLocalPos); }
Tween TweenLocalMoveY(Transform* t, float end, float d) { return Axis(t, 1, end, d, LocalPos, SetLocalPos); }
Tween TweenLocalMoveZ(Transform* t, float end, float d) { return Axis(t, 2, end, d, LocalPos, SetLocalPos); }

Tween TweenScale(Transform* t, Vector3 end, float duration) {
  if (!t) return {};
  return Tweens::To([t] { return t->localScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, end, duration)
      .SetTarget(t);
}
// Each axis closes its own gap: from (1, 2, 4) to 2, an eased value of 0.5 gives (1.5, 2, 3).
Tween TweenScale(Transform* t, float end, float duration) { return TweenScale(t, Vector3{end, end, end}, duration); }
Tween TweenScaleX(Transform* t, float end, float d) { return Axis(t, 0, end, d, Scale, SetScale); }
Tween TweenScaleY(Transform* t, float end, float d) { return Axis(t, 1, end, d, Scale, SetScale); }
Tween TweenScaleZ(Transform* t, float end, float d) { return Axis(t, 2, end, d, Scale, SetScale); }

// From 350 to 10 degrees the short way is a change of +20, so the setter receives values up to
// 370, which Quaternion::Euler turns into the same rotation as 10.
Tween TweenRotate(Transform* t, Vector3 endEuler, float duration) {
  if (!t) return {};
  return Tweens::ToEulerShortest([t] { return t->eulerAngles(); },
                                 [t](Vector3 e) { t->SetRotation(Quaternion::Euler(e)); }, endEuler, duration)
      .SetTarget(t);
}

Tween TweenLocalRotate(Transform* t, Vector3 endEuler, float duration) {
  if (!t) return {};
  return Tweens::ToEulerShortest([t] { return t->localEulerAngles(); },
                                 [t](Vector3 e) { t->SetLocalRotation(Quaternion::Euler(e)); }, endEuler, duration)
      .SetTarget(t);
}

Tween TweenOrthoSize(Camera* c, float end, float duration) {
  if (!c) return {};
  return Tweens::To([c] { return c->orthographicSize(); }, [c](float s) { c->SetOrthographicSize(s); }, end, duration)
      .SetTarget(c);
}

}  // namespace engine
