/*
 * Scrolls a long list with a small pool of cells used as a ring. SetSlotObject() and SetDataSize()
 * measure the view, create missing cells and fill them through OnDragIndex. After that
 * LateUpdate() calls CalculatePosition() while the list is moving, and this turns the scroll
 * offset into a first line and calls Advance() or GoBack() once per line crossed. SlotCurIndex
 * marks the cell holding the first visible item and dataIndex the line it stands for; the two must
 * change together, or cells show items of other rows.
 */
#include "ui/RecycleScrollRect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(RecycleScrollRect);
ENGINE_DEFINE_FIELDS(RecycleScrollRect) {
  fields.Add("DivCnt", &RecycleScrollRect::DivCnt)
      .Add("widthSpace", &RecycleScrollRect::widthSpace)
      .Add("heightSpace", &RecycleScrollRect::heightSpace)
      .Add("startWidthSpace", &RecycleScrollRect::startWidthSpace)
      .Add("startHeightSpace", &RecycleScrollRect::startHeightSpace)
      .Add("BottomYPadding", &RecycleScrollRect::BottomYPadding)
      .Add("Reverse", &RecycleScrollRect::Reverse)
      .Add("childAlignment", &RecycleScrollRect::childAlignment)
      .Add("FixScrollPos", &RecycleScrollRect::FixScrollPos)
      .Add("SlotObjectT", &RecycleScrollRect::SlotObjectT);
}

namespace {

// The column of an alignment: 0 left, 1 centre, 2 right.
int Column(engine::TextAnchor a) { return static_cast<int>(a) % 3; }

engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? go->GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void RecycleScrollRect::Awake() {
  engine::ScrollRect::Awake();
  // One axis only.
  SetVertical(!horizontal());
}

void RecycleScrollRect::LateUpdate() {
  engine::ScrollRect::LateUpdate();
  // A list at rest has no line to cross, so the ring is checked only while there is velocity.
  if (velocity() != engine::Vector2()) CalculatePosition();
}

int RecycleScrollRect::Div() {
  if (DivCnt < 1) {
    engine::Log::Warning("RecycleScrollRect '{}': DivCnt {} counts as 1", gameObject()->name(), DivCnt);
    DivCnt = 1;
  }
  return DivCnt;
}

int RecycleScrollRect::Wrap(int index) const {
  const int n = static_cast<int>(SlotList.size());
  // In C++ the remainder of a negative number is negative, so n is added before the second
  // remainder. With 5 cells, -1 gives -1 + 5 = 4, the last cell.
  return n == 0 ? 0 : ((index % n) + n) % n;
}

// Offset 0 is the cell of the first visible item. With 8 cells and SlotCurIndex 6, offset 3 is
// slot 1.
engine::GameObject* RecycleScrollRect::Cell(int ringOffset) const {
  if (SlotList.empty() || SlotCurIndex < 0) return nullptr;
  return SlotList[static_cast<size_t>(Wrap(SlotCurIndex + ringOffset))].Get();
}

void RecycleScrollRect::Show(engine::GameObject* cell, bool show) {
  if (cell && cell->activeSelf() != show) cell->SetActive(show);
}

// Past the end of the data the cell is hidden but keeps its place in the ring, so a partly filled
// last line still takes a whole line of cells.
void RecycleScrollRect::Fill(int index, engine::GameObject* cell) {
  if (!cell) return;
  if (index < dataSize) {
    if (OnDragIndex) OnDragIndex(index, cell);
    Show(cell, true);
  } else {
    Show(cell, false);
  }
}

engine::GameObject* RecycleScrollRect::NewCell(bool anchorTopLeft) {
  engine::GameObject* original = SlotObjectT.Get();
  engine::RectTransform* parent = content();
  if (!original || !parent) return nullptr;
  engine::GameObject* cell = engine::Instantiate(original, parent);
  if (anchorTopLeft)
    if (engine::RectTransform* rt = RectOf(cell)) {
      rt->SetAnchorMin({0, 1});
      rt->SetAnchorMax({0, 1});
    }
  // New cells go to the end of the pool. Both callers that add several cells set SlotCurIndex to 0
  // first, so pool order and ring order agree while it grows.
  SlotList.emplace_back(cell);
  return cell;
}

bool RecycleScrollRect::Measure(Sizes& out) {
  engine::RectTransform* view = RectOf(gameObject());
  engine::RectTransform* c = content();
  if (!view || !c) return false;
  // An existing pooled cell is measured before the template is considered. If the first cell is
  // gone, the pool is emptied and started again with a hidden sample, which stays as cell 0.
  engine::GameObject* sample = SlotList.empty() ? nullptr : SlotList.front().Get();
  if (!sample) {
    if (!SlotObjectT) {
      engine::Log::Warning("RecycleScrollRect '{}': no cell template, the list stays empty", gameObject()->name());
      return false;
    }
    SlotList.clear();
    sample = NewCell(false);
    if (!sample) return false;
    Show(sample, false);
  }
  const engine::Rect cellRect = RectOf(sample) ? RectOf(sample)->rect() : engine::Rect{};
  slotWidth = cellRect.width + static_cast<float>(widthSpace);
  slotHeight = cellRect.height + static_cast<float>(heightSpace);
  const float w = view->rect().width, h = std::fabs(view->rect().height);
  const int div = Div();
  // A view 500 high with a pitch of 100 gives 5 + 2 = 7 rows: 21 cells with three per line, or 8
  // with one. A pitch of zero skips the division and leaves 2.
  const int rows = (slotHeight > 0 ? static_cast<int>(std::floor(h / slotHeight)) : 0) + 2;
  const int cols = (slotWidth > 0 ? static_cast<int>(std::floor(w / slotWidth)) : 0) + 2;
  // Rounded up so that a partial last line counts: 10 items in lines of 3 make (10 + 2) / 3 = 4
  // lines.
  out.lines = (dataSize + div - 1) / div;
  // Whole lines of DivCnt cells covering the view plus two lines; one line more for single cells.
  if (vertical_())
    out.poolSize = div <= 1 ? div + rows : div * rows;
  else
    out.poolSize = div <= 1 ? div + cols : div * cols;
  // The content is sized for all lines, not just the pooled ones, so the scroll range matches the
  // whole data list.
  if (vertical_())
    c->SetSizeDelta({w, slotHeight * static_cast<float>(out.lines) + 2.0f * static_cast<float>(startHeightSpace) +
                            BottomYPadding});
  else
    c->SetSizeDelta({slotWidth * static_cast<float>(out.lines) + 3.0f * static_cast<float>(startWidthSpace), h});
  return true;
}

void RecycleScrollRect::SetSlotObject(engine::GameObject* slotTemplate, int count) {
  SlotObjectT = slotTemplate;
  dataSize = count;
  HideAll();
  // Without a ring start, filling, placing and scrolling all do nothing. If Init() returns early,
  // the list therefore stays hidden and inert.
  SlotCurIndex = -1;
  Init();
}

void RecycleScrollRect::Init() {
  if (dataSize < 1) return;
  Sizes sizes;
  if (!Measure(sizes)) return;
  // No more cells are made than there are items, so a short list has a pool smaller than the view
  // would allow.
  totalCnt = std::min(sizes.poolSize, dataSize);
  engine::RectTransform* c = content();
  // A reversed list is measured from the bottom edge of the content, so rows are placed at rising
  // y.
  if (Reverse) c->SetPivot({c->pivot().x, 0});
  SlotCurIndex = 0;
  if (engine::GameObject* first = SlotList.front().Get()) first->SetName("0");
  for (int i = 1; i < totalCnt; ++i) {
    engine::GameObject* cell = i < static_cast<int>(SlotList.size()) ? SlotList[static_cast<size_t>(i)].Get() : NewCell(false);
    if (cell) cell->SetName(std::to_string(i));
  }
  if (!FixScrollPos) {
    if (vertical_())
      SetVerticalNormalizedPosition(Reverse ? 0.0f : 1.0f);
    else
      SetHorizontalNormalizedPosition(0);
  }
  dataIndex = 0;
  SlotAllEvent(0);
  SetPosition();
}

void RecycleScrollRect::SetDataSize(int count) {
  const int pool = static_cast<int>(SlotList.size());
  // Slots at or beyond the new count have no item to show. The ring is restarted at slot 0 below,
  // so slot numbers and ring offsets then match.
  for (int i = pool - 1; i >= count && i >= 0; --i) Show(SlotList[static_cast<size_t>(i)].Get(), false);
  dataSize = count;
  Sizes sizes;
  if (!Measure(sizes)) return;
  SlotCurIndex = 0;
  if (engine::GameObject* first = SlotList.front().Get()) first->SetName("0");
  const int cells = std::min(sizes.poolSize, count);
  for (int i = 1; i < cells; ++i) {
    engine::GameObject* cell = i < static_cast<int>(SlotList.size()) ? SlotList[static_cast<size_t>(i)].Get() : NewCell(true);
    if (cell) cell->SetName(std::to_string(i));
  }
  // The list keeps its place: the first visible line stays (as far as the new count has lines for a full
  // pool), and the ring refills from its first item, so every cell shows the item of its row.
  const int div = Div();
  const int poolLines = (static_cast<int>(SlotList.size()) + div - 1) / div;
  // Horizontal lists store the line as a negative number, so it is made positive for the clamp and
  // turned back afterwards. With 10 lines and a pool of 7, the first line can be at most 3; a list
  // shorter than its pool goes to 0.
  int line = vertical_() ? dataIndex : -dataIndex;
  line = std::clamp(line, 0, std::max(0, sizes.lines - poolLines));
  dataIndex = vertical_() ? line : -line;
  SlotAllEvent(div * line);
  SetPosition();
}

void RecycleScrollRect::Refresh(bool refreshScroll) {
  if (refreshScroll) {
    SetHorizontalNormalizedPosition(0);
    SetVerticalNormalizedPosition(1);
  }
  dataIndex = 0;
  SlotAllEvent(0);
  SetPosition();
}

void RecycleScrollRect::HideAll() {
  for (const auto& ref : SlotList) Show(ref.Get(), false);
}

void RecycleScrollRect::SlotAllEvent(int firstIndex) {
  // Without a listener no cell is filled or shown here, so newly made pools stay hidden until one
  // is attached and the list is refreshed.
  if (!OnDragIndex || SlotCurIndex < 0) return;
  const int n = static_cast<int>(SlotList.size());
  for (int k = 0; k < n; ++k) {
    engine::GameObject* cell = Cell(k);
    if (!cell || firstIndex + k >= dataSize) continue;
    OnDragIndex(firstIndex + k, cell);
    Show(cell, true);
  }
}

void RecycleScrollRect::SetPosition() {
  if (SlotCurIndex < 0) return;
  engine::RectTransform* c = content();
  if (!c) return;
  const int div = DivCnt < 1 ? 1 : DivCnt;
  const int column = Column(childAlignment);
  const float contentW = c->rect().width, contentH = c->rect().height;
  const int n = static_cast<int>(SlotList.size());
  for (int i = 0; i < n; ++i) {
    engine::GameObject* cell = Cell(i);
    // Cells without data sit at the end of the ring, so the first hidden one ends the placing.
    if (!cell || !cell->activeSelf()) break;
    float x = 0, y = 0;
    if (vertical_()) {
      const int col = i % div, row = i / div;
      const float y0 = Reverse ? slotHeight * static_cast<float>(dataIndex)
                               : -(slotHeight * 0.5f + slotHeight * static_cast<float>(dataIndex));
      y = Reverse ? y0 + slotHeight * static_cast<float>(row) + static_cast<float>(startHeightSpace)
                  : y0 - slotHeight * static_cast<float>(row) - static_cast<float>(startHeightSpace);
      float x0 = 0;
      if (div >= 2) {
        // Three columns of 100 centred in a content 500 wide start at 50 + 250 - 150 = 150 and so
        // stand at 150, 250 and 350, before the margin and the pivot adjustment.
        const float lineW = slotWidth * static_cast<float>(div);
        if (column == 0)
          x0 = slotWidth * 0.5f;
        else if (column == 1)
          x0 = slotWidth * 0.5f + contentW * 0.5f - lineW * 0.5f + static_cast<float>(startWidthSpace);
        else
          x0 = slotWidth * 0.5f + contentW - lineW + static_cast<float>(startWidthSpace);
        if (c->pivot().x == 0.5f) x0 -= lineW * 0.5f;
      }
      x = x0 + slotWidth * static_cast<float>(col);
    } else {
      const int col = i / div, row = i % div;
      // dataIndex is zero or negative here, so subtracting it moves cells to the right. With a
      // pitch of 100, dataIndex -2 and no margin, column 1 lies at 250 + 100 = 350.
      x = slotWidth * (0.5f - static_cast<float>(dataIndex)) + slotWidth * static_cast<float>(col) +
          static_cast<float>(startWidthSpace);
      float y0 = 0;
      if (column == 1)
        y0 = -(contentH * 0.5f - static_cast<float>(div) * 0.5f * slotHeight + static_cast<float>(startHeightSpace));
      else if (column == 2)
        y0 = -(contentH - static_cast<float>(div) * slotHeight + static_cast<float>(startHeightSpace));
      y = y0 - (slotHeight * 0.5f + slotHeight * static_cast<float>(row)) - static_cast<float>(startHeightSpace);
    }
    cell->transform()->SetLocalPosition({x, y, 0});
  }
}

// One line forward along the ring: the cells of the first line take the items one pool further on.
void RecycleScrollRect::Advance(int line, int poolSize, int sign) {
  const int div = DivCnt;
  for (int j = 0; j < div; ++j) {
    Fill(poolSize + div * line + j, Cell(0));
    SlotCurIndex = Wrap(SlotCurIndex + 1);
  }
  dataIndex += sign;
  SetPosition();
}

// One line back: the cells at the end of the ring take the items of the line before the first.
void RecycleScrollRect::GoBack(int line, int sign) {
  const int div = DivCnt;
  for (int j = 0; j < div; ++j) {
    SlotCurIndex = Wrap(SlotCurIndex - 1);
    engine::GameObject* cell = Cell(0);
    // The cell may have been hidden by Fill() when it stood past the end of the data.
    Show(cell, true);
    if (OnDragIndex && cell) OnDragIndex(div * line - j - 1, cell);
  }
  dataIndex -= sign;
  SetPosition();
}

void RecycleScrollRect::CalculatePosition() {
  engine::RectTransform* c = content();
  if (!c || SlotCurIndex < 0 || SlotList.empty()) return;
  // Advance() and GoBack() use DivCnt directly and rely on it being at least 1; with 0 their loops
  // would move no cells while dataIndex still changed.
  if (DivCnt < 1) DivCnt = 1;
  const int poolSize = static_cast<int>(SlotList.size());
  if (vertical_()) {
    const float pitch = slotHeight * c->localScale().y;
    if (pitch == 0) return;
    const int p = static_cast<int>(c->anchoredPosition().y / pitch);
    if (p == dataIndex) return;
    const int target = Reverse ? -p : p;
    if (target < 0 || target + poolSize > dataSize) return;
    while (dataIndex < target) Advance(dataIndex, poolSize, 1);
    while (dataIndex > target) GoBack(dataIndex, 1);
    dataIndex = target;
    SetPosition();
  } else {
    const float pitch = slotWidth * c->localScale().x;
    if (pitch == 0) return;
    const int p = static_cast<int>(c->anchoredPosition().x / pitch);
    // Scrolling forward moves the content left, so p is normally zero or negative, and poolSize -
    // p adds the line number to the pool. A positive p is overscroll before the first cell.
    if (p == dataIndex || p > 0 || poolSize - p > dataSize) return;
    while (dataIndex > p) Advance(-dataIndex, poolSize, -1);
    while (dataIndex < p) GoBack(-dataIndex, -1);
  }
}

}  // namespace Kestrune
