#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

enum class CellLayout { Rectangle, Isometric };
ENGINE_ENUM_NAMES(CellLayout, {"Rectangle", CellLayout::Rectangle}, {"Isometric", CellLayout::Isometric})

// Cells laid over the object's local space, placed in the world by its transform.
//
// Rectangle: cell (x, y, z) covers [x, x+1)·(size+gap) on each axis from its lower-left corner.
// Isometric: diamond cells; cell (x, y) has its bottom corner at ((x - y)·w/2, (x + y)·h/2) and its centre half
// a cell height above that, for cell size (w, h); +x goes up-right and +y up-left. The gap is not used; z is
// z·size.z (0 when size.z is 0).
// A point on a cell edge belongs to the cell above or to the right (a tiny tolerance absorbs rounding).
//
// In a template: {"type": "Grid", "fields": {"cellLayout": "Isometric", "cellSize": [1, 0.5, 0], "cellGap": [0, 0]}}.
class Grid : public Component {
  ENGINE_TYPE(Grid, Component)
  ENGINE_FIELDS(Grid)

 public:
  Vector3 cellSize() const { return cellSize_; }
  void SetCellSize(Vector3 size) { cellSize_ = size; }
  Vector3 cellGap() const { return cellGap_; }
  void SetCellGap(Vector3 gap) { cellGap_ = gap; }
  CellLayout cellLayout() const { return layout_; }
  void SetCellLayout(CellLayout layout) { layout_ = layout; }

  Vector3 CellToLocal(Vector3Int cell) const;
  Vector3 CellToLocalInterpolated(Vector3 cell) const;
  Vector3Int LocalToCell(Vector3 local) const;
  Vector3 LocalToCellInterpolated(Vector3 local) const;
  Vector3 GetCellCenterLocal(Vector3Int cell) const;

  // With the object's transform.
  Vector3 CellToWorld(Vector3Int cell) const;
  Vector3Int WorldToCell(Vector3 world) const;
  Vector3 GetCellCenterWorld(Vector3Int cell) const;
  Vector3 LocalToWorld(Vector3 local) const;
  Vector3 WorldToLocal(Vector3 world) const;

  // The same conversions for any layout, so a tilemap under a grid can use its own transform.
  static Vector3 CellToLocalInterpolated(CellLayout layout, Vector3 size, Vector3 gap, Vector3 cell);
  static Vector3 LocalToCellInterpolated(CellLayout layout, Vector3 size, Vector3 gap, Vector3 local);
  static Vector3Int FloorCell(Vector3 cell);

 private:
  // World point to fractional cell as one affine map (the transform's inverse and the layout's scaling
  // composed), made again when the placement or the cell shape changes: a route look-up converts two points
  // per call. False when the placement cannot be inverted (the conversion then walks the chain).
  bool RefreshWorldToCell() const;

  Vector3 cellSize_{1, 1, 0};
  Vector3 cellGap_{0, 0, 0};
  CellLayout layout_ = CellLayout::Rectangle;
  struct WorldToCellMap {
    uint64_t stamp = 0;  // the transform's world stamp it was made from (0: never)
    CellLayout layout = CellLayout::Rectangle;
    Vector3 size{}, gap{};
    bool usable = false;
    Vector3 axes[3]{};  // columns
    Vector3 origin{};
  };
  mutable WorldToCellMap toCell_;
};

}  // namespace engine
