// Rect transforms, layout groups, size fitters and the canvas scaler.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/input/Screen.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace uikit;

namespace {

class UiLayout : public ::testing::Test {
 protected:
  HeadlessHost host;
};

// The top-left corner of a child relative to the top left of its parent, x right and y down.
Vector2 TopLeft(RectTransform* child) {
  auto* parent = static_cast<RectTransform*>(child->parent());
  Vector3 c[4], p[4];
  child->GetWorldCorners(c);
  parent->GetWorldCorners(p);
  return {c[1].x - p[1].x, p[1].y - c[1].y};
}

TEST_F(UiLayout, RectTransformsFollowTheirAnchors) {
  RectTransform* parent = MakeRect("Parent", nullptr, {}, {400, 200});
  RectTransform* stretched = MakeRect("Stretched", parent, {0, 0}, {-20, -10}, {0, 0}, {1, 1});
  EXPECT_EQ(stretched->rect(), Rect(-190, -95, 380, 190));
  RectTransform* corner = MakeRect("Corner", parent, {-10, -10}, {50, 50}, {1, 1}, {1, 1});
  EXPECT_TRUE(Approximately(corner->localPosition(), Vector3(190, 90, 0)));

  parent->SetSizeDelta({600, 300});  // children move and stretch with the parent
  EXPECT_EQ(stretched->rect().size(), Vector2(580, 290));
  EXPECT_TRUE(Approximately(corner->localPosition(), Vector3(290, 140, 0)));
  EXPECT_EQ(corner->anchoredPosition(), Vector2(-10, -10));

  corner->SetPivot({1, 1});
  EXPECT_EQ(corner->rect(), Rect(-50, -50, 50, 50));
  corner->SetPosition({100, 50, 0});  // moving the object moves anchoredPosition with it
  EXPECT_TRUE(Approximately(Vector3(corner->anchoredPosition()), Vector3(-200, -100, 0)));
  corner->SetOffsetMin({-300, -200});  // 50 further left and down
  EXPECT_EQ(corner->sizeDelta(), Vector2(100, 100));
  EXPECT_EQ(corner->offsetMax(), Vector2(-200, -100));
  corner->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 30);
  EXPECT_EQ(corner->rect().width, 30);
  stretched->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 40);
  EXPECT_EQ(stretched->anchorMin().y, 1);
  EXPECT_EQ(stretched->rect().height, 40);
  EXPECT_TRUE(Approximately(TopLeft(stretched).y, 10.0f));
}

TEST_F(UiLayout, ReparentingKeepsTheAnchoredPlaceOrTheWorldPlace) {
  RectTransform* a = MakeRect("A", nullptr, {0, 0}, {400, 400});
  RectTransform* b = MakeRect("B", nullptr, {1000, 0}, {200, 200});
  RectTransform* child = MakeRect("Child", a, {10, 20}, {50, 50}, {0, 0}, {0, 0});
  Vector3 world = child->position();
  child->SetParent(b, true);
  EXPECT_TRUE(Approximately(child->position(), world));
  EXPECT_TRUE(Approximately(Vector3(child->anchoredPosition()), Vector3(world.x - 900, world.y + 100, 0)));
  child->SetParent(a, false);
  EXPECT_TRUE(Approximately(Vector3(child->anchoredPosition()), Vector3(world.x - 900, world.y + 100, 0)))
      << "keeping the local values keeps anchoredPosition";
}

TEST_F(UiLayout, HorizontalAndVerticalGroupsPlaceTheirChildren) {
  RectTransform* row = MakeRect("Row", nullptr, {}, {500, 100});
  auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->SetPadding({10, 0, 5, 0});
  h->SetSpacing(20);
  h->SetChildControlWidth(false);
  h->SetChildControlHeight(false);
  h->SetChildForceExpandWidth(false);
  h->SetChildForceExpandHeight(false);
  RectTransform* a = MakeRect("A", row, {}, {100, 40});
  RectTransform* b = MakeRect("B", row, {}, {50, 60});
  RectTransform* hidden = MakeRect("Hidden", row, {}, {70, 70});
  hidden->gameObject()->SetActive(false);
  RectTransform* ignored = MakeRect("Ignored", row, {333, 0}, {70, 70});
  ignored->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
  host.Step();
  EXPECT_EQ(TopLeft(a), Vector2(10, 5));
  EXPECT_EQ(TopLeft(b), Vector2(130, 5));
  EXPECT_EQ(ignored->anchoredPosition(), Vector2(333, 0)) << "ignored children stay where they are";
  hidden->gameObject()->SetActive(true);
  h->SetChildAlignment(TextAnchor::MiddleRight);
  host.Step();
  // 100 + 50 + 70 + 2 x 20 = 260 wide, pushed to the right: starts at 500 - 260; each child is centred in the
  // height below the top padding.
  EXPECT_EQ(TopLeft(a), Vector2(240, 5 + (95 - 40) / 2.0f));
  EXPECT_EQ(TopLeft(hidden), Vector2(430, 5 + (95 - 70) / 2.0f));

  RectTransform* column = MakeRect("Column", nullptr, {}, {300, 400});
  auto* v = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->SetSpacing(10);
  v->SetChildForceExpandHeight(false);
  RectTransform* c = MakeRect("C", column);
  RectTransform* d = MakeRect("D", column);
  auto* fixed = c->gameObject()->AddComponent<LayoutElement>();
  fixed->SetPreferredHeight(50);
  auto* grows = d->gameObject()->AddComponent<LayoutElement>();
  grows->SetMinHeight(30);
  grows->SetFlexibleHeight(1);
  host.Step();
  // Controlled sizes: widths stretch to the column, the flexible child takes the height left over.
  EXPECT_EQ(c->rect().size(), Vector2(300, 50));
  EXPECT_EQ(d->rect().size(), Vector2(300, 340));
  EXPECT_EQ(TopLeft(d), Vector2(0, 60));
}

TEST_F(UiLayout, GridPlacesCellsFromItsStartCorner) {
  RectTransform* grid = MakeRect("Grid", nullptr, {}, {400, 400});
  auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
  g->SetCellSize({100, 50});
  g->SetSpacing({10, 20});
  g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  g->SetConstraintCount(3);
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(MakeRect("Cell" + std::to_string(i), grid, {}, {1, 1}));
  host.Step();
  EXPECT_EQ(cells[0]->rect().size(), Vector2(100, 50));
  EXPECT_EQ(TopLeft(cells[0]), Vector2(0, 0));
  EXPECT_EQ(TopLeft(cells[2]), Vector2(220, 0));
  EXPECT_EQ(TopLeft(cells[3]), Vector2(0, 70));
  EXPECT_EQ(TopLeft(cells[6]), Vector2(0, 140));

  g->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
  g->SetChildAlignment(TextAnchor::UpperCenter);
  host.Step();
  // 3 columns are 320 wide, centred in 400: they start at 40; from the right, the first cell is the last column.
  EXPECT_EQ(TopLeft(cells[0]), Vector2(260, 0));
  EXPECT_EQ(TopLeft(cells[6]), Vector2(260, 140));

  g->SetStartCorner(GridLayoutGroup::Corner::UpperLeft);
  g->SetStartAxis(GridLayoutGroup::Axis::Vertical);
  g->SetConstraint(GridLayoutGroup::Constraint::FixedRowCount);
  g->SetConstraintCount(2);
  g->SetChildAlignment(TextAnchor::UpperLeft);
  host.Step();
  EXPECT_EQ(TopLeft(cells[1]), Vector2(0, 70));
  EXPECT_EQ(TopLeft(cells[2]), Vector2(110, 0));
}

TEST_F(UiLayout, AFitterSizesToItsLayout) {
  RectTransform* list = MakeRect("List", nullptr, {}, {300, 10}, {0.5f, 0.5f}, {0.5f, 0.5f});
  auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->SetPadding({0, 0, 8, 12});
  v->SetSpacing(5);
  v->SetChildControlHeight(false);
  v->SetChildForceExpandHeight(false);
  auto* fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 4; ++i) MakeRect("Item" + std::to_string(i), list, {}, {300, 40});
  host.Step();
  EXPECT_FLOAT_EQ(list->rect().height, 8 + 4 * 40 + 3 * 5 + 12);
  DestroyImmediate(list->GetChild(0)->gameObject());
  host.Step();
  EXPECT_FLOAT_EQ(list->rect().height, 8 + 3 * 40 + 2 * 5 + 12);

  // A text sizes to its words by the measure in use (characters counted when headless).
  RectTransform* label = MakeRect("Label", nullptr);
  auto* text = label->gameObject()->AddComponent<Text>();
  text->SetFontSize(20);
  text->SetText("<color=red>ten</color> chars\nok");
  auto* fit = label->gameObject()->AddComponent<ContentSizeFitter>();
  fit->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fit->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(label->rect().size(), Vector2(9 * 10, 2 * 24));
}

TEST_F(UiLayout, TheCanvasScalerFitsAReferenceResolutionToTheScreen) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* rect = static_cast<RectTransform*>(canvas->transform());
  EXPECT_EQ(rect->rect().size(), Vector2(1080, 1920));
  EXPECT_TRUE(Approximately(rect->position(), Vector3(540, 960, 0)));
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({720, 1280});
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
  EXPECT_TRUE(Approximately(Vector3(rect->rect().size()), Vector3(720, 1280, 0)));
  EXPECT_TRUE(Approximately(rect->localScale(), Vector3(1.5f, 1.5f, 1.5f)));

  Screen::SetResolution(1440, 1280);  // width ratio 2, height ratio 1
  host.Step();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f) << "matching the width";
  scaler->SetMatchWidthOrHeight(0.5f);
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2.0f), 1e-5f) << "half way in log space";
  scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Shrink);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  EXPECT_TRUE(Approximately(rect->position(), Vector3(720, 640, 0)));
  // A child anchored to the top right corner sits at the screen's corner.
  RectTransform* corner = MakeRect("Corner", rect, {0, 0}, {10, 10}, {1, 1}, {1, 1});
  EXPECT_TRUE(Approximately(corner->position(), Vector3(1440, 1280, 0), 1e-2f));
}

// A screen is made at the root and then moved under the UI root (as screens are loaded): while it was a root its
// canvas fitted it to the screen unscaled; under a scaled root it must stretch over the root as its template says,
// at every screen size, not keep the screen's pixel size from its own fit.
TEST_F(UiLayout, ACanvasMadeAtTheRootTakesItsOwnLayoutUnderAnotherCanvas) {
  for (Vector2 screen : {Vector2(540, 960), Vector2(720, 1280), Vector2(1080, 1920)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    Screen::SetResolution(static_cast<int>(screen.x), static_cast<int>(screen.y));
    Canvas* root = MakeCanvas("Root");
    auto* scaler = root->gameObject()->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    auto* rootRect = static_cast<RectTransform*>(root->transform());

    RectTransform* page = MakeRect("Page", nullptr, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    page->gameObject()->AddComponent<Canvas>()->SetOverrideSorting(true);
    RectTransform* top = MakeRect("Top", page, {0, -50}, {0, 100}, {0, 1}, {1, 1});
    page->SetParent(rootRect, false);
    host.Step();

    EXPECT_EQ(page->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(page->anchorMax(), Vector2(1, 1));
    EXPECT_TRUE(Approximately(Vector3(page->rect().size()), Vector3(rootRect->rect().size()))) << page->rect().size().x;
    // The bar's top edge is the screen's top edge, its width the screen's.
    Vector3 corners[4];
    top->GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].x, 0, 0.01f);
    EXPECT_NEAR(corners[1].y, screen.y, 0.01f);
    EXPECT_NEAR(corners[2].x, screen.x, 0.01f);

    // Back at the root it fits the screen again.
    page->SetParent(nullptr, false);
    EXPECT_TRUE(Approximately(page->position(), Vector3(screen.x / 2, screen.y / 2, 0)));
    EXPECT_EQ(page->rect().size(), screen);
    Destroy(page->gameObject());
    Destroy(root->gameObject());
    host.Step();
  }
}

}  // namespace
