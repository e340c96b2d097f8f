/*
 * Evaluates a keyframe curve by finding the two keys around a time and blending their values and
 * facing slopes. The constructor and AddKey both keep the keys sorted by time, which the binary
 * search in Evaluate relies on. Keys that share a time stay in the order they were given.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  float dt = timeEnd - timeStart;
  // Two keys at the same time get slope 0 instead of a division by zero; from (0, 0) to (2, 6) the
  // slope is 3.
  float slope = dt != 0 ? (valueEnd - valueStart) / dt : 0;
  return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe key) {
  // Finds the place after any keys of the same time, matching the stable sort.
  auto at =
      std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // Past these two returns a finite time lies strictly between the first and last key, so the
  // search below finds a key that has a left neighbour.
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto right =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *right;
  const Keyframe& k0 = *(right - 1);
  float dt = k1.time - k0.time;
  if (dt <= 0) return k1.value;
  // Must come before the blend, where an infinite slope would give an infinite or NaN result.
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  // Slopes are per unit of time, so the blend multiplies them by dt to suit s in 0..1. Halfway
  // from 0 to 1 with flat slopes, h01 = -0.25 + 0.75 = 0.5.
  float s = (time - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
