/*
 * Covers two lookups by name: layer names, which belong to one engine and start from defaults with
 * each new one, and component methods, which the type registry calls by string. The registry keeps
 * apart the engine's own calls and calls from drivers, which reach a method only if it was
 * registered for them. The sample types are registered during static initialisation, before a test
 * creates a host.
 */
#include <gtest/gtest.h>

#include "engine/core/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"

using engine::LayerMask;
using engine::TypeRegistry;

TEST(LayerMask, NamesLayersPerEngineBothWays) {
  {
    // Confined to a block so that this engine and its renamed layers are gone before the second
    // one is created.
    engine::HeadlessHost host;
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::LayerToName(3), "") << "unnamed";
    // Valid indices run from 0 to 31; a number outside gives an empty name here, and SetLayerName
    // refuses it with false.
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("ui"), -1) << "exact names";
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "the unnamed layers are not found by the empty name";
    EXPECT_EQ(LayerMask::NameToLayer("Units"), -1);

    EXPECT_TRUE(LayerMask::SetLayerName(8, "Units"));
    EXPECT_EQ(LayerMask::NameToLayer("Units"), 8);
    EXPECT_EQ(LayerMask::LayerToName(8), "Units");
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Far"));
    EXPECT_EQ(LayerMask::NameToLayer("Far"), -1);
    // An empty name takes the layer's name away, after which the old one no longer finds it.
    EXPECT_TRUE(LayerMask::SetLayerName(5, ""));
    EXPECT_EQ(LayerMask::NameToLayer("UI"), -1);
  }
  engine::HeadlessHost next;
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5) << "a new engine starts with the defaults";
  EXPECT_EQ(LayerMask::NameToLayer("Units"), -1);
}

namespace {
// Both methods raise the same counter, so its total shows whether a refused call ran anything.
class Marked : public engine::Behaviour {
  ENGINE_TYPE(Marked, engine::Behaviour)
 public:
  void ForDrivers() { ++calls; }
  void ForEvents() { ++calls; }
  int calls = 0;
};
class MarkedChild : public Marked {
  ENGINE_TYPE(MarkedChild, Marked)
 public:
  // Registered under the parent's name ForDrivers, but without the mark for drivers.
  void Hidden() { ++calls; }
};
// Never read; its initialiser exists to run the registrations.
[[maybe_unused]] const bool kRegistered = [] {
  TypeRegistry::RegisterComponent<Marked>();
  TypeRegistry::RegisterComponent<MarkedChild>();
  TypeRegistry::RegisterMethod<Marked>("ForDrivers", &Marked::ForDrivers, TypeRegistry::MethodCallers::EngineAndDriver);
  TypeRegistry::RegisterMethod<Marked>("ForEvents", &Marked::ForEvents);
  // The nearest registration decides: a derived type may take a name back from drivers.
  TypeRegistry::RegisterMethod<MarkedChild>("ForDrivers", &MarkedChild::Hidden);
  return true;
}();
}  // namespace

TEST(TypeRegistry, OnlyMethodsMarkedForDriversAreCalledByThem) {
  engine::HeadlessHost host;
  engine::GameObject* go = engine::GameObject::Create("Go");
  auto* marked = go->AddComponent<Marked>();
  EXPECT_TRUE(TypeRegistry::IsDriverCallable(marked, "ForDrivers"));
  EXPECT_TRUE(TypeRegistry::InvokeFromDriver(marked, "ForDrivers"));
  EXPECT_EQ(marked->calls, 1);
  EXPECT_FALSE(TypeRegistry::InvokeFromDriver(marked, "ForEvents")) << "off by default";
  EXPECT_FALSE(TypeRegistry::InvokeFromDriver(marked, "Missing"));
  EXPECT_EQ(marked->calls, 1);
  EXPECT_TRUE(TypeRegistry::Invoke(marked, "ForEvents")) << "the engine's own calls are unchanged";
  EXPECT_EQ(TypeRegistry::SendMessage(go, "ForDrivers"), 1);
  // One driver call, one Invoke and one SendMessage make 3; the two refused calls added nothing.
  EXPECT_EQ(marked->calls, 3);

  auto* child = go->AddComponent<MarkedChild>();
  // The lookup stops at the child's own registration, which is closed to drivers, and does not
  // fall back to the parent's open one.
  EXPECT_FALSE(TypeRegistry::InvokeFromDriver(child, "ForDrivers"));
  EXPECT_EQ(child->calls, 0);

  // The engine's own: pressing a button and opening or closing a drop-down.
  auto* button = go->AddComponent<engine::Button>();
  EXPECT_TRUE(TypeRegistry::IsDriverCallable(button, "Press"));
  auto* dropdown = engine::GameObject::CreateWith<engine::RectTransform>("List")->AddComponent<engine::Dropdown>();
  EXPECT_TRUE(TypeRegistry::IsDriverCallable(dropdown, "Show"));
  EXPECT_TRUE(TypeRegistry::IsDriverCallable(dropdown, "Hide"));
  // The mark belongs to single methods, not to the whole component: Show and Hide are open while
  // this one is not.
  EXPECT_FALSE(TypeRegistry::IsDriverCallable(dropdown, "RefreshShownValue"));
}
