// The two authored field kinds of templates: curves and event listener lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetsFixtures.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/AuthoredEvent.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {

// Set by the fixture for the length of a test and null otherwise, which is why the receiver
// methods test it first. Receivers are built from templates by type name, so no test can hand them
// the log directly.
std::vector<std::string>* gCalls = nullptr;

// Each method logs the object's name and its own, such as "C.Ping", so one list shows both which
// object was called and in what order.
class EventReceiver : public Behaviour {
  ENGINE_TYPE(EventReceiver, Behaviour)
 public:
  void Ping() {
    if (gCalls) gCalls->push_back(gameObject()->name() + ".Ping");
  }
  void Vanish() {
    // Logged before the object is destroyed, so the call leaves a trace even though its target
    // goes away.
    if (gCalls) gCalls->push_back(gameObject()->name() + ".Vanish");
    Destroy(gameObject());
  }
};
ENGINE_REGISTER_COMPONENT(EventReceiver);
// Templates name methods by string, so both are registered during static initialisation, before a
// test can load one.
[[maybe_unused]] const bool kReceiverMethods = [] {
  TypeRegistry::RegisterMethod<EventReceiver>("Ping", &EventReceiver::Ping);
  TypeRegistry::RegisterMethod<EventReceiver>("Vanish", &EventReceiver::Vanish);
  return true;
}();

class AuthoredHolder : public Behaviour {
  ENGINE_TYPE(AuthoredHolder, Behaviour)
  ENGINE_FIELDS(AuthoredHolder)
 public:
  AnimationCurve curve;
  AuthoredEvent onDone;
};
ENGINE_REGISTER_COMPONENT(AuthoredHolder);
ENGINE_DEFINE_FIELDS(AuthoredHolder) {
  fields.Add("curve", &AuthoredHolder::curve).Add("onDone", &AuthoredHolder::onDone);
}

namespace {

// holderFields is a whole JSON object, braces included, and becomes the fields of the holder on
// Root. Receivers sit on Root, A and C but not on B, so the path "B/C" also covers a target two
// levels down.
std::string TemplateWith(const std::string& holderFields) {
  return R"({"type": "Template", "root": {"name": "Root", "components": [{"type": "AuthoredHolder", "fields": )" +
         holderFields + R"(}, {"type": "EventReceiver"}], "children": [{"name": "A", "components": [{"type": "EventReceiver"}]},
          {"name": "B", "children": [{"name": "C", "components": [{"type": "EventReceiver"}]}]}]}})";
}

class AuthoredFieldsTest : public ::testing::Test {
 protected:
  AuthoredFieldsTest() {
    gCalls = &calls;
    // Read before the folder is replaced; the destructor puts it back so later tests don't look in
    // a deleted folder.
    previous = AssetStore::DataFolder();
    AssetStore::SetDataFolder(temp.path());
  }
  ~AuthoredFieldsTest() override {
    gCalls = nullptr;
    AssetStore::SetDataFolder(previous);
  }
  // Steps the host once, and the tests then check the outcome straight away, so a load has to
  // finish within that step.
  InstantiateOperation Load(const std::string& key) {
    auto op = AssetStore::InstantiateAsync(key);
    host.Step();
    return op;
  }
  // Declared first, so the engine exists before the constructor body uses the store and outlives
  // the other members.
  HeadlessHost host;
  fixtures::TempFolder temp;
  std::string previous;
  std::vector<std::string> calls;
};

TEST_F(AuthoredFieldsTest, ACurveReadsKeysAsListsOrMapsInTimeOrder) {
  // The keys are written at times 1, 0 and 0.5 and must come out as 0, 0.5 and 1. A four-number
  // list is time, value, in tangent, out tangent, so [1, 1, 2, 0] ends up last with an in tangent
  // of 2.
  temp.Write("T", TemplateWith(R"({"curve": [[1, 1, 2, 0], {"time": 0, "value": 0, "outTangent": 2}, [0.5, 0.25]]})"));
  auto op = Load("T");
  ASSERT_TRUE(op.Succeeded()) << op.error();
  const AnimationCurve& curve = op.Result()->GetComponent<AuthoredHolder>()->curve;
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys()[0].time, 0);
  EXPECT_EQ(curve.keys()[0].outTangent, 2);
  EXPECT_EQ(curve.keys()[1].value, 0.25f);
  EXPECT_EQ(curve.keys()[1].inTangent, 0) << "a missing tangent is flat";
  EXPECT_EQ(curve.keys()[2].inTangent, 2);
  EXPECT_FLOAT_EQ(curve.Evaluate(1), 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.25f);
}

TEST_F(AuthoredFieldsTest, AuthoredListenersRunInFileOrderThenTheOnesAddedInCode) {
  temp.Write("T", TemplateWith(R"({"onDone": [{"target": {"$ref": "B/C"}, "method": "Ping"},
      {"target": {"$ref": ""}, "method": "Ping"}, {"target": {"$ref": "A"}, "method": "Nope"},
      {"target": {"$ref": "A", "$component": "EventReceiver"}, "method": "Ping"}]})"));
  // Has to exist before the load, because the unknown method is reported while loading, not on
  // Invoke.
  fixtures::LogCapture warnings(LogType::Warning);
  auto op = Load("T");
  ASSERT_TRUE(op.Succeeded()) << op.error();
  EXPECT_TRUE(warnings.Contains("object \"A\" has no method \"Nope\"")) << "the unknown method is named";
  AuthoredEvent& event = op.Result()->GetComponent<AuthoredHolder>()->onDone;
  EXPECT_EQ(event.entries().size(), 3u) << "the unknown method is dropped";

  // Adds a listener while the event is running; "late" must be missing from the first result, and
  // RemoveAllListeners drops it before the second Invoke.
  event.AddListener([&] {
    calls.push_back("code");
    event.AddListener([&] { calls.push_back("late"); });  // runs from the next Invoke on
  });
  event.Invoke();
  // Only the top object gets the "(Clone)" suffix; C and A keep their template names.
  EXPECT_EQ(calls, (std::vector<std::string>{"C.Ping", "Root(Clone).Ping", "A.Ping", "code"}));
  calls.clear();
  event.RemoveAllListeners();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"C.Ping", "Root(Clone).Ping", "A.Ping"})) << "authored listeners stay";
}

TEST_F(AuthoredFieldsTest, ADestroyedTargetIsSkippedAndACopyCallsItsOwnObjects) {
  temp.Write("T", TemplateWith(R"({"onDone": [{"target": {"$ref": "A"}, "method": "Vanish"},
      {"target": {"$ref": "B/C"}, "method": "Ping"}]})"));
  auto op = Load("T");
  ASSERT_TRUE(op.Succeeded()) << op.error();
  GameObject* original = op.Result();
  GameObject* copy = Instantiate(original);
  ASSERT_NE(copy, nullptr);
  AuthoredEvent& copied = copy->GetComponent<AuthoredHolder>()->onDone;
  ASSERT_EQ(copied.entries().size(), 2u);
  // Entry 1 targets C; its transform must lie under the copy, which fails if the reference still
  // leads to the original's C.
  EXPECT_TRUE(static_cast<Component*>(copied.entries()[1].target.Get())->transform()->IsChildOf(copy->transform()));

  copied.Invoke();
  host.Step();  // the destruction is deferred to the end of the frame
  // A is gone by now, so its entry is passed over and only C adds to the log; a second "A.Vanish"
  // would mean that a destroyed target was called.
  copied.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Vanish", "C.Ping", "C.Ping"}));
  EXPECT_NE(original->transform()->Find("A"), nullptr) << "the original's objects were not called";
}

TEST_F(AuthoredFieldsTest, MalformedValuesFailTheLoadNamingTheField) {
  struct Case {
    const char* fields;
    const char* error;
  };
  // A key list of one or three numbers is refused, while the curve test above loads lists of two
  // and four. A target that can't be found fails the load, unlike an unknown method, which only
  // warns.
  const Case cases[] = {
      {R"({"curve": 3})", "curve"},
      {R"({"curve": [[0]]})", "curve[0]"},
      {R"({"curve": [[0, 1, 2]]})", "curve[0]"},
      {R"({"curve": [{"value": 1}]})", "curve[0]"},
      {R"({"onDone": {"target": {"$ref": "A"}, "method": "Ping"}})", "onDone"},
      {R"({"onDone": [{"target": {"$ref": "A"}}]})", "onDone[0]"},
      {R"({"onDone": [{"target": {"$ref": "Missing"}, "method": "Ping"}]})", "onDone[0]"},
      {R"({"onDone": [{"target": "A", "method": "Ping"}]})", "onDone[0]"},
      {R"({"onDone": [{"target": {"$ref": "A"}, "method": "Ping", "extra": 1}]})", "onDone[0]"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new key for each case, Bad0 to Bad8, so no case can be answered by an earlier load.
    std::string key = "Bad" + std::to_string(n++);
    temp.Write(key, TemplateWith(c.fields));
    auto op = Load(key);
    EXPECT_FALSE(op.Succeeded()) << c.fields;
    // The closing quote makes the match exact: "curve" is not satisfied by an error about
    // "curve[0]".
    EXPECT_NE(op.error().find(std::string("field \"") + c.error + "\""), std::string::npos) << op.error();
  }
}

}  // namespace
}  // namespace engine
