#pragma once

// Ready-made tweens of the common targets. Each sets its target, so the tween stops when the target is
// destroyed and Tweens::KillTarget(target) finds it. A null target gives an inactive handle.

#include <concepts>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {

class Camera;
class Transform;

// World position, all axes or one.
Tween TweenMove(Transform* target, Vector3 end, float duration);
Tween TweenMoveX(Transform* target, float end, float duration);
Tween TweenMoveY(Transform* target, float end, float duration);
Tween TweenMoveZ(Transform* target, float end, float duration);
// Local position, all axes or one.
Tween TweenLocalMove(Transform* target, Vector3 end, float duration);
Tween TweenLocalMoveX(Transform* target, float end, float duration);
Tween TweenLocalMoveY(Transform* target, float end, float duration);
Tween TweenLocalMoveZ(Transform* target, float end, float duration);
// Local scale: a vector, the same factor on every axis, or one axis.
Tween TweenScale(Transform* target, Vector3 end, float duration);
Tween TweenScale(Transform* target, float end, float duration);
Tween TweenScaleX(Transform* target, float end, float duration);
Tween TweenScaleY(Transform* target, float end, float duration);
Tween TweenScaleZ(Transform* target, float end, float duration);
// To Euler angles (degrees), each axis the short way round: never more than 180 degrees, never a full turn.
Tween TweenRotate(Transform* target, Vector3 endEuler, float duration);
Tween TweenLocalRotate(Transform* target, Vector3 endEuler, float duration);
// A camera's orthographic size.
Tween TweenOrthoSize(Camera* target, float end, float duration);

// Graphics and UI targets, by what they offer (any class derived from Object):
//   colour:      Color color() const;          void SetColor(Color)       (images, texts, sprite renderers)
//   alpha:       float alpha() const;          void SetAlpha(float)       (canvas groups)
//   size:        Vector2 sizeDelta() const;    void SetSizeDelta(Vector2) (UI rectangles)
//   placement:   Vector2 anchoredPosition() const; void SetAnchoredPosition(Vector2)
template <class T>
concept TweenColorTarget = std::derived_from<T, Object> && requires(T& t, Color c) {
  { t.color() } -> std::convertible_to<Color>;
  t.SetColor(c);
};
template <class T>
concept TweenAlphaTarget = std::derived_from<T, Object> && requires(T& t, float a) {
  { t.alpha() } -> std::convertible_to<float>;
  t.SetAlpha(a);
};
template <class T>
concept TweenSizeTarget = std::derived_from<T, Object> && requires(T& t, Vector2 v) {
  { t.sizeDelta() } -> std::convertible_to<Vector2>;
  t.SetSizeDelta(v);
};
template <class T>
concept TweenAnchorTarget = std::derived_from<T, Object> && requires(T& t, Vector2 v) {
  { t.anchoredPosition() } -> std::convertible_to<Vector2>;
  t.SetAnchoredPosition(v);
};

// Alpha: of the alpha when the target has one (canvas groups), else of the colour's alpha.
template <class T>
requires TweenAlphaTarget<T> || TweenColorTarget<T> Tween TweenFade(T* target, float endAlpha, float duration) {
  if (!target) return {};
  if constexpr (TweenAlphaTarget<T>) {
    return Tweens::To([target] { return static_cast<float>(target->alpha()); },
                      [target](float a) { target->SetAlpha(a); }, endAlpha, duration)
        .SetTarget(target);
  } else {
    return Tweens::To([target] { return static_cast<Color>(target->color()).a; },
                      [target](float a) {
                        Color c = target->color();
                        c.a = a;
                        target->SetColor(c);
                      },
                      endAlpha, duration)
        .SetTarget(target);
  }
}

template <TweenColorTarget T>
Tween TweenColor(T* target, Color end, float duration) {
  if (!target) return {};
  return Tweens::To([target] { return static_cast<Color>(target->color()); },
                    [target](Color c) { target->SetColor(c); }, end, duration)
      .SetTarget(target);
}

template <TweenSizeTarget T>
Tween TweenSizeDelta(T* target, Vector2 end, float duration) {
  if (!target) return {};
  return Tweens::To([target] { return static_cast<Vector2>(target->sizeDelta()); },
                    [target](Vector2 v) { target->SetSizeDelta(v); }, end, duration)
      .SetTarget(target);
}

// The width (the size's x); the height is left as it is at each step.
template <TweenSizeTarget T>
Tween TweenWidth(T* target, float endWidth, float duration) {
  if (!target) return {};
  return Tweens::To([target] { return static_cast<Vector2>(target->sizeDelta()).x; },
                    [target](float w) {
                      Vector2 v = target->sizeDelta();
                      v.x = w;
                      target->SetSizeDelta(v);
                    },
                    endWidth, duration)
      .SetTarget(target);
}

template <TweenAnchorTarget T>
Tween TweenAnchorPos(T* target, Vector2 end, float duration) {
  if (!target) return {};
  return Tweens::To([target] { return static_cast<Vector2>(target->anchoredPosition()); },
                    [target](Vector2 v) { target->SetAnchoredPosition(v); }, end, duration)
      .SetTarget(target);
}

template <TweenAnchorTarget T>
Tween TweenAnchorPosX(T* target, float end, float duration) {
  if (!target) return {};
  return Tweens::To([target] { return static_cast<Vector2>(target->anchoredPosition()).x; },
                    [target](float x) {
                      Vector2 v = target->anchoredPosition();
                      v.x = x;
                      target->SetAnchoredPosition(v);
                    },
                    end, duration)
      .SetTarget(target);
}

template <TweenAnchorTarget T>
Tween TweenAnchorPosY(T* target, float end, float duration) {
  if (!target) return {};
  return Tweens::To([target] { return static_cast<Vector2>(target->anchoredPosition()).y; },
                    [target](float y) {
                      Vector2 v = target->anchoredPosition();
                      v.y = y;
                      target->SetAnchoredPosition(v);
                    },
                    end, duration)
      .SetTarget(target);
}

}  // namespace engine
