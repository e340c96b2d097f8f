/*
 * Answers questions about a curve by ratio, time, distance or vertex index. The time queries first
 * turn the time into a ratio of totalTime and then share the ratio versions, so a change to
 * GetPathRatioByTime moves both the positions and the indices.
 */
#include "academy/world/InGamePath.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGamePath);
ENGINE_DEFINE_FIELDS(InGamePath) {
  fields.Add("mainPath", &InGamePath::mainPath).Add("totalTime", &InGamePath::totalTime);
}

// Without a curve every point is the origin and every index 0.

float InGamePath::GetPathRatioByTime(float time) const {
  // No time to walk the curve in: the walk is over at once.
  if (!(totalTime > 0)) return 1;
  // The ratio is not clamped: with totalTime 0.5, a time of 0.25 gives 0.5 and a time of 1 gives
  // 2. What lies past the end is decided by the `end` instruction passed along with it.
  return time / totalTime;
}

engine::Vector3 InGamePath::GetPathByRatio(float ratio, engine::EndOfPathInstruction end) const {
  engine::BezierPath* path = mainPath.Get();
  return path ? path->GetPointAtTime(ratio, end) : engine::Vector3{};
}

engine::Vector3 InGamePath::GetPathByTime(float time, engine::EndOfPathInstruction end) const {
  return GetPathByRatio(GetPathRatioByTime(time), end);
}

engine::Quaternion InGamePath::GetPathRotate(float distance) const {
  engine::BezierPath* path = mainPath.Get();
  if (!path) return {0, 0, 0, 1};
  const engine::Quaternion r = path->GetRotationAtDistance(distance, engine::EndOfPathInstruction::Loop);
  return {0, 0, r.x, r.w};
}

engine::Quaternion InGamePath::GetBoneRotate(float distance) const { return GetPathRotate(distance); }

int InGamePath::GetPathIdxAtRatio(float ratio, engine::EndOfPathInstruction end) const {
  engine::BezierPath* path = mainPath.Get();
  return path ? path->GetIndexAtTime(ratio, end) : 0;
}

int InGamePath::GetPathIdxAtTime(float time, engine::EndOfPathInstruction end) const {
  return GetPathIdxAtRatio(GetPathRatioByTime(time), end);
}

engine::Vector3 InGamePath::GetPathIndex(int idx) const {
  engine::BezierPath* path = mainPath.Get();
  // An index equal to the count is already outside: with 4 vertices, 3 is the last valid one and 4
  // gives FarPoint.
  if (!path || idx < 0 || idx >= path->NumPoints()) return FarPoint;
  return path->GetPoint(idx);
}

// A count, not the highest index, so loops over GetPathIndex must stop before it.
int InGamePath::GetPathIndexMax() const {
  engine::BezierPath* path = mainPath.Get();
  return path ? path->NumPoints() : 0;
}

engine::Vector3 InGamePath::GetPathFirst() const {
  engine::BezierPath* path = mainPath.Get();
  return path ? path->GetPoint(0) : engine::Vector3{};
}

engine::Vector3 InGamePath::GetPathLast() const {
  engine::BezierPath* path = mainPath.Get();
  return path ? path->GetPoint(path->NumPoints() - 1) : engine::Vector3{};
}

float InGamePath::GetTimebyIdx(int idx) const {
  engine::BezierPath* path = mainPath.Get();
  // Turns the curve's own fraction back into time: a vertex at 0.4 with totalTime 0.5 is reached
  // at 0.2.
  return path ? path->GetTimeAtIndex(idx) * totalTime : 0.0f;
}

int InGamePath::GetIdxByPoint(engine::Vector3 point) const {
  engine::BezierPath* path = mainPath.Get();
  return path ? path->GetClosestVertexIndex(point) : 0;
}

}  // namespace Kestrune
