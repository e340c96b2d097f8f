/*
 * Exercises small scene components: a keyed child lookup, row and column layout, a colour setter
 * that works by component type, and a listener that follows a target. Some tests instantiate a
 * prefab from the fixture folder, which also shows that serialized fields reach the components,
 * while others build bare objects in code. Layout and following happen during a frame, so those
 * tests step the host before reading positions. Lookups and colour changes take effect at once and
 * need no step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "UIBaseFixtures.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/ui/ImageColorSetting.h"
#include "core/ui/SpaceAudioListner.h"
#include "core/ui/UIRePositionX.h"
#include "core/ui/UIRePositionY.h"
#include "engine/assets/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Material.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Kestrune {
namespace {

using engine::Color;
using engine::GameObject;

class SmallComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldFolder_ = engine::AssetStore::DataFolder();
    engine::AssetStore::SetDataFolder(uifixtures::FixtureFolder());
  }
  void TearDown() override { engine::AssetStore::SetDataFolder(oldFolder_); }

  GameObject* Instantiate(const std::string& key) {
    auto op = engine::AssetStore::InstantiateAsync(key);
    EXPECT_TRUE(host.StepUntil([&] { return op.IsDone(); }, 5)) << key;
    EXPECT_NE(op.Result(), nullptr) << key << ": " << op.error();
    return op.Result();
  }
  // Resolves a slash-separated path below root and gives null when nothing is there. Inactive
  // objects are found as well, which the picker test relies on for Row/Lock.
  static GameObject* Child(GameObject* root, const std::string& path) {
    engine::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }

  engine::HeadlessHost host;
  std::string oldFolder_;
};

// Entries are compared in list order by their exact key, so order matters when a key occurs twice.
// The typed overload finds the child the same way and then asks it for the component, giving null
// if either is missing.
TEST_F(SmallComponentsTest, PickerFindsTheFirstEntryOfAnExactKey) {
  GameObject* cell = Instantiate("UI/Fixtures/PickerCell");
  ASSERT_NE(cell, nullptr);
  auto* picker = cell->GetComponent<ChildObjectPicker>();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->pickList.size(), 4u);
  EXPECT_EQ(picker->pickList[3].key, "default") << "an entry without a key";

  EXPECT_EQ(picker->FindChild("icon"), Child(cell, "Row/Icon")) << "two entries hold \"icon\": the first wins";
  EXPECT_EQ(picker->FindChild("lock"), Child(cell, "Row/Lock")) << "inactive children are found too";
  EXPECT_EQ(picker->FindChild("default"), Child(cell, "Row/Badge"));
  EXPECT_EQ(picker->FindChild("Icon"), nullptr) << "keys compare with case";
  EXPECT_EQ(picker->FindChild(""), nullptr);

  EXPECT_EQ(picker->FindChild<engine::Image>("icon"), Child(cell, "Row/Icon")->GetComponent<engine::Image>());
  EXPECT_EQ(picker->FindChild<engine::Text>("icon"), nullptr) << "the child has no such component";
  EXPECT_EQ(picker->FindChild<engine::Text>("missing"), nullptr);

  // A destroyed child is gone from the answer; the later entry of the same key is not consulted.
  engine::DestroyImmediate(Child(cell, "Row/Icon"));
  // The first matching entry decides the answer even when its object is gone, so a duplicate key
  // does not act as a fallback.
  EXPECT_EQ(picker->FindChild("icon"), nullptr);
}

TEST_F(SmallComponentsTest, TemplatesSetTheLineAndListenerFields) {
  GameObject* cell = Instantiate("UI/Fixtures/PickerCell");
  ASSERT_NE(cell, nullptr);
  auto* row = Child(cell, "Row")->GetComponent<UIRePositionX>();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->dir, UIRePositionX::E_POS_DIR::LEFT);
  EXPECT_FLOAT_EQ(row->spacing, 4);
  EXPECT_FLOAT_EQ(row->startPadding, 2);
  EXPECT_TRUE(row->isReverse);
  EXPECT_FALSE(row->isSetSize);
  auto* column = Child(cell, "Column")->GetComponent<UIRePositionY>();
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->dir, UIRePositionY::E_POS_DIR::UP);
  EXPECT_TRUE(column->isSetSize) << "the default";
  auto* ears = Child(cell, "Ears")->GetComponent<SpaceAudioListner>();
  ASSERT_NE(ears, nullptr);
  EXPECT_EQ(ears->TargetTr.Get(), cell->transform());

  // The row from the right, last child first: Badge (30) at -(30 * 0.5 + 2), the inactive Lock skipped, then
  // Icon (40) at -(4 + 20 + 30 + 2).
  host.Step();
  // Reads the anchored position, which is relative to the parent row, so the expected numbers
  // don't depend on where the cell itself is placed.
  auto x = [&](const char* path) {
    return static_cast<engine::RectTransform*>(Child(cell, path)->transform())->anchoredPosition().x;
  };
  EXPECT_FLOAT_EQ(x("Row/Badge"), -17);
  EXPECT_FLOAT_EQ(x("Row/Icon"), -56);
  EXPECT_FLOAT_EQ(static_cast<engine::RectTransform*>(Child(cell, "Row")->transform())->rect().width, 0)
      << "isSetSize off keeps the row's own width";
}

// The template argument names the kind of component to look for on the same object. The result
// tells whether one was found, not whether its colour changed.
TEST_F(SmallComponentsTest, ColourGoesToTheDrawingComponentOfTheAskedKind) {
  const Color red(1, 0, 0, 1);
  GameObject* go = GameObject::CreateWith<engine::RectTransform>("Colour");
  auto* setting = go->AddComponent<ImageColorSetting>();
  EXPECT_FALSE(setting->TrySetColorTo<engine::Image>(red)) << "no image on the object";

  auto* image = go->AddComponent<engine::Image>();
  EXPECT_TRUE(setting->TrySetColorTo<engine::Image>(red));
  EXPECT_EQ(image->color(), red);
  // Asked as any UI graphic, an image is still coloured; a text is a graphic of an unrelated kind.
  const Color blue(0, 0, 1, 0.5f);
  EXPECT_TRUE(setting->TrySetColorTo<engine::Graphic>(blue));
  EXPECT_EQ(image->color(), blue);

  GameObject* label = GameObject::CreateWith<engine::RectTransform>("Label");
  auto* labelSetting = label->AddComponent<ImageColorSetting>();
  auto* text = label->AddComponent<engine::Text>();
  // Returns true because a Text is present, although its colour stays white.
  EXPECT_TRUE(labelSetting->TrySetColorTo<engine::Text>(red));
  EXPECT_EQ(text->color(), Color::White()) << "left alone";

  GameObject* world = GameObject::Create("World");
  auto* worldSetting = world->AddComponent<ImageColorSetting>();
  EXPECT_FALSE(worldSetting->TrySetColorTo<engine::SpriteRenderer>(red));
  auto* sprite = world->AddComponent<engine::SpriteRenderer>();
  EXPECT_TRUE(worldSetting->TrySetColorTo<engine::SpriteRenderer>(red));
  EXPECT_EQ(sprite->color(), red);
  // The lookup by base type finds the same sprite renderer, and its actual type then decides how
  // it is coloured. The sprite's own colour therefore takes precedence over the material route
  // used for other renderers.
  EXPECT_TRUE(worldSetting->TrySetColorTo<engine::Renderer>(blue)) << "a sprite renderer asked as a renderer";
  EXPECT_EQ(sprite->color(), blue) << "is still coloured as a sprite, not through its material";
  // Passes if there is no material at all or if its colour is something other than blue.
  EXPECT_FALSE(sprite->sharedMaterial() && sprite->sharedMaterial()->color == blue);
}

// Two renderers start out on one material. Colouring through only one of them must not reach the
// other, so the setter has to work on a separate material for the renderer it changes.
TEST_F(SmallComponentsTest, OtherRenderersTakeTheColourOnTheirOwnMaterial) {
  auto shared = std::make_shared<engine::Material>("Shared");
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* ra = a->AddComponent<engine::SpriteRenderer>();
  // Derives from Renderer directly, so it is not a sprite renderer and takes the material route.
  struct PlainRenderer : engine::Renderer {};
  auto* rb = b->AddComponent<PlainRenderer>();
  ra->SetSharedMaterial(shared);
  rb->SetSharedMaterial(shared);
  auto* setting = b->AddComponent<ImageColorSetting>();

  const Color green(0, 1, 0, 1);
  EXPECT_TRUE(setting->TrySetColorTo<engine::Renderer>(green));
  EXPECT_EQ(rb->sharedMaterial()->color, green);
  // Compares the pointers: colouring replaced the material on this renderer instead of editing the
  // one it was given.
  EXPECT_NE(rb->sharedMaterial(), shared) << "the renderer got its own material";
  EXPECT_EQ(shared->color, Color::White()) << "the shared one, and the other renderer, keep theirs";
  EXPECT_EQ(ra->sharedMaterial(), shared);
}

// Every frame the listener copies the target's x and y and puts its own z at 0. Its rotation is
// set to the target's z angle minus 180 degrees.
TEST_F(SmallComponentsTest, ListenerFollowsItsTargetOnThePlaneWithItsZAngleTurned) {
  GameObject* camera = GameObject::Create("Camera");
  camera->transform()->SetPosition({3, -7, -10});
  GameObject* ears = GameObject::Create("Ears");
  // Starts off the plane at z 5, so the later z of 0 has to come from the component and not from
  // the starting position.
  ears->transform()->SetPosition({0, 0, 5});
  auto* listener = ears->AddComponent<SpaceAudioListner>();
  host.Step();
  EXPECT_EQ(ears->transform()->position(), (engine::Vector3{0, 0, 5})) << "no target: it stays";

  listener->TargetTr = camera->transform();
  host.Step();
  EXPECT_EQ(ears->transform()->position(), (engine::Vector3{3, -7, 0}));
  // The camera is unrotated, so the listener stands at -180 degrees and its local x axis (1, 0, 0)
  // points to (-1, 0, 0) in the world.
  const engine::Vector3 forward = ears->transform()->TransformDirection({1, 0, 0});
  EXPECT_NEAR(forward.x, -1, 1e-5) << "turned half round about z";
  EXPECT_NEAR(forward.y, 0, 1e-5);

  // Moves the target in z as well; the listener still ends up at 0.
  camera->transform()->SetPosition({-1.5f, 2, 4});
  host.Step();
  EXPECT_EQ(ears->transform()->position(), (engine::Vector3{-1.5f, 2, 0})) << "every frame";
  const engine::Vector3 again = ears->transform()->TransformDirection({1, 0, 0});
  // A second frame with a target tells a fixed angle from a growing one: turning by another -180
  // would give -360 and bring x back to +1.
  EXPECT_NEAR(again.x, -1, 1e-5) << "the angle stays at -180, it does not add up";
}

}  // namespace
}  // namespace Kestrune
