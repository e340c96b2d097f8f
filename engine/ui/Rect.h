/*
 * Small value types for UI geometry: Rect stores a minimum corner plus a size and derives its
 * other edges, centre and containment test from them, while RectOffset sums whole-pixel padding
 * per axis. Nothing is validated, so a negative size is kept as given.
 */
#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned rectangle: x, y are its minimum corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 min() const { return {x, y}; }
  constexpr Vector2 max() const { return {x + width, y + height}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Half-open: the minimum edges are inside and the maximum edges are not, so a point on the
  // border shared by two adjacent rectangles belongs to one of them only. A zero width or height
  // contains nothing.
  constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  constexpr bool operator==(const Rect&) const = default;
};

// Padding of a layout group, in pixels.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  constexpr int horizontal() const { return left + right; }
  constexpr int vertical() const { return top + bottom; }
  constexpr bool operator==(const RectOffset&) const = default;
};

// Where content sits in its rectangle (text alignment, layout groups' child alignment).
enum class TextAnchor {
  // Numbered row by row, three to a row: value / 3 is the row from the top and value % 3 the
  // column from the left, so LowerCenter (7) is row 2, column 1.
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};
ENGINE_ENUM_NAMES(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                  {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                  {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                  {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                  {"LowerRight", TextAnchor::LowerRight})


}  // namespace engine
