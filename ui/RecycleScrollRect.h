#pragma once

#include <functional>
#include <vector>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/ui/Rect.h"
#include "engine/ui/ScrollRect.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace Kestrune {

// A scroll list for long data lists along one axis: it keeps only the cells the view shows plus two lines, in
// lines of DivCnt cells, and as lines leave the view on one side moves their cells to the other side and asks
// the owner (OnDragIndex) to fill them with the data of their new index. Cells are made on demand from the
// template and never destroyed by the list; hidden ones stay in the pool.
class RecycleScrollRect : public engine::ScrollRect {
  ENGINE_TYPE(RecycleScrollRect, engine::ScrollRect)
  ENGINE_FIELDS(RecycleScrollRect)

 public:
  // Cells per line across the scroll axis; below 1 counts as 1.
  int DivCnt = 1;
  // Gaps added to the template's size for the cell pitch, and margins before the first cell.
  int widthSpace = 0;
  int heightSpace = 0;
  int startWidthSpace = 0;
  int startHeightSpace = 0;
  // Extra content length after the last line of a vertical list.
  float BottomYPadding = 0;
  // A vertical list that grows upwards from the bottom.
  bool Reverse = false;
  // Only its column (left, centre, right) is used: where lines sit across the scroll axis.
  engine::TextAnchor childAlignment = engine::TextAnchor::UpperLeft;
  // A full initialisation keeps the scroll position.
  bool FixScrollPos = false;
  engine::Ref<engine::GameObject> SlotObjectT;

  // Fills a cell with the data of an index.
  std::function<void(int, engine::GameObject*)> OnDragIndex;
  // The pool, used as a ring from SlotCurIndex (-1: no ring start).
  std::vector<engine::Ref<engine::GameObject>> SlotList;
  int SlotCurIndex = -1;
  int dataSize = 0;
  // The first visible line: 0, 1, 2 ... down a vertical list; 0, -1, -2 ... along a horizontal one.
  int dataIndex = 0;
  float slotWidth = 0;
  float slotHeight = 0;
  // The pool size chosen by the last full initialisation.
  int totalCnt = 0;

  int DIV() const { return DivCnt; }

  // A new template and count: every pooled cell is hidden and the list fully initialised. Pooled cells are
  // reused as they are.
  void SetSlotObject(engine::GameObject* slotTemplate, int count);
  // A new count for a list already set up; its cells are kept and the scroll position stays.
  void SetDataSize(int count);
  // With refreshScroll, back to the start first; then every cell is refilled from index 0 and placed.
  void Refresh(bool refreshScroll);
  void HideAll();
  void AddListener(std::function<void(int, engine::GameObject*)> action) { OnDragIndex = std::move(action); }
  const std::vector<engine::Ref<engine::GameObject>>& GetSlotList() const { return SlotList; }

  // Moves the ring and refills cells when the first visible line changed.
  void CalculatePosition();

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  struct Sizes {
    int poolSize = 0;
    int lines = 0;
  };
  bool vertical_() const { return !horizontal(); }
  // DivCnt, made at least 1 (with a warning).
  int Div();
  // Pitch, pool and content sizes from the view; false without any cell or template to measure.
  bool Measure(Sizes& out);
  engine::GameObject* NewCell(bool anchorTopLeft);
  engine::GameObject* Cell(int ringOffset) const;
  int Wrap(int index) const;
  void Show(engine::GameObject* cell, bool show);
  void Fill(int index, engine::GameObject* cell);
  void Init();
  void SlotAllEvent(int firstIndex);
  void SetPosition();
  void Advance(int line, int poolSize, int sign);
  void GoBack(int line, int sign);
};

}  // namespace Kestrune
