// Templates: the object tree a file describes, nested templates, references inside the tree, field values.
#include <gtest/gtest.h>

#include "AssetsFixtures.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using fixtures::FixturePopup;

namespace {

// Instantiates templates from the fixture files and compares the resulting objects with the values
// and references expected of them. The shared helper requests an instance, steps one frame and
// hands back the root, so a test starts from a finished tree. From there the checks walk down by
// child paths such as Panel/Close and compare what they find with the references held in component
// fields. Further tests cover field values at Awake, rectangle layout, values that depend on one
// another, and instances made without the store's tracking.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override { AssetStore::SetDataFolder(fixtures::FixtureFolder()); }
  // One step is enough whether or not the template is cached. EXPECT is used because gtest's
  // ASSERT macros do a bare return and do not compile in a function that returns a value; a
  // failure is thus reported while the caller carries on.
  GameObject* Instantiate(const std::string& key, Transform* parent = nullptr) {
    auto op = AssetStore::InstantiateAsync(key, parent);
    host.Step();
    EXPECT_TRUE(op.Succeeded()) << op.error();
    return op.Result();
  }
  HeadlessHost host;
};

TEST_F(TemplateTest, NestedTemplatesAndCrossReferencesResolveInsideEachInstance) {
  GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
  canvasObject->AddComponent<Canvas>();
  GameObject* a = Instantiate("UI/Popup/TestPopup", canvasObject->transform());
  // The same template under the same parent, so a reference resolved by searching beyond its own
  // instance could pick up the wrong popup's objects.
  GameObject* b = Instantiate("UI/Popup/TestPopup", canvasObject->transform());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "TestPopup(Clone)");
  EXPECT_EQ(a->layer(), 5);
  auto* popup = a->GetComponent<FixturePopup>();
  ASSERT_NE(popup, nullptr);

  Transform* panel = a->transform()->Find("Panel");
  ASSERT_NE(panel, nullptr);
  // Compares pointers, not names: the field must hold the very component found by walking this
  // instance's tree.
  EXPECT_EQ(popup->closeBtn.Get(), panel->Find("Close")->gameObject()->GetComponent<Button>());
  EXPECT_EQ(popup->title.Get(), panel->Find("Title")->gameObject()->GetComponent<Text>());
  // The nested template is built where it is named, renamed, with its own references resolved inside it.
  GameObject* reward = panel->Find("Reward")->gameObject();
  EXPECT_EQ(popup->icon.Get(), reward);
  auto* icon = reward->GetComponent<fixtures::FixtureIcon>();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->picture.Get(), reward->transform()->Find("Picture")->gameObject()->GetComponent<Image>());
  EXPECT_EQ(popup->iconPicture.Get(), icon->picture.Get()) << "a reference may reach into a nested template";
  EXPECT_TRUE(icon->pictureSetAtAwake);
  auto* rewardRect = static_cast<RectTransform*>(reward->transform());
  EXPECT_EQ(rewardRect->anchoredPosition(), Vector2(0, -50)) << "the nesting node places the nested root";
  EXPECT_EQ(rewardRect->sizeDelta(), Vector2(120, 120)) << "the rest comes from the nested template";
  EXPECT_EQ(popup->rows.size(), 2u);
  EXPECT_EQ(popup->rows[1].Get(), panel->Find("Rows/Row2")->gameObject());

  // The second instance refers to its own objects only.
  auto* other = b->GetComponent<FixturePopup>();
  EXPECT_NE(other->closeBtn.Get(), popup->closeBtn.Get());
  // Differing from the first popup's button does not prove ownership, so the parent chain is
  // checked as well.
  EXPECT_TRUE(other->closeBtn->transform()->IsChildOf(b->transform()));

  // Assets named by fields are shared and stay loaded with the template.
  ASSERT_TRUE(popup->config);
  EXPECT_EQ(popup->config.Get(), other->config.Get());
  EXPECT_EQ(popup->config->title, "Fixture");
  ASSERT_TRUE(popup->star);
  EXPECT_EQ(popup->star->name(), "Star");
  EXPECT_EQ(icon->picture->sprite()->name(), "Coin");
  // This field carries the key of a template instead of a pointer to a loaded object.
  EXPECT_EQ(popup->pooled.RuntimeKey(), "UI/Component/Icon");
  EXPECT_FALSE(AssetStore::IsLoaded("Data/Nothing"));
}

TEST_F(TemplateTest, FieldsAreInPlaceBeforeAwake) {
  GameObject* go = Instantiate("UI/Popup/TestPopup");
  auto* popup = go->GetComponent<FixturePopup>();
  EXPECT_EQ(popup->awakeCalls, 1);
  EXPECT_EQ(popup->afterLoadCalls, 1);
  // Reading the values here, after the frame, cannot tell when they were set, so the order is
  // checked through this flag.
  EXPECT_TRUE(popup->fieldsSetAtAwake);
  EXPECT_EQ(popup->count, 3);
  EXPECT_FLOAT_EQ(popup->ratio, 0.25f);
  EXPECT_EQ(popup->label, "Exit?");
  // Colour channels are eight-bit steps over 255, so 128 gives about 0.502 and not exactly 0.5.
  EXPECT_EQ(popup->tint, Color(1, 128 / 255.0f, 0, 128 / 255.0f));
  EXPECT_EQ(popup->offset, Vector2(10, -20));
  EXPECT_EQ(popup->kind, fixtures::Kind::Fancy);
  EXPECT_EQ(popup->kinds, (std::vector<fixtures::Kind>{fixtures::Kind::Grand, fixtures::Kind::Plain}));
  ASSERT_EQ(popup->entries.size(), 2u);
  EXPECT_EQ(popup->entries[0].amount, 2);
  EXPECT_EQ(popup->entries[1].color, Color(0, 1, 0, 1));
  EXPECT_EQ(popup->entries[1].amount, 0) << "a missing struct field keeps its default";

  // An inactive child is built but not woken.
  GameObject* hidden = go->transform()->Find("Panel/Rows/Hidden")->gameObject();
  EXPECT_FALSE(hidden->activeSelf());
  auto* hiddenIcon = hidden->GetComponent<fixtures::FixtureIcon>();
  ASSERT_NE(hiddenIcon, nullptr);
  EXPECT_FALSE(hiddenIcon->isActiveAndEnabled());
  Text* title = popup->title.Get();
  EXPECT_EQ(title->fontSize(), 40);
  EXPECT_EQ(title->alignment(), TextAnchor::MiddleCenter);
  EXPECT_FALSE(title->raycastTarget());
  EXPECT_EQ(title->plainText(), "Leave the academy?");
  auto* dim = go->transform()->Find("Dim")->gameObject()->GetComponent<Image>();
  EXPECT_EQ(dim->color(), Color(0, 0, 0, 128 / 255.0f));
  auto* canvas = go->GetComponent<Canvas>();
  EXPECT_TRUE(canvas->overrideSorting());
  EXPECT_EQ(canvas->sortingLayerName(), "Popup");
  EXPECT_EQ(canvas->sortingOrder(), 10);
}

TEST_F(TemplateTest, RectValuesOfTheFilePlaceTheObjects) {
  GameObject* canvasObject = GameObject::CreateWith<RectTransform>("Canvas");
  canvasObject->AddComponent<Canvas>();  // 1080 x 1920, centred on the screen
  // Parented to the canvas because a stretched root takes its size from its parent; the corner
  // numbers below build on 1080 x 1920.
  GameObject* go = Instantiate("UI/Popup/TestPopup", canvasObject->transform());
  auto* root = static_cast<RectTransform*>(go->transform());
  EXPECT_EQ(root->rect().size(), Vector2(1080, 1920)) << "stretched over its parent";
  auto* close = static_cast<RectTransform*>(go->transform()->Find("Panel/Close"));
  // Panel: 600 x 400, 100 above the centre; the close button 40 in from its top right corner.
  Vector3 corners[4];
  close->GetWorldCorners(corners);
  // The canvas centre is (540, 960), so the panel's centre is (540, 1060) and its top right corner
  // (840, 1260). The 80 x 80 button fills that corner: its bottom left, corner 0, is (760, 1180)
  // and its top right, corner 2, is (840, 1260).
  EXPECT_TRUE(Approximately(corners[0], Vector3(540 + 300 - 80, 960 + 100 + 200 - 80, 0)));
  EXPECT_TRUE(Approximately(corners[2], Vector3(540 + 300, 960 + 100 + 200, 0)));
}

TEST_F(TemplateTest, ASliderTakesItsValuesTogetherInAnyOrder) {
  GameObject* go = Instantiate("UI/Component/Slider");
  auto* slider = go->GetComponent<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_FLOAT_EQ(slider->minValue(), 2);
  EXPECT_FLOAT_EQ(slider->maxValue(), 10);
  // A value applied before its limits would be cut to the range in force at that moment, so the
  // three must take effect together.
  EXPECT_FLOAT_EQ(slider->value(), 7) << "not clamped to the default range on the way in";
  // The fill covers the value's share of the range: (7 - 2) / (10 - 2) = 5 / 8 of the width.
  EXPECT_EQ(slider->fillRect()->anchorMax(), Vector2(5.0f / 8.0f, 1));
}

TEST_F(TemplateTest, DirectInstantiationOfALoadedTemplateIsNotTracked) {
  auto load = AssetStore::LoadAsync<Template>("UI/Component/Icon");
  host.Step();
  ASSERT_TRUE(load.Result());
  // Calls the template itself and not AssetStore, so the store has no record of the object and
  // later answers Destroyed, not Released.
  GameObject* go = load.Result()->Instantiate();
  EXPECT_EQ(go->name(), "Icon(Clone)");
  EXPECT_FALSE(AssetStore::IsInstance(go));
  EXPECT_EQ(AssetStore::ReleaseOrDestroy(go), InstanceRelease::Destroyed);
}

}  // namespace
