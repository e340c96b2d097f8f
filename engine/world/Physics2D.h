#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/world/Camera.h"

namespace engine {

class Collider2D;
class Transform;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Transform* transform = nullptr;
  // The tag of the collider's object when it was hit.
  std::string tag;
  Vector2 point{};
  // Along the ray, for ray queries; 0 for point queries.
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

// Queries on the 2D colliders. The order of the answers: nearest first along the query (for point queries,
// the lowest world z of the collider's object first, that is the one nearest a camera looking down +z), and
// among equals the collider that joined first (see Collider2D::Active).
class Physics2D {
 public:
  static constexpr int kAllLayers = -1;

  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = kAllLayers);
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);
  // The colliders a ray meets where it crosses the plane of each collider's object (z of its position).
  static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray,
                                                         float distance = std::numeric_limits<float>::infinity(),
                                                         int layerMask = kAllLayers);
  static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = std::numeric_limits<float>::infinity(),
                                         int layerMask = kAllLayers);

  // Whether queries report trigger colliders (true by default).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
};

}  // namespace engine
