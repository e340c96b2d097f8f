/*
 * Converts between cell coordinates, the object's local space and the world for rectangular and
 * isometric layouts. The static functions hold the arithmetic and take the layout as arguments;
 * the member versions pass in the grid's own fields, and the world versions add the object's
 * transform. World to cell takes a shorter path through a cached affine map, rebuilt when the
 * transform's stamp or a layout field differs from what it was made with.
 */
#include "engine/world/Grid.h"

#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Grid);
ENGINE_DEFINE_FIELDS(Grid) {
  fields.Add("cellLayout", &Grid::layout_).Add("cellSize", &Grid::cellSize_).Add("cellGap", &Grid::cellGap_);
}

namespace {
constexpr float kEdgeTolerance = 1e-4f;  // in cells
// A zero divisor gives 0, so an axis without extent, such as z under the default cell size (1, 1,
// 0), maps to cell 0 instead of infinity or NaN.
float Div(float a, float b) { return b != 0 ? a / b : 0.0f; }
}  // namespace

Vector3 Grid::CellToLocalInterpolated(CellLayout layout, Vector3 size, Vector3 gap, Vector3 c) {
  if (layout == CellLayout::Isometric) return {(c.x - c.y) * size.x * 0.5f, (c.x + c.y) * size.y * 0.5f, c.z * size.z};
  return {c.x * (size.x + gap.x), c.y * (size.y + gap.y), c.z * (size.z + gap.z)};
}

// Solves the isometric forward equations: with u = x - y and v = x + y in cells, x is (u + v) / 2
// and y is (v - u) / 2. For size (1, 0.5), local (0.5, 0.75) gives u = 1 and v = 3, hence cell (2,
// 1).
Vector3 Grid::LocalToCellInterpolated(CellLayout layout, Vector3 size, Vector3 gap, Vector3 p) {
  if (layout == CellLayout::Isometric) {
    float u = Div(p.x, size.x * 0.5f);
    float v = Div(p.y, size.y * 0.5f);
    return {(u + v) * 0.5f, (v - u) * 0.5f, Div(p.z, size.z)};
  }
  return {Div(p.x, size.x + gap.x), Div(p.y, size.y + gap.y), Div(p.z, size.z + gap.z)};
}

// Floor, not a cast, keeps negative cells right: -0.5 belongs to cell -1. With the tolerance
// 2.99995 lands in cell 3, while 2.9998 stays in cell 2.
Vector3Int Grid::FloorCell(Vector3 c) {
  return {static_cast<int>(std::floor(c.x + kEdgeTolerance)), static_cast<int>(std::floor(c.y + kEdgeTolerance)),
          static_cast<int>(std::floor(c.z + kEdgeTolerance))};
}

Vector3 Grid::CellToLocal(Vector3Int cell) const {
  return CellToLocalInterpolated(
      Vector3{static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z)});
}

Vector3 Grid::CellToLocalInterpolated(Vector3 cell) const {
  return CellToLocalInterpolated(layout_, cellSize_, cellGap_, cell);
}

Vector3 Grid::LocalToCellInterpolated(Vector3 local) const {
  return LocalToCellInterpolated(layout_, cellSize_, cellGap_, local);
}

Vector3Int Grid::LocalToCell(Vector3 local) const { return FloorCell(LocalToCellInterpolated(local)); }

Vector3 Grid::GetCellCenterLocal(Vector3Int cell) const {
  if (layout_ == CellLayout::Isometric)
    return CellToLocalInterpolated({cell.x + 0.5f, cell.y + 0.5f, static_cast<float>(cell.z)});
  // The gap follows the cell, so only half the size is added: with size 1 and gap 0.5, cell 2
  // starts at 3 and its centre is 3.5, not 3.75.
  Vector3 corner = CellToLocal(cell);
  return {corner.x + cellSize_.x * 0.5f, corner.y + cellSize_.y * 0.5f, corner.z + cellSize_.z * 0.5f};
}

Vector3 Grid::LocalToWorld(Vector3 local) const { return transform() ? transform()->TransformPoint(local) : local; }
Vector3 Grid::WorldToLocal(Vector3 world) const {
  return transform() ? transform()->InverseTransformPoint(world) : world;
}

Vector3 Grid::CellToWorld(Vector3Int cell) const { return LocalToWorld(CellToLocal(cell)); }
bool Grid::RefreshWorldToCell() const {
  const Transform* t = transform();
  if (!t) return false;
  const uint64_t stamp = t->worldStamp();
  WorldToCellMap& m = toCell_;
  // The cell setters only assign their fields, so the stamp alone would miss them. A failed
  // inversion is remembered too and is not tried again until one of these values changes.
  if (m.stamp == stamp && m.layout == layout_ && m.size == cellSize_ && m.gap == cellGap_) return m.usable;
  m.stamp = stamp;
  m.layout = layout_;
  m.size = cellSize_;
  m.gap = cellGap_;
  Vector3 inverse[3];
  m.usable = t->WorldToLocalMap(inverse, m.origin);
  if (!m.usable) return false;
  // The layout's local-to-cell map is linear: its images of the unit axes are its columns.
  Vector3 cellOf[3];
  for (int i = 0; i < 3; ++i)
    cellOf[i] = LocalToCellInterpolated(layout_, cellSize_, cellGap_,
                                        {i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f});
  // Composed: column i is the cell map applied to the inverse's column i.
  for (int i = 0; i < 3; ++i)
    m.axes[i] = cellOf[0] * inverse[i].x + cellOf[1] * inverse[i].y + cellOf[2] * inverse[i].z;
  return true;
}

Vector3Int Grid::WorldToCell(Vector3 world) const {
  if (!RefreshWorldToCell()) return LocalToCell(WorldToLocal(world));
  const WorldToCellMap& m = toCell_;
  // The axes apply to offsets from the map's origin, so the subtraction comes first.
  const Vector3 d = world - m.origin;
  return FloorCell(m.axes[0] * d.x + m.axes[1] * d.y + m.axes[2] * d.z);
}
Vector3 Grid::GetCellCenterWorld(Vector3Int cell) const { return LocalToWorld(GetCellCenterLocal(cell)); }

}  // namespace engine
