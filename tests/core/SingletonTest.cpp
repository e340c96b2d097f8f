#include <gtest/gtest.h>

#include "core/assets/Singleton.h"
#include "engine/testing/HeadlessHost.h"

namespace Kestrune {
namespace {

class ProbeRoot : public Singleton<ProbeRoot> {
  ENGINE_TYPE(ProbeRoot, Singleton<ProbeRoot>)
};

TEST(Singleton, InstanceFindsByExactNameOrCreatesOne) {
  engine::HeadlessHost host;
  EXPECT_EQ(ProbeRoot::GetInstance(), nullptr);
  engine::GameObject::Create("ProbeRoot2")->AddComponent<ProbeRoot>();  // a suffix is not the name
  ProbeRoot* a = ProbeRoot::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->gameObject()->name(), "ProbeRoot");
  EXPECT_EQ(ProbeRoot::Instance(), a);
  EXPECT_EQ(a->gameObject()->scene(), host.engine().scenes().PersistentScene());
  a->Destroy();
  EXPECT_EQ(ProbeRoot::GetInstance(), nullptr);
  // The object stayed, without the component: the lookup finds it and leaves the slot empty.
  EXPECT_EQ(ProbeRoot::Instance(), nullptr);
  engine::GameObject::Find("ProbeRoot")->AddComponent<ProbeRoot>();
  EXPECT_NE(ProbeRoot::Instance(), nullptr);
}

TEST(Singleton, DestroyedComponentCountsAsAbsent) {
  engine::HeadlessHost host;
  ProbeRoot* a = ProbeRoot::Instance();
  engine::DestroyImmediate(a->gameObject());
  EXPECT_EQ(ProbeRoot::GetInstance(), nullptr);
  EXPECT_NE(ProbeRoot::Instance(), nullptr);
}

}  // namespace
}  // namespace Kestrune
