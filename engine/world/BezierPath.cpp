/*
 * Builds smooth curves from points, samples them into vertices and answers position, direction and
 * nearest-point queries on the samples. Control points or anchors become a curve, the curve is
 * walked in fine steps to place vertices, and Measure gives each vertex a distance and a time.
 * Distance queries are turned into times, put in range by the end instruction and then located
 * between two vertices by binary search. The scene component keeps curve and samples in local
 * space and converts points on the way in and out.
 */
#include "engine/world/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BezierPath);
// The loaded values are only raw input: until BuildFromFields has run, the path has no vertices to
// query.
ENGINE_DEFINE_FIELDS(BezierPath) {
  fields.Add("controlPoints", &BezierPath::controlPoints_)
      .Add("closed", &BezierPath::closed_)
      .Add("spacing", &BezierPath::spacing_)
      .Add("endOfPathInstruction", &BezierPath::end_)
      .AfterLoad(&BezierPath::BuildFromFields);
}

namespace {
// The four weights sum to 1 for any t; at 0.5 they are 1/8, 3/8, 3/8 and 1/8. At 0 and 1 only an
// anchor counts, so neighbouring segments meet exactly.
Vector3 Cubic(Vector3 a, Vector3 b, Vector3 c, Vector3 d, float t) {
  float u = 1 - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

// The shortest rotation taking +x onto `dir`.
Quaternion TurnXOnto(Vector3 dir) {
  Vector3 d = dir.Normalized();
  if (d.SqrMagnitude() == 0) return Quaternion::Identity();
  Vector3 x{1, 0, 0};
  float dot = Vector3::Dot(x, d);
  // Here the cross product and 1 + dot both approach zero, leaving no axis to normalize, so one is
  // chosen.
  if (dot < -0.999999f) return Quaternion::AngleAxis(180, {0, 0, 1});  // straight back: about z
  Vector3 axis = Vector3::Cross(x, d);
  // Normalizing (cross, 1 + dot) yields the half-angle quaternion without trigonometry. For +y the
  // dot is 0 and the cross is +z, so (0, 0, 1, 1) becomes a 90 degree turn about z.
  Quaternion q{axis.x, axis.y, axis.z, 1 + dot};
  return q.Normalized();
}
}  // namespace

// --- BezierCurve ---

BezierCurve BezierCurve::FromControlPoints(std::vector<Vector3> points, bool closed) {
  BezierCurve c;
  size_t n = points.size();
  // Open curves take 4, 7, 10... points and closed ones 3, 6, 9... Five open points fail, since 4
  // is not a multiple of 3.
  bool ok = closed ? (n >= 3 && n % 3 == 0) : (n >= 4 && (n - 1) % 3 == 0);
  if (!ok) return c;
  c.points_ = std::move(points);
  c.closed_ = closed;
  return c;
}

BezierCurve BezierCurve::FromAnchors(const std::vector<Vector3>& anchors, bool closed) {
  size_t n = anchors.size();
  if (n < 2) return {};
  std::vector<Vector3> pts;
  size_t segments = closed ? n : n - 1;
  // Neighbours past the ends wrap on a closed curve and repeat the end anchor on an open one. The
  // second modulo is needed because % keeps the sign: with 4 anchors, -1 gives -1, then 3.
  auto anchor = [&](long i) {
    long m = static_cast<long>(n);
    if (closed) return anchors[static_cast<size_t>(((i % m) + m) % m)];
    return anchors[static_cast<size_t>(std::clamp(i, 0L, m - 1))];
  };
  // Tangent at each anchor from its neighbours (the ends of an open curve point at their neighbour).
  auto tangent = [&](long i) {
    // At an open end one neighbour is the anchor itself. For anchors at x = 0 and 3 both tangents
    // are 1.5, which puts the handles at 0.5 and 2.5.
    Vector3 prev = anchor(i - 1), next = anchor(i + 1);
    return (next - prev) * 0.5f;
  };
  for (size_t s = 0; s < segments; ++s) {
    long i = static_cast<long>(s);
    Vector3 a = anchor(i), b = anchor(i + 1);
    // Each segment adds its first anchor and two handles; its far anchor is added by the next
    // segment.
    pts.push_back(a);
    pts.push_back(a + tangent(i) * (1.0f / 3.0f));
    pts.push_back(b - tangent(i + 1) * (1.0f / 3.0f));
  }
  // A closed curve must not repeat its first anchor: four anchors make 12 points closed and 10
  // open.
  if (!closed) pts.push_back(anchors.back());
  return FromControlPoints(std::move(pts), closed);
}

int BezierCurve::segmentCount() const {
  if (points_.empty()) return 0;
  return closed_ ? static_cast<int>(points_.size() / 3) : static_cast<int>((points_.size() - 1) / 3);
}

Vector3 BezierCurve::Evaluate(int segment, float t) const {
  int n = segmentCount();
  if (n == 0) return {};
  segment = std::clamp(segment, 0, n - 1);
  size_t i = static_cast<size_t>(segment) * 3;
  // The last closed segment has no stored end. With 6 points, segment 1 starts at 3 and index 6
  // would be past the end.
  const Vector3& d = (closed_ && segment == n - 1) ? points_[0] : points_[i + 3];
  return Cubic(points_[i], points_[i + 1], points_[i + 2], d, std::clamp(t, 0.0f, 1.0f));
}

// --- VertexPath ---

VertexPath::VertexPath(const BezierCurve& curve, float spacing) {
  closed_ = curve.closed();
  int segments = curve.segmentCount();
  if (segments == 0) return;
  // Spacing is a divisor below and the amount each emitted vertex consumes, so it must stay above
  // zero.
  spacing = std::max(spacing, 1e-3f);
  vertices_.push_back(curve.Evaluate(0, 0));
  float sinceLast = 0;
  Vector3 prev = vertices_.back();
  for (int s = 0; s < segments; ++s) {
    // Fine steps along the segment; the control polygon's length bounds the curve's.
    const auto& p = curve.points();
    size_t i = static_cast<size_t>(s) * 3;
    Vector3 d = (curve.closed() && s == segments - 1) ? p[0] : p[i + 3];
    float hull =
        Vector3::Distance(p[i], p[i + 1]) + Vector3::Distance(p[i + 1], p[i + 2]) + Vector3::Distance(p[i + 2], d);
    // About ten fine steps per spacing keep the summed chords close to the true arc length; a hull
    // of 2 at spacing 0.1 gives some 200. The limits cover tiny and huge segments.
    int steps = std::clamp(static_cast<int>(std::ceil(hull / spacing * 10)), 10, 100000);
    for (int k = 1; k <= steps; ++k) {
      Vector3 q = curve.Evaluate(s, static_cast<float>(k) / static_cast<float>(steps));
      float step = Vector3::Distance(prev, q);
      sinceLast += step;
      // Emit points at every spacing along the way, interpolated within this fine step.
      while (sinceLast >= spacing && step > 0) {
        // The overshoot is measured back from q. With spacing 0.1, sinceLast 0.12 and step 0.04,
        // it is 0.02, so the vertex lies halfway between prev and q. The loop repeats while the
        // rest still holds a full spacing.
        float over = sinceLast - spacing;
        Vector3 at = q + (prev - q) * (over / step);
        vertices_.push_back(at);
        sinceLast = over;
        prev = at;
        step = Vector3::Distance(prev, q);
      }
      prev = q;
    }
  }
  // The end must be hit exactly. A remainder above 5% of the spacing gets its own vertex; a
  // smaller one moves the last sample instead of leaving a sliver. A lone start vertex is never
  // moved, as the path would lose its start.
  Vector3 last = closed_ ? vertices_.front() : curve.Evaluate(segments - 1, 1);
  if (Vector3::Distance(vertices_.back(), last) > spacing * 0.05f || vertices_.size() == 1)
    vertices_.push_back(last);
  else
    vertices_.back() = last;
  Measure();
}

VertexPath VertexPath::FromVertices(std::vector<Vector3> vertices, bool closed) {
  VertexPath p;
  p.vertices_ = std::move(vertices);
  p.closed_ = closed;
  // A list that already ends on its first vertex is left as it is, so no zero-length segment is
  // added.
  if (closed && !p.vertices_.empty() && !(p.vertices_.back() == p.vertices_.front()))
    p.vertices_.push_back(p.vertices_.front());
  p.Measure();
  return p;
}

// Must run after every change to the vertices: it keeps the three arrays equally long and the
// times in ascending order, which the binary searches rely on. A path of zero length gets time 0
// throughout.
void VertexPath::Measure() {
  distances_.assign(vertices_.size(), 0);
  for (size_t i = 1; i < vertices_.size(); ++i)
    distances_[i] = distances_[i - 1] + Vector3::Distance(vertices_[i - 1], vertices_[i]);
  length_ = vertices_.empty() ? 0 : distances_.back();
  times_.assign(vertices_.size(), 0);
  for (size_t i = 0; i < vertices_.size(); ++i) times_[i] = length_ > 0 ? distances_[i] / length_ : 0;
  if (!times_.empty() && length_ > 0) times_.back() = 1;
}

Vector3 VertexPath::GetPoint(int index) const {
  if (vertices_.empty()) return {};
  return vertices_[static_cast<size_t>(std::clamp(index, 0, NumPoints() - 1))];
}

float VertexPath::GetTimeAtIndex(int index) const {
  if (times_.empty()) return 0;
  return times_[static_cast<size_t>(std::clamp(index, 0, NumPoints() - 1))];
}

float VertexPath::GetDistanceAtIndex(int index) const {
  if (distances_.empty()) return 0;
  return distances_[static_cast<size_t>(std::clamp(index, 0, NumPoints() - 1))];
}

float VertexPath::ApplyEnd(float t, EndOfPathInstruction end) {
  // NaN and infinities go to the start in every mode, so no NaN reaches the searches.
  if (!std::isfinite(t)) return 0;
  switch (end) {
    case EndOfPathInstruction::Loop: {
      // Floor also wraps negative times: 1.25 gives 0.25 and -0.25 gives 0.75.
      float f = t - std::floor(t);
      // An exact whole lap lands on the end, not back at the start.
      return (f == 0 && t > 0) ? 1.0f : f;
    }
    case EndOfPathInstruction::Reverse: {
      // A round trip lasts 2, and fmod keeps the sign: -0.5 becomes 1.5 and folds to 0.5.
      float f = std::fmod(t, 2.0f);
      if (f < 0) f += 2;
      return f > 1 ? 2 - f : f;
    }
    case EndOfPathInstruction::Stop:
      return std::clamp(t, 0.0f, 1.0f);
  }
  return t;
}

void VertexPath::Locate(float t, int& index, float& fraction) const {
  int n = NumPoints();
  if (n < 2) {
    index = 0;
    fraction = 0;
    return;
  }
  // Finds the first vertex later than t. With times 0, 0.5, 1 and t = 0.5 that is vertex 2, so the
  // result is index 1, fraction 0.
  auto it = std::upper_bound(times_.begin(), times_.end(), t);
  int next = static_cast<int>(it - times_.begin());
  // At t = 1 the search runs off the end; clamping gives the last segment with fraction 1, so
  // index + 1 is valid.
  next = std::clamp(next, 1, n - 1);
  index = next - 1;
  float span = times_[static_cast<size_t>(next)] - times_[static_cast<size_t>(index)];
  fraction = span > 0 ? std::clamp((t - times_[static_cast<size_t>(index)]) / span, 0.0f, 1.0f) : 0;
}

Vector3 VertexPath::GetPointAtTime(float t, EndOfPathInstruction end) const {
  if (vertices_.empty()) return {};
  int i;
  float f;
  Locate(ApplyEnd(t, end), i, f);
  if (NumPoints() < 2) return vertices_[0];
  return Vector3::Lerp(vertices_[static_cast<size_t>(i)], vertices_[static_cast<size_t>(i) + 1], f);
}

Vector3 VertexPath::GetPointAtDistance(float d, EndOfPathInstruction end) const {
  // Past the end, the instruction works on laps: on a looped path of length 10, distance 12
  // becomes time 0.2, which is distance 2.
  return GetPointAtTime(length_ > 0 ? d / length_ : 0, end);
}

Vector3 VertexPath::GetDirectionAtDistance(float d, EndOfPathInstruction end) const {
  if (NumPoints() < 2) return {1, 0, 0};
  int i;
  float f;
  Locate(ApplyEnd(length_ > 0 ? d / length_ : 0, end), i, f);
  // Constant within a segment, so direction and rotation change in steps at the vertices.
  return (vertices_[static_cast<size_t>(i) + 1] - vertices_[static_cast<size_t>(i)]).Normalized();
}

Quaternion VertexPath::GetRotationAtDistance(float d, EndOfPathInstruction end) const {
  return TurnXOnto(GetDirectionAtDistance(d, end));
}

int VertexPath::GetIndexAtTime(float t, EndOfPathInstruction end) const {
  if (vertices_.empty()) return 0;
  float at = ApplyEnd(t, end);
  auto it = std::upper_bound(times_.begin(), times_.end(), at);
  // Unlike Locate, this can return the last vertex: time 1 gives NumPoints() - 1.
  int index = static_cast<int>(it - times_.begin()) - 1;
  return std::clamp(index, 0, NumPoints() - 1);
}

int VertexPath::GetClosestVertexIndex(Vector3 point) const {
  int best = 0;
  float bestD = std::numeric_limits<float>::infinity();
  for (int i = 0; i < NumPoints(); ++i) {
    float d = (vertices_[static_cast<size_t>(i)] - point).SqrMagnitude();
    // Strictly less, so ties keep the lower index and a closed path reports its start, not the
    // repeated end.
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

float VertexPath::GetClosestTimeOnPath(Vector3 point) const {
  int n = NumPoints();
  if (n < 2) return 0;
  float bestD = std::numeric_limits<float>::infinity();
  float bestT = 0;
  for (int i = 0; i + 1 < n; ++i) {
    Vector3 a = vertices_[static_cast<size_t>(i)], b = vertices_[static_cast<size_t>(i) + 1];
    Vector3 ab = b - a;
    float len2 = ab.SqrMagnitude();
    // Projects the point onto the segment and clamps to its ends. From (0,0) to (4,0), the point
    // (1,3) gives 4 / 16 = 0.25. A zero-length segment counts as its first vertex.
    float f = len2 > 0 ? std::clamp(Vector3::Dot(point - a, ab) / len2, 0.0f, 1.0f) : 0;
    float d = (a + ab * f - point).SqrMagnitude();
    if (d < bestD) {
      bestD = d;
      bestT =
          times_[static_cast<size_t>(i)] + (times_[static_cast<size_t>(i) + 1] - times_[static_cast<size_t>(i)]) * f;
    }
  }
  return bestT;
}

Vector3 VertexPath::GetClosestPointOnPath(Vector3 point) const {
  return GetPointAtTime(GetClosestTimeOnPath(point), EndOfPathInstruction::Stop);
}

// --- BezierPath component ---

void BezierPath::SetCurve(BezierCurve curve, float spacing) {
  // The curve is stored first because the path is sampled from the member; the parameter has been
  // moved from.
  curve_ = std::move(curve);
  spacing_ = spacing;
  path_ = VertexPath(curve_, spacing);
}

void BezierPath::BuildFromFields() {
  std::vector<Vector3> points = std::move(controlPoints_);
  controlPoints_.clear();
  size_t given = points.size();
  BezierCurve curve = BezierCurve::FromControlPoints(std::move(points), closed_);
  // No points at all is not an error: the curve may still come from SetCurve.
  if (given > 0 && curve.segmentCount() == 0)
    Log::Error("Bezier path on '{}': {} control points do not make {} curve (3n + {} points)",
               gameObject() ? gameObject()->name() : name(), given, closed_ ? "a closed" : "an open", closed_ ? 0 : 1);
  // Written as a negation so that NaN is replaced along with zero and negatives.
  if (!(spacing_ > 0)) spacing_ = 0.1f;
  SetCurve(std::move(curve), spacing_);
}

Vector3 BezierPath::ToWorld(Vector3 local) const { return transform() ? transform()->TransformPoint(local) : local; }
Vector3 BezierPath::ToLocal(Vector3 world) const {
  return transform() ? transform()->InverseTransformPoint(world) : world;
}

Vector3 BezierPath::GetPoint(int index) const { return ToWorld(path_.GetPoint(index)); }
Vector3 BezierPath::GetPointAtTime(float t, EndOfPathInstruction end) const {
  return ToWorld(path_.GetPointAtTime(t, end));
}
Vector3 BezierPath::GetPointAtDistance(float d, EndOfPathInstruction end) const {
  return ToWorld(path_.GetPointAtDistance(d, end));
}
Quaternion BezierPath::GetRotationAtDistance(float d, EndOfPathInstruction end) const {
  // The direction goes to world space before the turn is made, so +x lands on the world direction.
  Vector3 dir = path_.GetDirectionAtDistance(d, end);
  if (transform()) dir = transform()->TransformVector(dir);
  return TurnXOnto(dir);
}
// Nearness is measured in local space, not in world units.
int BezierPath::GetClosestVertexIndex(Vector3 world) const { return path_.GetClosestVertexIndex(ToLocal(world)); }
Vector3 BezierPath::GetClosestPointOnPath(Vector3 world) const {
  return ToWorld(path_.GetClosestPointOnPath(ToLocal(world)));
}
float BezierPath::GetClosestTimeOnPath(Vector3 world) const { return path_.GetClosestTimeOnPath(ToLocal(world)); }

}  // namespace engine
