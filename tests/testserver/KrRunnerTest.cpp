/*
 * Runs the runner component inside a headless engine, where each host step is one frame. Adding
 * the component to an object makes it the single instance in the persistent scene, and from then
 * on a frame runs one entry of its response queue. The other tests cover the lookup of scene
 * objects by id, the persistent roots, the device readings and the command that describes the
 * active scene. Each test builds its own engine, and with it a fresh runner state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServerFixture.h"
#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "testserver/KrAutomationException.h"
#include "testserver/KrCommandHandler.h"
#include "testserver/KrGameStats.h"
#include "testserver/KrObject.h"
#include "testserver/KrResponseQueue.h"
#include "testserver/KrRunner.h"

using engine::GameObject;
using engine::HeadlessHost;
using Kestrune::KrRunner;

namespace {

KrRunner* MakeRunner(const std::string& name = "KrRunner") {
  return GameObject::Create(name)->AddComponent<KrRunner>();
}

}  // namespace

TEST(KrRunner, OneRunnerLivesInThePersistentSceneAndASecondIsDestroyedAtOnce) {
  HeadlessHost host;
  EXPECT_EQ(KrRunner::Instance(), nullptr) << "every engine starts without a runner";
  KrRunner* first = MakeRunner();
  ASSERT_EQ(KrRunner::Instance(), first);
  EXPECT_TRUE(first->gameObject()->scene()->isPersistent());
  ASSERT_TRUE(first->responseQueue() && first->gameStats());

  // A Ref is used because it turns false when its object is destroyed; a raw pointer would dangle
  // and could not be tested.
  engine::Ref<GameObject> secondObject = GameObject::Create("Second");
  secondObject->AddComponent<KrRunner>();
  EXPECT_FALSE(secondObject) << "its scene object is gone";
  EXPECT_EQ(KrRunner::Instance(), first);

  // The first keeps serving, across a scene load.
  host.engine().scenes().LoadScene("Level");
  int ran = 0;
  first->responseQueue()->ScheduleResponse([&ran] { ++ran; });
  // Entries run only through the runner's frame update, so this shows that it survived the load
  // and is still being stepped.
  host.Step();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(KrRunner::Instance(), first);
}

TEST(KrRunner, RunsOneWaitingEntryPerFrameInArrivalOrder) {
  HeadlessHost host;
  KrRunner* runner = MakeRunner();
  std::vector<int> ran;
  for (int i = 0; i < 3; ++i) runner->responseQueue()->ScheduleResponse([&ran, i] { ran.push_back(i); });
  host.Step();
  EXPECT_EQ(ran, (std::vector<int>{0}));
  host.Step();
  EXPECT_EQ(ran, (std::vector<int>{0, 1}));
  // An entry whose sending fails is logged; the ones after it still run.
  runner->responseQueue()->ScheduleResponse([] { throw std::runtime_error("socket gone"); });
  kr_test::LogCapture log;
  // The first frame runs entry 2, the second the failing one and the third finds the queue empty.
  // The exception must not leave Step.
  host.Step(3);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  ASSERT_FALSE(log.lines.empty());
  EXPECT_EQ(log.lines.back().first, engine::LogType::Exception);
}

TEST(KrRunner, FindsSceneObjectsByInstanceIdInEveryLoadedScene) {
  HeadlessHost host;
  KrRunner* runner = MakeRunner();
  GameObject* plain = GameObject::Create("Plain");
  GameObject* inactive = GameObject::Create("Inactive");
  // Lookup by id has to find inactive objects too, as well as children and objects in an
  // additively loaded scene.
  inactive->SetActive(false);
  GameObject* child = GameObject::Create("Child", plain->transform());
  host.engine().scenes().LoadScene("Extra", engine::LoadSceneMode::Additive);
  GameObject* other = GameObject::Create("Other");

  for (GameObject* go : {plain, inactive, child, other, runner->gameObject()})
    EXPECT_EQ(KrRunner::GetSceneObject(go->GetInstanceID()), go) << go->name();

  // Components and destroyed objects are not scene objects.
  const int transformId = plain->transform()->GetInstanceID();
  // Taken before the destruction, since the object cannot be asked afterwards.
  const int destroyedId = other->GetInstanceID();
  engine::DestroyImmediate(other);
  // A component's id is valid but belongs to no scene object; the others are a destroyed object's
  // id, zero, a negative and a very large number. All of them must throw instead of returning
  // null.
  for (int id : {transformId, destroyedId, 0, -5, 1 << 30}) {
    try {
      KrRunner::GetSceneObject(id);
      // Records the failure without ending the test, so the remaining ids are still tried.
      ADD_FAILURE() << "found " << id;
    } catch (const Kestrune::NotFoundException& e) {
      EXPECT_STREQ(e.what(), "Object not found");
    }
  }
}

TEST(KrRunner, PersistentSceneObjectsAndDeviceReadings) {
  HeadlessHost host;
  KrRunner* runner = MakeRunner();
  GameObject* kept = GameObject::Create("Kept");
  host.engine().scenes().DontDestroyOnLoad(kept);
  GameObject::Create("Ordinary");
  const auto roots = KrRunner::GetPersistentSceneObjects();
  // The runner moved itself there first and "Kept" followed, so the order is that of arrival;
  // "Ordinary" stays in its own scene and is not listed.
  EXPECT_EQ(roots, (std::vector<GameObject*>{runner->gameObject(), kept}));
  // A headless host has no such sensors, so these are the values given when there is no reading.
  EXPECT_EQ(KrRunner::GetThermalStatus(), -1);
  EXPECT_EQ(KrRunner::GetBatteryTemperature(), 0.0f);
}

class GetCurrentSceneTest : public kr_test::ServerTest {};

TEST_F(GetCurrentSceneTest, NamesTheActiveSceneWithEveryNumberZero) {
  HeadlessHost host;
  kr_test::Reply reply = Ask(R"({"messageId":"s","commandName":"getCurrentScene"})");
  ASSERT_FALSE(reply.HasError()) << reply.json.dump();
  const auto data = nlohmann::ordered_json::parse(reply.DataText());
  // Only three members are set, so the comparison with ToJson also requires every number to keep
  // its default.
  Kestrune::KrObject expected;
  expected.name = host.engine().scenes().GetActiveScene()->name();
  expected.type = "EngineScene";
  expected.enabled = true;
  EXPECT_EQ(data, expected.ToJson());

  host.engine().scenes().LoadScene("Stage 2");
  // The name is read at the time of the request, so a scene loaded in between shows up at once.
  EXPECT_EQ(nlohmann::json::parse(Ask(R"({"commandName":"getCurrentScene"})").DataText())["name"], "Stage 2");
}
