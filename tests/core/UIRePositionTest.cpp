/*
 * Checks how the row and column components lay children out along one axis and resize their own
 * rect to match. The fixture builds a line object with children, adds the component last, and a
 * test then steps the headless host, since the first lay-out happens in a frame. Later changes to
 * a child's active state also show only after another step, while an explicit update or
 * re-activating the line acts at once. Results are read back as anchored positions in creation
 * order, so an unplaced child shows its previous value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/UIRePositionX.h"
#include "core/ui/UIRePositionY.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/RectTransform.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// The cast is unchecked, so pass only objects created with a RectTransform, as the helpers here
// do.
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

// The child is square with the same pivot on both axes, so one set of children serves rows and
// columns alike. Both coordinates start at 7, which makes an untouched position recognisable in
// the results.
GameObject* MakeChild(GameObject* parent, float size, float pivot, bool active = true) {
  GameObject* go = GameObject::CreateWith<RectTransform>("Child", parent->transform());
  Rect(go)->SetSizeDelta({size, size});
  Rect(go)->SetPivot({pivot, pivot});
  Rect(go)->SetAnchoredPosition({7, 7});  // the other axis must keep this
  go->SetActive(active);
  return go;
}

class UIRePositionTest : public ::testing::Test {
 protected:
  // A line of three children (sizes 100, 50, 30; pivots 0.5, 0, 1) with spacing 10 and start padding 5.
  template <class Line>
  Line* MakeLine(std::vector<bool> active = {true, true, true}) {
    // The size and pivot tables have three entries, so `active` may hold at most three flags.
    // Children are appended to the list, not replaced: a test that builds a second line must clear
    // it first.
    root = GameObject::CreateWith<RectTransform>("Line");
    Rect(root)->SetSizeDelta({1, 1});
    const float sizes[] = {100, 50, 30};
    const float pivots[] = {0.5f, 0, 1};
    for (size_t i = 0; i < active.size(); ++i) children.push_back(MakeChild(root, sizes[i], pivots[i], active[i]));
    auto* line = root->AddComponent<Line>();
    line->spacing = 10;
    line->startPadding = 5;
    return line;
  }
  std::vector<float> Xs() const {
    std::vector<float> out;
    for (GameObject* c : children) out.push_back(Rect(c)->anchoredPosition().x);
    return out;
  }
  std::vector<float> Ys() const {
    std::vector<float> out;
    for (GameObject* c : children) out.push_back(Rect(c)->anchoredPosition().y);
    return out;
  }

  engine::HeadlessHost host;
  GameObject* root = nullptr;
  std::vector<GameObject*> children;
};

TEST_F(UIRePositionTest, RowPlacesActiveChildrenByDirectionOrderAndPivot) {
  using Dir = UIRePositionX::E_POS_DIR;
  struct Case {
    const char* what;
    Dir dir;
    bool reverse;
    std::vector<bool> active;
    std::vector<float> xs;  // 7 where a child is not placed
    // Sizes plus one gap per later-placed child; the start padding is not counted. For "right"
    // that is 100 + 10 + 50 + 10 + 30 = 200, although the last child ends at 205. With the first
    // child off both remaining ones bring a gap: 10 + 50 + 10 + 30 = 100.
    float width;
  };
  const Case cases[] = {
      // 55 = 100 * 0.5 + 5; 115 = 10 + 50 * 0 + 100 + 5; 205 = 10 + 30 * 1 + 160 + 5.
      {"right", Dir::RIGHT, false, {true, true, true}, {55, 115, 205}, 200},
      // To the left the pivot counts from the other side: 1 - p.
      {"left", Dir::LEFT, false, {true, true, true}, {-55, -165, -175}, 200},
      // Last child first: 35 = 30 * 1 + 5; 45 = 10 + 0 + 30 + 5; 155 = 10 + 50 + 90 + 5.
      {"reversed", Dir::RIGHT, true, {true, true, true}, {155, 45, 35}, 200},
      {"middle child off", Dir::RIGHT, false, {true, false, true}, {55, 7, 145}, 140},
      // The first child of the walk is off: the first active one is placed as a later one, gap included.
      {"first child off", Dir::RIGHT, false, {false, true, true}, {7, 15, 105}, 100},
      {"first of the reversed walk off", Dir::LEFT, true, {true, true, false}, {-125, -65, 7}, 170},
      {"all off", Dir::RIGHT, false, {false, false, false}, {7, 7, 7}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pointers left from the previous case belong to a destroyed line, so they must go before
    // new children are appended.
    children.clear();
    auto* row = MakeLine<UIRePositionX>(c.active);
    // Direction and order are set before the step because the first frame already lays the row out
    // with them.
    row->dir = c.dir;
    row->isReverse = c.reverse;
    host.Step();
    ASSERT_TRUE(row->isInit);
    EXPECT_EQ(Xs(), c.xs);
    EXPECT_FLOAT_EQ(Rect(root)->rect().width, c.width);
    EXPECT_FLOAT_EQ(Rect(root)->rect().height, 1) << "the other side of the line is kept";
    for (GameObject* child : children) EXPECT_FLOAT_EQ(Rect(child)->anchoredPosition().y, 7);
    engine::DestroyImmediate(root);
  }
}

TEST_F(UIRePositionTest, ColumnGrowsDownwardsByDefaultAndUpwardsWhenAsked) {
  auto* column = MakeLine<UIRePositionY>();
  EXPECT_EQ(column->dir, UIRePositionY::E_POS_DIR::DOWN);
  host.Step();
  // Downwards the pivot counts from the top: 1 - p.
  EXPECT_EQ(Ys(), (std::vector<float>{-55, -165, -175}));
  EXPECT_FLOAT_EQ(Rect(root)->rect().height, 200);
  EXPECT_FLOAT_EQ(Rect(root)->rect().width, 1);
  for (GameObject* child : children) EXPECT_FLOAT_EQ(Rect(child)->anchoredPosition().x, 7);

  column->dir = UIRePositionY::E_POS_DIR::UP;
  // With sizing off, the height is put back to 1 by hand. The first lay-out had made it 200, so
  // without the reset the last check could not tell a skipped write from an old value.
  column->isSetSize = false;
  Rect(root)->SetSizeDelta({1, 1});
  // Once the first frame has passed, a direct call places the children immediately, with no step
  // needed.
  column->UpdatePosition();
  EXPECT_EQ(Ys(), (std::vector<float>{55, 115, 205}));
  EXPECT_FLOAT_EQ(Rect(root)->rect().height, 1) << "isSetSize off";
}

TEST_F(UIRePositionTest, NothingMovesBeforeTheFirstFrame) {
  auto* row = MakeLine<UIRePositionX>();
  // An explicit call before initialisation does nothing, and it does not spoil the first frame
  // either: the step below still places all three.
  row->UpdatePosition();
  EXPECT_FALSE(row->isInit);
  EXPECT_EQ(Xs(), (std::vector<float>{7, 7, 7}));
  host.Step();
  EXPECT_EQ(Xs(), (std::vector<float>{55, 115, 205}));
  EXPECT_EQ(row->myRectTr.Get(), Rect(root));
  EXPECT_EQ(row->childCount, 3);
}

TEST_F(UIRePositionTest, SwitchingAChildReLaysTheLineWithinTheNextFrame) {
  auto* row = MakeLine<UIRePositionX>();
  host.Step();
  children[0]->SetActive(false);
  EXPECT_EQ(Xs(), (std::vector<float>{55, 115, 205})) << "not at once";
  host.Step();
  // The inactive child keeps its old 55. The walk now begins with the second child at 10 + 0 + 5 =
  // 15, and the third lands at 10 + 30 + 60 + 5 = 105.
  EXPECT_EQ(Xs(), (std::vector<float>{55, 15, 105}));
  EXPECT_FLOAT_EQ(Rect(root)->rect().width, 100);
  children[0]->SetActive(true);
  host.Step();
  EXPECT_EQ(Xs(), (std::vector<float>{55, 115, 205}));

  // A child added later is placed at the next lay-out, and from then on watched like the others.
  GameObject* added = MakeChild(root, 20, 0.5f);
  children.push_back(added);
  host.Step();
  EXPECT_FLOAT_EQ(Rect(added)->anchoredPosition().x, 7) << "a new child alone does not re-lay the row";
  children[1]->SetActive(false);
  host.Step();
  // The inactive second child stays at 115. The new one comes after 100 + 10 + 30 = 140, so it
  // sits at 10 + 20 * 0.5 + 140 + 5 = 165.
  EXPECT_EQ(Xs(), (std::vector<float>{55, 115, 145, 165}));
  EXPECT_FLOAT_EQ(Rect(root)->rect().width, 170);
  EXPECT_EQ(row->childCount, 4);
  // Switching only the new child shows that the last lay-out began watching it: the width drops
  // from 170 to 140.
  added->SetActive(false);
  host.Step();
  EXPECT_FLOAT_EQ(Rect(root)->rect().width, 140);
}

TEST_F(UIRePositionTest, ReactivatedLineStillFollowsItsChildren) {
  MakeLine<UIRePositionX>();
  host.Step();
  root->SetActive(false);
  children[2]->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(Xs(), (std::vector<float>{55, 115, 205})) << "activation lays the row out again at once";
  // The positions look unchanged because the switched-off child keeps 205; the width shows the new
  // lay-out, 100 + 10 + 50 = 160.
  EXPECT_FLOAT_EQ(Rect(root)->rect().width, 160);

  // Switched off and on, the row keeps watching.
  children[0]->SetActive(false);
  host.Step();
  EXPECT_EQ(Xs(), (std::vector<float>{55, 15, 205}));
  EXPECT_FLOAT_EQ(Rect(root)->rect().width, 60);
}

TEST_F(UIRePositionTest, AnInactiveLineStopsWatching) {
  MakeLine<UIRePositionX>();
  host.Step();
  root->SetActive(false);
  children[0]->SetActive(false);
  // Two frames pass, so a lay-out that was merely delayed would show up too.
  host.Step(2);
  EXPECT_EQ(Xs(), (std::vector<float>{55, 115, 205}));
  EXPECT_FLOAT_EQ(Rect(root)->rect().width, 200);
}

TEST_F(UIRePositionTest, AnInnerLineMovesTheOuterOneWhenItsSizeChanges) {
  // A column holding a title and a row of two icons.
  GameObject* column = GameObject::CreateWith<RectTransform>("Column");
  MakeChild(column, 40, 0.5f);
  GameObject* rowGo = GameObject::CreateWith<RectTransform>("Row", column->transform());
  Rect(rowGo)->SetSizeDelta({0, 0});
  GameObject* a = MakeChild(rowGo, 30, 0.5f);
  MakeChild(rowGo, 30, 0.5f);
  GameObject* after = MakeChild(column, 10, 0.5f);
  auto* outer = column->AddComponent<UIRePositionY>();
  auto* inner = rowGo->AddComponent<UIRePositionX>();
  host.Step();
  // The row has its width (60); the column places by heights. The row's height stays 0: only its width follows.
  EXPECT_FLOAT_EQ(Rect(rowGo)->rect().width, 60);
  // No spacing or padding is set here, so the height is 40 + 0 + 10 = 50 and the last child's
  // centre is at -(40 + 0 + 5) = -45.
  EXPECT_FLOAT_EQ(Rect(column)->rect().height, 50);
  EXPECT_FLOAT_EQ(Rect(after)->anchoredPosition().y, -45);

  // A column of rows: the inner row becomes a column whose height changes with its children.
  engine::DestroyImmediate(inner);
  auto* innerColumn = rowGo->AddComponent<UIRePositionY>();
  host.Step();
  EXPECT_FLOAT_EQ(Rect(rowGo)->rect().height, 60);
  // One step settles both levels: the inner height becomes 30 + 30 = 60 and the outer one 40 + 60
  // + 10 = 110.
  EXPECT_FLOAT_EQ(Rect(column)->rect().height, 110);
  EXPECT_FLOAT_EQ(Rect(after)->anchoredPosition().y, -105);
  a->SetActive(false);
  host.Step();
  EXPECT_FLOAT_EQ(Rect(rowGo)->rect().height, 30);
  EXPECT_FLOAT_EQ(Rect(column)->rect().height, 80) << "the outer column followed the inner one";
  EXPECT_FLOAT_EQ(Rect(after)->anchoredPosition().y, -75);

  // A disabled outer line is left alone.
  outer->SetEnabled(false);
  a->SetActive(true);
  host.Step();
  EXPECT_FLOAT_EQ(Rect(rowGo)->rect().height, 60);
  // Following the inner line would have brought the height back to 110.
  EXPECT_FLOAT_EQ(Rect(column)->rect().height, 80);
  (void)innerColumn;
}

}  // namespace
}  // namespace Kestrune
