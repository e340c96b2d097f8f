// The world, animation, sprite and audio components written in template files, and the data assets they name:
// animator controllers, sprite atlases and audio clips loaded by key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AssetsFixtures.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteAtlas.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "engine/world/BezierPath.h"
#include "engine/world/Camera.h"
#include "engine/world/Collider2D.h"
#include "engine/world/Grid.h"
#include "engine/world/Physics2D.h"
#include "engine/world/Tilemap.h"

using namespace engine;

namespace {

// The list Note writes to, owned by the running fixture; null outside a test, and then notes are
// dropped.
std::vector<std::string>* gEvents = nullptr;
// The frame that counts as 0 in the notes. A test that compares frame numbers sets it just before
// it starts the animation.
int64_t gFrameZero = 0;
// Joins the event and its frame, as in "half@8", so one comparison checks what happened, in which
// order and when.
void Note(const std::string& what) {
  if (gEvents) gEvents->push_back(what + "@" + std::to_string(Time::frameCount() - gFrameZero));
}

// Receives the controller file's events by their registered names.
class WiringEventLog : public Behaviour {
  ENGINE_TYPE(WiringEventLog, Behaviour)
 public:
  void OnShowHalf() { Note("half"); }
  void OnShowEnd() { Note("end"); }
  void Tick() { Note("tick"); }
};
ENGINE_REGISTER_COMPONENT(WiringEventLog);
// The lambda runs while the program's globals are set up, so the names are registered before a
// test loads a controller file. The variable exists just to make that call happen.
[[maybe_unused]] const bool kEventMethods = [] {
  TypeRegistry::RegisterMethod<WiringEventLog>("OnShowHalf", &WiringEventLog::OnShowHalf);
  TypeRegistry::RegisterMethod<WiringEventLog>("OnShowEnd", &WiringEventLog::OnShowEnd);
  TypeRegistry::RegisterMethod<WiringEventLog>("Tick", &WiringEventLog::Tick);
  return true;
}();

// The state behaviour the controller file names for its Hide state.
class WiringStateHook : public StateMachineBehaviour {
  ENGINE_TYPE(WiringStateHook, StateMachineBehaviour)
 public:
  // The "hook" prefix tells these notes from the ones that listeners added in a test write.
  void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { Note("hook enter " + s.name); }
  void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { Note("hook exit " + s.name); }
};
ENGINE_REGISTER_STATE_BEHAVIOUR(WiringStateHook);

// Colours as files write them ("#RRGGBBAA").
Color Hex(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
// Compares with a small tolerance, since the channels are fractions of 255 and may differ in the
// last bits.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
  EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

// Gives a test a headless host to step frames with, a data folder of fixture files and a list of
// noted events. Loads are asynchronous, so the helpers start one, step a single frame and then
// expect the result to be there.
class WiringTest : public ::testing::Test {
 protected:
  WiringTest() { gEvents = &events; }
  // Runs before the members are destroyed, so anything noted while the host shuts down does not
  // reach a list that is already gone.
  ~WiringTest() override { gEvents = nullptr; }
  // Set again for each test, because some tests point the store at a temporary folder.
  void SetUp() override { AssetStore::SetDataFolder(fixtures::FixtureFolder()); }

  // Advances the host by one frame, which matters to tests that count frames. It returns a value
  // and so cannot use ASSERT; a failure is recorded and the caller checks for null before going
  // on.
  GameObject* Instantiate(const std::string& key) {
    auto op = AssetStore::InstantiateAsync(key);
    host.Step();
    EXPECT_TRUE(op.Succeeded()) << op.error();
    return op.Result();
  }
  template <class T>
  T* Load(const std::string& key) {
    // A successful load counts as one reference to the asset, which the reference count checks
    // further down rely on.
    auto op = AssetStore::LoadAsync<T>(key);
    host.Step();
    EXPECT_TRUE(op.Succeeded()) << op.error();
    return op.Result();
  }
  template <class T>
  T* Find(GameObject* root, const std::string& path) {
    Transform* t = root->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    // A wrong path is reported above, but an object without the component gives null silently.
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  }

  // 1/64 s is exact in binary, so adding up frames brings no rounding error and events fall on
  // predictable frames.
  HeadlessHost host{1.0 / 64.0};
  std::vector<std::string> events;
};

TEST_F(WiringTest, ATemplateCarriesEveryComponentWithItsFields) {
  GameObject* world = Instantiate("Wiring/World");
  ASSERT_NE(world, nullptr);
  EXPECT_TRUE(AssetStore::IsLoaded("Wiring/Atlas/Common")) << "the atlas the template names is loaded with it";
  // Loaded by key to get the atlas object itself, so that sprites reached through the template can
  // be compared with its own by pointer.
  auto* atlas = Load<SpriteAtlas>("Wiring/Atlas/Common");
  ASSERT_NE(atlas, nullptr);

  // Cameras: the one tagged "MainCamera" is the main camera; a disabled one takes no part.
  auto* cam = Find<Camera>(world, "Main Camera");
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(Camera::main(), cam);
  EXPECT_TRUE(cam->enabled());
  EXPECT_TRUE(cam->orthographic());
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 7.5f);
  EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
  EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0.1f);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 50);
  ExpectColor(cam->backgroundColor(), Hex(0x10, 0x20, 0x30));
  EXPECT_FLOAT_EQ(cam->depth(), 2);
  EXPECT_EQ(cam->transform()->position(), Vector3(3, 4, -10));
  // The point straight ahead of the camera is the middle of the view, and z is the distance from
  // the camera: from -10 to 0 is 10.
  EXPECT_EQ(cam->WorldToViewportPoint({3, 4, 0}), Vector3(0.5f, 0.5f, 10));
  EXPECT_NE(cam->gameObject()->GetComponent<AudioListener>(), nullptr);
  EXPECT_EQ(AudioListener::current(), cam->gameObject()->GetComponent<AudioListener>());
  auto* side = Find<Camera>(world, "Side Camera");
  EXPECT_FALSE(side->enabled());
  EXPECT_FALSE(side->orthographic());
  EXPECT_FLOAT_EQ(side->fieldOfView(), 40);
  // Two cameras exist, but the disabled one is not listed.
  EXPECT_EQ(Camera::allCameras().size(), 1u);

  // Grid and tilemap: the tiles come from the palette; a name it lacks still fills its cell.
  auto* grid = Find<Grid>(world, "Map");
  EXPECT_EQ(grid->cellLayout(), CellLayout::Isometric);
  EXPECT_EQ(grid->cellSize(), Vector3(2, 1, 0));
  EXPECT_EQ(grid->cellGap(), Vector3(0.5f, 0.25f, 0));
  auto* tiles = Find<Tilemap>(world, "Map/Floor");
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->layoutGrid(), grid);
  EXPECT_EQ(tiles->tileCount(), 3);
  EXPECT_TRUE(tiles->HasTile({0, 0, 0}));
  EXPECT_TRUE(tiles->HasTile({3, -2, 0}));
  EXPECT_FALSE(tiles->HasTile({1, 0, 0}));
  auto stone = tiles->GetTile({3, -2, 0});
  ASSERT_TRUE(stone);
  EXPECT_EQ(stone, tiles->GetTile({0, 0, 0})) << "cells of one palette tile share it";
  EXPECT_EQ(stone->name(), "Stone");
  EXPECT_EQ(stone->color, Color(1, 0, 0, 1));
  EXPECT_EQ(stone->sprite, atlas->GetSprite("Coin"));
  EXPECT_EQ(tiles->GetTile({1, 1, 0})->name(), "Grass");
  EXPECT_EQ(tiles->GetTile({1, 1, 0})->sprite, nullptr);
  EXPECT_EQ(tiles->cellBounds().min(), Vector3Int(0, -2, 0));
  // The bounds run from the lowest to the highest filled cell, both included: x from 0 to 3 and y
  // from -2 to 1 make 4 by 4.
  EXPECT_EQ(tiles->cellBounds().size, Vector3Int(4, 4, 1));
  // Boxes of cells (a row, a box given corner to corner the other way round), then single cells over them.
  auto* paths = Find<Tilemap>(world, "Map/Paths");
  ASSERT_NE(paths, nullptr);
  // Four cells in the row at y = 5 (x from 0 to 3) and six in the box (x 1 and 2, y from 6 to 8).
  // A single cell written over one of them replaces its tile and does not add to the count.
  EXPECT_EQ(paths->tileCount(), 4 + 6);
  for (int x = 1; x <= 3; ++x) EXPECT_EQ(paths->GetTile({x, 5, 0})->name(), "Stone") << x;
  EXPECT_EQ(paths->GetTile({1, 5, 0}), paths->GetTile({3, 5, 0})) << "one palette tile for the whole row";
  for (int y = 6; y <= 8; ++y) EXPECT_TRUE(paths->HasTile({1, y, 0}) && paths->HasTile({2, y, 0})) << y;
  EXPECT_EQ(paths->GetTile({0, 5, 0})->name(), "Grass") << "a single cell replaces the box's tile";
  EXPECT_EQ(paths->GetTile({0, 5, 0}), paths->GetTile({1, 7, 0})) << "one plain tile per name in a map";
  EXPECT_FALSE(paths->HasTile({4, 5, 0}));
  EXPECT_FALSE(paths->HasTile({3, 6, 0}));
  EXPECT_NEAR(tiles->color().a, 128 / 255.0f, 1e-6f);
  // One step along x in an isometric layout moves by half the cell size on both axes: half of (2,
  // 1) is (1, 0.5).
  EXPECT_EQ(tiles->CellToWorld({1, 0, 0}), Vector3(1, 0.5f, 0)) << "the isometric layout of the grid above";
  auto* tileRenderer = Find<TilemapRenderer>(world, "Map/Floor");
  EXPECT_EQ(tileRenderer->sortingLayerName(), "Page");
  EXPECT_EQ(tileRenderer->sortingOrder(), -5);

  // Colliders, with the component-level "enabled" reaching a collider's own flag.
  GameObject* door = world->transform()->Find("Door")->gameObject();
  auto* box = door->GetComponent<BoxCollider2D>();
  EXPECT_EQ(box->size(), Vector2(2, 1));
  EXPECT_EQ(box->offset(), Vector2(0, 0.5f));
  EXPECT_TRUE(box->isTrigger());
  auto* circle = door->GetComponent<CircleCollider2D>();
  EXPECT_FALSE(circle->enabled());
  EXPECT_FLOAT_EQ(circle->radius(), 0.75f);
  auto* poly = door->GetComponent<PolygonCollider2D>();
  EXPECT_EQ(poly->points(), (std::vector<Vector2>{{0, 0}, {1, 0}, {0, 1}}));
  // The point is inside the door's triangle, because 0.2 + 0.2 is less than 1, and inside its box,
  // which reaches from y = 0 to 1 around its offset.
  std::vector<Collider2D*> at = Physics2D::OverlapPointAll({0.2f, 0.2f});
  auto* yard = Find<PolygonCollider2D>(world, "Yard");
  EXPECT_EQ(at, (std::vector<Collider2D*>{box, poly, yard})) << "in joining order; the disabled circle is left out";
  EXPECT_EQ(yard->pathCount(), 2);
  EXPECT_TRUE(yard->OverlapPoint({3, 3}));
  // The point is within the outer path as well, so this fails if the second path is ignored or
  // added to the area.
  EXPECT_FALSE(yard->OverlapPoint({1.8f, 1.2f})) << "the second path is a hole";

  // The path: two straight segments along x from the object's position, reversing at its ends.
  auto* route = Find<BezierPath>(world, "Route");
  EXPECT_EQ(route->curve().segmentCount(), 2);
  EXPECT_FLOAT_EQ(route->spacing(), 0.5f);
  EXPECT_EQ(route->endOfPathInstruction(), EndOfPathInstruction::Reverse);
  EXPECT_NEAR(route->length(), 6, 1e-4f);
  // The length is 6 and the route starts at x = 10. Time 1.25 is a quarter past the end, so
  // reversing leaves three quarters of the way, 4.5, and x = 14.5.
  EXPECT_NEAR(route->GetPointAtTime(1.25f).x, 14.5f, 1e-3f) << "its own end instruction: back from the end";
  // An instruction passed in the call wins over the component's own: looping leaves a quarter of
  // the way, 1.5, and x = 11.5.
  EXPECT_NEAR(route->GetPointAtTime(1.25f, EndOfPathInstruction::Loop).x, 11.5f, 1e-3f);

  auto* sparkle = Find<ParticleSystem>(world, "Sparkle");
  EXPECT_FLOAT_EQ(sparkle->duration, 1.5f);
  EXPECT_FALSE(sparkle->loop);
  EXPECT_FLOAT_EQ(sparkle->startLifetime, 0.25f);
  EXPECT_FALSE(sparkle->playOnAwake);
  EXPECT_TRUE(sparkle->useUnscaledTime);
  EXPECT_FLOAT_EQ(sparkle->simulationSpeed, 2);
  EXPECT_TRUE(sparkle->isStopped());
  auto* sparkleRenderer = Find<ParticleSystemRenderer>(world, "Sparkle");
  EXPECT_EQ(sparkleRenderer->sortingLayerName(), "Popup");
  EXPECT_EQ(sparkleRenderer->sortingOrder(), 10);
  // The renderer's fields must land on a single renderer and not on a second one beside it.
  EXPECT_EQ(world->transform()->Find("Sparkle")->gameObject()->GetComponents<ParticleSystemRenderer>().size(), 1u);

  auto* speaker = Find<AudioSource>(world, "Speaker");
  ASSERT_TRUE(speaker->clip());
  EXPECT_EQ(speaker->clip()->name(), "Click");
  EXPECT_FLOAT_EQ(speaker->volume(), 0.25f);
  EXPECT_FLOAT_EQ(speaker->pitch(), 1.5f);
  EXPECT_TRUE(speaker->loop());
  EXPECT_TRUE(speaker->mute());
  EXPECT_FALSE(speaker->playOnAwake());
  EXPECT_FALSE(speaker->isPlaying());
  EXPECT_FLOAT_EQ(speaker->spatialBlend(), 1);
  EXPECT_FLOAT_EQ(speaker->minDistance(), 2);
  EXPECT_FLOAT_EQ(speaker->maxDistance(), 20);
  EXPECT_FLOAT_EQ(speaker->dopplerLevel(), 0);

  auto* coin = Find<SpriteRenderer>(world, "Coin");
  // Compares pointers, so a copy with equal fields would not pass.
  EXPECT_EQ(coin->sprite(), atlas->GetSprite("Coin")) << "the atlas's own sprite";
  ExpectColor(coin->color(), Hex(255, 255, 0, 0x80));
  EXPECT_TRUE(coin->flipX());
  EXPECT_FALSE(coin->flipY());
  EXPECT_EQ(coin->sortingLayerName(), "Popup");
  EXPECT_EQ(coin->sortingOrder(), 3);
  ASSERT_TRUE(coin->sharedMaterial());
  EXPECT_TRUE(coin->sharedMaterial()->IsGrey());
  ExpectColor(coin->sharedMaterial()->color, Hex(0x80, 0x80, 0x80));
  EXPECT_EQ(coin->sharedMaterial()->mainTextureOffset, Vector2(0.25f, 0));
  auto* logo = Find<SpriteRenderer>(world, "Logo");
  EXPECT_FALSE(logo->enabled());
  ASSERT_TRUE(logo->sprite());
  EXPECT_EQ(logo->sprite()->texture(), "Wiring/Art/logo.png");
  EXPECT_EQ(logo->sprite()->worldSize(), Vector2(2, 1));

  auto* animator = Find<Animator>(world, "Screen");
  ASSERT_TRUE(animator->runtimeAnimatorController());
  EXPECT_EQ(animator->runtimeAnimatorController()->name(), "Screen");
  EXPECT_FLOAT_EQ(animator->speed(), 2);
  EXPECT_EQ(animator->cullingMode(), AnimatorCullingMode::CullCompletely);
  EXPECT_EQ(animator->updateMode(), AnimatorUpdateMode::UnscaledTime);
  EXPECT_TRUE(animator->keepAnimatorStateOnDisable());
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Init");
  std::vector<std::string> clips;
  for (const auto& c : animator->animationClips()) clips.push_back(c.name + ":" + std::to_string(c.length));
  // The order counts too. The lengths are those of the clips themselves, without the animator's
  // speed of 2, and to_string prints six decimals.
  EXPECT_EQ(clips, (std::vector<std::string>{"Init:0.500000", "ShowClip:1.000000", "Idle:1.000000", "Hide:0.500000"}));
}

TEST_F(WiringTest, AnAnimatorFromAControllerFilePlaysItsEventsUnderSpeedTwo) {
  GameObject* screen = Instantiate("Wiring/Screen");
  ASSERT_NE(screen, nullptr);
  auto* animator = screen->GetComponent<Animator>();
  auto* sprite = screen->GetComponent<SpriteRenderer>();
  auto* atlas = Load<SpriteAtlas>("Wiring/Atlas/Common");
  ASSERT_TRUE(animator && sprite && atlas);
  // Listeners added in code are noted next to the events that the file names, which shows how the
  // two are ordered within one frame.
  animator->AddStateEnterListener("Idle", [&](Animator&, const AnimatorStateInfo& s) { Note("enter " + s.name); });
  animator->AddStateExitListener("Show", [&](Animator&, const AnimatorStateInfo& s) { Note("exit " + s.name); });

  // Show lasts 1 s, so 0.5 s at speed 2: 32 frames of 1/64 s. Idle loops every 32 frames with its tick half way.
  gFrameZero = Time::frameCount();
  animator->Play("Show");
  host.Step(8);
  // Eight frames at speed 2 are 8/64 × 2 = 0.25 s of clip time, which is where this event sits.
  EXPECT_EQ(events, (std::vector<std::string>{"half@8"}));
  host.Step(24);
  // All three notes fall on frame 32, in a fixed order: the clip's last event first, then leaving
  // the old state, then entering the new one.
  EXPECT_EQ(events, (std::vector<std::string>{"half@8", "end@32", "exit Show@32", "enter Idle@32"}));
  EXPECT_EQ(sprite->sprite(), atlas->GetSprite("Walk1")) << "the flip-book frames of the file's Idle state";
  host.Step(16);
  // Idle began at frame 32, and 16 more frames are 16/64 × 2 = 0.5 s, half of its one-second clip.
  EXPECT_EQ(events.back(), "tick@48");
  EXPECT_EQ(sprite->sprite(), atlas->GetSprite("Walk2"));
  host.Step(32);
  EXPECT_EQ(events.back(), "tick@80") << "once per lap";

  // Hide plays from any state on its trigger; its own speed of 2 doubles the animator's: 0.5 s in 8 frames.
  events.clear();
  animator->SetTrigger("Hide");
  host.Step(1);
  // The trigger is acted on in the next frame's update and not inside SetTrigger. The whole list
  // is compared, so Idle must not tick in this frame.
  EXPECT_EQ(events, (std::vector<std::string>{"hook enter Hide@81"}));
  host.Step(8);
  // The 0.5 s clip runs at 2 × 2 = 4 times the speed, so it takes 0.125 s or 8 frames, counted
  // from the entry at frame 81.
  EXPECT_EQ(events.back(), "hook exit Hide@89");
  // When Hide has finished, the controller goes on to its Init state by itself.
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Init");
}

TEST_F(WiringTest, AtlasFilesNameTheirSpritesAndReferencesResolveToThem) {
  auto* atlas = Load<SpriteAtlas>("Wiring/Atlas/Common");
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->name(), "Common");
  EXPECT_EQ(atlas->spriteCount(), 4);
  auto coin = atlas->GetSprite("Coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->atlasName(), "Common");
  EXPECT_EQ(coin->rect(), (Rect{0, 0, 64, 64}));
  EXPECT_EQ(coin->pivot(), Vector2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(coin->pixelsPerUnit(), 64) << "the atlas's pixels per unit";
  EXPECT_EQ(coin->texture(), "Wiring/Art/common.png") << "the atlas's texture";
  auto gem = atlas->GetSprite("Gem");
  ASSERT_TRUE(gem);
  EXPECT_EQ(gem->pivot(), Vector2(0.5f, 0));
  // The gem's own pixels per unit and texture replace the atlas's. At 32 pixels per unit, the
  // world size of 1 by 1.5 below is 32 by 48 pixels.
  EXPECT_FLOAT_EQ(gem->pixelsPerUnit(), 32);
  EXPECT_EQ(gem->texture(), "Wiring/Art/gems.png");
  EXPECT_EQ(gem->worldSize(), Vector2(1, 1.5f));
  // The lookup that references with a "$name" part depend on must find the same object as
  // GetSprite.
  EXPECT_EQ(atlas->FindSubAsset("Gem"), gem.get());
  EXPECT_EQ(atlas->GetSprite("Nope"), nullptr);

  // A template's reference is the atlas's own sprite, which lives on when the atlas has been freed.
  GameObject* world = Instantiate("Wiring/World");
  std::shared_ptr<Sprite> held = Find<SpriteRenderer>(world, "Coin")->sprite();
  EXPECT_EQ(held, coin);
  // Lets go of the test's other sprite pointers, so that held is the one left when the atlas is
  // dropped.
  coin.reset();
  gem.reset();
  // Gives back the explicit load; the template's own hold on the atlas ends with the instance and
  // the sweep below.
  AssetStore::Release(atlas);
  AssetStore::ReleaseInstance(world);
  host.Step();
  AssetStore::ReleaseUnusedAssets();
  // Holding a sprite does not keep its atlas loaded; the sprite has to live on by itself, which
  // the last lines check.
  EXPECT_FALSE(AssetStore::IsLoaded("Wiring/Atlas/Common"));
  EXPECT_FALSE(AssetStore::IsLoaded("Wiring/World"));
  ASSERT_TRUE(held);
  EXPECT_EQ(held->name(), "Coin");
  EXPECT_EQ(held->rect(), (Rect{0, 0, 64, 64}));
}

TEST_F(WiringTest, SharedAssetsStayLoadedWhileAnythingHoldsThem) {
  GameObject* world = Instantiate("Wiring/World");
  ASSERT_NE(world, nullptr);
  // The template names the sprite file once; the renderer built from it holds a share of its own.
  EXPECT_EQ(AssetStore::ReferenceCount("Wiring/Art/Logo"), 2);
  // These copy the pointers the components hold, so the assets outlive the instance. Copies of one
  // share count as a single reference, which is why the counts below are 1.
  std::shared_ptr<Sprite> logo = Find<SpriteRenderer>(world, "Logo")->sprite();
  std::shared_ptr<AudioClip> click = Find<AudioSource>(world, "Speaker")->clip();
  std::shared_ptr<const AnimatorController> controller = Find<Animator>(world, "Screen")->runtimeAnimatorController();

  AssetStore::ReleaseInstance(world);
  host.Step();
  // The return value is the number of assets freed; the template at least must be among them.
  EXPECT_GT(AssetStore::ReleaseUnusedAssets(), 0);
  EXPECT_FALSE(AssetStore::IsLoaded("Wiring/World"));
  for (const char* key : {"Wiring/Art/Logo", "Wiring/Sound/Click", "Wiring/Anim/Screen"}) {
    EXPECT_TRUE(AssetStore::IsLoaded(key)) << key;
    EXPECT_EQ(AssetStore::ReferenceCount(key), 1) << key;
  }
  EXPECT_TRUE(logo->IsAlive());
  EXPECT_TRUE(controller->IsAlive());
  // Nothing in the test holds the atlas directly: the controller does, so freeing it now would
  // take the frames away from a live animation.
  EXPECT_TRUE(AssetStore::IsLoaded("Wiring/Atlas/Common")) << "the controller's flip-book frames name it";

  logo.reset();
  click.reset();
  controller.reset();
  // One sweep must free the whole chain, the controller and also the atlas that just the
  // controller was holding.
  AssetStore::ReleaseUnusedAssets();
  for (const char* key : {"Wiring/Art/Logo", "Wiring/Sound/Click", "Wiring/Anim/Screen", "Wiring/Atlas/Common"})
    EXPECT_FALSE(AssetStore::IsLoaded(key)) << key;

  // Only what the store loaded can be shared; a share of one loaded by hand counts like a load.
  AudioClip madeInCode("Beep", 1);
  // This clip lives on the stack and was never loaded, so a share with ownership cannot be made
  // for it.
  EXPECT_EQ(AssetStore::Share(&madeInCode), nullptr);
  // The type is spelled out because it cannot be deduced from nullptr.
  EXPECT_EQ(AssetStore::Share<AudioClip>(nullptr), nullptr);
  auto* clip = Load<AudioClip>("Wiring/Sound/Click");
  {
    std::shared_ptr<AudioClip> share = AssetStore::Share(clip);
    EXPECT_EQ(share.get(), clip);
    // One reference from the load and one from the share. The share gives its own back when the
    // block ends, without undoing the load.
    EXPECT_EQ(AssetStore::ReferenceCount("Wiring/Sound/Click"), 2);
  }
  EXPECT_EQ(AssetStore::ReferenceCount("Wiring/Sound/Click"), 1);
}

TEST_F(WiringTest, ClipsLoadByKeyFromAWavFileOrAsSilence) {
  auto* click = Load<AudioClip>("Wiring/Sound/Click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->name(), "Click");
  EXPECT_EQ(click->file(), "Wiring/Sound/click.wav");
  EXPECT_FLOAT_EQ(click->length(), 0.05f);
  EXPECT_EQ(click->frequency(), 8000);
  EXPECT_EQ(click->channels(), 1);
  // 0.05 s at 8000 samples a second is 400 samples; with one byte each and a 44-byte header that
  // makes 444, so the header is kept in the data.
  EXPECT_EQ(click->data().size(), 444u) << "the whole file goes to the audio output";
  auto* silence = Load<AudioClip>("Wiring/Sound/Silence");
  ASSERT_NE(silence, nullptr);
  EXPECT_FLOAT_EQ(silence->length(), 2.5f);
  EXPECT_EQ(silence->frequency(), 22050);
  EXPECT_EQ(silence->channels(), 1);
  // A silent clip has a length and a format but no bytes, so code that plays clips has to accept
  // empty data.
  EXPECT_TRUE(silence->data().empty());

  // A source given the clip by a template plays it for the clip's length.
  GameObject* world = Instantiate("Wiring/World");
  auto* speaker = Find<AudioSource>(world, "Speaker");
  EXPECT_EQ(speaker->clip().get(), click);
  // The template set looping and a pitch of 1.5. With both undone the clip ends once, after its
  // real length.
  speaker->SetLoop(false);
  speaker->SetPitch(1);
  speaker->Play();
  EXPECT_TRUE(speaker->isPlaying());
  // Three frames are 0.047 s, just short of the clip's 0.05 s; the fourth reaches 0.0625 s and
  // ends it.
  host.Step(3);
  EXPECT_TRUE(speaker->isPlaying());
  host.Step(1);
  EXPECT_FALSE(speaker->isPlaying());
}

// Files that must not load, with a part of the error each gives.
TEST_F(WiringTest, BrokenFilesFailTheirLoadWithTheReason) {
  fixtures::TempFolder dir;
  {
    // Copies a real sound into the temporary folder. The block closes the streams, so the data is
    // on disk before anything is loaded.
    std::ifstream wav(fixtures::FixtureFolder() + "/Wiring/Sound/click.wav", std::ios::binary);
    std::ofstream(dir.path() + "/click.wav", std::ios::binary) << wav.rdbuf();
    std::ofstream(dir.path() + "/text.wav") << "not a sound";
  }
  // Two sound files that the broken ones refer to, so that those fail because of the wrong part or
  // type and not because the asset is missing.
  dir.Write("Atlas", R"({"type": "SpriteAtlas", "fields": {"sprites": [{"name": "A"}]}})");
  dir.Write("Clip", R"({"type": "AudioClip", "fields": {"file": "click.wav"}})");
  struct Case {
    const char* file;
    const char* error;
  };
  // The second field is a part of the expected message, so the key and other surrounding text may
  // vary.
  const Case cases[] = {
      {R"({"type": "SpriteAtlas", "fields": {"sprites": [{"name": "A"}, {"name": "B"}, {"name": "A"}]}})",
       "sprite name \"A\" appears twice"},
      {R"({"type": "SpriteAtlas", "fields": {"sprites": [{"rect": [0, 0, 1, 1]}]}})", "sprite 0 has no name"},
      {R"({"type": "SpriteAtlas", "fields": {"texture": "../outside.png"}})", "not a file path inside the data folder"},
      {R"({"type": "Sprite", "fields": {"texture": "/etc/passwd"}})", "not a file path inside the data folder"},
      {R"({"type": "AudioClip", "fields": {"file": "missing.wav"}})", "no sound file"},
      {R"({"type": "AudioClip", "fields": {"file": "text.wav"}})", "not a WAV file"},
      {R"({"type": "AudioClip", "fields": {"file": "../click.wav"}})", "not a file path inside the data folder"},
      {R"({"type": "AnimatorController", "fields": {"parameters": [{"name": "P", "type": "Float"}]}})",
       "unknown value \"Float\" (one of: Bool, Trigger)"},
      {R"({"type": "AnimatorController", "fields": {"states": [{"name": "S", "events": [{"time": 1}]}]}})",
       "unknown field \"time\""},
      {R"({"type": "Template", "root": {"components": [{"type": "SpriteRenderer", "fields": {"sprite": {"$asset": "Atlas", "$name": "B"}}}]}})",
       "asset \"Atlas\" has no part \"B\""},
      {R"({"type": "Template", "root": {"components": [{"type": "AudioSource", "fields": {"clip": {"$asset": "Atlas"}}}]}})",
       "asset \"Atlas\" is a SpriteAtlas, not a AudioClip"},
      {R"({"type": "Template", "root": {"components": [{"type": "Animator", "fields": {"controller": {"$asset": "Clip"}}}]}})",
       "is a AudioClip, not a AnimatorController"},
      {R"({"type": "Template", "root": {"components": [{"type": "ParticleSystem", "enabled": false}]}})",
       "component \"ParticleSystem\" cannot be disabled"},
      {R"({"type": "Template", "root": {"components": [{"type": "Grid", "fields": {"cellLayout": "Hexagon"}}]}})",
       "unknown value \"Hexagon\""},
      {R"({"type": "Template", "root": {"components": [{"type": "Tilemap", "fields": {"tiles": [{"cell": [0.5, 0], "tile": "A"}]}}]}})",
       "expected whole numbers"},
  };
  // References and file paths in the cases are now looked up in the temporary folder.
  AssetStore::SetDataFolder(dir.path());
  int n = 0;
  for (const Case& c : cases) {
    // A new key per case, so a case does not meet the result of an earlier load.
    std::string key = "Broken" + std::to_string(n++);
    dir.Write(key, c.file);
    // Lives for one case, so a message logged by another cannot satisfy the check.
    fixtures::LogCapture errors;
    // Asks for the base type, so the load fails for the reason inside the file and not for a
    // mismatch with the requested type.
    auto op = AssetStore::LoadAsync<Object>(key);
    host.Step();
    EXPECT_TRUE(op.IsDone());
    EXPECT_FALSE(op.Succeeded()) << c.file;
    // The file's text is printed on failure, since the cases share these lines.
    EXPECT_NE(op.error().find(c.error), std::string::npos) << c.file << "\n" << op.error();
    EXPECT_TRUE(errors.Contains(c.error)) << "a failed load is logged";
  }
  EXPECT_TRUE(AssetStore::IsLoaded("Clip")) << "a good clip named by a broken file still loads";
}

TEST_F(WiringTest, ControlPointsThatMakeNoCurveAreReported) {
  fixtures::TempFolder dir;
  // An open curve takes one starting point and three more for each segment, so 4 or 7 points would
  // do and 5 do not.
  dir.Write("Path", R"({"type": "Template", "root": {"components": [
      {"type": "BezierPath", "fields": {"controlPoints": [[0, 0], [1, 0], [2, 0], [3, 0], [4, 0]]}}]}})");
  // A closed curve ends at its first point, so three points make up one whole segment.
  dir.Write("Loop", R"({"type": "Template", "root": {"components": [
      {"type": "BezierPath", "fields": {"controlPoints": [[0, 0], [1, 1], [2, 0]], "closed": true}}]}})");
  AssetStore::SetDataFolder(dir.path());
  fixtures::LogCapture errors;
  GameObject* bad = Instantiate("Path");
  // Bad control points do not fail the load: the object is created, the path stays empty and the
  // problem goes to the log.
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->GetComponent<BezierPath>()->NumPoints(), 0);
  EXPECT_TRUE(errors.Contains("5 control points do not make an open curve")) << errors.messages().size();
  GameObject* loop = Instantiate("Loop");
  ASSERT_NE(loop, nullptr);
  auto* path = loop->GetComponent<BezierPath>();
  EXPECT_TRUE(path->curve().closed());
  EXPECT_EQ(path->curve().segmentCount(), 1);
  // Counts the points sampled along the curve and not the control points, so even one segment has
  // to give more than its two ends.
  EXPECT_GT(path->NumPoints(), 2);
}

}  // namespace
