#pragma once

#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

// What a position past either end of a path means: go round again, come back, or stay at the end.
enum class EndOfPathInstruction { Loop, Reverse, Stop };
ENGINE_ENUM_NAMES(EndOfPathInstruction, {"Loop", EndOfPathInstruction::Loop}, {"Reverse", EndOfPathInstruction::Reverse},
                  {"Stop", EndOfPathInstruction::Stop})

// Cubic bezier segments through anchors. Control points are laid out anchor, handle, handle, anchor, handle,
// handle, anchor... (3n + 1 points for n segments); a closed curve has 3n points and its last segment runs
// back to the first anchor.
class BezierCurve {
 public:
  BezierCurve() = default;
  // Fewer than 4 points (3 when closed) or a count off the layout gives an empty curve.
  static BezierCurve FromControlPoints(std::vector<Vector3> points, bool closed = false);
  // Through the anchors, with handles set for a smooth curve (each a third of the way toward the neighbours'
  // direction); two anchors make a straight line.
  static BezierCurve FromAnchors(const std::vector<Vector3>& anchors, bool closed = false);

  int segmentCount() const;
  bool closed() const { return closed_; }
  const std::vector<Vector3>& points() const { return points_; }
  // The point of a segment at t in 0..1.
  Vector3 Evaluate(int segment, float t) const;

 private:
  std::vector<Vector3> points_;
  bool closed_ = false;
};

// A curve sampled into vertices about `spacing` apart along it (the anchors at the ends exactly), with their
// distances and times (distance over length, 0..1). A closed path's last vertex is its first again.
class VertexPath {
 public:
  VertexPath() = default;
  explicit VertexPath(const BezierCurve& curve, float spacing = 0.1f);
  // A path straight through the given vertices (already sampled).
  static VertexPath FromVertices(std::vector<Vector3> vertices, bool closed = false);

  int NumPoints() const { return static_cast<int>(vertices_.size()); }
  Vector3 GetPoint(int index) const;  // clamped to the vertices; zero when there are none
  float length() const { return length_; }
  bool isClosedLoop() const { return closed_; }
  float GetTimeAtIndex(int index) const;
  float GetDistanceAtIndex(int index) const;

  Vector3 GetPointAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vector3 GetPointAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // The unit direction of travel there (forward in time, also while a reversed path is coming back).
  Vector3 GetDirectionAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // The rotation that turns +x onto the direction of travel (the shortest turn; for a flat path a turn about z).
  Quaternion GetRotationAtDistance(float d, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // The vertex at or just before the time (after the end instruction).
  int GetIndexAtTime(float t, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  int GetClosestVertexIndex(Vector3 point) const;
  Vector3 GetClosestPointOnPath(Vector3 point) const;
  float GetClosestTimeOnPath(Vector3 point) const;
  float GetClosestDistanceAlongPath(Vector3 point) const { return GetClosestTimeOnPath(point) * length_; }

  // The time after applying the end instruction (Loop wraps, Reverse goes back and forth, Stop clamps).
  static float ApplyEnd(float t, EndOfPathInstruction end);

 private:
  void Measure();
  // The segment holding time t (already in 0..1) and how far along it.
  void Locate(float t, int& index, float& fraction) const;
  std::vector<Vector3> vertices_;
  std::vector<float> distances_;
  std::vector<float> times_;
  float length_ = 0;
  bool closed_ = false;
};

// A bezier path on a scene object: its points are in the object's local space and the queries answer in world
// space through the object's transform. Queries without an end instruction use the path's own (Loop unless
// set).
//
// In a template: {"type": "BezierPath", "fields": {"controlPoints": [[0, 0], [1, 2], [3, 2], [4, 0]],
// "closed": false, "spacing": 0.1, "endOfPathInstruction": "Reverse"}}, the control points laid out as
// BezierCurve says (3n + 1 points, or 3n for a closed curve).
class BezierPath : public Component {
  ENGINE_TYPE(BezierPath, Component)
  ENGINE_FIELDS(BezierPath)

 public:
  void SetCurve(BezierCurve curve, float spacing = 0.1f);
  const BezierCurve& curve() const { return curve_; }
  const VertexPath& localPath() const { return path_; }
  float spacing() const { return spacing_; }
  EndOfPathInstruction endOfPathInstruction() const { return end_; }
  void SetEndOfPathInstruction(EndOfPathInstruction end) { end_ = end; }

  int NumPoints() const { return path_.NumPoints(); }
  Vector3 GetPoint(int index) const;
  // Length in local units (the same as world units without scale).
  float length() const { return path_.length(); }
  Vector3 GetPointAtTime(float t) const { return GetPointAtTime(t, end_); }
  Vector3 GetPointAtTime(float t, EndOfPathInstruction end) const;
  Vector3 GetPointAtDistance(float d) const { return GetPointAtDistance(d, end_); }
  Vector3 GetPointAtDistance(float d, EndOfPathInstruction end) const;
  Quaternion GetRotationAtDistance(float d) const { return GetRotationAtDistance(d, end_); }
  Quaternion GetRotationAtDistance(float d, EndOfPathInstruction end) const;
  int GetIndexAtTime(float t) const { return GetIndexAtTime(t, end_); }
  int GetIndexAtTime(float t, EndOfPathInstruction end) const { return path_.GetIndexAtTime(t, end); }
  float GetTimeAtIndex(int index) const { return path_.GetTimeAtIndex(index); }
  int GetClosestVertexIndex(Vector3 world) const;
  Vector3 GetClosestPointOnPath(Vector3 world) const;
  float GetClosestTimeOnPath(Vector3 world) const;

 private:
  Vector3 ToWorld(Vector3 local) const;
  Vector3 ToLocal(Vector3 world) const;
  void BuildFromFields();
  BezierCurve curve_;
  VertexPath path_;
  float spacing_ = 0.1f;
  EndOfPathInstruction end_ = EndOfPathInstruction::Loop;
  // As a template gives them, until the curve is built from them.
  std::vector<Vector3> controlPoints_;
  bool closed_ = false;
};

}  // namespace engine
