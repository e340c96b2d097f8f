#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/sprite/Renderer.h"
#include "engine/sprite/Sprite.h"
#include "engine/world/Bounds.h"
#include "engine/world/Grid.h"

namespace engine {

// What a tilemap cell holds. Tiles are shared between cells and maps.
class Tile : public Object {
  ENGINE_TYPE(Tile, Object)

 public:
  Tile() = default;
  explicit Tile(std::string name, std::shared_ptr<Sprite> sprite = nullptr, Color color = Color::White())
      : Object(std::move(name)), sprite(std::move(sprite)), color(color) {}
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
};

// One cell of a tilemap as template data gives it: the cell and the name of its tile.
struct TileCell {
  ENGINE_FIELDS(TileCell)
 public:
  Vector3Int cell{};
  std::string tile;
};

// A box of cells filled with one tile, as template data gives it: every cell from `min` to `max`, both
// included (a row is a box one cell high).
struct TileRect {
  ENGINE_FIELDS(TileRect)
 public:
  Vector3Int min{};
  Vector3Int max{};
  std::string tile;
};

// A named tile of a tilemap's palette, as template data gives it.
struct TilePaletteEntry {
  ENGINE_FIELDS(TilePaletteEntry)
 public:
  std::string name;
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
};

// Tiles on the cells of the grid it sits under (the nearest Grid among its object and parents; a 1 × 1
// rectangular layout when there is none). Conversions use the tilemap's own transform with that grid's layout.
//
// In a template the tiles come as a palette of named tiles and the cells that hold them (SetTiles):
//   {"type": "Tilemap", "fields": {"color": "#FFFFFF",
//     "palette": [{"name": "Floor", "sprite": {"$asset": "Atlas/Stage", "$name": "Floor"}, "color": "#FFFFFF"}],
//     "tiles": [{"cell": [0, 0], "tile": "Floor"}, {"cell": [1, 0, 0], "tile": "Wall"}],
//     "rects": [{"min": [0, 2], "max": [29, 3], "tile": "Floor"}]}}
// Boxes of "rects" are filled first, in order, then the single cells of "tiles".
// A tile name the palette lacks still fills its cell (with a plain tile of that name). Draw it with a
// TilemapRenderer on the same object (its fields are a renderer's, see SpriteRenderer).
class Tilemap : public Component {
  ENGINE_TYPE(Tilemap, Component)
  ENGINE_FIELDS(Tilemap)

 public:
  // Null clears the cell.
  void SetTile(Vector3Int cell, std::shared_ptr<Tile> tile);
  std::shared_ptr<Tile> GetTile(Vector3Int cell) const;
  bool HasTile(Vector3Int cell) const;
  // Fills the cells from template data; each name is looked up in the palette, and a name it lacks gets a
  // plain tile of that name (the art may come later; the cell is still there).
  void SetTiles(const std::vector<TileCell>& cells,
                const std::unordered_map<std::string, std::shared_ptr<Tile>>& palette = {});
  void ClearAllTiles();
  int tileCount() const { return static_cast<int>(tiles_.size()); }
  // The smallest box of cells holding every tile; empty (size 0) without tiles.
  BoundsInt cellBounds() const;
  // Every cell with a tile, in no particular order.
  std::vector<Vector3Int> Cells() const;

  Grid* layoutGrid() const;
  Vector3Int WorldToCell(Vector3 world) const;
  Vector3 CellToWorld(Vector3Int cell) const;
  Vector3 GetCellCenterWorld(Vector3Int cell) const;

  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

 private:
  struct CellHash {
    size_t operator()(const Vector3Int& c) const {
      size_t h = static_cast<size_t>(static_cast<uint32_t>(c.x));
      h = h * 73856093u ^ static_cast<size_t>(static_cast<uint32_t>(c.y)) * 19349663u;
      return h ^ static_cast<size_t>(static_cast<uint32_t>(c.z)) * 83492791u;
    }
  };
  void Layout(CellLayout& layout, Vector3& size, Vector3& gap) const;
  void FillFromFields();
  std::unordered_map<Vector3Int, std::shared_ptr<Tile>, CellHash> tiles_;
  mutable BoundsInt bounds_{};
  mutable bool boundsDirty_ = false;
  Color color_ = Color::White();
  // As a template gives them, until the cells are filled from them.
  std::vector<TileCell> fieldTiles_;
  std::vector<TileRect> fieldRects_;
  std::vector<TilePaletteEntry> fieldPalette_;
};

// Draws a tilemap on its object.
class TilemapRenderer : public Renderer {
  ENGINE_TYPE(TilemapRenderer, Renderer)

 public:
  // The world box of the tilemap's cells.
  Bounds bounds() const override;
};

}  // namespace engine
