#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a grid of equal cells, filled line by line along the start axis from the start corner. The
// constraint fixes the number of columns or rows, or (Flexible) fits as many as the rectangle takes. The
// horizontal pass sizes the children to the cell size, the vertical pass places them; a derived group may
// override either pass.
class GridLayoutGroup : public LayoutGroup {
  ENGINE_TYPE(GridLayoutGroup, LayoutGroup)
  ENGINE_FIELDS(GridLayoutGroup)

 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner() const { return startCorner_; }
  void SetStartCorner(Corner c);
  Axis startAxis() const { return startAxis_; }
  void SetStartAxis(Axis a);
  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 size);
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 spacing);
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint c);
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int count);

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 protected:
  void SetCellsAlongAxis(int axis);

 private:
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Vector2 cellSize_{100, 100};
  Vector2 spacing_{0, 0};
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

ENGINE_ENUM_NAMES(GridLayoutGroup::Corner, {"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                  {"UpperRight", GridLayoutGroup::Corner::UpperRight}, {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                  {"LowerRight", GridLayoutGroup::Corner::LowerRight})
ENGINE_ENUM_NAMES(GridLayoutGroup::Axis, {"Horizontal", GridLayoutGroup::Axis::Horizontal},
                  {"Vertical", GridLayoutGroup::Axis::Vertical})
ENGINE_ENUM_NAMES(GridLayoutGroup::Constraint, {"Flexible", GridLayoutGroup::Constraint::Flexible},
                  {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                  {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount})

}  // namespace engine
