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
float Div(float a, float b) { return b != 0 ? a / b : 0.0f; }
}  // namespace

Vector3 Grid::CellToLocalInterpolated(CellLayout layout, Vector3 size, Vector3 gap, Vector3 c) {
  if (layout == CellLayout::Isometric) return {(c.x - c.y) * size.x * 0.5f, (c.x + c.y) * size.y * 0.5f, c.z * size.z};
  return {c.x * (size.x + gap.x), c.y * (size.y + gap.y), c.z * (size.z + gap.z)};
}

Vector3 Grid::LocalToCellInterpolated(CellLayout layout, Vector3 size, Vector3 gap, Vector3 p) {
  if (layout == CellLayout::Isometric) {
    float u = Div(p.x, size.x * 0.5f);
    float v = Div(p.y, size.y * 0.5f);
    return {(u + v) * 0.5f, (v - u) * 0.5f, Div(p.z, size.z)};
  }
  return {Div(p.x, size.x + gap.x), Div(p.y, size.y + gap.y), Div(p.z, size.z + gap.z)};
}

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
  Vector3 corner = CellToLocal(cell);
  return {corner.x + cellSize_.x * 0.5f, corner.y + cellSize_.y * 0.5f, corner.z + cellSize_.z * 0.5f};
}

Vector3 Grid::LocalToWorld(Vector3 local) const { return transform() ? transform()->TransformPoint(local) : local; }
Vector3 Grid::WorldToLocal(Vector3 world) const {
  return transform() ? transform()->InverseTransformPoint(world) : world;
}

Vector3 Grid::CellToWorld(Vector3Int cell) const { return LocalToWorld(CellToLocal(cell)); }
Vector3Int Grid::WorldToCell(Vector3 world) const { return LocalToCell(WorldToLocal(world)); }
Vector3 Grid::GetCellCenterWorld(Vector3Int cell) const { return LocalToWorld(GetCellCenterLocal(cell)); }

}  // namespace engine
