/*
 * Stores tiles sparsely by cell, fills them from template fields after loading, and places cells
 * in the world. Loading expands rectangles and single cells into one list that goes through
 * SetTiles to SetTile, so both kinds share the same box upkeep. Insertion grows the bounding box,
 * while removal only marks it stale for cellBounds to rebuild. Conversions combine the layout of
 * the grid above with the tilemap's own transform, and the renderer builds its world box from the
 * converted cell corners.
 */
#include "engine/world/Tilemap.h"

#include <algorithm>
#include <climits>

#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Tilemap);
ENGINE_REGISTER_COMPONENT(TilemapRenderer);
ENGINE_REGISTER_DATA_ASSET(Tile);
ENGINE_DEFINE_FIELDS(TileCell) { fields.Add("cell", &TileCell::cell).Add("tile", &TileCell::tile); }
ENGINE_DEFINE_FIELDS(TileRect) {
  fields.Add("min", &TileRect::min).Add("max", &TileRect::max).Add("tile", &TileRect::tile);
}
ENGINE_DEFINE_FIELDS(TilePaletteEntry) {
  fields.Add("name", &TilePaletteEntry::name)
      .Add("sprite", &TilePaletteEntry::sprite)
      .Add("color", &TilePaletteEntry::color);
}
ENGINE_DEFINE_FIELDS(Tilemap) {
  fields.Add("tiles", &Tilemap::fieldTiles_)
      .Add("rects", &Tilemap::fieldRects_)
      .Add("palette", &Tilemap::fieldPalette_)
      .Add("color", &Tilemap::color_)
      .AfterLoad(&Tilemap::FillFromFields);
}

// The field vectors are a loading buffer, emptied at the end. Tiles already in the map are not
// cleared here, so a second fill adds to them and replaces only the cells it names.
void Tilemap::FillFromFields() {
  std::unordered_map<std::string, std::shared_ptr<Tile>> palette;
  for (auto& entry : fieldPalette_) {
    if (palette.count(entry.name)) {
      Log::Warning("Tilemap on '{}': palette tile '{}' appears twice; the first is kept",
                   gameObject() ? gameObject()->name() : name(), entry.name);
      continue;
    }
    // Moving the sprite out is fine because the entries are dropped below; the name is copied, as
    // it serves as both key and tile name.
    palette.emplace(entry.name, std::make_shared<Tile>(entry.name, std::move(entry.sprite), entry.color));
  }
  std::vector<TileCell> cells;
  for (const TileRect& r : fieldRects_) {
    // The corners may come in either order, so each axis is sorted first. From (0, 2) to (29, 3)
    // this yields 30 × 2 = 60 cells.
    const Vector3Int lo{std::min(r.min.x, r.max.x), std::min(r.min.y, r.max.y), std::min(r.min.z, r.max.z)};
    const Vector3Int hi{std::max(r.min.x, r.max.x), std::max(r.min.y, r.max.y), std::max(r.min.z, r.max.z)};
    for (int z = lo.z; z <= hi.z; ++z)
      for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x) cells.push_back({{x, y, z}, r.tile});
  }
  // Appended last so that a single cell replaces a rectangle's tile: SetTile assigns to the same
  // key and the later entry wins.
  cells.insert(cells.end(), fieldTiles_.begin(), fieldTiles_.end());
  if (!cells.empty()) SetTiles(cells, palette);
  fieldRects_.clear();
  fieldRects_.shrink_to_fit();
  fieldTiles_.clear();
  fieldTiles_.shrink_to_fit();
  fieldPalette_.clear();
}

void Tilemap::SetTile(Vector3Int cell, std::shared_ptr<Tile> tile) {
  if (tile) {
    // A stale box is not grown, since cellBounds rebuilds it from the tiles anyway. This must run
    // before the tile is stored, because an empty map is how the first insertion is recognised.
    if (!boundsDirty_) {
      if (tiles_.empty()) {
        bounds_ = {cell, {1, 1, 1}};
      } else if (!bounds_.Contains(cell)) {
        Vector3Int lo = bounds_.min(), hi = bounds_.max();
        lo = {std::min(lo.x, cell.x), std::min(lo.y, cell.y), std::min(lo.z, cell.z)};
        // The upper corner is exclusive, hence the + 1: adding x = 5 to a box spanning 0 to 3
        // gives an upper edge of 6 and a width of 6.
        hi = {std::max(hi.x, cell.x + 1), std::max(hi.y, cell.y + 1), std::max(hi.z, cell.z + 1)};
        bounds_ = {lo, hi - lo};
      }
    }
    tiles_[cell] = std::move(tile);
  } else if (tiles_.erase(cell) > 0) {
    boundsDirty_ = true;  // a removal may shrink the box; recomputed when asked
  }
}

std::shared_ptr<Tile> Tilemap::GetTile(Vector3Int cell) const {
  auto it = tiles_.find(cell);
  return it == tiles_.end() ? nullptr : it->second;
}

bool Tilemap::HasTile(Vector3Int cell) const { return tiles_.count(cell) > 0; }

void Tilemap::SetTiles(const std::vector<TileCell>& cells,
                       const std::unordered_map<std::string, std::shared_ptr<Tile>>& palette) {
  std::unordered_map<std::string, std::shared_ptr<Tile>> made;
  for (const auto& c : cells) {
    std::shared_ptr<Tile> tile;
    if (auto it = palette.find(c.tile); it != palette.end()) {
      tile = it->second;
    } else {
      // Cells naming the same missing tile share one plain tile within this call; another call
      // makes its own.
      auto& slot = made[c.tile];
      if (!slot) slot = std::make_shared<Tile>(c.tile);
      tile = slot;
    }
    SetTile(c.cell, std::move(tile));
  }
}

void Tilemap::ClearAllTiles() {
  tiles_.clear();
  bounds_ = {};
  boundsDirty_ = false;
}

BoundsInt Tilemap::cellBounds() const {
  // Must come before the rebuild: without tiles the INT_MAX and INT_MIN seeds would remain and hi
  // - lo would overflow.
  if (tiles_.empty()) return {};
  if (boundsDirty_) {
    Vector3Int lo{INT_MAX, INT_MAX, INT_MAX}, hi{INT_MIN, INT_MIN, INT_MIN};
    for (const auto& [c, t] : tiles_) {
      lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
      hi = {std::max(hi.x, c.x + 1), std::max(hi.y, c.y + 1), std::max(hi.z, c.z + 1)};
    }
    bounds_ = {lo, hi - lo};
    boundsDirty_ = false;
  }
  return bounds_;
}

std::vector<Vector3Int> Tilemap::Cells() const {
  std::vector<Vector3Int> out;
  out.reserve(tiles_.size());
  for (const auto& [c, t] : tiles_) out.push_back(c);
  return out;
}

Grid* Tilemap::layoutGrid() const { return gameObject() ? gameObject()->GetComponentInParent<Grid>(true) : nullptr; }

// Looked up on each conversion, so a change to the grid's layout takes effect at once without any
// notice to the tilemap.
void Tilemap::Layout(CellLayout& layout, Vector3& size, Vector3& gap) const {
  if (Grid* g = layoutGrid()) {
    layout = g->cellLayout();
    size = g->cellSize();
    gap = g->cellGap();
  } else {
    layout = CellLayout::Rectangle;
    size = {1, 1, 0};
    gap = {};
  }
}

Vector3Int Tilemap::WorldToCell(Vector3 world) const {
  CellLayout l;
  Vector3 s, g;
  Layout(l, s, g);
  Vector3 local = transform() ? transform()->InverseTransformPoint(world) : world;
  return Grid::FloorCell(Grid::LocalToCellInterpolated(l, s, g, local));
}

Vector3 Tilemap::CellToWorld(Vector3Int cell) const {
  CellLayout l;
  Vector3 s, g;
  Layout(l, s, g);
  Vector3 local = Grid::CellToLocalInterpolated(
      l, s, g, {static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z)});
  return transform() ? transform()->TransformPoint(local) : local;
}

Vector3 Tilemap::GetCellCenterWorld(Vector3Int cell) const {
  CellLayout l;
  Vector3 s, g;
  Layout(l, s, g);
  Vector3 c{static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.z)};
  Vector3 local;
  // Half a step along both cell axes cancels out in x and adds up to half the height in y. Adding
  // half the size, as the other branch does, would push the centre half a width to the right.
  if (l == CellLayout::Isometric) {
    local = Grid::CellToLocalInterpolated(l, s, g, {c.x + 0.5f, c.y + 0.5f, c.z});
  } else {
    local = Grid::CellToLocalInterpolated(l, s, g, c);
    local = {local.x + s.x * 0.5f, local.y + s.y * 0.5f, local.z + s.z * 0.5f};
  }
  return transform() ? transform()->TransformPoint(local) : local;
}

Bounds TilemapRenderer::bounds() const {
  auto* map = gameObject() ? gameObject()->GetComponent<Tilemap>() : nullptr;
  if (!map || map->tileCount() == 0) return Renderer::bounds();
  BoundsInt cells = map->cellBounds();
  Vector3Int lo = cells.min(), hi = cells.max();
  // An isometric block needs all four corners: for cells 0 to 2 of size (1, 0.5), local x runs
  // from -1 at (0, 2) to 1 at (2, 0), and y from 0 at (0, 0) to 1 at (2, 2).
  Bounds out{map->CellToWorld(lo), {}};
  out.Encapsulate(map->CellToWorld({hi.x, lo.y, lo.z}));
  out.Encapsulate(map->CellToWorld({lo.x, hi.y, lo.z}));
  out.Encapsulate(map->CellToWorld({hi.x, hi.y, lo.z}));
  return out;
}

}  // namespace engine
