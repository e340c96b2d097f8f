/*
 * Drives the server's find, kill, call and camera commands against a headless engine and checks
 * the replies. Most tests build a small object tree, describe a search path as JSON with Step and
 * its shorthands, and let Find wrap it into a request and return the reply. The data in a reply is
 * itself JSON text, so object descriptions need a second parse. The fixture sets the screen size
 * and creates the runner before each test body, and the expected coordinates rest on that 200 by
 * 100 screen. Screen positions are also checked by calling KrRunner directly, without a request.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ServerFixture.h"
#include "engine/Engine.h"
#include "engine/animation/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "testserver/KrRunner.h"

using engine::GameObject;
using engine::HeadlessHost;
using nlohmann::json;

namespace {

// One step of a path: its kind and its condition texts with their kinds.
json Step(int type, std::vector<std::pair<std::string, int>> selectors, std::optional<std::string> indexer = {}) {
  // A parent step is written with "/" just like a direct one, so only its Type number tells the
  // two apart.
  json step = {{"Selector", type == 1 ? "//" : "/"}, {"Type", type}, {"Selectors", json::array()}};
  for (auto& [text, kind] : selectors) step["Selectors"].push_back({{"Selector", text}, {"Type", kind}});
  // The index travels as text, such as "-1", and the key is left out altogether when no index is
  // given.
  if (indexer) step["Indexer"] = {{"Selector", *indexer}, {"Type", 4}};
  return step;
}
// These numbers go into the request as they are, so they have to agree with the values the server
// reads.
constexpr int Direct = 0, AnyDepth = 1, Parent = 2;
constexpr int Any = 0, Name = 1, Function = 2, Equals = 3, Indexer = 4;

json AnyStep(int type = AnyDepth) { return Step(type, {{"*", Any}}); }
json NameStep(const std::string& name, int type = AnyDepth) { return Step(type, {{name, Name}}); }

// A component whose method is registered but not for drivers.
class Counter : public engine::Behaviour {
  ENGINE_TYPE(Counter, engine::Behaviour)
 public:
  void Bump() { ++bumps; }
  int bumps = 0;
};
// Runs during static initialisation, so the type and its method are known before a test starts.
// Nothing reads the flag; it exists to have the lambda run.
[[maybe_unused]] const bool kCounterRegistered = [] {
  engine::TypeRegistry::RegisterComponent<Counter>();
  // This registration carries no mark for drivers, which is what the refused Bump call further
  // down depends on.
  engine::TypeRegistry::RegisterMethod<Counter>("Bump", &Counter::Bump);
  return true;
}();

class FindCommandsTest : public kr_test::ServerTest {
 protected:
  // Members are constructed before this body runs, so the host already exists when the screen and
  // the first object are set up.
  FindCommandsTest() {
    engine::Screen::SetResolution(200, 100);
    runner = GameObject::Create("KrRunner")->AddComponent<Kestrune::KrRunner>();
  }

  // The reply to a find request over this path (and camera path, default none).
  kr_test::Reply Find(const std::string& command, json path, json camera = json::array(), bool enabled = false,
                      json extra = json::object()) {
    json request = {{"messageId", "m"}, {"commandName", command}, {"enabled", enabled}};
    // Passing null drops the key from the request, while an empty array sends an empty list. The
    // two get different answers, so keep them apart.
    if (!path.is_null()) request["objectConditions"] = path;
    if (!camera.is_null()) request["cameraConditions"] = camera;
    // Merged last, so an extra field with the same key replaces one set above.
    request.update(extra);
    return Ask(request.dump());
  }

  // The names findObjects answers, in order; "error: type: message" on failure.
  std::vector<std::string> Names(json path, bool enabled = false) {
    kr_test::Reply reply = Find("findObjects", std::move(path), json::array(), enabled);
    // A failure becomes a one-element list, which lets one table hold both expected names and
    // expected errors.
    if (reply.HasError()) return {"error: " + reply.ErrorType() + ": " + reply.ErrorMessage()};
    std::vector<std::string> names;
    for (const auto& o : json::parse(reply.DataText())) names.push_back(o["name"].get<std::string>());
    return names;
  }

  HeadlessHost host;
  // Not owned here: the component belongs to its game object in the engine.
  Kestrune::KrRunner* runner = nullptr;
};

// A: A1 (A1a), A2 (inactive, A2a); B (tag, layer 5, text, image); C; then scene Extra: D.
struct Tree {
  // Plain pointers, usable only while the objects live. Tests that destroy objects hold
  // engine::Ref instead.
  GameObject *a, *a1, *a1a, *a2, *a2a, *b, *c, *d;
  explicit Tree(HeadlessHost& host) {
    a = GameObject::Create("A");
    a1 = GameObject::Create("A1", a->transform());
    a1a = GameObject::Create("A1a", a1->transform());
    a2 = GameObject::Create("A2", a->transform());
    a2a = GameObject::Create("A2a", a2->transform());
    // Only A2's own flag is cleared. A2a keeps its flag set but is inactive in the hierarchy, so a
    // search limited to active objects drops both.
    a2->SetActive(false);
    // B is given a RectTransform and is the only object in the tree that the component query for
    // that type finds.
    b = GameObject::CreateWith<engine::RectTransform>("B");
    b->SetTag("Player");
    b->SetLayer(5);
    b->AddComponent<engine::Text>()->SetText("Hello world");
    b->AddComponent<engine::Image>();
    c = GameObject::Create("C");
    // The additive load leaves the scene with A, B and C in place, so searches cover both scenes.
    host.engine().scenes().LoadScene("Extra", engine::LoadSceneMode::Additive);
    d = GameObject::Create("D");
  }
};

using NameList = std::vector<std::string>;

TEST_F(FindCommandsTest, PathsWalkTheLoadedScenesThenThePersistentOneInSearchOrder) {
  Tree t(host);
  // Conditions carry text, so the id has to be spelled out as a string.
  const std::string idOfB = std::to_string(t.b->GetInstanceID());
  const std::string list = "Expected one of: name,tag,layer,component,text,id";
  struct Case {
    const char* what;
    json path;
    NameList expected;
    bool enabled = false;
  };
  const std::vector<Case> cases = {
      {"every object: this level's matches, then deeper, each level in child order",
       json::array({AnyStep()}), {"A", "B", "C", "D", "KrRunner", "A1", "A2", "A1a", "A2a"}},
      {"only those active in the hierarchy", json::array({AnyStep()}),
       {"A", "B", "C", "D", "KrRunner", "A1", "A1a"}, true},
      {"a direct first step looks at the roots only", json::array({NameStep("A1", Direct)}), {}},
      {"a root, then its direct children", json::array({NameStep("A", Direct), AnyStep(Direct)}), {"A1", "A2"}},
      {"an object reached along two matched ancestors is listed twice",
       json::array({AnyStep(), NameStep("A1a")}), {"A1a", "A1a"}},
      {"index -1 is the last match", json::array({NameStep("A", Direct), Step(Direct, {{"*", Any}}, "-1")}), {"A2"}},
      {"index 5 of two matches yields nothing",
       json::array({NameStep("A", Direct), Step(Direct, {{"*", Any}}, "5")}), {}},
      {"a parent step after a root leads to the root level",
       json::array({NameStep("A", Direct), Step(Parent, {}), NameStep("C", Direct)}), {"C"}},
      {"a parent step at the top", json::array({Step(Parent, {})}),
       {"error: invalidPath: Cannot select a parent of root object"}},
      {"an empty condition list matches nothing", json::array({Step(AnyDepth, {})}), {}},
      {"an empty path", json::array(), {}},
      {"an indexer among the conditions always matches", json::array({Step(Direct, {{"2", Indexer}})}),
       {"A", "B", "C", "D", "KrRunner"}},
      {"contains on the component, after the last dot", json::array({Step(AnyDepth, {{"contains(@component,UI.Ima)", Function}})}),
       {"B"}},
      {"the transform is a component too", json::array({Step(Direct, {{"@component=RectTransform", Equals}})}), {"B"}},
      {"tag, layer by name, text", json::array({Step(AnyDepth, {{"@tag=Player", Equals}, {"@layer=UI", Equals},
                                                                {"contains(@text,world)", Function}})}),
       {"B"}},
      {"a layer name that names no layer", json::array({Step(AnyDepth, {{"@layer=Nope", Equals}})}), {}},
      {"contains on the layer's name", json::array({Step(Direct, {{"contains(@layer,efau)", Function}})}),
       {"A", "C", "D", "KrRunner"}},
      {"an empty name after the equals sign", json::array({Step(AnyDepth, {{"@name=", Equals}})}), {}},
      {"by instance id", json::array({Step(AnyDepth, {{"@id=" + idOfB, Equals}})}), {"B"}},
      {"an id that is not a number", json::array({Step(AnyDepth, {{"@id=12abc", Equals}})}),
       {"error: unknownError: The id '12abc' is not a number."}},
      {"a property name outside the list", json::array({Step(AnyDepth, {{"@nam=x", Equals}})}),
       {"error: invalidPath: Invalid property type 'nam'. " + list}},
      {"a malformed text after a failing one is never read",
       json::array({Step(AnyDepth, {{"Nobody", Name}, {"@nam=x", Equals}})}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(c.path, c.enabled), c.expected) << c.what;
}

TEST_F(FindCommandsTest, AbsentListsAndBadIndexesFailAsTheProtocolSays) {
  Tree t(host);
  struct Case {
    const char* what;
    std::string command;
    json path, camera;
    std::string type, message;
  };
  const std::string nullMessage = "Object reference not set to an instance of an object.";
  // Written by hand because Step always adds a Selectors array, and here the key has to be absent.
  json noSelectors = {{"Selector", "//"}, {"Type", 1}};
  json badIndex = Step(Direct, {{"*", Any}});
  // The error text puts its own brackets around the value, so "[2]" shows up as [[2]].
  badIndex["Indexer"] = {{"Selector", "[2]"}, {"Type", 4}};
  json longPath = json::array();
  // One step more than the limit of 1000. The first parent step alone would fail at the top of the
  // tree, so getting the length message shows that the length is checked before the walk begins.
  for (int i = 0; i < 1001; ++i) longPath.push_back(Step(Parent, {}));
  const std::vector<Case> cases = {
      {"no object path", "findObjects", nullptr, json::array(), "nullReferenceException", nullMessage},
      {"no camera path", "findObjects", json::array(), nullptr, "nullReferenceException", nullMessage},
      {"no camera path for findObject either", "findObject", json::array({AnyStep()}), nullptr,
       "nullReferenceException", nullMessage},
      {"a step without its conditions", "findObjects", json::array({noSelectors}), json::array(),
       "nullReferenceException", nullMessage},
      {"nothing found", "findObject", json::array(), json::array(), "notFound", "Object not found"},
      {"a bracketed index fails as the request is read", "findObjects", json::array({badIndex}), json::array(),
       "invalidCommand", "Expected index as a number got [[2]]"},
      {"a path too long to walk", "findObjects", longPath, json::array(), "invalidPath",
       "The path has 1001 steps; at most 1000 are searched."},
  };
  for (const Case& c : cases) {
    kr_test::Reply reply = Find(c.command, c.path, c.camera);
    // Fatal, since the comparisons of type and message below make sense only for an error reply.
    ASSERT_TRUE(reply.HasError()) << c.what;
    EXPECT_EQ(reply.ErrorType(), c.type) << c.what;
    EXPECT_EQ(reply.ErrorMessage(), c.message) << c.what;
  }
  // An index member replaces the text's number.
  json indexed = Step(Direct, {{"*", Any}}, "0");
  // The text "0" alone would select A1, the first child. Index -1 wins and selects A2, the last.
  indexed["Indexer"]["Index"] = -1;
  EXPECT_EQ(Names(json::array({NameStep("A", Direct), indexed})), NameList{"A2"});
}

TEST_F(FindCommandsTest, TheCameraPathNamesTheCameraOrEachObjectFindsItsOwn) {
  Tree t(host);
  json cameraPath = json::array({AnyStep()});
  // "//*" with no enabled camera fails even though the object is there.
  kr_test::Reply none = Find("findObject", json::array({NameStep("C")}), cameraPath);
  // The tree holds no camera yet, so this must run before the cameras are created below.
  ASSERT_TRUE(none.HasError());
  EXPECT_EQ(none.ErrorType(), "cameraNotFound");
  EXPECT_TRUE(Find("findObjects", json::array({NameStep("C")}), cameraPath).HasError());

  // Created before the main camera so that a search reaches it first; at x = 1000 it does not show
  // C at the origin. The two ways of choosing a camera therefore give different answers.
  GameObject* far = GameObject::Create("Far Camera");
  far->transform()->SetPosition({1000, 0, -10});
  auto* farCamera = far->AddComponent<engine::Camera>();
  GameObject* main = GameObject::Create("Main Camera");
  main->SetTag("MainCamera");
  main->transform()->SetPosition({0, 0, -10});
  auto* mainCamera = main->AddComponent<engine::Camera>();

  // "//*": the first enabled camera (the far one) for every object.
  kr_test::Reply named = Find("findObject", json::array({NameStep("C")}), cameraPath);
  ASSERT_FALSE(named.HasError()) << named.json.dump();
  EXPECT_EQ(json::parse(named.DataText())["idCamera"], farCamera->GetInstanceID());
  // A camera path that names no single "*" picks per object: the first camera that shows it.
  kr_test::Reply own = Find("findObject", json::array({NameStep("C")}), json::array({NameStep("Main Camera")}));
  const json c = json::parse(own.DataText());
  EXPECT_EQ(c["idCamera"], mainCamera->GetInstanceID());
  // C sits at the origin, straight ahead of the main camera, so it lands in the middle of the 200
  // by 100 screen at (100, 50). The z value is its distance from the camera at z = -10.
  EXPECT_EQ(c["x"], 100);
  EXPECT_EQ(c["y"], 50);
  EXPECT_EQ(c["z"], 10);
  // mobileY counts from the top edge: 100 - 50 = 50.
  EXPECT_EQ(c["mobileY"], 50);
  // A root object has no parent transform, which is reported as 0.
  EXPECT_EQ(c["transformParentId"], 0);
  EXPECT_EQ(c["transformId"], t.c->transform()->GetInstanceID());
  // Nobody sees an object far off the screen: the last camera's id and position stand.
  t.c->transform()->SetPosition({0, 5000, 0});
  const json off = json::parse(Find("findObject", json::array({NameStep("C")})).DataText());
  EXPECT_EQ(off["idCamera"], mainCamera->GetInstanceID());
  // A child names its parent's transform; an inactive object says so itself.
  const json a2 = json::parse(Find("findObject", json::array({NameStep("A2")})).DataText());
  EXPECT_EQ(a2["transformParentId"], t.a->transform()->GetInstanceID());
  EXPECT_EQ(a2["enabled"], false);
  // A2a is reported as enabled although its parent is inactive, because the field holds the
  // object's own flag and not its state in the hierarchy.
  EXPECT_EQ(json::parse(Find("findObject", json::array({NameStep("A2a")})).DataText())["enabled"], true);
}

// The screen position of a 20 × 10 rectangle centred at (40, 30) in its canvas, per canvas set-up.
TEST_F(FindCommandsTest, ScreenPositionsFollowTheRootCanvasMode) {
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->SetTag("MainCamera");
  camObject->transform()->SetPosition({0, 0, -10});
  auto* camera = camObject->AddComponent<engine::Camera>();
  camera->SetOrthographicSize(50);  // one world unit is one pixel; the screen shows x -100..100, y -50..50

  // The camera is optional so that camera mode can also be set up without one.
  auto makeCanvas = [&](const std::string& name, engine::RenderMode mode, bool withCamera) {
    GameObject* go = GameObject::CreateWith<engine::RectTransform>(name);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(mode);
    if (withCamera) canvas->SetWorldCamera(camera);
    return go;
  };
  auto makeRect = [&](GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::CreateWith<engine::RectTransform>(name, parent->transform());
    auto* rect = static_cast<engine::RectTransform*>(go->transform());
    // Both anchors lie in the parent's lower left corner and the pivot is the rectangle's middle,
    // so (40, 30) is the centre measured from that corner, and {20, 10} is the size.
    rect->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, {40, 30, 0}, {20, 10});
    return go;
  };
  GameObject* overlay = makeCanvas("Overlay", engine::RenderMode::ScreenSpaceOverlay, false);
  GameObject* inOverlay = makeRect(overlay, "InOverlay");
  GameObject* nested = GameObject::CreateWith<engine::RectTransform>("Nested", overlay->transform());
  // The nested canvas asks for world space under an overlay root. The expected position shows that
  // the root's mode decides.
  nested->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::WorldSpace);
  GameObject* inNested = makeRect(nested, "InNested");
  GameObject* cameraless = makeCanvas("Cameraless", engine::RenderMode::ScreenSpaceCamera, false);
  GameObject* inCameraless = makeRect(cameraless, "InCameraless");
  GameObject* world = makeCanvas("World", engine::RenderMode::WorldSpace, false);
  world->transform()->SetPosition({0, 0, 0});
  GameObject* inWorld = makeRect(world, "InWorld");
  GameObject* plainInWorld = GameObject::Create("PlainInWorld", world->transform());
  plainInWorld->transform()->SetPosition({-20, 10, 0});
  // This test never steps the host, so the canvases are laid out here, before corners and
  // positions are read.
  engine::Canvas::ForceUpdateCanvases();

  // Calls the conversion directly, with the camera handed in, so no search or camera path affects
  // the result.
  auto at = [&](GameObject* go) {
    const Kestrune::KrObject o = Kestrune::KrRunner::SceneObjectToKrObject(go, camera);
    return std::vector<int>{o.x, o.y, o.z};
  };
  auto centre = [](GameObject* go) {
    engine::Vector3 corners[4];
    static_cast<engine::RectTransform*>(go->transform())->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre.
    return (corners[0] + corners[2]) * 0.5f;
  };
  // nearbyint rounds halves to the even neighbour in the default rounding mode, matching the
  // conversion under test.
  auto rounded = [](engine::Vector3 p) {
    return std::vector<int>{static_cast<int>(std::nearbyint(p.x)), static_cast<int>(std::nearbyint(p.y)),
                            static_cast<int>(std::nearbyint(p.z))};
  };
  EXPECT_EQ(at(inOverlay), (std::vector<int>{40, 30, 0})) << "overlay: the rectangle's centre as it is";
  // Under an overlay root, world coordinates already are screen pixels, so the expected value is
  // the world centre without any projection.
  EXPECT_EQ(at(inNested), rounded(centre(inNested))) << "a nested canvas is drawn with its root";
  EXPECT_EQ(at(inCameraless), (std::vector<int>{40, 30, 0})) << "camera mode without a camera draws as overlay";
  const std::vector<int> inWorldAt = rounded(camera->WorldToScreenPoint(centre(inWorld)));
  EXPECT_EQ(at(inWorld), inWorldAt) << "world space: the centre projected";
  // The canvas lies at z = 0 and the camera at z = -10, which makes the depth 10.
  EXPECT_EQ(inWorldAt[2], 10);
  // With one pixel per unit and the origin at (100, 50), the point (-20, 10) lands at (80, 60).
  EXPECT_EQ(at(plainInWorld), (std::vector<int>{80, 60, 10})) << "no rectangle: its world position projected";

  // With no enabled camera a canvas object reports its world x and y and z 0; halves go to even.
  camera->SetEnabled(false);
  inOverlay->transform()->SetPosition({20.5f, 10.5f, 3});
  Kestrune::KrObject o = Kestrune::KrRunner::SceneObjectToKrObject(inOverlay, nullptr);
  // 20.5 and 10.5 both round down to the even 20 and 10, the z of 3 is reported as 0, and mobileY
  // is 100 - 10 = 90. The camera id -1 stands for no camera.
  EXPECT_EQ((std::vector<int>{o.x, o.y, o.z, o.mobileY, o.idCamera}), (std::vector<int>{20, 10, 0, 90, -1}));
  inOverlay->transform()->SetPosition({21.5f, 11.5f, 0});
  o = Kestrune::KrRunner::SceneObjectToKrObject(inOverlay, nullptr);
  // 21.5 and 11.5 round up to the even 22 and 12, so mobileY is 100 - 12 = 88.
  EXPECT_EQ((std::vector<int>{o.x, o.y, o.mobileY}), (std::vector<int>{22, 12, 88}));
  // Outside a canvas there is nothing to report.
  o = Kestrune::KrRunner::SceneObjectToKrObject(camObject, nullptr);
  // mobileY is still computed from the placeholder y: 100 - (-1) = 101.
  EXPECT_EQ((std::vector<int>{o.x, o.y, o.z, o.mobileY, o.idCamera}), (std::vector<int>{-1, -1, -1, 101, -1}));
  // A position that is no finite int is no position.
  camera->SetEnabled(true);
  // At one pixel per unit this projects to about 1e12, far beyond the int maximum of 2147483647,
  // so all the screen fields fall back to -1 and the camera id with them.
  plainInWorld->transform()->SetPosition({1e12f, 0, 0});
  o = Kestrune::KrRunner::SceneObjectToKrObject(plainInWorld, camera);
  EXPECT_EQ((std::vector<int>{o.x, o.y, o.z, o.mobileY, o.idCamera}), (std::vector<int>{-1, -1, -1, 101, -1}));
  EXPECT_EQ(o.worldX, 1e12f) << "the world position still stands";
}

TEST_F(FindCommandsTest, KillRemovesWhatItFoundButNeverTheServerOrTheGameRoot) {
  engine::AssetStore::SetDataFolder(std::string(KR_SOURCE_DIR) + "/tests/testserver/fixtures");
  auto op = engine::AssetStore::InstantiateAsync("Killable");
  // The instantiation is asynchronous; the result is read only after this frame has run.
  host.Step();
  ASSERT_TRUE(op.Succeeded());
  // A Ref turns false once its object is destroyed, which is how the checks below can ask about
  // objects that are gone.
  engine::Ref<GameObject> instance = op.Result();
  engine::Ref<GameObject> inner = instance->transform()->Find("KInner")->gameObject();
  engine::Ref<GameObject> leaf = inner->transform()->Find("Leaf")->gameObject();
  engine::Ref<GameObject> parent = GameObject::Create("Parent");
  engine::Ref<GameObject> child = GameObject::Create("KChild", parent->transform());
  engine::Ref<GameObject> runnerObject = runner->gameObject();

  // Has to exist before the request is sent, or the warning about the runner would not be
  // captured.
  kr_test::LogCapture log;
  // Found in this order: the instance, the runner's object, an object inside the instance, the plain child.
  kr_test::Reply reply = Find("killGameObjects", json::array({Step(AnyDepth, {{"contains(@name,K)", Function}})}));
  // The condition looks for a capital K, which neither "Parent" nor "Leaf" contains. Leaf can
  // therefore disappear only together with the instance that holds it.
  ASSERT_FALSE(reply.HasError()) << reply.json.dump();
  NameList names;
  for (const auto& o : json::parse(reply.DataText())) names.push_back(o["name"].get<std::string>());
  EXPECT_EQ(names, (NameList{"Killable(Clone)", "KInner", "KChild"})) << "described before the removal, the runner left out";
  EXPECT_TRUE(runnerObject) << "the runner stays";
  bool warned = false;
  for (const auto& [type, line] : log.lines)
    warned |= type == engine::LogType::Warning && line.find("\"KrRunner\"") != std::string::npos;
  EXPECT_TRUE(warned);
  EXPECT_FALSE(child) << "destroyed at once";
  EXPECT_TRUE(parent) << "not matched";
  EXPECT_TRUE(instance && inner && leaf) << "a released instance goes at the frame's end";
  EXPECT_EQ(engine::AssetStore::ReferenceCount("Killable"), 0) << "released once, the object inside it skipped";
  // Ends the frame, and with it the instance and everything below it.
  host.Step();
  EXPECT_FALSE(instance || inner || leaf);
  // The server goes on.
  EXPECT_EQ(Names(json::array({NameStep("KrRunner")})), NameList{"KrRunner"});
}

TEST_F(FindCommandsTest, KillOnAParentAndItsChildDescribesBoth) {
  engine::Ref<GameObject> parent = GameObject::Create("Pair");
  engine::Ref<GameObject> child = GameObject::Create("PairChild", parent->transform());
  kr_test::Reply reply = Find("killGameObjects", json::array({Step(AnyDepth, {{"contains(@name,Pair)", Function}})}));
  ASSERT_FALSE(reply.HasError()) << reply.json.dump();
  // Destroying Pair takes PairChild with it, so both descriptions have to be made before the first
  // removal.
  const json killed = json::parse(reply.DataText());
  ASSERT_EQ(killed.size(), 2u);
  EXPECT_EQ(killed[0]["name"], "Pair");
  EXPECT_EQ(killed[1]["name"], "PairChild");
  EXPECT_FALSE(parent || child);
}

TEST_F(FindCommandsTest, DriversCallOnlyTheMethodsMarkedForThem) {
  GameObject* go = GameObject::Create("Target");
  auto* button = go->AddComponent<engine::Button>();
  int presses = 0;
  // Counts real clicks, so a reply of "Ok" is not taken as proof that the method ran.
  button->onClick().AddListener([&] { ++presses; });
  auto* counter = go->AddComponent<Counter>();
  // The component and method names travel as extra fields beside the object path.
  auto call = [&](const std::string& object, const std::string& component, const std::string& method) {
    return Find("callComponentMethod", json::array({NameStep(object)}), json::array(), false,
                {{"componentName", component}, {"methodName", method}});
  };
  kr_test::Reply ok = call("Target", "Button", "Press");
  ASSERT_FALSE(ok.HasError()) << ok.json.dump();
  // The data is a JSON string, so its quotes belong to the text.
  EXPECT_EQ(ok.DataText(), "\"Ok\"");
  EXPECT_EQ(presses, 1);
  // A base type's name finds the component too.
  EXPECT_EQ(call("Target", "Selectable", "Press").DataText(), "\"Ok\"");
  EXPECT_EQ(presses, 2);
  struct Case {
    std::string object, component, method, message;
  };
  // Each row gets one stage further: no object, no component, no such method, and finally a method
  // that exists but is closed to drivers. The last two get the same wording, so a driver cannot
  // tell a closed method from a missing one.
  const std::vector<Case> failures = {
      {"Nobody", "Button", "Press", "SceneObject not found"},
      {"Target", "TutorialMap", "OnClickSkip", "Component TutorialMap not found"},
      {"Target", "Button", "Missing", "Method Missing not found"},
      {"Target", "Counter", "Bump", "Method Bump not found"},  // registered, but not for drivers
  };
  for (const Case& c : failures) {
    kr_test::Reply reply = call(c.object, c.component, c.method);
    ASSERT_TRUE(reply.HasError()) << c.message;
    EXPECT_EQ(reply.ErrorType(), "unknownError");
    EXPECT_EQ(reply.ErrorMessage(), c.message);
  }
  // The error reply alone would not show that Bump was left alone, so the counter is checked as
  // well.
  EXPECT_EQ(counter->bumps, 0);
  EXPECT_EQ(presses, 2);
}

TEST_F(FindCommandsTest, InteractableCameraSizeAndCullingMode) {
  GameObject* on = GameObject::Create("On");
  on->AddComponent<engine::Button>();
  GameObject* off = GameObject::Create("Off");
  off->AddComponent<engine::Button>()->SetInteractable(false);
  GameObject* plain = GameObject::Create("Plain");
  // The object is named only by its instance id inside KrObject; no search path is involved.
  auto interactable = [&](int id) {
    return Ask(json({{"commandName", "isInteractable"}, {"KrObject", {{"id", id}}}}).dump());
  };
  EXPECT_EQ(interactable(on->GetInstanceID()).DataText(), "true");
  EXPECT_EQ(interactable(off->GetInstanceID()).DataText(), "false");
  // An object without a button is an ordinary "false", not an error.
  EXPECT_EQ(interactable(plain->GetInstanceID()).DataText(), "false");
  // A transform's id is a real instance id but not a game object's, so the lookup fails. The reply
  // then carries the error and the data "false" together.
  kr_test::Reply missing = interactable(on->transform()->GetInstanceID());
  EXPECT_EQ(missing.ErrorType(), "notFound");
  EXPECT_EQ(missing.DataText(), "false");
  EXPECT_EQ(Ask(R"({"commandName":"isInteractable"})").ErrorType(), "nullReferenceException");

  // Sent while no camera exists, so it has to stay ahead of the camera's creation.
  EXPECT_EQ(Ask(R"({"commandName":"setCameraOrthographicSize","size":7})").ErrorType(), "nullReferenceException");
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<engine::Camera>();
  EXPECT_EQ(Ask(R"({"commandName":"setCameraOrthographicSize","size":7})").DataText(), "\"Ok\"");
  EXPECT_EQ(camera->orthographicSize(), 7.0f);

  // Every animator, active or not, in the loaded scenes and the persistent one.
  GameObject* hidden = GameObject::Create("Hidden");
  auto* a1 = GameObject::Create("Anim", hidden->transform())->AddComponent<engine::Animator>();
  // Deactivated only after the animator was added below it, so the command has to reach a
  // component that is inactive in the hierarchy.
  hidden->SetActive(false);
  // The runner's object lives in the persistent scene, so this animator covers the search beyond
  // the loaded scenes.
  auto* a2 = runner->gameObject()->AddComponent<engine::Animator>();
  kr_test::LogCapture log;
  EXPECT_EQ(Ask(R"({"commandName":"changeAnimatorCullingMode","cullingMode":2})").DataText(), "\"Ok\"");
  EXPECT_EQ(a1->cullingMode(), engine::AnimatorCullingMode::CullCompletely);
  EXPECT_EQ(a2->cullingMode(), engine::AnimatorCullingMode::CullCompletely);
  bool logged = false;
  for (const auto& [type, line] : log.lines) logged |= line == "Change Animator Culling Mode 2";
  EXPECT_TRUE(logged);
  // 7 names no culling mode. It must be refused before an animator is touched, so the earlier mode
  // still stands afterwards.
  kr_test::Reply bad = Ask(R"({"commandName":"changeAnimatorCullingMode","cullingMode":7})");
  EXPECT_EQ(bad.ErrorType(), "unknownError");
  EXPECT_EQ(a1->cullingMode(), engine::AnimatorCullingMode::CullCompletely) << "nothing changed";
}

// Random requests over a small tree: every one is answered exactly once, whatever it holds.
TEST_F(FindCommandsTest, RandomFindRequestsGetOneReplyEach) {
  Tree t(host);
  // The fixed seed repeats the same requests on each run, so a failure can be reproduced.
  std::mt19937 random(42);
  // Well-formed conditions are mixed with broken ones: an unknown property, an unclosed call, an
  // id that is no number, an empty text, and 2147483648, which is one more than a 32-bit int can
  // hold.
  const std::vector<std::string> texts = {"*",      "A",        "@name=A1", "@nam=x",  "contains(@text,o)", "[2]",
                                          "-1",     "5",        "@id=abc",  "@layer=", "contains(@component,Text)",
                                          "@tag=Player", "contains(", "",   "0",       "2147483648"};
  const std::vector<std::string> commands = {"findObject", "findObjects", "callComponentMethod", "killGameObjects"};
  // Gives 0 to n - 1, so n must not be 0. Using the remainder instead of a standard distribution
  // keeps the sequence the same across standard libraries.
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (int i = 0; i < 300; ++i) {
    json path = json::array();
    const size_t steps = pick(5);
    for (size_t s = 0; s < steps; ++s) {
      // The text and the Type are drawn separately and may disagree, and Type can be 3, which is
      // none of the step kinds named above.
      json step = {{"Selector", pick(2) ? "//" : "/"}, {"Type", static_cast<int>(pick(4))}};
      // About one step in eight is sent without the Selectors key at all.
      if (pick(8)) {
        step["Selectors"] = json::array();
        // Adds zero to two conditions; their kinds run from 0 to 5, one past the highest kind
        // named above.
        for (size_t k = pick(3); k > 0; --k)
          step["Selectors"].push_back({{"Selector", texts[pick(texts.size())]}, {"Type", static_cast<int>(pick(6))}});
      }
      if (pick(4) == 0) step["Indexer"] = {{"Selector", texts[pick(texts.size())]}, {"Type", 4}};
      path.push_back(step);
    }
    // Killing only within the extra scene's tree keeps the rest for later requests.
    std::string command = commands[pick(commands.size())];
    // A drawn kill request goes out as findObjects, so the tree stays whole through all 300
    // rounds.
    if (command == "killGameObjects") command = "findObjects";
    // About two requests in three ask for a camera, and the tree has none, so the camera failure
    // is exercised along with the search itself.
    json camera = pick(3) ? json::array({AnyStep()}) : json::array();
    json request = {{"messageId", std::to_string(i)}, {"commandName", command}, {"objectConditions", path},
                    {"cameraConditions", camera}, {"componentName", "Button"}, {"methodName", "Press"}};
    auto sent = Request(request.dump());
    // Request returns all the messages sent back, so both a missing reply and a second one fail
    // here. The request is printed so that it can be replayed alone.
    ASSERT_EQ(sent.size(), 1u) << request.dump();
    kr_test::Reply reply(sent[0].message);
    // The echoed id ties the reply to this round and not to an earlier one.
    EXPECT_EQ(reply.json["messageId"], std::to_string(i));
  }
}

}  // namespace
