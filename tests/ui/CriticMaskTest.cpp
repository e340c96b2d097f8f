// The spotlight mask from its shipped template over a 1000 x 600 overlay screen, on a frame clock of 1/60 s:
// the hole's zoom, the clicks it lets through and the masks that cannot be clicked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/world/Collider2D.h"
#include "tests/ui/UiComponentFixture.h"
#include "ui/ButtonPressed.h"
#include "ui/ClickCallback.h"
#include "ui/CriticMask.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Corners 0 and 2 lie opposite each other, so their midpoint is the centre whatever the pivot is.
// On the overlay canvas these world positions are read as screen pixels.
Vector2 ScreenCentreOf(GameObject* go) {
  engine::Vector3 c[4];
  static_cast<RectTransform*>(go->transform())->GetWorldCorners(c);
  return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

class CriticMaskWorld : public uitest::UiWorld {
 protected:
  void SetUp() override {
    UiWorld::SetUp();
    oldFolder_ = engine::AssetStore::DataFolder();
    // The data folder is shared by the whole process, so the old one is saved first and TearDown
    // puts it back for the tests that follow.
    engine::AssetStore::SetDataFolder((std::filesystem::path(KR_SOURCE_DIR) / "data").string());
    // The expected anchors and pixels hang on this size: 0.35 of 1000 pixels is 350, and 0.375 of
    // 600 pixels is 225.
    engine::Screen::SetResolution(1000, 600);
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    ui = GameObject::CreateWith<RectTransform>("UI");
    ui->AddComponent<engine::Canvas>();
    ui->AddComponent<engine::GraphicRaycaster>();
    Frames(1);
  }
  void TearDown() override {
    engine::AssetStore::SetDataFolder(oldFolder_);
    UiWorld::TearDown();
  }
  // A 200 x 100 control centred on the screen.
  GameObject* Target() {
    GameObject* go = GameObject::CreateWith<RectTransform>("Target");
    go->transform()->SetParent(ui->transform());
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta({200, 100});
    rt->SetAnchoredPosition({0, 0});
    go->AddComponent<engine::Image>();
    return go;
  }
  CriticMask* Mask() {
    // The load is asynchronous, so frames are stepped until it finishes or the limit runs out. A
    // failed load comes back as null for the caller to assert on, since gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    auto op = engine::AssetStore::InstantiateAsync(CriticMask::kAssetKey, ui->transform());
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 10));
    EXPECT_NE(op.Result(), nullptr) << op.error();
    return op.Result() ? op.Result()->GetComponent<CriticMask>() : nullptr;
  }
  // Press and release go into separate frames so that each is seen by a frame of its own. A tap
  // therefore uses up two frames of any zoom or wait under way.
  void Tap(Vector2 at) {
    engine::Input::InjectPointerDown(at);
    Frames(1);
    engine::Input::InjectPointerUp(at);
    Frames(1);
  }
  GameObject* ui = nullptr;
  std::string oldFolder_;
};

TEST_F(CriticMaskWorld, TheHoleZoomsOntoTheTarget) {
  GameObject* target = Target();
  EXPECT_EQ(ScreenCentreOf(target), (Vector2{500, 300}));
  CriticMask* mask = Mask();
  ASSERT_NE(mask, nullptr);
  mask->zoomEaseType = engine::Ease::Linear;
  // The arguments are the target, the action to run after zoom and wait, the hole's final size as
  // a multiple of the target, and the wait in seconds after the zoom.
  mask->Init(target, {}, 1.5f, 0);
  Frames(1);
  const RectTransform* hole = mask->maskTrans.Get();
  // One frame into a linear zoom from 3: about three times the target.
  EXPECT_NEAR(hole->anchorMin().x, 0.2f, 0.01f);
  // Three times 200 x 100 is 600 x 300 around (500, 300), so x runs from 200 to 800 of 1000 and y
  // from 150 to 450 of 600. The tolerance leaves room for one frame of shrinking.
  EXPECT_NEAR(hole->anchorMax().x, 0.8f, 0.01f);
  EXPECT_NEAR(hole->anchorMin().y, 0.25f, 0.01f);
  EXPECT_NEAR(hole->anchorMax().y, 0.75f, 0.01f);
  Seconds(0.7);
  // At 1.5 times the target the hole is 300 x 150: 350 to 650 across gives 0.35 and 0.65, and 225
  // to 375 up gives 0.375 and 0.625.
  EXPECT_NEAR(hole->anchorMin().x, 0.35f, 1e-4);
  EXPECT_NEAR(hole->anchorMax().x, 0.65f, 1e-4);
  EXPECT_NEAR(hole->anchorMin().y, 0.375f, 1e-4);
  EXPECT_NEAR(hole->anchorMax().y, 0.625f, 1e-4);
  // With offsets of zero the anchors alone set the hole's edges; otherwise the anchor checks above
  // would not prove its size.
  EXPECT_EQ(hole->offsetMin(), (Vector2{0, 0}));
  EXPECT_EQ(hole->offsetMax(), (Vector2{0, 0}));
  // The clickable area is the follower's screen rectangle: the hole in pixels.
  EXPECT_NEAR(mask->ClickAble.x, 350, 0.01f);
  EXPECT_NEAR(mask->ClickAble.y, 225, 0.01f);
  EXPECT_NEAR(mask->ClickAble.width, 300, 0.01f);
  EXPECT_NEAR(mask->ClickAble.height, 150, 0.01f);
  EXPECT_TRUE(mask->isClickable);
}

TEST_F(CriticMaskWorld, OneReleaseAfterTheZoomForwardsOneClickAndCloses) {
  GameObject* target = Target();
  auto* button = target->AddComponent<engine::Button>();
  int clicks = 0, after = 0, zoomEnds = 0;
  button->onClick().AddListener([&] { ++clicks; });
  // A press begun before the mask existed.
  engine::Input::InjectPointerDown({500, 300});
  Frames(1);
  CriticMask* mask = Mask();
  ASSERT_NE(mask, nullptr);
  // The Ref turns false once the object is destroyed, whereas the plain mask pointer would be left
  // dangling after the closing click.
  engine::Ref<GameObject> maskObject(mask->gameObject());
  mask->Init(target, [&] { ++zoomEnds; }, 1.5f, 0.5f);
  mask->actionOnClick.AddListener([&] { ++after; });
  engine::Input::InjectPointerUp({500, 300});
  Frames(1);
  EXPECT_FALSE(mask->isClicked) << "no press seen since the mask was made";
  Tap({500, 300});  // during the zoom
  // The mask notes a full tap even while it zooms, but noting is not forwarding: the button's
  // count is still 0 below.
  EXPECT_TRUE(mask->isClicked);
  Seconds(0.8);  // the zoom is over, the wait is not
  Tap({500, 300});
  EXPECT_EQ(clicks, 0);
  // About 0.9 s have gone by here, which covers the zoom but not the extra 0.5 s. The next 0.4 s
  // carry the mask past both, and then the action runs.
  EXPECT_EQ(zoomEnds, 0);
  Seconds(0.4);
  EXPECT_EQ(zoomEnds, 1);
  // The hole spans x 350 to 650 and y 225 to 375, so (100, 100) misses it and the mask stays up
  // for the tap that follows.
  Tap({100, 100});  // outside the hole: nothing
  EXPECT_EQ(clicks, 0);
  Tap({500, 300});
  EXPECT_EQ(clicks, 1) << "exactly one click, forwarded by the mask (the target itself is covered)";
  EXPECT_EQ(after, 1);
  Frames(1);
  EXPECT_FALSE(maskObject) << "the mask is released";
  Tap({500, 300});
  EXPECT_EQ(clicks, 2) << "with the mask gone the button takes taps itself";
}

TEST_F(CriticMaskWorld, EachKindOfTargetGetsOneClick) {
  struct Result {
    int fired = 0;
  };
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    GameObject* target = Target();
    Result r;
    engine::Toggle* toggle = nullptr;
    if (kind == 0) {
      toggle = target->AddComponent<engine::Toggle>();
      // Set silently, so that the starting state does not count as a fired event.
      toggle->SetIsOnWithoutNotify(false);
      toggle->onValueChanged().AddListener([&](bool) { ++r.fired; });
    } else if (kind == 1) {
      target->AddComponent<ButtonPressed>()->OnPressed.AddListener([&] { ++r.fired; });
    } else {
      target->AddComponent<ClickCallback>()->OnCallback.AddListener([&](Vector2 at) {
        ++r.fired;
        // The tap is off the centre at (500, 300), so this check tells the forwarded tap position
        // from the target's centre.
        EXPECT_EQ(at, (Vector2{510, 290}));
      });
    }
    CriticMask* mask = Mask();
    ASSERT_NE(mask, nullptr);
    mask->Init(target, {}, 1.5f, 0);
    Seconds(0.7);
    Tap({510, 290});
    EXPECT_EQ(r.fired, 1);
    if (toggle) {
      EXPECT_TRUE(toggle->isOn()) << "flipped once";
    }
    // The listeners hold r by reference, so the target goes while r still exists. It would also
    // lie in the same place as the next round's target.
    engine::DestroyImmediate(target);
    Frames(1);
  }
}

TEST_F(CriticMaskWorld, AMaskWithoutAClickableHoleClosesInsteadOfBlockingForGood) {
  struct Case {
    const char* what;
    bool withTarget;
    bool rect;     // a UI rectangle (else a plain object)
    bool collider; // a 2D box collider, with no mode camera to see it through
    bool dropFollower;
  };
  const Case cases[] = {
      {"no target", false, false, false, false},
      {"a target that is neither a UI rectangle nor a collider", true, false, false, false},
      {"a collider with no camera", true, false, true, false},
      {"an overlay target without a follower", true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::LogLines warnings(engine::LogType::Warning);
    GameObject* target = nullptr;
    if (c.withTarget) {
      target = c.rect ? Target() : GameObject::Create("WorldThing");
      if (c.collider) target->AddComponent<engine::BoxCollider2D>();
    }
    CriticMask* mask = Mask();
    ASSERT_NE(mask, nullptr);
    // Cleared before Init, so that the mask has a target to zoom onto but no follower to take a
    // clickable area from.
    if (c.dropFollower) mask->clickobj = nullptr;
    engine::Ref<GameObject> maskObject(mask->gameObject());
    int after = 0;
    mask->actionOnClick.AddListener([&] { ++after; });
    mask->Init(target, {}, 1.5f, 0);
    Seconds(0.5);
    EXPECT_TRUE(maskObject) << "up while it zooms";
    // The first 0.5 s end inside the zoom; 0.8 s in total is past it. actionOnClick then runs
    // although nobody has tapped.
    Seconds(0.3);
    EXPECT_EQ(after, 1) << "the owner goes on";
    Frames(1);
    EXPECT_FALSE(maskObject);
    // One warning per mask, and where there is a target the warning carries its name, so the log
    // tells which object could not be used.
    EXPECT_EQ(warnings.Count("CriticMask"), 1);
    if (target) {
      EXPECT_EQ(warnings.Count(target->name()), 1);
      engine::DestroyImmediate(target);
    }
  }
}

TEST(CriticMaskSpace, ScreenRectangleOfAUiRectangle) {
  engine::HeadlessHost host;
  GameObject* go = GameObject::CreateWith<RectTransform>("R");
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetSizeDelta({200, 100});
  rt->SetPivot({0.25f, 0.5f});
  rt->SetLocalScale({2, 1, 1});
  rt->SetPosition({400, 300, 0});
  const engine::Rect r = CriticMask::RectTransformToScreenSpace(rt);
  // The pivot sits a quarter of the way along the scaled width: 200 * 2 = 400, so the left edge is
  // 400 - 100 = 300. Vertically it is in the middle, which gives 300 - 50 = 250.
  EXPECT_FLOAT_EQ(r.x, 400 - 200 * 2 * 0.25f);
  EXPECT_FLOAT_EQ(r.y, 300 - 100 * 0.5f);
  EXPECT_FLOAT_EQ(r.width, 400);
  EXPECT_FLOAT_EQ(r.height, 100);
}

}  // namespace
}  // namespace Kestrune
