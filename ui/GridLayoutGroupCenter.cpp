#include "ui/GridLayoutGroupCenter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GridLayoutGroupCenter);

namespace {
int CeilDiv(int n, int d) { return d <= 0 ? n : (n + d - 1) / d; }
}  // namespace

void GridLayoutGroupCenter::SetLayoutHorizontal() {
  for (engine::RectTransform* child : rectChildren())
    child->SetLayout({0, 1}, {0, 1}, child->pivot(), child->anchoredPosition3D(), cellSize());
}

void GridLayoutGroupCenter::SetLayoutVertical() {
  engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  const auto& children = rectChildren();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const engine::Vector2 cell = cellSize(), space = spacing();
  const float w = rt->rect().width, h = rt->rect().height;

  // 1. Cell counts.
  int x = 1, y = 1;
  if (constraint() == Constraint::FixedColumnCount) {
    x = constraintCount();
    y = n > x ? CeilDiv(n, x) : 1;
  } else if (constraint() == Constraint::FixedRowCount) {
    y = constraintCount();
    x = n > y ? CeilDiv(n, y) : 1;
  } else {
    x = cell.x + space.x <= 0
            ? INT_MAX
            : std::max(1, static_cast<int>(std::floor((w - static_cast<float>(padding().horizontal()) + space.x + 0.001f) /
                                                      (cell.x + space.x))));
    y = cell.y + space.y <= 0
            ? INT_MAX
            : std::max(1, static_cast<int>(std::floor((h - static_cast<float>(padding().vertical()) + space.y + 0.001f) /
                                                      (cell.y + space.y))));
  }
  // 2. The line length along the start axis and the counts in use.
  const bool horizontalAxis = startAxis() == Axis::Horizontal;
  const int line = std::max(1, horizontalAxis ? x : y);
  int ax, ay;
  if (horizontalAxis) {
    ax = std::clamp(x, 1, n);
    ay = std::clamp(y, 1, std::max(1, CeilDiv(n, line)));
  } else {
    ay = std::clamp(y, 1, n);
    ax = std::clamp(x, 1, std::max(1, CeilDiv(n, line)));
  }
  auto extent = [](int count, float size, float gap) { return static_cast<float>(count) * size + static_cast<float>(count - 1) * gap; };
  // 3. Offsets of the full grid; 4. of the last line, aligned by its own length.
  const float ox = GetStartOffset(0, extent(ax, cell.x, space.x));
  const float oy = GetStartOffset(1, extent(ay, cell.y, space.y));
  const int rest = n % line == 0 ? line : n % line;
  const float lx = horizontalAxis ? GetStartOffset(0, extent(rest, cell.x, space.x)) : ox;
  const float ly = horizontalAxis ? oy : GetStartOffset(1, extent(rest, cell.y, space.y));
  const int corner = static_cast<int>(startCorner());
  const bool mirrorX = corner % 2 == 1, mirrorY = corner / 2 == 1;
  for (int i = 0; i < n; ++i) {
    // 5. Column and row, mirrored for the corners on the right or at the bottom.
    int column = horizontalAxis ? i % line : i / line;
    int row = horizontalAxis ? i / line : i % line;
    const bool last = i >= n - rest;
    // Along the start axis the last line is a line of its own: it is mirrored within its own length.
    if (mirrorX) column = (last && horizontalAxis ? rest : ax) - 1 - column;
    if (mirrorY) row = (last && !horizontalAxis ? rest : ay) - 1 - row;
    // 6. Placed from its offset.
    const float offX = last ? lx : ox, offY = last ? ly : oy;
    SetChildAlongAxis(children[static_cast<size_t>(i)], 0, offX + (cell.x + space.x) * static_cast<float>(column), cell.x);
    SetChildAlongAxis(children[static_cast<size_t>(i)], 1, offY + (cell.y + space.y) * static_cast<float>(row), cell.y);
  }
}

}  // namespace Kestrune
