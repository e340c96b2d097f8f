#pragma once

#include <algorithm>

#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
  Vector3 center{};
  Vector3 size{};

  Vector3 min() const { return center - size * 0.5f; }
  Vector3 max() const { return center + size * 0.5f; }
  Vector3 extents() const { return size * 0.5f; }
  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
  void Encapsulate(Vector3 p) {
    Vector3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    *this = FromMinMax(lo, hi);
  }
  bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

// A box of whole cells: `position` is the lowest cell, `size` the number of cells on each axis (max exclusive).
struct BoundsInt {
  Vector3Int position{};
  Vector3Int size{};

  Vector3Int min() const { return position; }
  Vector3Int max() const { return position + size; }
  bool Contains(Vector3Int c) const {
    return c.x >= position.x && c.y >= position.y && c.z >= position.z && c.x < position.x + size.x &&
           c.y < position.y + size.y && c.z < position.z + size.z;
  }
  bool operator==(const BoundsInt&) const = default;
};

}  // namespace engine
