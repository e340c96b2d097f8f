/*
 * Checks sprite lookup in an atlas, the world bounds and materials of sprite renderers, and tweens
 * on their colour. Tests that need game objects create a HeadlessHost first, and it stays alive
 * while they use the components. Only the tween test steps frames; the others read results
 * straight after the setters.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteAtlas.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/tween/TweenShortcuts.h"

using namespace engine;

TEST(SpriteAtlasTest, SpritesByName) {
  SpriteAtlas atlas("common");
  // The last argument is pixels per unit: 64 × 32 pixels at 32 give the 2 × 1 world size checked
  // below.
  auto coin = std::make_shared<Sprite>("Common_Icon_Coin", SpriteRect{0, 0, 64, 32}, Vector2{0.5f, 0}, 32);
  atlas.Add(coin);
  atlas.Add(std::make_shared<Sprite>("Common_Icon_Gem", SpriteRect{64, 0, 64, 64}));
  EXPECT_EQ(atlas.spriteCount(), 2);
  EXPECT_EQ(atlas.GetSprite("Common_Icon_Coin"), coin);
  EXPECT_EQ(coin->atlasName(), "common");
  EXPECT_EQ(atlas.GetSprite("Common_Icon_Nothing"), nullptr);
  EXPECT_TRUE(atlas.CanBindTo(coin.get()));
  EXPECT_FLOAT_EQ(coin->worldSize().x, 2);
  EXPECT_FLOAT_EQ(coin->worldSize().y, 1);
  // A sprite of the same name replaces the earlier one.
  auto newer = std::make_shared<Sprite>("Common_Icon_Coin", SpriteRect{0, 0, 10, 10});
  atlas.Add(newer);
  EXPECT_EQ(atlas.spriteCount(), 2);
  EXPECT_EQ(atlas.GetSprite("Common_Icon_Coin"), newer);
  // The test still holds the replaced sprite, yet the atlas no longer accepts it, even though its
  // name is still in use.
  EXPECT_FALSE(atlas.CanBindTo(coin.get()));
}

TEST(SpriteRendererTest, BoundsFollowPivotFlipAndTransform) {
  HeadlessHost host;
  auto* go = GameObject::Create("coin");
  go->transform()->SetPosition({10, 5, 0});
  go->transform()->SetLocalScale({2, 2, 1});
  auto* sr = go->AddComponent<SpriteRenderer>();
  EXPECT_FLOAT_EQ(sr->bounds().size.x, 0) << "no sprite: a point";
  // 2 × 1 units with the pivot at the bottom left quarter.
  sr->SetSprite(std::make_shared<Sprite>("s", SpriteRect{0, 0, 200, 100}, Vector2{0.25f, 0}));
  // Scale 2 makes it 4 × 2. A quarter of the width, 1, lies left of x = 10, so x runs from 9 to
  // 13; flipped, 3 lies left and it runs from 7 to 11.
  Bounds b = sr->bounds();
  EXPECT_TRUE(Approximately(b.min(), {9, 5, 0}));
  EXPECT_TRUE(Approximately(b.max(), {13, 7, 0}));
  sr->SetFlipX(true);  // mirrored about the pivot
  b = sr->bounds();
  EXPECT_TRUE(Approximately(b.min(), {7, 5, 0}));
  EXPECT_TRUE(Approximately(b.max(), {11, 7, 0}));
  sr->SetFlipY(true);
  EXPECT_TRUE(Approximately(sr->bounds().min(), {7, 3, 0}));
  sr->SetSortingLayerName("Page");
  sr->SetSortingOrder(12);
  EXPECT_EQ(sr->sortingLayerName(), "Page");
  EXPECT_EQ(sr->sortingOrder(), 12);
}

TEST(SpriteRendererTest, OwnMaterialCopiesTheSharedOne) {
  HeadlessHost host;
  auto shared = std::make_shared<Material>("AdditiveMobile", "Mobile/Additive");
  shared->color = {1, 0, 0, 1};
  auto* a = GameObject::Create("a")->AddComponent<SpriteRenderer>();
  auto* b = GameObject::Create("b")->AddComponent<SpriteRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // The first call to material() gives this renderer its own copy, which is then also what
  // sharedMaterial() returns; b keeps the original.
  Material* own = a->material();
  own->mainTextureOffset = {0.5f, 0};
  own->color.g = 1;
  EXPECT_EQ(own->shader, "Mobile/Additive");
  EXPECT_EQ(shared->mainTextureOffset, (Vector2{0, 0})) << "the shared one is untouched";
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(a->sharedMaterial().get(), own);
  EXPECT_EQ(a->material(), own) << "made once";
  auto* c = GameObject::Create("c")->AddComponent<SpriteRenderer>();
  EXPECT_NE(c->material(), nullptr) << "a default material when none was set";
}

TEST(SpriteRendererTest, ColourAndAlphaTweens) {
  HeadlessHost host(1.0 / 64.0);
  auto* sr = GameObject::Create("fx")->AddComponent<SpriteRenderer>();
  TweenFade(sr, 0, 0.5f).SetEase(Ease::Linear);
  host.Step(16);
  EXPECT_FLOAT_EQ(sr->color().a, 0.5f);
  EXPECT_FLOAT_EQ(sr->color().r, 1);
  // Both tweens end on frame 32, the fade with alpha 0 and this one with alpha 1. The expected
  // alpha of 1 holds only if the later tween writes last.
  TweenColor(sr, Color{0, 0, 1, 1}, 0.25f).SetEase(Ease::Linear);
  host.Step(16);
  EXPECT_EQ(sr->color(), (Color{0, 0, 1, 1}));
}
