// The centred grid, the random toggling decoration and the sprite binders over fixture objects.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "core/sound/Materials.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/AtlasOptimizerSprite.h"
#include "ui/DynamicBindSprite.h"
#include "ui/GridLayoutGroupCenter.h"
#include "ui/RandomToggleChildren.h"

namespace Kestrune {
namespace {

using engine::GameObject;
using engine::GridLayoutGroup;
using engine::RectTransform;
using engine::Vector2;

// ---- GridLayoutGroupCenter

struct GridCase {
  const char* name;
  // A count that is no multiple of three leaves a short last line, which is what the centred group
  // treats differently; six fills two lines and leaves none.
  int children;
  GridLayoutGroup::Corner corner;
  GridLayoutGroup::Axis axis;
  GridLayoutGroup::Constraint constraint;
  engine::TextAnchor alignment;
  // The top-left corner of each child from the group's top-left corner.
  std::vector<Vector2> expected;
};

// A 400 x 400 group of 100 x 100 cells 10 apart (a full line of three is 320 wide), laid out by hand.
template <class Group>
Group* LayOut(const GridCase& c) {
  // The group is built complete, children first, and then laid out by direct calls, so no frame
  // has to pass before positions can be read. The template lets the centred and the plain group
  // run through identical steps.
  GameObject* go = GameObject::CreateWith<RectTransform>(c.name);
  go->GetComponent<RectTransform>()->SetSizeDelta({400, 400});
  for (int i = 0; i < c.children; ++i) {
    GameObject* child = GameObject::CreateWith<RectTransform>("Card" + std::to_string(i), go->transform());
    // Children start at 30 x 30, so a later size of 100 x 100 can only come from the group writing
    // the cell size.
    child->GetComponent<RectTransform>()->SetSizeDelta({30, 30});
  }
  auto* group = go->AddComponent<Group>();
  group->SetCellSize({100, 100});
  group->SetSpacing({10, 10});
  group->SetStartCorner(c.corner);
  group->SetStartAxis(c.axis);
  group->SetConstraint(c.constraint);
  group->SetConstraintCount(3);
  group->SetChildAlignment(c.alignment);
  // The order matters: the horizontal pass comes first and the vertical pass follows, each
  // computing its input before placing children, as in a normal layout rebuild.
  group->CalculateLayoutInputHorizontal();
  group->SetLayoutHorizontal();
  group->CalculateLayoutInputVertical();
  group->SetLayoutVertical();
  return group;
}

// Turns a child's position into the distance right and down from the parent's top-left corner. The
// rect is relative to the pivot and y grows upwards, hence the added height and the negation. With
// a centred pivot, a 100 x 100 child at (90, -50) has a rect from (-50, -50), giving x = 90 - 50 =
// 40 and y = -(-50 - 50 + 100) = 0. This holds only for a child anchored to the parent's top-left
// corner.
Vector2 TopLeft(const RectTransform* child) {
  const engine::Rect r = child->rect();
  return {child->anchoredPosition().x + r.x, -(child->anchoredPosition().y + r.y + r.height)};
}

// Each expected offset is the free space shared out by the alignment. A full line leaves 400 - 320
// = 80, so centring starts it at 40 and right alignment at 80. One cell leaves 300 and starts at
// 150 when centred; two cells are 210 wide, leave 190, and start at 95 when centred or at 190 on
// the right.
TEST(GridLayoutGroupCenter, TheLastShortLineIsAlignedAsALineOfItsOwn) {
  engine::HeadlessHost host;
  using C = GridLayoutGroup::Corner;
  using A = GridLayoutGroup::Axis;
  using K = GridLayoutGroup::Constraint;
  using T = engine::TextAnchor;
  // In the column case seven children with three columns need three rows, so the columns hold 3, 3
  // and 1. The single child of the last column stays at x = 260 and is centred vertically at (400
  // - 100) / 2 = 150.
  const std::vector<GridCase> cases = {
      {"seven centred", 7, C::UpperLeft, A::Horizontal, K::FixedColumnCount, T::UpperCenter,
       {{40, 0}, {150, 0}, {260, 0}, {40, 110}, {150, 110}, {260, 110}, {150, 220}}},
      {"eight centred", 8, C::UpperLeft, A::Horizontal, K::FixedColumnCount, T::UpperCenter,
       {{40, 0}, {150, 0}, {260, 0}, {40, 110}, {150, 110}, {260, 110}, {95, 220}, {205, 220}}},
      {"five on the right", 5, C::UpperLeft, A::Horizontal, K::FixedColumnCount, T::UpperRight,
       {{80, 0}, {190, 0}, {300, 0}, {190, 110}, {300, 110}}},
      // Mirrored corners: the short line is mirrored within its own length.
      {"seven from the upper right", 7, C::UpperRight, A::Horizontal, K::FixedColumnCount, T::UpperCenter,
       {{260, 0}, {150, 0}, {40, 0}, {260, 110}, {150, 110}, {40, 110}, {150, 220}}},
      {"eight from the lower right", 8, C::LowerRight, A::Horizontal, K::FixedColumnCount, T::UpperCenter,
       {{260, 220}, {150, 220}, {40, 220}, {260, 110}, {150, 110}, {40, 110}, {205, 0}, {95, 0}}},
      // A vertical start axis aligns the last column by its own length.
      {"seven down the columns", 7, C::UpperLeft, A::Vertical, K::FixedColumnCount, T::MiddleCenter,
       {{40, 40}, {40, 150}, {40, 260}, {150, 40}, {150, 150}, {150, 260}, {260, 150}}},
      {"two in a short first line", 2, C::UpperLeft, A::Horizontal, K::FixedColumnCount, T::UpperCenter,
       {{95, 0}, {205, 0}}},
  };
  for (const GridCase& c : cases) {
    auto* group = LayOut<GridLayoutGroupCenter>(c);
    const auto& children = group->transform()->children();
    // This must be fatal, because the loop below indexes the expected list by child number.
    ASSERT_EQ(children.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < children.size(); ++i) {
      const auto* child = static_cast<const RectTransform*>(children[i]);
      // The top-left anchor is checked first because TopLeft gives meaningful numbers only under
      // it.
      EXPECT_EQ(child->anchorMin(), (Vector2{0, 1})) << c.name << " child " << i;
      EXPECT_EQ(child->sizeDelta(), (Vector2{100, 100})) << c.name << " child " << i;
      EXPECT_NEAR(TopLeft(child).x, c.expected[i].x, 1e-3) << c.name << " child " << i;
      EXPECT_NEAR(TopLeft(child).y, c.expected[i].y, 1e-3) << c.name << " child " << i;
    }
  }
}

// With no short line there is nothing to realign, so the plain grid group serves as the reference
// and no positions are written out by hand. Six children fill their lines in each combination: the
// flexible constraint also fits three cells in 400, since a fourth would need 430.
TEST(GridLayoutGroupCenter, FullLinesAreTheGridGroupsOwnLayout) {
  engine::HeadlessHost host;
  for (auto corner : {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Corner::LowerRight}) {
    for (auto axis : {GridLayoutGroup::Axis::Horizontal, GridLayoutGroup::Axis::Vertical}) {
      for (auto constraint : {GridLayoutGroup::Constraint::FixedColumnCount, GridLayoutGroup::Constraint::Flexible}) {
        const GridCase c{"six", 6, corner, axis, constraint, engine::TextAnchor::MiddleCenter, {}};
        auto* centred = LayOut<GridLayoutGroupCenter>(c);
        auto* plain = LayOut<GridLayoutGroup>(c);
        for (int i = 0; i < 6; ++i) {
          const auto* a = static_cast<const RectTransform*>(centred->transform()->GetChild(i));
          const auto* b = static_cast<const RectTransform*>(plain->transform()->GetChild(i));
          // Positions are compared exactly, without a tolerance: for full lines the two groups
          // must agree to the last bit.
          EXPECT_EQ(a->anchoredPosition(), b->anchoredPosition())
              << static_cast<int>(corner) << "/" << static_cast<int>(axis) << "/" << static_cast<int>(constraint) << " child " << i;
        }
      }
    }
  }
}

// ---- RandomToggleChildren

TEST(RandomToggleChildren, DistinctChildrenGrowFadeAndHideEveryInterval) {
  engine::HeadlessHost host;  // 60 frames a second
  // A fixed seed makes the random picks the same on each run. The checks still depend only on how
  // many children are picked, not on which.
  engine::Random::SetDefaultSeed(7);
  GameObject* root = GameObject::Create("Sparkles");
  std::vector<engine::SpriteRenderer*> renderers;
  for (int i = 0; i < 14; ++i) {
    GameObject* child = GameObject::Create("Sparkle" + std::to_string(i), root->transform());
    auto* r = child->AddComponent<engine::SpriteRenderer>();
    r->SetColor({1, 0.5f, 0.25f, 1});
    renderers.push_back(r);
    // All children start hidden, so whatever is active later was switched on by the component.
    child->SetActive(false);
  }
  root->AddComponent<RandomToggleChildren>();
  // Collects the indices of the children that are switched on themselves; the indices then lead
  // back to the renderers to check.
  auto activeOnes = [&] {
    std::set<int> on;
    for (int i = 0; i < 14; ++i)
      if (renderers[static_cast<size_t>(i)]->gameObject()->activeSelf()) on.insert(i);
    return on;
  };
  host.Step(30);  // half way through the fade
  const std::set<int> first = activeOnes();
  // The count is left at the component's default of ten. A child drawn twice would make the set
  // smaller than ten, so the size also proves that the picks are distinct.
  EXPECT_EQ(first.size(), 10u);
  for (int i : first) {
    const auto* r = renderers[static_cast<size_t>(i)];
    // After 30 frames, half a second, scale has reached 1.1 and alpha has dropped from 1 to 0.5.
    // The tolerances allow for a frame more or less.
    EXPECT_NEAR(r->transform()->localScale().x, 1.1f, 0.01f);
    EXPECT_NEAR(r->color().a, 0.5f, 0.02f);
  }
  host.Step(35);  // past the fade
  // At 65 frames, about 1.08 seconds, the fade has ended and the next round has not begun, so
  // nothing may be active.
  EXPECT_TRUE(activeOnes().empty());
  for (const auto* r : renderers) EXPECT_EQ(r->color(), (engine::Color{1, 0.5f, 0.25f, 1})) << "colours put back";
  // This brings the total to 125 frames, about 2.08 seconds, just inside the second round and well
  // before its children hide again.
  host.Step(60);  // the second round, two seconds after the first
  EXPECT_EQ(activeOnes().size(), 10u);
}

// Asking for ten out of three must neither fail nor wait for more children. The plain child has no
// sprite renderer, so there is no colour to fade and only its scale changes.
TEST(RandomToggleChildren, FewerChildrenThanAskedToggleThemAllAndPlainChildrenOnlyGrow) {
  engine::HeadlessHost host;
  GameObject* root = GameObject::Create("Few");
  GameObject* plain = GameObject::Create("Plain", root->transform());
  plain->SetActive(false);
  for (int i = 0; i < 2; ++i)
    GameObject::Create("Sprite" + std::to_string(i), root->transform())->AddComponent<engine::SpriteRenderer>();
  auto* toggle = root->AddComponent<RandomToggleChildren>();
  toggle->numberOfObjectsToToggle = 10;
  host.Step(30);
  EXPECT_TRUE(plain->activeSelf());
  EXPECT_NEAR(plain->transform()->localScale().y, 1.1f, 0.01f);
  // Index 0 is the plain child, already checked above; 1 and 2 are the sprite children.
  for (int i = 1; i < 3; ++i) EXPECT_TRUE(root->transform()->GetChild(i)->gameObject()->activeSelf());
  host.Step(35);
  EXPECT_FALSE(plain->activeSelf());
}

// ---- Sprite binders

class DataAssetsDriver : public engine::Behaviour {
  ENGINE_TYPE(DataAssetsDriver, engine::Behaviour)
 public:
  // Set as the last step of Run, so a true value means that materials, configuration and the stage
  // atlas are all ready.
  bool done = false;
  // Loads step by step as a coroutine because each stage finishes over several frames: materials,
  // then the configuration object, its data, and last the atlas of stage 1. The caller has to keep
  // stepping the host for it to advance.
  engine::Routine Run() {
    co_await Materials::Create();
    co_await Config::Create();
    Config::Instance()->ReLoad(false);
    while (!Config::Instance()->IsLoadComplete()) co_await engine::WaitNextFrame();
    bool stage = false;
    // The callback writes to a local through a reference. That works because a coroutine's locals
    // survive its suspensions, and the loop below keeps the routine from ending before the flag is
    // set.
    Config::Instance()->LoadStageAtlas(1, [&stage] { stage = true; });
    while (!stage) co_await engine::WaitNextFrame();
    done = true;
  }
};

// The shipped materials and configuration with the common atlases and those of stage 1 loaded.
class SpriteBinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data folder has to be set before the driver starts, since the loading reads from it.
    engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/data");
    auto* driver = GameObject::Create("driver")->AddComponent<DataAssetsDriver>();
    driver->StartCoroutine(driver->Run());
    ASSERT_TRUE(host.StepUntil([&] { return driver->done; }, 60));
    config = Config::Instance();
    // Subscribing only after loading keeps warnings from the load itself out of the list, so a
    // test can count exactly those it causes.
    warnings = engine::Log::Subscribe([this](engine::LogType t, const std::string& m) {
      if (t == engine::LogType::Warning) lines.push_back(m);
    });
  }
  // The subscription goes first because its callback captures this fixture. Dropping both
  // singletons makes the next test load them anew, so a test may alter the material list without
  // affecting others.
  void TearDown() override {
    engine::Log::Unsubscribe(warnings);
    Config::s_Instance.Reset();
    Materials::s_Instance.Reset();
  }
  // A sprite of its own named `name`, held by the test.
  std::shared_ptr<engine::Sprite> Own(const std::string& name) {
    // Creates a new object on each call, even for a name the atlas also has. Comparing pointers
    // therefore tells a rebound sprite from the original, which comparing names could not.
    auto s = std::make_shared<engine::Sprite>(name, engine::SpriteRect{0, 0, 8, 8});
    own.push_back(s);
    return s;
  }
  // Adds a child with its own renderer. An empty sprite name leaves it without a sprite, and an
  // empty material name leaves its material unset by the test; both are cases the binders have to
  // handle.
  engine::SpriteRenderer* Renderer(GameObject* parent, const std::string& spriteName, const std::string& material = "") {
    auto* r = GameObject::Create("R", parent->transform())->AddComponent<engine::SpriteRenderer>();
    if (!spriteName.empty()) r->SetSprite(Own(spriteName));
    if (!material.empty()) {
      auto m = std::make_shared<engine::Material>();
      m->SetName(material);
      ownMaterials.push_back(m);
      r->SetSharedMaterial(m);
    }
    return r;
  }

  engine::HeadlessHost host;
  Config* config = nullptr;
  int warnings = 0;
  std::vector<std::string> lines;
  // Keeps the sprites alive for the whole test, which matters where an image is given only a raw
  // pointer.
  std::vector<std::shared_ptr<engine::Sprite>> own;
  std::vector<std::shared_ptr<engine::Material>> ownMaterials;
};

TEST_F(SpriteBinderTest, AtlasOptimizerSpriteSharesMaterialsAndRebindsStageSprites) {
  // Makes sure the atlas really has this sprite; otherwise the later comparisons would be against
  // null.
  ASSERT_NE(config->GetStageImg("Stage_Bg_01"), nullptr);
  engine::Material* normal = Materials::Instance()->GetMaterial("SpriteDefault");
  engine::Material* additive = Materials::Instance()->GetMaterial("AdditiveMobile");
  struct Case {
    AtlasOptimizerSprite::AtlasType type;
    bool stageRebound;
  };
  for (const Case& c : {Case{AtlasOptimizerSprite::AtlasType::Stage, true}, Case{AtlasOptimizerSprite::AtlasType::BG, false}}) {
    GameObject* root = GameObject::Create("Stage");
    // The root stays inactive while children and settings are added, because the optimizer does
    // its work on activation and must find the renderers and its load type in place by then.
    root->SetActive(false);
    engine::SpriteRenderer* clone = Renderer(root, "Stage_Bg_01(Clone)", "Glow_Additive");
    engine::SpriteRenderer* missing = Renderer(root, "NoSuchSprite");
    engine::SpriteRenderer* bare = Renderer(root, "", "Glow_Additive");
    auto* optimizer = root->AddComponent<AtlasOptimizerSprite>();
    optimizer->loadType = c.type;
    root->SetActive(true);
    // The material is chosen by the name of the old one: "Glow_Additive" leads to the shared
    // additive material. No host step is needed, as a few renderers are handled within the
    // activation itself.
    EXPECT_EQ(clone->sharedMaterial().get(), additive);
    EXPECT_EQ(missing->sharedMaterial().get(), normal) << "no material counts as the default";
    EXPECT_EQ(bare->sharedMaterial()->name(), "Glow_Additive") << "a renderer without a sprite is left alone";
    if (c.stageRebound) {
      EXPECT_EQ(clone->sprite(), config->GetStageImg("Stage_Bg_01")) << "looked up without (Clone)";
    } else {
      EXPECT_EQ(clone->sprite()->name(), "Stage_Bg_01(Clone)") << "BG changes only materials";
    }
    EXPECT_EQ(missing->sprite()->name(), "NoSuchSprite") << "a sprite the atlas lacks is kept";
  }
  // Repeated suffixes are all removed, as happens to a clone of a clone.
  EXPECT_EQ(AtlasOptimizerSprite::AtlasName("Owl(Clone)(Clone)"), "Owl");
}

// The work is spread over frames: of 2500 renderers, 1000 are bound during activation, 1000 in the
// next frame and the remaining 500 in the one after.
TEST_F(SpriteBinderTest, AtlasOptimizerSpriteTakesAThousandRenderersAFrame) {
  GameObject* root = GameObject::Create("Big");
  root->SetActive(false);
  std::vector<engine::SpriteRenderer*> renderers;
  for (int i = 0; i < 2500; ++i) renderers.push_back(Renderer(root, "Stage_Bg_01"));
  root->AddComponent<AtlasOptimizerSprite>();
  root->SetActive(true);
  auto bound = [&] {
    int n = 0;
    // Compares pointers, so a renderer counts only once its own sprite of the same name has been
    // replaced by the atlas one.
    for (auto* r : renderers) n += r->sprite() == config->GetStageImg("Stage_Bg_01");
    return n;
  };
  EXPECT_EQ(bound(), 1000);
  host.Step();
  EXPECT_EQ(bound(), 2000);
  host.Step();
  EXPECT_EQ(bound(), 2500);
}

TEST_F(SpriteBinderTest, AMissingSharedMaterialKeepsTheRenderersOwnWithAWarning) {
  Materials::Instance()->materialDatas.erase(Materials::Instance()->materialDatas.begin());  // "SpriteDefault"
  // Loads again after the erase so that the lookup no longer knows the removed entry.
  Materials::Instance()->Load();
  GameObject* root = GameObject::Create("Stage");
  root->SetActive(false);
  engine::SpriteRenderer* r = Renderer(root, "Stage_Bg_01", "Plain");
  root->AddComponent<AtlasOptimizerSprite>();
  root->SetActive(true);
  EXPECT_EQ(r->sharedMaterial()->name(), "Plain");
  // One renderer with one missing material must give exactly one warning; the quotes in the next
  // check are part of the expected message.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"SpriteDefault\""), std::string::npos) << lines[0];
}

TEST_F(SpriteBinderTest, DynamicBindSpriteRebindsListedSpritesFromItsAtlas) {
  GameObject* root = GameObject::Create("Icon");
  root->SetActive(false);
  engine::SpriteRenderer* common = Renderer(root, "Icon_Currency_01(Clone)");
  engine::SpriteRenderer* stage = Renderer(root, "Stage_Bg_01");
  engine::SpriteRenderer* missing = Renderer(root, "NoSuchSprite");
  GameObject* imageObject = GameObject::CreateWith<RectTransform>("Img", root->transform());
  auto* img = imageObject->AddComponent<engine::Image>();
  auto imgSprite = Own("Stage_Bg_01");
  img->SetSprite(imgSprite.get());
  auto* bind = root->AddComponent<DynamicBindSprite>();
  // The empty reference at the end checks that a gap in the list is passed over without disturbing
  // the other entries.
  bind->targetSp = {common, stage, missing, engine::Ref<engine::SpriteRenderer>()};
  bind->targetImg = {img};
  // Has to be set before activation, when the sprites are looked up.
  bind->atlasType = Config::AtlasType::Stage;
  root->SetActive(true);
  EXPECT_EQ(stage->sprite(), config->GetStageImg("Stage_Bg_01")) << "Stage looks in the stage atlas";
  EXPECT_EQ(img->sprite(), config->GetStageImg("Stage_Bg_01").get());
  EXPECT_EQ(missing->sprite()->name(), "NoSuchSprite") << "kept when the atlas has none";
  EXPECT_EQ(common->sprite()->name(), "Icon_Currency_01(Clone)") << "not in the stage atlas";

  // The second binder leaves its atlas type unset, so this half also checks that the default is
  // the common atlas.
  GameObject* other = GameObject::Create("Common");
  other->SetActive(false);
  std::shared_ptr<engine::Sprite> expected = config->GetCommonImg("Icon_Currency_01");
  ASSERT_NE(expected, nullptr);
  engine::SpriteRenderer* r = Renderer(other, "Icon_Currency_01(Clone)");
  engine::SpriteRenderer* unknown = Renderer(other, "NoSuchIcon");
  auto* commonBind = other->AddComponent<DynamicBindSprite>();
  commonBind->targetSp = {r, unknown};
  other->SetActive(true);
  EXPECT_EQ(r->sprite(), expected) << "Common looks in the common atlas, without (Clone)";
  EXPECT_EQ(unknown->sprite()->name(), "NoSuchIcon");
}

}  // namespace
}  // namespace Kestrune
