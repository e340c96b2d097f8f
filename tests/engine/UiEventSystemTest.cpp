// Raycasts through canvases and the pointer events of the event system, driven by injected input.
#include <gtest/gtest.h>

#include "UiTestKit.h"
#include "engine/input/Input.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"

using namespace engine;
using namespace uikit;

namespace {

// An orthographic camera: 100 pixels per world unit, looking at `centre`.
class FakeCamera : public Behaviour, public CanvasCamera {
  ENGINE_TYPE(FakeCamera, Behaviour)
 public:
  // Inverse of WorldToScreenPoint: (540, 960) maps to the camera's own x and y, and s.z is taken
  // as the distance in front of it. With the camera at x 10, screen x 640 gives 10 + 100 / 100 =
  // 11.
  Vector3 ScreenToWorldPoint(Vector3 s) const override {
    Vector3 c = transform()->position();
    return {c.x + (s.x - 540) / 100, c.y + (s.y - 960) / 100, c.z + s.z};
  }
  // The returned z is the depth from the camera, not a pixel value: a point at z 0 seen from z -10
  // gets 10.
  Vector3 WorldToScreenPoint(Vector3 w) const override {
    Vector3 c = transform()->position();
    return {540 + (w.x - c.x) * 100, 960 + (w.y - c.y) * 100, w.z - c.z};
  }
};

// Input injected by a test takes effect only in the next host.Step(), so tests inject, step, then
// check. The members are built before the constructor body runs, so the host is already there when
// the EventSystem object is created.
class UiEvents : public ::testing::Test {
 protected:
  UiEvents() { GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }
  // Adding the log is what makes the object a pointer handler. The logs of a test share one sink,
  // so the order of events across several objects can be compared as a single list.
  PointerLog* Log(GameObject* go) {
    auto* log = go->AddComponent<PointerLog>();
    log->sink = &events;
    return log;
  }
  // Press and release are handled within this one step. The pointer stays at p afterwards, so the
  // object hit remains entered until a later move.
  void Click(Vector2 p) {
    Input::InjectClick(p);
    host.Step();
  }
  std::vector<std::string> events;  // outlives the engine: handlers still hear of the shutdown
  HeadlessHost host;
};

TEST_F(UiEvents, CanvasesAreHitInSortingOrderTopFirst) {
  struct Case {
    const char* what;
    std::vector<std::tuple<const char*, const char*, int>> canvases;  // name, layer, order, in enabling order
    std::vector<std::string> expected;
  };
  // The expected lists rank the layers Default, Page, Popup, Top from bottom to top. Order counts
  // only between equal layers: PageHigh with 500 still loses to PopupLow with 0, and Odd with 5
  // falls below Page with 0.
  std::vector<Case> cases = {
      {"layer before order", {{"PopupLow", "Popup", 0}, {"PageHigh", "Page", 500}}, {"PopupLow", "PageHigh"}},
      {"order within a layer", {{"A", "Popup", 10100}, {"B", "Popup", 10000}}, {"A", "B"}},
      {"top above popup", {{"Top", "Top", 20000}, {"Popup", "Popup", 30000}}, {"Top", "Popup"}},
      {"equal: the later enabled", {{"First", "Page", 100}, {"Second", "Page", 100}}, {"Second", "First"}},
      {"unknown layer counts as Default", {{"Odd", "Nope", 5}, {"Page", "Page", 0}}, {"Page", "Odd"}},
  };
  for (const auto& c : cases) {
    std::vector<GameObject*> made;
    for (auto& [name, layer, order] : c.canvases) {
      Canvas* canvas = MakeCanvas(std::string(name) + "Canvas", layer, order);
      MakeImage(name, canvas->transform());
      made.push_back(canvas->gameObject());
    }
    EXPECT_EQ(HitNames(At(0, 0)), c.expected) << c.what;
    // Removed at once because no frame runs between the cases; a canvas left over would appear in
    // the hits of the next one.
    for (GameObject* go : made) DestroyImmediate(go);
  }
}

TEST_F(UiEvents, NestedCanvasesSortWithTheirRootUnlessTheyOverride) {
  Canvas* page = MakeCanvas("Page", "Page", 100);
  MakeImage("PageBack", page->transform(), {}, {400, 400});
  Canvas* nested = MakeCanvas("Nested", "Default", 0, page->transform());
  // With overriding on, its Default layer would put NestedImage below PageBack. With it off, the
  // canvas takes the place of its root, and the layer and order given above do not count.
  nested->SetOverrideSorting(false);
  MakeImage("NestedImage", nested->transform());
  Canvas* popup = MakeCanvas("Popup", "Popup", 10000);
  MakeImage("PopupImage", popup->transform(), {150, 0});
  // Left overriding, unlike Nested. Its image shares (150, 0) with PopupImage, and PageBack
  // reaches x 200, so one raycast there compares three canvases.
  Canvas* overriding = MakeCanvas("Over", "Top", 0, page->transform());
  MakeImage("OverImage", overriding->transform(), {150, 0});
  // Within a canvas, later in the hierarchy is on top; a nested canvas is drawn as part of its root.
  EXPECT_EQ(HitNames(At(0, 0)), (std::vector<std::string>{"NestedImage", "PageBack"}));
  // A nested canvas that overrides sorting is sorted by its own layer, over the popup.
  EXPECT_EQ(HitNames(At(150, 0)), (std::vector<std::string>{"OverImage", "PopupImage", "PageBack"}));
  // Top now ranks below Page and Popup. The canvases themselves are not touched, so the next
  // raycast has to use the new ranks: OverImage drops from first to last, even below the page it
  // is nested in.
  SortingLayer::SetLayers({"Default", "Top", "Page", "Popup"});
  EXPECT_EQ(HitNames(At(150, 0)), (std::vector<std::string>{"PopupImage", "PageBack", "OverImage"}));
}

TEST_F(UiEvents, OverlayCanvasesAreAboveCameraCanvases) {
  GameObject* camObject = GameObject::Create("Camera");
  camObject->transform()->SetPosition({10, 0, -10});
  auto* cam = camObject->AddComponent<FakeCamera>();
  Canvas* world = MakeCanvas("World", "Top", 30000);
  world->SetRenderMode(RenderMode::WorldSpace);
  world->SetWorldCamera(cam);
  world->transform()->SetPosition({10, 0, 0});
  // Sizes on this canvas are world units, so 8 is 800 pixels through the camera. The 1 x 1 image
  // below covers screen x 590 to 690, which the centre of the screen at 540 misses.
  static_cast<RectTransform*>(world->transform())->SetSizeDelta({8, 8});
  MakeImage("WorldImage", world->transform(), {1, 0}, {1, 1});  // world (11, 0): screen (640, 960)
  EXPECT_EQ(HitNames(At(100, 0)), (std::vector<std::string>{"WorldImage"}));
  EXPECT_TRUE(HitNames(At(0, 0)).empty());
  // The lowest layer and order used here, against Top and 30000: the overlay still comes first, so
  // the render mode is compared before the sorting values.
  Canvas* overlay = MakeCanvas("Overlay", "Default", 0);
  MakeImage("OverlayImage", overlay->transform(), {100, 0});
  EXPECT_EQ(HitNames(At(100, 0)), (std::vector<std::string>{"OverlayImage", "WorldImage"}));
  world->SetWorldCamera(nullptr);
  EXPECT_EQ(HitNames(At(100, 0)), (std::vector<std::string>{"OverlayImage"})) << "a world canvas needs a camera";
}

TEST_F(UiEvents, RaycastsHonourTargetsGroupsMasksAndRaycasters) {
  Canvas* canvas = MakeCanvas("Canvas");
  Image* back = MakeImage("Back", canvas->transform(), {}, {600, 600});
  RectTransform* group = MakeRect("Group", canvas->transform(), {}, {600, 600});
  Image* inGroup = MakeImage("InGroup", group);
  RectTransform* masked = MakeRect("Masked", canvas->transform(), {200, 0}, {100, 100});
  masked->gameObject()->AddComponent<Mask>();
  // Overflow spans x 50 to 350 and y -150 to 150, while its mask spans only x 150 to 250 and y -50
  // to 50. The point (200, 100) is therefore inside the image but clipped, and (0, 0) is outside
  // both.
  MakeImage("Overflow", masked, {}, {300, 300});
  EXPECT_EQ(HitNames(At(0, 0)), (std::vector<std::string>{"InGroup", "Back"}));

  inGroup->SetRaycastTarget(false);
  EXPECT_EQ(HitNames(At(0, 0)), (std::vector<std::string>{"Back"}));
  inGroup->SetRaycastTarget(true);

  auto* cg = group->gameObject()->AddComponent<CanvasGroup>();
  // Affects only what lies below Group; Back is a sibling and keeps being hit.
  cg->SetBlocksRaycasts(false);
  EXPECT_EQ(HitNames(At(0, 0)), (std::vector<std::string>{"Back"}));
  auto* inner = inGroup->gameObject()->AddComponent<CanvasGroup>();
  inner->SetIgnoreParentGroups(true);
  EXPECT_EQ(HitNames(At(0, 0)), (std::vector<std::string>{"InGroup", "Back"})) << "a group that ignores its parents";
  // Both group changes are undone here so that the mask and activation checks below start from the
  // plain state, with InGroup following its parent group again.
  DestroyImmediate(inner);
  cg->SetBlocksRaycasts(true);

  // The mask clips its children: inside it the overflow is hit, outside it only what is behind.
  EXPECT_EQ(HitNames(At(200, 0)), (std::vector<std::string>{"Overflow", "Back"}));
  EXPECT_EQ(HitNames(At(200, 100)), (std::vector<std::string>{"Back"}));

  inGroup->gameObject()->SetActive(false);
  EXPECT_EQ(HitNames(At(0, 0)), (std::vector<std::string>{"Back"}));
  back->SetEnabled(false);
  EXPECT_TRUE(HitNames(At(0, 0)).empty());
  // Back has to be hittable again, or the empty result below would not show that the missing
  // raycaster is the cause.
  back->SetEnabled(true);
  canvas->gameObject()->GetComponent<GraphicRaycaster>()->SetEnabled(false);
  EXPECT_TRUE(HitNames(At(0, 0)).empty()) << "a canvas without a raycaster is not hit";
}

// Only Leaf has a graphic and only its ancestors have handlers, so the raycast finds Leaf and the
// events must climb to reach a log. Outer sees the enter but no down, up or click, because Inner
// takes those first. Exits run in the same order, innermost first.
TEST_F(UiEvents, AClickGoesToTheNearestHandlerUpTheHierarchy) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* outer = MakeRect("Outer", canvas->transform(), {}, {500, 500});
  RectTransform* inner = MakeRect("Inner", outer, {}, {300, 300});
  MakeImage("Leaf", inner);
  Log(outer->gameObject());
  Log(inner->gameObject());
  Click(At(0, 0));
  // Enter goes to every object from the hit up; down, up and click to the nearest handler only.
  EXPECT_EQ(events, (std::vector<std::string>{"enter:Inner", "enter:Outer", "down:Inner", "up:Inner", "click:Inner"}));
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
  events.clear();
  Input::InjectPointerMove(At(400, 400));
  host.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"exit:Inner", "exit:Outer"}));
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(UiEvents, AButtonClicksOnlyWhenInteractable) {
  Canvas* canvas = MakeCanvas("Canvas");
  Image* image = MakeImage("Button", canvas->transform());
  auto* button = image->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  Click(At(0, 0));
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(false);
  Click(At(0, 0));
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(true);
  auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  Click(At(0, 0));
  EXPECT_EQ(clicks, 1) << "a canvas group above can switch interaction off";
  group->SetInteractable(true);
  Click(At(0, 200));
  EXPECT_EQ(clicks, 1) << "a click beside the button";
  // A release away from the pressed button is no click.
  Input::InjectPointerDown(At(0, 0));
  host.Step();
  Input::InjectPointerUp(At(0, 300));
  host.Step();
  EXPECT_EQ(clicks, 1);
  // The abandoned press must leave nothing behind: the next full click counts again.
  Click(At(0, 0));
  EXPECT_EQ(clicks, 2);
  // No target graphic was set; the button uses the Image on its own object.
  EXPECT_EQ(button->targetGraphic(), image);
}

// Press() calls the listeners without any pointer input. The first press runs 1, 2 and 3; then the
// once-only listener is gone and the third has removed the first, so the second press runs 3
// alone. That second run removes an id that is already gone, which must do no harm.
TEST_F(UiEvents, ClickListenersAreAddedRemovedAndAddedOnce) {
  Button* button = MakeImage("B", MakeCanvas("C")->transform())->gameObject()->AddComponent<Button>();
  std::vector<int> calls;
  int a = button->onClick().AddListener([&] { calls.push_back(1); });
  button->onClick().AddListenerOnce([&] { calls.push_back(2); });
  button->onClick().AddListener([&] {
    calls.push_back(3);
    button->onClick().RemoveListener(a);  // removing during a click
  });
  button->Press();
  button->Press();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 3}));
  button->onClick().RemoveAllListeners();
  button->Press();
  EXPECT_EQ(button->onClick().listenerCount(), 0);
  EXPECT_EQ(calls.size(), 4u);
}

// The move to 5 adds no event. The move to 40 passes the threshold and yields begin and a first
// drag in the same frame; the move to 60 yields the second drag. The click still arrives because
// the object dragged is also the one pressed, and the release at 60 is inside the image, which
// reaches x 100.
TEST_F(UiEvents, DraggingPastTheThresholdDrags) {
  Canvas* canvas = MakeCanvas("Canvas");
  Image* image = MakeImage("Handle", canvas->transform(), {}, {200, 200});
  Log(image->gameObject());
  Input::InjectPointerDown(At(0, 0));
  host.Step();
  Input::InjectPointerMove(At(5, 0));  // within the threshold
  host.Step();
  Input::InjectPointerMove(At(40, 0));
  host.Step();
  Input::InjectPointerMove(At(60, 0));
  host.Step();
  Input::InjectPointerUp(At(60, 0));
  host.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"enter:Handle", "down:Handle", "begin:Handle", "drag:Handle", "drag:Handle",
                                              "up:Handle", "click:Handle", "end:Handle"}));
}

// The press goes to the button and the drag to List, the nearest object up the hierarchy that
// handles drags. Since these differ, the button loses its click. List logs no down or up, as the
// button took the press.
TEST_F(UiEvents, ADragOfTheParentCancelsTheClickOfTheButtonPressed) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* list = MakeRect("List", canvas->transform(), {}, {400, 400});
  Log(list->gameObject());
  auto* button = MakeImage("Cell", list)->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  Input::InjectPointerDown(At(0, 0));
  host.Step();
  Input::InjectPointerMove(At(0, 30));
  host.Step();
  Input::InjectPointerUp(At(0, 30));
  host.Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"enter:List", "begin:List", "drag:List", "end:List"}));
  Click(At(0, 0));
  EXPECT_EQ(clicks, 1) << "a click without a drag still clicks";
}

// The touch is looked up by its finger id, 3. Unlike the mouse, which stays over its target after
// a click, an ended touch also exits in the frame of its release.
TEST_F(UiEvents, TouchesArePointersOfTheirOwn) {
  Canvas* canvas = MakeCanvas("Canvas");
  Log(MakeImage("Target", canvas->transform())->gameObject());
  Input::InjectTouch(3, TouchPhase::Began, At(0, 0));
  host.Step();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(3));
  Input::InjectTouch(3, TouchPhase::Ended, At(0, 0));
  host.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"enter:Target", "down:Target", "up:Target", "click:Target", "exit:Target"}));
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(3));
  // The count is read one frame after the frame in which the touch ended.
  host.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

// Back and Escape name the same key, so one injection is seen through both. Down and up fall in
// the same frame: both edges are reported, yet the key does not count as held, and the next step
// clears the edges.
TEST_F(UiEvents, TheBackKeyIsDownAndUpForOneFrame) {
  Input::InjectBackKey();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape)) << "injected input applies in the next frame";
  host.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  host.Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  Input::InjectKeyDown(KeyCode::Escape);
  host.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::InjectPointerDown({10, 20});
  host.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape)) << "a held key stays held";
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
}

}  // namespace
