// The recycling scroll list over fixture views: a cell template of 300 x 100 (plus the gaps each case sets),
// the content a child of the view anchored to its top left.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/RectTransform.h"
#include "ui/RecycleScrollRect.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using engine::RectTransform;

// Builds lists in code and records what each cell was last told to show. The tests compare that
// record with the cells' positions, so a cell moved without being refilled, or refilled without
// being moved, is caught.
class RecycleScrollRectTest : public ::testing::Test {
 protected:
  // A list whose view is `viewW` x `viewH`; vertical unless `horizontal`. Set up before it wakes by `setup`.
  RecycleScrollRect* MakeList(float viewW, float viewH, bool horizontal,
                              const std::function<void(RecycleScrollRect*)>& setup = {}) {
    GameObject* view = GameObject::CreateWith<RectTransform>("List");
    // Kept inactive while it is put together, so that the list wakes with its content, axis and
    // the case's own settings already in place.
    view->SetActive(false);
    auto* viewRect = view->GetComponent<RectTransform>();
    viewRect->SetSizeDelta({viewW, viewH});
    GameObject* content = GameObject::CreateWith<RectTransform>("Content", viewRect);
    auto* contentRect = content->GetComponent<RectTransform>();
    contentRect->SetLayout({0, 1}, {0, 1}, {0, 1}, {0, 0, 0}, {viewW, viewH});
    auto* list = view->AddComponent<RecycleScrollRect>();
    list->SetContent(contentRect);
    list->SetHorizontal(horizontal);
    // Without inertia and with unrestricted movement, a position written by ScrollTo stays as
    // written: nothing glides on or springs back to the edges.
    list->SetInertia(false);
    list->SetMovementType(engine::ScrollRect::MovementType::Unrestricted);
    if (setup) setup(list);
    view->SetActive(true);
    // Keyed by cell, not by item, because a recycled cell keeps its identity and its entry is
    // overwritten. Added before SetSlotObject is called, so the first filling is recorded too.
    list->AddListener([this](int index, GameObject* cell) { shown[cell->GetInstanceID()] = index; });
    return list;
  }
  GameObject* Template(float w = 300, float h = 100) {
    GameObject* t = GameObject::CreateWith<RectTransform>("Cell");
    t->GetComponent<RectTransform>()->SetSizeDelta({w, h});
    t->SetActive(false);
    return t;
  }
  // The data index each shown cell of the pool shows, in pool order; -1 for a hidden cell.
  std::vector<int> Indexes(const RecycleScrollRect* list) {
    std::vector<int> out;
    for (const auto& ref : list->GetSlotList())
      out.push_back(ref->activeSelf() ? shown[ref->GetInstanceID()] : -1);
    return out;
  }
  static engine::Vector3 Pos(const RecycleScrollRect* list, int poolIndex) {
    return list->GetSlotList()[static_cast<size_t>(poolIndex)]->transform()->localPosition();
  }
  // Calls the line work directly, without a frame step, so the result does not depend on the
  // list's velocity. Scrolling down a vertical list means a positive y; a horizontal list moves on
  // with a negative x.
  static void ScrollTo(RecycleScrollRect* list, float x, float y) {
    list->content()->SetAnchoredPosition({x, y});
    list->CalculatePosition();
  }

  engine::HeadlessHost host;
  std::map<int, int> shown;
};

TEST_F(RecycleScrollRectTest, AVerticalListKeepsTheViewPlusTwoLinesAndRecyclesLineByLine) {
  RecycleScrollRect* list = MakeList(300, 550, false);
  EXPECT_TRUE(list->vertical()) << "the other axis than the horizontal one";
  list->SetSlotObject(Template(), 100);
  ASSERT_EQ(list->GetSlotList().size(), 8u) << "1 + (5 + 2) cells for 5.5 cell heights";
  EXPECT_EQ(list->totalCnt, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(list->GetSlotList()[static_cast<size_t>(i)]->name(), std::to_string(i));
  EXPECT_EQ(Indexes(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // The content is sized for all 100 items at 100 each, not for the 8 cells that exist.
  EXPECT_FLOAT_EQ(list->content()->sizeDelta().y, 100 * 100);
  // The position is the middle of a cell: half a height for the first, then one height per row, so
  // cell 7 sits at -50 - 700 = -750.
  EXPECT_FLOAT_EQ(Pos(list, 0).y, -50);
  EXPECT_FLOAT_EQ(Pos(list, 7).y, -750);
  EXPECT_FLOAT_EQ(Pos(list, 3).x, 0) << "one cell a line sits at x 0";

  // One scroll position, the first line expected there, and the item each pool cell should then
  // show.
  struct Case {
    float scrollY;
    int dataIndex;
    std::vector<int> indexes;
  };
  // From a fresh fill, item i sits in cell i % 8. At 350 the first line is 3, so items 3 to 10 are
  // shown and 8, 9 and 10 wrap round into cells 0 to 2. The last possible start is 100 - 8 = 92,
  // in cell 92 % 8 = 4; scrolling to 9900 would ask for 99 and is held at 92.
  const std::vector<Case> cases = {
      {100, 1, {8, 1, 2, 3, 4, 5, 6, 7}},       // one cell height: cell 0 shows item 8
      {350, 3, {8, 9, 10, 3, 4, 5, 6, 7}},      // three lines in one step
      {150, 1, {8, 1, 2, 3, 4, 5, 6, 7}},       // and back
      {9200, 92, {96, 97, 98, 99, 92, 93, 94, 95}},  // the last full pool
      {9900, 92, {96, 97, 98, 99, 92, 93, 94, 95}},  // past it the list stops recycling
      {0, 0, {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    ScrollTo(list, 0, c.scrollY);
    EXPECT_EQ(list->dataIndex, c.dataIndex) << "scrolled to " << c.scrollY;
    EXPECT_EQ(Indexes(list), c.indexes) << "scrolled to " << c.scrollY;
  }
  // Each cell sits at its item's row.
  ScrollTo(list, 0, 350);
  // Checks the place against the item and not against the cell number: cell 0 shows item 8 here
  // and so has to sit at -850.
  for (size_t i = 0; i < 8; ++i) {
    const int item = Indexes(list)[i];
    EXPECT_FLOAT_EQ(list->GetSlotList()[i]->transform()->localPosition().y, -50.0f - 100.0f * static_cast<float>(item));
  }

  // Refresh(true): back to the top, refilled from 0 wherever the ring starts.
  list->Refresh(true);
  EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 1);
  EXPECT_EQ(list->dataIndex, 0);
  EXPECT_EQ(Indexes(list), (std::vector<int>{5, 6, 7, 0, 1, 2, 3, 4})) << "the ring started at cell 3";
  EXPECT_FLOAT_EQ(Pos(list, 3).y, -50);
}

TEST_F(RecycleScrollRectTest, ScrollingThroughTheFrameStepRecyclesWhileTheListMoves) {
  RecycleScrollRect* list = MakeList(300, 550, false);
  list->SetSlotObject(Template(), 100);
  list->SetInertia(true);
  // 250 is two lines and a half down, yet the index stays 0 after a step because the velocity is
  // zero. ScrollTo is avoided here since it would do the line work itself.
  list->content()->SetAnchoredPosition({0, 250});
  host.Step();
  EXPECT_EQ(list->dataIndex, 0) << "a list standing still does no line work";
  // At 1000 a second one frame adds at most about 17, so the content stands between 250 and 267,
  // and the first line is 2.
  list->SetVelocity({0, 1000});
  host.Step();
  EXPECT_EQ(list->dataIndex, 2);
}

TEST_F(RecycleScrollRectTest, SmallCountsLayOutOnlyTheirCellsAndResizingKeepsTheCells) {
  RecycleScrollRect* list = MakeList(300, 550, false);
  GameObject* cell = Template();
  list->SetSlotObject(cell, 5);
  EXPECT_EQ(list->GetSlotList().size(), 5u);
  EXPECT_EQ(Indexes(list), (std::vector<int>{0, 1, 2, 3, 4}));
  // Shrinking hides cells without destroying them: the pool still has five entries, the last two
  // inactive.
  list->SetDataSize(3);
  EXPECT_EQ(Indexes(list), (std::vector<int>{0, 1, 2, -1, -1})) << "the surplus is hidden from the pool's end";
  EXPECT_FLOAT_EQ(list->content()->sizeDelta().y, 300);
  list->SetDataSize(100);
  EXPECT_EQ(list->GetSlotList().size(), 8u) << "grown to a full pool";
  EXPECT_EQ(Indexes(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // Cells 5 to 7 were created by the resize, not by the first setup, so they are checked for the
  // same top left anchor and the same naming by number.
  const auto* added = list->GetSlotList()[6]->GetComponent<RectTransform>();
  EXPECT_EQ(added->anchorMin(), (engine::Vector2{0, 1}));
  EXPECT_EQ(list->GetSlotList()[6]->name(), "6");

  // A new count on a scrolled list keeps its place: every cell still shows the item of its row.
  ScrollTo(list, 0, 1000);
  ASSERT_EQ(list->dataIndex, 10);
  list->SetDataSize(60);
  EXPECT_EQ(list->dataIndex, 10);
  std::vector<int> rows;
  for (size_t i = 0; i < 8; ++i) {
    const int item = Indexes(list)[i];
    EXPECT_FLOAT_EQ(list->GetSlotList()[i]->transform()->localPosition().y, -50.0f - 100.0f * static_cast<float>(item))
        << "cell " << i;
    rows.push_back(item);
  }
  // Before the resize item 10 was in cell 10 % 8 = 2; the refill puts it in cell 0. The ring now
  // starts there, so one line further on it is cell 0 that takes item 18.
  EXPECT_EQ(rows, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}));
  ScrollTo(list, 0, 1100);
  EXPECT_EQ(Indexes(list), (std::vector<int>{18, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(RecycleScrollRectTest, AReverseListGrowsUpwardFromTheBottom) {
  RecycleScrollRect* list = MakeList(300, 550, false, [](RecycleScrollRect* l) {
    l->Reverse = true;
    l->startHeightSpace = 10;
  });
  list->SetSlotObject(Template(), 20);
  EXPECT_FLOAT_EQ(list->content()->pivot().y, 0);
  EXPECT_FLOAT_EQ(list->verticalNormalizedPosition(), 0);
  // Positions count upward from the bottom, with the start space added once: cell 0 at 10, cell 1
  // at 110, cell 7 at 710.
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(Pos(list, i).y, 100.0f * static_cast<float>(i) + 10) << i;
  // The direction is turned round: moving the content down by 100 is one line forward, and cell 0
  // takes item 8.
  ScrollTo(list, 0, -100);
  EXPECT_EQ(list->dataIndex, 1);
  EXPECT_EQ(Indexes(list)[0], 8);
  EXPECT_FLOAT_EQ(Pos(list, 1).y, 100 + 10);
}

TEST_F(RecycleScrollRectTest, LinesOfSeveralCellsPlaceTheirColumnsAndRecycleWholeLines) {
  struct Case {
    bool horizontal;
    engine::TextAnchor alignment;
    int div;
    // The pool is whole lines in view plus two, times the cells in a line: (5 + 2) * 2 = 14 for
    // 550 / 100, and (2 + 2) * 2 = 8 for 650 / 300.
    size_t pool;
    // The alignment shares out the space a line leaves over. Vertical: 650 - 600 = 50, so the
    // first x is 150, 175 or 200. Horizontal: 550 - 200 = 350, so the first y is -50, -225 or
    // -400.
    engine::Vector2 first, second;  // local positions of cells 0 and 1
  };
  // View 650 x 550, cells 300 x 100 (pitch 300 x 100 in a vertical list, 300 x 100 in a horizontal one).
  const std::vector<Case> cases = {
      {false, engine::TextAnchor::UpperLeft, 2, 14, {150, -50}, {450, -50}},
      {false, engine::TextAnchor::UpperCenter, 2, 14, {175, -50}, {475, -50}},
      {false, engine::TextAnchor::UpperRight, 2, 14, {200, -50}, {500, -50}},
      {true, engine::TextAnchor::UpperLeft, 2, 8, {150, -50}, {150, -150}},
      {true, engine::TextAnchor::MiddleCenter, 2, 8, {150, -225}, {150, -325}},
      {true, engine::TextAnchor::LowerRight, 2, 8, {150, -400}, {150, -500}},
  };
  for (const Case& c : cases) {
    shown.clear();
    RecycleScrollRect* list = MakeList(650, 550, c.horizontal, [&](RecycleScrollRect* l) {
      l->DivCnt = c.div;
      l->childAlignment = c.alignment;
    });
    list->SetSlotObject(Template(), 100);
    const std::string what = std::string(c.horizontal ? "horizontal " : "vertical ") + std::to_string(static_cast<int>(c.alignment));
    ASSERT_EQ(list->GetSlotList().size(), c.pool) << what;
    EXPECT_FLOAT_EQ(Pos(list, 0).x, c.first.x) << what;
    EXPECT_FLOAT_EQ(Pos(list, 0).y, c.first.y) << what;
    EXPECT_FLOAT_EQ(Pos(list, 1).x, c.second.x) << what;
    EXPECT_FLOAT_EQ(Pos(list, 1).y, c.second.y) << what;
    // One line on: the two cells of the first line take the items one pool further.
    if (c.horizontal)
      ScrollTo(list, -300, 0);
    else
      ScrollTo(list, 0, 100);
    // The index follows the sign of the movement: a horizontal list counts down as it moves on, so
    // one line further is -1, while the items shown still count up.
    EXPECT_EQ(list->dataIndex, c.horizontal ? -1 : 1) << what;
    EXPECT_EQ(Indexes(list)[0], static_cast<int>(c.pool)) << what;
    EXPECT_EQ(Indexes(list)[1], static_cast<int>(c.pool) + 1) << what;
    // Cell 2 opens the second line and must keep its item: one line of scrolling recycles exactly
    // the two cells of the first line.
    EXPECT_EQ(Indexes(list)[2], 2) << what;
    list->gameObject()->SetActive(false);
  }
}

TEST_F(RecycleScrollRectTest, BadSettingsAreReportedAndHandled) {
  std::vector<std::string> warnings;
  const int sub = engine::Log::Subscribe([&](engine::LogType t, const std::string& m) {
    if (t == engine::LogType::Warning) warnings.push_back(m);
  });
  RecycleScrollRect* list = MakeList(300, 550, false, [](RecycleScrollRect* l) { l->DivCnt = 0; });
  list->SetSlotObject(Template(), 10);
  // A count of zero cells in a line is raised to 1, after which the pool is the usual 8. The
  // warning names the list's object, so the wrong setting can be found in a scene.
  EXPECT_EQ(list->DivCnt, 1);
  EXPECT_EQ(list->GetSlotList().size(), 8u);
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.front().find("'List'"), std::string::npos) << warnings.front();

  // Emptied so that the count of exactly one below belongs to the missing template alone.
  warnings.clear();
  RecycleScrollRect* empty = MakeList(300, 550, false);
  empty->SetSlotObject(nullptr, 10);
  EXPECT_TRUE(empty->GetSlotList().empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no cell template"), std::string::npos);
  // The same list accepts a real template after the refused one; with zero items it still creates
  // no cells.
  empty->SetSlotObject(Template(), 0);
  EXPECT_TRUE(empty->GetSlotList().empty()) << "no items, no cells";
  engine::Log::Unsubscribe(sub);
}

}  // namespace
}  // namespace Kestrune
