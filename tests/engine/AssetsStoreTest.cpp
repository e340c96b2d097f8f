// Loading by key: timing, caching, failures, release and destroy, data assets, scenes.
#include <gtest/gtest.h>

#include "AssetsFixtures.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"

using namespace engine;
using fixtures::FixtureConfig;

namespace {

// Checks how assets are requested by key, delivered, shared and given back, using headless frames
// in place of a running game. A request returns a handle at once, and host.Step() runs the frame
// in which pending loads finish and their callbacks fire, so the tests look at handles both before
// and after a step. Reference counts tie the parts together: loads and tracked instances add to
// them, Release and ReleaseOrDestroy take away, and ReleaseUnusedAssets frees what nobody holds.
// The host is a member, so an engine with its own store exists before SetUp points that store at
// the fixture files.
class AssetStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { AssetStore::SetDataFolder(fixtures::FixtureFolder()); }
  HeadlessHost host;
};

TEST_F(AssetStoreTest, LoadCompletesOnALaterFrameThenAtOnceWhenCached) {
  auto first = AssetStore::LoadAsync<FixtureConfig>("Data/FixtureConfig");
  int completions = 0;
  // Registered while the load is pending, so it has to wait for the step. The counter would show a
  // repeated call as well as a missed one.
  first.Completed([&](const AsyncLoad<FixtureConfig>& op) {
    ++completions;
    EXPECT_TRUE(op.Succeeded());
  });
  EXPECT_FALSE(first.IsDone());
  EXPECT_EQ(first.Result(), nullptr);
  host.Step();
  ASSERT_TRUE(first.IsDone());
  EXPECT_EQ(completions, 1);
  FixtureConfig* config = first.Result();
  // ASSERT and not EXPECT, since the lines below dereference the pointer.
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->title, "Fixture");
  EXPECT_EQ(config->version, 3);
  EXPECT_EQ(config->key(), "Data/FixtureConfig");
  EXPECT_EQ(config->name(), "FixtureConfig");
  ASSERT_EQ(config->entries.size(), 2u);
  EXPECT_EQ(config->entries[1].color, Color(0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 1));
  EXPECT_EQ(config->lookup, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(config->afterLoadCalls, 1);

  // Already loaded: done in the same step, the same object, one more reference.
  auto second = AssetStore::LoadAsync<FixtureConfig>("Data/FixtureConfig");
  EXPECT_TRUE(second.IsDone());
  EXPECT_EQ(second.Result(), config);
  // Both handles count although they share one object: 1 + 1 = 2, so two releases are needed
  // before the asset is unused.
  EXPECT_EQ(AssetStore::ReferenceCount("Data/FixtureConfig"), 2);
  bool ranAtOnce = false;
  // A callback added to a finished handle runs inside Completed itself, so late registration does
  // not wait for another frame.
  second.Completed([&](const AsyncLoad<FixtureConfig>&) { ranAtOnce = true; });
  EXPECT_TRUE(ranAtOnce);
}

TEST_F(AssetStoreTest, ARequestMadeDuringAFrameCompletesInALaterOne) {
  // Stays an invalid handle until the callback assigns it, which is how the valid() check below
  // proves that the callback ran.
  AsyncLoad<Template> inner;
  auto outer = AssetStore::LoadAsync<FixtureConfig>("Data/FixtureConfig");
  outer.Completed([&](const AsyncLoad<FixtureConfig>&) { inner = AssetStore::LoadAsync<Template>("UI/Component/Icon"); });
  host.Step();
  ASSERT_TRUE(outer.IsDone());
  ASSERT_TRUE(inner.valid());
  EXPECT_FALSE(inner.IsDone()) << "asked for inside the frame's completions: the next frame";
  host.Step();
  EXPECT_TRUE(inner.Succeeded());
}

TEST_F(AssetStoreTest, RequestsOfOneFrameShareOneLoad) {
  auto a = AssetStore::LoadAsync<FixtureConfig>("Data/FixtureConfig");
  // Asks for the same key through the base type while the first load is pending. Both requests
  // succeed with one object, and each of them adds its own reference.
  auto b = AssetStore::LoadAsync<DataAsset>("Data/FixtureConfig");
  host.Step();
  ASSERT_TRUE(a.Succeeded());
  ASSERT_TRUE(b.Succeeded());
  EXPECT_EQ(static_cast<DataAsset*>(a.Result()), b.Result());
  EXPECT_EQ(AssetStore::ReferenceCount("Data/FixtureConfig"), 2);
}

TEST_F(AssetStoreTest, ReleasedAssetsStayCachedUntilUnusedAssetsAreReleased) {
  auto load = AssetStore::LoadAsync<FixtureConfig>("Data/FixtureConfig");
  host.Step();
  // Ref follows the object without adding to the store's count: it turns false below once the
  // asset is freed, although config is still in scope.
  Ref<FixtureConfig> config = load.Result();
  ASSERT_TRUE(config);
  // The load still holds its reference, so nothing qualifies and the number of freed assets is 0.
  EXPECT_EQ(AssetStore::ReleaseUnusedAssets(), 0);
  // Takes the count from 1 to 0 but leaves the object in the cache; freeing is a separate step.
  EXPECT_TRUE(AssetStore::Release(load));
  EXPECT_FALSE(AssetStore::Release(config.Get())) << "a reference cannot be given back twice";
  EXPECT_TRUE(config) << "cached until the unused ones are freed";
  // The handle is a temporary, yet the reference it took stays counted after it is gone. That is
  // why the Release on the next line has something to give back.
  EXPECT_TRUE(AssetStore::LoadAsync<FixtureConfig>("Data/FixtureConfig").IsDone());
  EXPECT_TRUE(AssetStore::Release(config.Get()));
  EXPECT_EQ(AssetStore::ReleaseUnusedAssets(), 1);
  EXPECT_FALSE(config) << "a freed asset reads as destroyed";
  EXPECT_FALSE(AssetStore::IsLoaded("Data/FixtureConfig"));
  EXPECT_FALSE(AssetStore::LoadAsync<FixtureConfig>("Data/FixtureConfig").IsDone()) << "loads again from the file";
}

TEST_F(AssetStoreTest, AWrongTypeFailsWithoutDroppingTheAsset) {
  fixtures::LogCapture errors;
  auto load = AssetStore::LoadAsync<Template>("Data/FixtureConfig");
  host.Step();
  EXPECT_TRUE(load.IsDone());
  EXPECT_FALSE(load.Succeeded());
  EXPECT_EQ(load.Result(), nullptr);
  EXPECT_NE(load.error().find("is a FixtureConfig, not a Template"), std::string::npos) << load.error();
  EXPECT_TRUE(errors.Contains("Data/FixtureConfig"));
  // The file itself loaded; the mismatch lies in the type asked for. The asset therefore stays
  // cached, with a count of 0 because the failed request holds no reference.
  EXPECT_TRUE(AssetStore::IsLoaded("Data/FixtureConfig"));
  EXPECT_EQ(AssetStore::ReferenceCount("Data/FixtureConfig"), 0);
}

TEST_F(AssetStoreTest, KeysMapToJsonFilesInsideTheDataFolder) {
  EXPECT_EQ(AssetStore::PathOf("UI/Popup/PopupExit"), fixtures::FixtureFolder() + "/UI/Popup/PopupExit.json");
  // Among the rules broken here are a leading, doubled or trailing slash, a dot or double-dot
  // segment, a backslash, a drive letter and a control character. Double dots are refused in the
  // middle of a key too, since a/../../b would climb out of the data folder.
  for (const char* bad : {"", "/abs", "a//b", "../secret", "a/../../b", "a/./b", "a\\b", "C:/x", "a/", "tab\there"}) {
    EXPECT_FALSE(AssetStore::IsValidKey(bad)) << bad;
    EXPECT_EQ(AssetStore::PathOf(bad), "") << bad;
  }
  EXPECT_TRUE(AssetStore::IsValidKey("Stage_001"));
  EXPECT_TRUE(AssetStore::IsValidKey("UI/InGame/InGameTextUI"));
  EXPECT_TRUE(AssetStore::Exists("UI/Component/Icon"));
  EXPECT_FALSE(AssetStore::Exists("UI/Component/Nope"));
}

// Tracked instances: release what the store made, destroy what it did not.
TEST_F(AssetStoreTest, ReleaseOrDestroyAnswersWhichItWas) {
  auto op = AssetStore::InstantiateAsync("UI/Component/Icon");
  EXPECT_FALSE(op.IsDone());
  host.Step();
  ASSERT_TRUE(op.Succeeded());
  Ref<GameObject> instance = op.Result();
  ASSERT_TRUE(instance);
  EXPECT_TRUE(AssetStore::IsInstance(instance.Get()));
  // A tracked instance holds one reference to its template. It is the sole one here, as the test
  // never loads the template by itself.
  EXPECT_EQ(AssetStore::ReferenceCount("UI/Component/Icon"), 1);
  // Fetched while the instance is alive, to show later that children go with their root.
  Ref<GameObject> child = instance->transform()->Find("Picture")->gameObject();
  Ref<GameObject> plain = GameObject::Create("Plain");

  EXPECT_FALSE(AssetStore::ReleaseInstance(plain.Get()));
  EXPECT_TRUE(plain) << "ReleaseInstance leaves other objects alone";
  EXPECT_FALSE(AssetStore::IsInstance(child.Get())) << "only the root is an instance";

  // The store made this object, so the template's reference goes back with it: the count is 0
  // before another frame has run. The store did not make plain, so that one is simply destroyed.
  // The objects are checked for being gone after the step.
  EXPECT_EQ(AssetStore::ReleaseOrDestroy(instance.Get()), InstanceRelease::Released);
  EXPECT_EQ(AssetStore::ReleaseOrDestroy(plain.Get()), InstanceRelease::Destroyed);
  EXPECT_EQ(AssetStore::ReferenceCount("UI/Component/Icon"), 0);
  host.Step();
  EXPECT_FALSE(instance);
  EXPECT_FALSE(child);
  EXPECT_FALSE(plain);
  // A Ref whose object is gone and a plain null are both accepted and answered with Nothing.
  EXPECT_EQ(AssetStore::ReleaseOrDestroy(instance.Get()), InstanceRelease::Nothing);
  EXPECT_EQ(AssetStore::ReleaseOrDestroy(nullptr), InstanceRelease::Nothing);
}

TEST_F(AssetStoreTest, InstancesDestroyedWithoutReleaseGiveTheirTemplateBackWhenUnusedAssetsGo) {
  auto op = AssetStore::InstantiateAsync("UI/Component/Icon");
  host.Step();
  ASSERT_TRUE(op.Result());
  auto again = AssetStore::InstantiateAsync("UI/Component/Icon");
  EXPECT_TRUE(again.IsDone()) << "a loaded template instantiates at once";
  EXPECT_EQ(AssetStore::ReferenceCount("UI/Component/Icon"), 2);
  // The icon's atlas came with the template; a stray release cannot take it from under it.
  auto atlas = AssetStore::LoadAsync<fixtures::FixtureAtlas>("Data/FixtureAtlas");
  // Done without a step because the template already brought the atlas in. This request adds a
  // second reference to the one the template holds.
  ASSERT_TRUE(atlas.IsDone());
  EXPECT_TRUE(AssetStore::Release(atlas));
  // The caller's reference is spent. The one left belongs to the template and cannot be given back
  // through Release, so the count stays at 1.
  EXPECT_FALSE(AssetStore::Release(atlas));
  EXPECT_EQ(AssetStore::ReferenceCount("Data/FixtureAtlas"), 1);
  // Destroyed directly and not through ReleaseInstance. ReleaseUnusedAssets has to account for
  // both lost instances and drop their 2 references; it then frees two assets, the template and
  // the atlas that the template was holding.
  DestroyImmediate(op.Result());
  DestroyImmediate(again.Result());
  // The icon's atlas stays while the template holds it.
  EXPECT_EQ(AssetStore::ReleaseUnusedAssets(), 2);
  EXPECT_FALSE(AssetStore::IsLoaded("UI/Component/Icon"));
  EXPECT_FALSE(AssetStore::IsLoaded("Data/FixtureAtlas"));
}

TEST_F(AssetStoreTest, InstantiateUnderAParentAtAPosition) {
  GameObject* parent = GameObject::Create("Parent");
  // Moved off the origin so that world and local positions differ: had (5, 6, 0) been taken as
  // local, the icon would end up at (105, 6, 0).
  parent->transform()->SetPosition({100, 0, 0});
  auto underParent = AssetStore::InstantiateAsync("Scenes/TestScene");  // not a template
  auto at = AssetStore::InstantiateAsync("UI/Component/Icon", Vector3(5, 6, 0), parent->transform());
  // Created after the requests but before the step, which is when the failure is logged.
  fixtures::LogCapture errors;
  host.Step();
  EXPECT_FALSE(underParent.Succeeded());
  EXPECT_TRUE(errors.Contains("not a Template"));
  GameObject* icon = at.Result();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->transform()->parent(), parent->transform());
  EXPECT_TRUE(Approximately(icon->transform()->position(), Vector3(5, 6, 0)));
  EXPECT_EQ(icon->name(), "Icon(Clone)");
}

// A table of broken files: each fails as a load, names its key (and the object path where there is one), logs
// an error and throws nothing.
TEST_F(AssetStoreTest, BrokenFilesFailWithTheKeyAndPath) {
  fixtures::TempFolder temp;
  temp.Write("Parts/Good", R"({"type": "Template", "root": {"rect": {}, "components": [{"type": "Image"}]}})");
  // Names itself as its own child, so building it would never end. Bad/Cycle enters this loop from
  // outside.
  temp.Write("Parts/Cycle", R"({"type": "Template", "root": {"children": [{"template": "Parts/Cycle"}]}})");
  // Has the single part Star. The cases use it as an asset of the wrong type and as an atlas that
  // lacks the part Moon.
  temp.Write("Data/Atlas", R"({"type": "FixtureAtlas", "fields": {"names": ["Star"]}})");
  // The expected pieces must all occur in the error; the wording around them is left free.
  struct Case {
    const char* key;
    // Null means that no file is written, as in the rows for a missing file and for an invalid
    // key.
    const char* text;
    std::vector<std::string> expected;
  };
  // The expected paths show how objects are named: a root without a name takes the last segment of
  // the key, so Bad/UnknownField reports UnknownField/A. List items count from zero, so
  // entries[1].amount is in the second item, whose 1.5 is not an integer. In the pooled row the
  // missing key already fails the load, not a later use of the field.
  std::vector<Case> cases = {
      {"Bad/UnknownComponent",
       R"({"type": "Template", "root": {"name": "Root", "children": [{"name": "Child", "components": [{"type": "Buton"}]}]}})",
       {"Template \"Bad/UnknownComponent\"", "object \"Root/Child\"", "unknown component \"Buton\""}},
      {"Bad/UnknownField",
       R"({"type": "Template", "root": {"children": [{"name": "A", "components": [{"type": "Image", "fields": {"colour": "#FFFFFF"}}]}]}})",
       {"Bad/UnknownField", "object \"UnknownField/A\"", "component \"Image\" has no field \"colour\""}},
      {"Bad/WrongValue",
       R"({"type": "Template", "root": {"components": [{"type": "FixturePopup", "fields": {"count": "three"}}]}})",
       {"Bad/WrongValue", "component \"FixturePopup\"", "field \"count\": expected an integer, got a string"}},
      {"Bad/ListItem",
       R"({"type": "Template", "root": {"components": [{"type": "FixturePopup", "fields": {"entries": [{"key": "a"}, {"amount": 1.5}]}}]}})",
       {"field \"entries[1].amount\": expected an integer"}},
      {"Bad/UnknownEnum",
       R"({"type": "Template", "root": {"components": [{"type": "FixturePopup", "fields": {"kind": "Huge"}}]}})",
       {"unknown value \"Huge\" (one of: Plain, Fancy, Grand)"}},
      {"Bad/MissingRef",
       R"({"type": "Template", "root": {"name": "R", "components": [{"type": "FixturePopup", "fields": {"closeBtn": {"$ref": "Panel/Close"}}}]}})",
       {"object \"R\"", "no object at \"Panel/Close\""}},
      {"Bad/RefWithoutComponent",
       R"({"type": "Template", "root": {"components": [{"type": "FixturePopup", "fields": {"closeBtn": {"$ref": "Panel"}}}],
           "children": [{"name": "Panel", "components": [{"type": "Image"}]}]}})",
       {"\"Panel\" has no Button"}},
      {"Bad/MissingNested", R"({"type": "Template", "root": {"children": [{"name": "N", "template": "Parts/Nope"}]}})",
       {"Bad/MissingNested", "nested template \"Parts/Nope\""}},
      {"Bad/Cycle", R"({"type": "Template", "root": {"children": [{"template": "Parts/Cycle"}]}})", {"depends on itself"}},
      {"Bad/MissingAsset",
       R"({"type": "Template", "root": {"components": [{"type": "FixturePopup", "fields": {"config": {"$asset": "Data/None"}}}]}})",
       {"asset \"Data/None\""}},
      {"Bad/AssetOfWrongType",
       R"({"type": "Template", "root": {"components": [{"type": "FixturePopup", "fields": {"config": {"$asset": "Data/Atlas"}}}]}})",
       {"asset \"Data/Atlas\" is a FixtureAtlas, not a FixtureConfig"}},
      {"Bad/MissingPart",
       R"({"type": "Template", "root": {"components": [{"type": "FixturePopup", "fields": {"star": {"$asset": "Data/Atlas", "$name": "Moon"}}}]}})",
       {"has no part \"Moon\""}},
      {"Bad/MissingPooled",
       R"({"type": "Template", "root": {"components": [{"type": "FixturePopup", "fields": {"pooled": "Parts/Gone"}}]}})",
       {"no asset \"Parts/Gone\""}},
      {"Bad/UnknownKey", R"({"type": "Template", "root": {"nmae": "Typo"}})", {"unknown key \"nmae\""}},
      {"Bad/TransformAsComponent", R"({"type": "Template", "root": {"components": [{"type": "RectTransform"}]}})",
       {"not as a component"}},
      {"Bad/Json", R"({"type": "Template", "root": {)", {"Bad/Json", "parse error"}},
      {"Bad/NoType", R"({"root": {}})", {"has no \"type\""}},
      {"Bad/UnknownType", R"({"type": "Gizmo"})", {"unknown asset type \"Gizmo\""}},
      {"Bad/DataField", R"({"type": "FixtureConfig", "fields": {"version": true}})",
       {"Asset \"Bad/DataField\" (FixtureConfig)", "field \"version\": expected an integer, got a bool"}},
      {"Bad/NoFile", nullptr, {"Bad/NoFile", "no file"}},
      {"../Escape", nullptr, {"\"../Escape\" is not a valid asset key"}},
  };
  AssetStore::SetDataFolder(temp.path());
  // Written in a pass of their own, so the files are in place before the first row is loaded.
  for (const auto& c : cases)
    if (c.text) temp.Write(c.key, c.text);
  for (const auto& c : cases) {
    fixtures::LogCapture errors;
    // Asked for as Object, which templates and data assets both fit, so that the failure comes
    // from the file and not from the requested type.
    auto load = AssetStore::LoadAsync<Object>(c.key);
    ASSERT_NO_THROW(host.Step());
    ASSERT_TRUE(load.IsDone()) << c.key;
    EXPECT_FALSE(load.Succeeded()) << c.key;
    EXPECT_EQ(load.Result(), nullptr) << c.key;
    // One message per failed load, even where the fault lies in a nested template or a referenced
    // asset: the inner failure must not be logged a second time.
    EXPECT_EQ(errors.messages().size(), 1u) << c.key;
    for (const auto& part : c.expected) EXPECT_NE(load.error().find(part), std::string::npos) << c.key << ": " << load.error();
    EXPECT_FALSE(AssetStore::IsLoaded(c.key)) << c.key;
  }
  // A failure leaves nothing held: what the broken files pulled in is unused.
  auto good = AssetStore::LoadAsync<Template>("Parts/Good");
  host.Step();
  EXPECT_TRUE(good.Succeeded());
  // Two rows found this atlas and then failed on its type or on a part, so a reference leaked by a
  // failed load would show here as a count above 0.
  EXPECT_EQ(AssetStore::ReferenceCount("Data/Atlas"), 0);
}

TEST_F(AssetStoreTest, AThrowingCompletionIsLoggedAndTheFrameGoesOn) {
  fixtures::LogCapture exceptions(LogType::Exception);
  auto load = AssetStore::LoadAsync<FixtureConfig>("Data/FixtureConfig");
  // Registered before the other callback, which then proves that a throw does not cut off the
  // completions still waiting.
  load.Completed([](const AsyncLoad<FixtureConfig>&) { throw std::runtime_error("boom"); });
  bool later = false;
  load.Completed([&](const AsyncLoad<FixtureConfig>&) { later = true; });
  ASSERT_NO_THROW(host.Step());
  EXPECT_TRUE(later);
  EXPECT_TRUE(exceptions.Contains("boom"));
}

TEST_F(AssetStoreTest, ScenesLoadAloneOrAddedAndUnload) {
  std::vector<std::string> loaded, unloaded;
  host.engine().scenes().sceneLoaded.Connect([&](Scene* s, LoadSceneMode) { loaded.push_back(s->name()); });
  host.engine().scenes().sceneUnloaded.Connect([&](Scene* s) { unloaded.push_back(s->name()); });
  // Lives in the startup scene and shows when that scene goes: alive while the load is pending,
  // gone once the single load has finished.
  Ref<GameObject> old = GameObject::Create("FromStartup");

  auto op = AssetStore::LoadSceneAsync("Scenes/TestScene");
  EXPECT_FALSE(op.IsDone());
  EXPECT_TRUE(old);
  host.Step();
  ASSERT_TRUE(op.Succeeded());
  Scene* scene = op.scene();
  EXPECT_EQ(scene->name(), "TestScene");
  EXPECT_EQ(host.engine().scenes().GetActiveScene(), scene);
  EXPECT_FALSE(old) << "a single load unloads the other scenes";
  ASSERT_EQ(scene->rootCount(), 2);
  EXPECT_EQ(scene->GetRootGameObjects()[0]->name(), "World") << "scene objects keep their names";
  EXPECT_TRUE(Approximately(GameObject::Find("Spawn")->transform()->position(), Vector3(3, 4, 0)));
  auto* hud = GameObject::Find("HUD")->GetComponent<fixtures::FixtureIcon>();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->pictureSetAtAwake);
  EXPECT_EQ(loaded, (std::vector<std::string>{"TestScene"}));
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Startup"}));

  // Additive keeps TestScene loaded, hence the 2 scenes below. A scene without objects is a valid
  // result and not a failure.
  auto empty = AssetStore::LoadSceneAsync("EmptyScene", LoadSceneMode::Additive);
  host.Step();
  ASSERT_TRUE(empty.Succeeded());
  EXPECT_EQ(empty.scene()->rootCount(), 0);
  EXPECT_EQ(host.engine().scenes().LoadedScenes().size(), 2u);
  EXPECT_TRUE(GameObject::Find("HUD")) << "an added scene keeps the others";

  // Like a load, an unload takes effect in a frame. After it the scene's objects are gone,
  // sceneUnloaded has fired and the scene asset's reference is returned.
  auto unload = AssetStore::UnloadSceneAsync(scene);
  EXPECT_FALSE(unload.IsDone());
  host.Step();
  EXPECT_TRUE(unload.Succeeded());
  EXPECT_FALSE(GameObject::Find("HUD"));
  EXPECT_EQ(unloaded.back(), "TestScene");
  EXPECT_EQ(AssetStore::ReferenceCount("Scenes/TestScene"), 0);
  auto again = AssetStore::UnloadSceneAsync(scene);
  fixtures::LogCapture errors;
  host.Step();
  EXPECT_FALSE(again.Succeeded());
  EXPECT_EQ(errors.messages().size(), 1u);
}

TEST(AssetStore, EachEngineHasItsOwnStore) {
  // Declared outside the block to outlive the first engine. Since Ref does not keep the asset
  // alive, it must read as destroyed afterwards.
  Ref<FixtureConfig> held;
  {
    HeadlessHost host;
    AssetStore::SetDataFolder(fixtures::FixtureFolder());
    auto load = AssetStore::LoadAsync<FixtureConfig>("Data/FixtureConfig");
    host.Step();
    held = load.Result();
    ASSERT_TRUE(held);
  }
  EXPECT_FALSE(held) << "the engine's assets go with it";
  // AssetStore is called through static functions, yet its cache and data folder belong to the
  // engine, so a second one starts with neither.
  HeadlessHost next;
  EXPECT_FALSE(AssetStore::IsLoaded("Data/FixtureConfig"));
  EXPECT_NE(AssetStore::DataFolder(), fixtures::FixtureFolder());
}

// A request still pending when its engine ends is freed with its callbacks, which never run.
TEST(AssetStore, ARequestLeftPendingIsFreedWithItsEngine) {
  // The owners of this int stand for living callbacks: after both requests there are three, the
  // test and the two lambdas. Once the test lets go, watch can expire only if both lambdas were
  // destroyed.
  auto sentinel = std::make_shared<int>(0);
  std::weak_ptr<int> watch = sentinel;
  {
    HeadlessHost host;
    AssetStore::SetDataFolder(fixtures::FixtureFolder());
    // The returned handle is dropped at once, so the test keeps nothing that could free the
    // request or its callback.
    AssetStore::LoadAsync<FixtureConfig>("Data/FixtureConfig").Completed([sentinel](const auto&) { ++*sentinel; });
    AssetStore::InstantiateAsync("UI/Popup/TestPopup").Completed([sentinel](const auto&) { ++*sentinel; });
  }
  EXPECT_EQ(*sentinel, 0);
  sentinel.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
