#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/world/BezierPath.h"

namespace Kestrune {

// A drawn curve that a working slot carries its student along while the work runs: positions by time (over
// totalTime) or by ratio (0 .. 1 of the curve). A totalTime of 0 or below answers the end of the curve.
//
// In a template: {"type": "InGamePath", "fields": {"mainPath": {"$ref": "Lane/Path"}, "totalTime": 0.5}}.
class InGamePath : public engine::Behaviour {
  ENGINE_TYPE(InGamePath, engine::Behaviour)
  ENGINE_FIELDS(InGamePath)

 public:
  // What an index past the last vertex answers: a point far off the map.
  static constexpr engine::Vector3 FarPoint{5000, 0, 0};

  engine::Ref<engine::BezierPath> mainPath;
  float totalTime = 0.5f;

  float TotalDuration() const { return totalTime; }
  void SetPath(engine::BezierPath* path) { mainPath = path; }
  void SetTime(float time) { totalTime = time; }

  engine::Vector3 GetPathByRatio(float ratio, engine::EndOfPathInstruction end) const;
  engine::Vector3 GetPathByTime(float time, engine::EndOfPathInstruction end) const;
  float GetPathRatioByTime(float time) const;
  // (0, 0, r.x, r.w) of the curve's rotation r at that distance, the curve taken as looping.
  engine::Quaternion GetPathRotate(float distance) const;
  engine::Quaternion GetBoneRotate(float distance) const;
  int GetPathIdxAtTime(float time, engine::EndOfPathInstruction end) const;
  int GetPathIdxAtRatio(float ratio, engine::EndOfPathInstruction end) const;
  // The vertex at idx; FarPoint for an index outside the vertices.
  engine::Vector3 GetPathIndex(int idx) const;
  int GetPathIndexMax() const;
  engine::Vector3 GetPathFirst() const;
  engine::Vector3 GetPathLast() const;
  float GetTimebyIdx(int idx) const;
  int GetIdxByPoint(engine::Vector3 point) const;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
