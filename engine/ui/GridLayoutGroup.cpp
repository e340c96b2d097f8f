#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(GridLayoutGroup);
ENGINE_DEFINE_FIELDS(GridLayoutGroup) {
  fields.Add("startCorner", &GridLayoutGroup::startCorner_)
      .Add("startAxis", &GridLayoutGroup::startAxis_)
      .Add("cellSize", &GridLayoutGroup::cellSize_)
      .Add("spacing", &GridLayoutGroup::spacing_)
      .Add("constraint", &GridLayoutGroup::constraint_)
      .Add("constraintCount", &GridLayoutGroup::SetConstraintCount, &GridLayoutGroup::constraintCount);
}

namespace {
int CeilDiv(int n, int d) { return d <= 0 ? n : n / d + (n % d > 0 ? 1 : 0); }
}  // namespace

void GridLayoutGroup::SetStartCorner(Corner c) {
  startCorner_ = c;
  SetDirty();
}
void GridLayoutGroup::SetStartAxis(Axis a) {
  startAxis_ = a;
  SetDirty();
}
void GridLayoutGroup::SetCellSize(Vector2 size) {
  cellSize_ = size;
  SetDirty();
}
void GridLayoutGroup::SetSpacing(Vector2 spacing) {
  spacing_ = spacing;
  SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c) {
  constraint_ = c;
  SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int count) {
  constraintCount_ = std::max(1, count);
  SetDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int n = static_cast<int>(rectChildren().size());
  int minColumns = 0, preferredColumns = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(n, constraintCount_);
  } else {
    minColumns = 1;
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  }
  float pad = static_cast<float>(padding().horizontal());
  SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * minColumns - spacing_.x,
                        pad + (cellSize_.x + spacing_.x) * preferredColumns - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int n = static_cast<int>(rectChildren().size());
  int minRows = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minRows = CeilDiv(n, constraintCount_);
  } else if (constraint_ == Constraint::FixedRowCount) {
    minRows = constraintCount_;
  } else {
    float width = rectTransform() ? rectTransform()->rect().width : 0;
    int cellCountX = std::max(1, static_cast<int>(std::floor((width - padding().horizontal() + spacing_.x + 0.001f) /
                                                             (cellSize_.x + spacing_.x))));
    minRows = CeilDiv(n, cellCountX);
  }
  float space = static_cast<float>(padding().vertical()) + (cellSize_.y + spacing_.y) * minRows - spacing_.y;
  SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& children = rectChildren();
  int n = static_cast<int>(children.size());
  if (axis == 0) {
    // The horizontal pass only sizes the cells; the vertical pass places them.
    for (RectTransform* child : children)
      child->SetLayout({0, 1}, {0, 1}, child->pivot(), child->anchoredPosition3D(), cellSize_);
    return;
  }
  RectTransform* rt = rectTransform();
  if (!rt) return;
  float width = rt->rect().width, height = rt->rect().height;
  int cellCountX = 1, cellCountY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellCountX = constraintCount_;
    if (n > cellCountX) cellCountY = CeilDiv(n, cellCountX);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellCountY = constraintCount_;
    if (n > cellCountY) cellCountX = CeilDiv(n, cellCountY);
  } else {
    cellCountX = cellSize_.x + spacing_.x <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((width - padding().horizontal() + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x))));
    cellCountY = cellSize_.y + spacing_.y <= 0
                     ? INT_MAX
                     : std::max(1, static_cast<int>(std::floor((height - padding().vertical() + spacing_.y + 0.001f) / (cellSize_.y + spacing_.y))));
  }
  int cornerX = static_cast<int>(startCorner_) % 2, cornerY = static_cast<int>(startCorner_) / 2;
  int cellsPerMainAxis, actualX, actualY;
  if (startAxis_ == Axis::Horizontal) {
    cellsPerMainAxis = cellCountX;
    actualX = std::clamp(cellCountX, 1, std::max(1, n));
    actualY = std::clamp(cellCountY, 1, std::max(1, CeilDiv(n, cellsPerMainAxis)));
  } else {
    cellsPerMainAxis = cellCountY;
    actualY = std::clamp(cellCountY, 1, std::max(1, n));
    actualX = std::clamp(cellCountX, 1, std::max(1, CeilDiv(n, cellsPerMainAxis)));
  }
  Vector2 required{actualX * cellSize_.x + (actualX - 1) * spacing_.x, actualY * cellSize_.y + (actualY - 1) * spacing_.y};
  Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis_ == Axis::Horizontal) {
      x = i % cellsPerMainAxis;
      y = i / cellsPerMainAxis;
    } else {
      x = i / cellsPerMainAxis;
      y = i % cellsPerMainAxis;
    }
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(children[static_cast<size_t>(i)], 0, start.x + (cellSize_.x + spacing_.x) * x, cellSize_.x);
    SetChildAlongAxis(children[static_cast<size_t>(i)], 1, start.y + (cellSize_.y + spacing_.y) * y, cellSize_.y);
  }
}

}  // namespace engine
