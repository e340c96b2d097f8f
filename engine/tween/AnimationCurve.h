#pragma once

#include <vector>

namespace engine {

// One key of a curve: the value at a time, with the slopes on its two sides.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// An authored curve of keys joined by cubic Hermite segments (the usual game-engine curve). Outside its keys it
// holds the first or last value. A segment whose tangent is infinite is a step: it holds its left value.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line between two keys, and the smooth ease-in-out curve between them (flat tangents).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  float Evaluate(float time) const;
  // Keeps the keys in time order.
  void AddKey(Keyframe key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
